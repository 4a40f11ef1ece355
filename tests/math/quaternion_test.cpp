#include <gtest/gtest.h>

#include <random>

#include "math/quaternion.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::Near;

namespace {
const Flt MATRIX_EPS = 2e-5f; // matrices made from quaternions carry a little more rounding
// Equal as rotations: q or -q.
Bool SameTurn(const Quaternion& a, const Quaternion& b, Flt eps = 2e-5f) { return Near(a, b, eps) || Near(a, -b, eps); }

struct QuaternionRng {
  std::mt19937 gen{1234};
  Flt f(Flt lo, Flt hi) { return std::uniform_real_distribution<Flt>(lo, hi)(gen); }
  Quaternion unit() {
    std::normal_distribution<Flt> n;
    Vec4 v(n(gen), n(gen), n(gen), n(gen));
    v.normalize();
    return v;
  }
  Vec dir() {
    std::normal_distribution<Flt> n;
    Vec v(n(gen), n(gen), n(gen));
    v.normalize();
    return v;
  }
};

TEST(Quaternion, AxisRotationsMatchTheMatrices) {
  const Vec n = !Vec(1, -2, 0.5f);
  for (Flt a : {0.7f, -1.3f, 2.9f, 0.0f}) {
    SCOPED_TRACE(a);
    Quaternion q;
    Matrix3 m;
    EXPECT_TRUE(Near(Matrix3(q.setRotateX(a)), m.setRotateX(a), MATRIX_EPS));
    EXPECT_TRUE(Near(Matrix3(q.setRotateY(a)), m.setRotateY(a), MATRIX_EPS));
    EXPECT_TRUE(Near(Matrix3(q.setRotateZ(a)), m.setRotateZ(a), MATRIX_EPS));
    EXPECT_TRUE(Near(Matrix3(q.setRotate(n, a)), m.setRotate(n, a), MATRIX_EPS));
  }
  // The stored form is (-n sin(a/2), cos(a/2)).
  Quaternion q;
  EXPECT_TRUE(Near(q.setRotateX(1), Vec4(-Sin(0.5f), 0, 0, Cos(0.5f))));
  EXPECT_TRUE(Near(q.setRotate(Vec(0, 0, 1), 2), Vec4(0, 0, -Sin(1.0f), Cos(1.0f))));
  EXPECT_EQ(q.identity(), Vec4(0, 0, 0, 1));
  EXPECT_TRUE(Near(Matrix3(q), MatrixIdentity3, 0));
}

TEST(Quaternion, EulerSetterIsZThenYThenX) {
  const Flt angles[][3] = {{0.3f, -0.8f, 1.9f}, {-2.1f, 0.4f, 0.0f}, {1.2f, 1.5f, -2.7f}, {0, 0, 0.6f}};
  for (auto& a : angles) {
    Matrix3 m;
    m.setRotateZ(a[2]).rotateY(a[1]).rotateX(a[0]);
    EXPECT_TRUE(Near(Matrix3(Quaternion().setRotate(a[0], a[1], a[2])), m, MATRIX_EPS)) << a[0] << " " << a[1] << " " << a[2];
    // The same as the product of the single turns, Z first.
    Quaternion qx, qy, qz;
    qx.setRotateX(a[0]); qy.setRotateY(a[1]); qz.setRotateZ(a[2]);
    EXPECT_TRUE(Near(qz * qy * qx, Quaternion().setRotate(a[0], a[1], a[2])));
  }
}

TEST(Quaternion, ProductsFollowTheMatrices) {
  QuaternionRng rng;
  for (Int i = 0; i < 200; i++) {
    Quaternion a = rng.unit(), b = rng.unit();
    ASSERT_TRUE(Near(Matrix3(a * b), Matrix3(a) * Matrix3(b), MATRIX_EPS)) << i;
    // A point turned by the quaternion's matrix stays as far from the origin.
    Vec v(1, 2, 3);
    ASSERT_NEAR((v * Matrix3(a)).length(), v.length(), 1e-5f);
  }
  // mul may write into either operand: every input is read first.
  Quaternion a = rng.unit(), b = rng.unit(), ab = a * b, aa = a * a;
  Quaternion c = a;
  c.mul(b, c);
  EXPECT_EQ(c, ab);
  c = b;
  a.mul(c, c);
  EXPECT_EQ(c, ab);
  c = a;
  c *= c;
  EXPECT_EQ(c, aa);
  c = a;
  c *= 2.0f;
  EXPECT_EQ(c, Vec4(a.x * 2, a.y * 2, a.z * 2, a.w * 2));
}

TEST(Quaternion, Inverse) {
  QuaternionRng rng;
  Quaternion q = rng.unit(), i;
  q.inverse(i);
  EXPECT_TRUE(Near(q * i, Vec4(0, 0, 0, 1)));
  EXPECT_TRUE(Near(Matrix3(i), Matrix3(q).inverse(true), MATRIX_EPS));
  // A quaternion of length 2: the conjugate over 4.
  Quaternion big(0, 2, 0, 0);
  EXPECT_TRUE(Near(big.inverse(), Vec4(0, -0.5f, 0, 0), 0));
}

TEST(Quaternion, FromMatrixGivesBackTheTurn) {
  QuaternionRng rng;
  for (Int i = 0; i < 300; i++) {
    Quaternion q = rng.unit();
    ASSERT_TRUE(SameTurn(Quaternion(Matrix3(q)), q, 5e-5f)) << i;
  }
  // Half turns (t = 0) take the branches of the largest diagonal, with the negative root.
  Matrix3 m;
  EXPECT_TRUE(Near(Quaternion(m.setRotateX(PI)), Vec4(-1, 0, 0, 0)));
  EXPECT_TRUE(Near(Quaternion(m.setRotateY(PI)), Vec4(0, -1, 0, 0)));
  EXPECT_TRUE(Near(Quaternion(m.setRotateZ(PI)), Vec4(0, 0, -1, 0)));
  // Near half turns about tilted axes land in each branch and still round-trip.
  const Vec axes[] = {!Vec(1, 0.2f, 0.1f), !Vec(0.1f, 1, -0.3f), !Vec(0.2f, -0.1f, 1), !Vec(1, 1, 1)};
  for (const Vec& n : axes)
    for (Flt a : {2.9f, -3.0f, 3.1f}) {
      Quaternion q;
      q.setRotate(n, a);
      EXPECT_TRUE(SameTurn(Quaternion(Matrix3(q)), q, 5e-5f)) << n.x << " " << a;
    }
  // The identity takes the first branch.
  EXPECT_TRUE(Near(Quaternion(MatrixIdentity3), Vec4(0, 0, 0, 1), 0));
}

TEST(Quaternion, AngleAndAxis) {
  Quaternion q;
  EXPECT_EQ(q.identity().angle(), 0);
  EXPECT_TRUE(Near(q.axis(), Vec(0, 0, 0), 0));
  EXPECT_NEAR(q.setRotateX(1).angle(), 1, 1e-6f);
  EXPECT_TRUE(Near(q.setRotateY(1).axis(), Vec(0, 1, 0)));
  EXPECT_TRUE(Near(q.setRotate(!Vec(1, 2, 3), 0.5f).axis(), !Vec(1, 2, 3)));
  EXPECT_NEAR(q.angle(), 0.5f, 1e-6f);
}

TEST(Quaternion, SlerpEndsAndShorterWay) {
  Quaternion a, b;
  a.setRotate(!Vec(1, 1, 0), 0.4f);
  b.setRotate(!Vec(0, 1, 2), 2.2f);
  ASSERT_LT(Abs(Dot(a, b)), 0.95f);
  EXPECT_TRUE(Near(Slerp(a, b, 0), a));
  EXPECT_TRUE(Near(Slerp(a, b, 1), b));
  // The opposite quaternion is the same turn: the negation makes d = 1.
  EXPECT_TRUE(Near(Slerp(a, -a, 0.5f), a));
  // With a negative dot product the end is -b.
  Quaternion nb = -b;
  ASSERT_LT(Dot(a, nb), 0);
  EXPECT_TRUE(Near(Slerp(a, nb, 1), b));
  EXPECT_TRUE(Near(Slerp(a, nb, 0.3f), Slerp(a, b, 0.3f)));
}

TEST(Quaternion, SlerpMovesAtConstantAngle) {
  QuaternionRng rng;
  for (Int i = 0; i < 100; i++) {
    Quaternion a = rng.unit(), b = rng.unit();
    Flt d = Dot(a, b);
    if (d < 0) { b = -b; d = -d; }
    if (d >= 0.95f) continue;
    Flt theta = Acos(d), t = rng.f(0, 1);
    Quaternion r = Slerp(a, b, t);
    ASSERT_NEAR(r.length(), 1, 1e-5f);
    ASSERT_NEAR(Dot(r, a), Cos(theta * t), 2e-5f) << i;
    ASSERT_NEAR(Dot(r, b), Cos(theta * (1 - t)), 2e-5f) << i;
  }
}

TEST(Quaternion, CloseTurnsBlendLinearly) {
  Quaternion a, b;
  a.setRotateY(0.2f);
  b.setRotateY(0.8f); // d = cos(0.3) = 0.955
  ASSERT_GE(Dot(a, b), 0.95f);
  for (Flt t : {0.25f, 0.5f, 0.9f}) {
    Vec4 lin = a + (b - a) * t;
    lin.normalize();
    EXPECT_EQ(Slerp(a, b, t), lin) << t;
    EXPECT_EQ(SlerpNoInvert(a, b, t), lin) << t;
  }
  // Just below the threshold the blend is spherical (the same turn, other weights).
  b.setRotateY(0.9f); // d = cos(0.35) = 0.939
  Vec4 lin = a + (b - a) * 0.25f;
  lin.normalize();
  EXPECT_FALSE(Near(Slerp(a, b, 0.25f), lin, 1e-6f));
  EXPECT_NEAR(Slerp(a, b, 0.25f).angle(), Flt(0.2f + 0.7f * 0.25f), 2e-5f);
}

TEST(Quaternion, SlerpNoInvertKeepsTheSign) {
  Quaternion a, b;
  a.setRotateZ(0.5f);
  b.setRotateZ(2.5f);
  b = -b; // the same turn, the long way round
  ASSERT_LT(Dot(a, b), 0);
  ASSERT_GT(Dot(a, b), -0.95f);
  EXPECT_TRUE(Near(SlerpNoInvert(a, b, 1), b));
  // Halfway along the long way is not the short way's middle.
  EXPECT_FALSE(SameTurn(SlerpNoInvert(a, b, 0.5f), Slerp(a, b, 0.5f), 1e-3f));
  Quaternion mid;
  mid.setRotateZ(0.5f + (2.5f - 2 * PI - 0.5f) * 0.5f);
  EXPECT_TRUE(SameTurn(SlerpNoInvert(a, b, 0.5f), mid));
  // Nearly opposite quaternions blend linearly.
  Quaternion c = -a;
  EXPECT_EQ(SlerpNoInvert(a, c, 0.25f), !(a + (c - a) * 0.25f));
}

TEST(Quaternion, LogAndExp) {
  EXPECT_EQ(Log(Quaternion(0, 0, 0, 1)), Vec4(0, 0, 0, 0));
  EXPECT_EQ(Exp(Quaternion(0, 0, 0, 0)), Vec4(0, 0, 0, 1));
  // Exp ignores w; small vector parts pass through.
  EXPECT_EQ(Exp(Quaternion(0, 0, 0, 5)), Vec4(0, 0, 0, 1));
  EXPECT_EQ(Log(Quaternion(1e-6f, 0, 0, 1)), Vec4(1e-6f, 0, 0, 0));
  // The half angle along the (stored) axis.
  Quaternion q;
  q.setRotateX(1.2f);
  EXPECT_TRUE(Near(Log(q), Vec4(-0.6f, 0, 0, 0)));
  QuaternionRng rng;
  for (Int i = 0; i < 100; i++) {
    Quaternion u = rng.unit();
    ASSERT_TRUE(Near(Exp(Log(u)), u, 3e-5f)) << i;
  }
}

TEST(Quaternion, TangentOfEvenTurnsIsTheKeyItself) {
  const Vec n = !Vec(0.3f, 1, -0.5f);
  Quaternion p, c, x;
  p.setRotate(n, 0.2f);
  c.setRotate(n, 0.9f);
  x.setRotate(n, 1.6f);
  EXPECT_TRUE(Near(GetTangent(p, c, x), c));
}

// Squad through keys with the tangents of GetTangent passes the keys and
// turns smoothly across them: the derivative from both sides of a key agrees.
TEST(Quaternion, SquadPassesTheKeysSmoothly) {
  Quaternion k[4];
  k[0].setRotate(!Vec(1, 0, 0), 0.3f);
  k[1].setRotate(!Vec(1, 1, 0), 1.4f);
  k[2].setRotate(!Vec(0, 1, 1), 2.2f);
  k[3].setRotate(!Vec(1, 0, 1), 1.1f);
  for (Int i = 1; i < 4; i++)
    if (Dot(k[i], k[i - 1]) < 0) k[i] = -k[i];
  Quaternion s1 = GetTangent(k[0], k[1], k[2]), s2 = GetTangent(k[1], k[2], k[3]);
  // The segment k[1]..k[2] and, to the left of k[1], a segment ending there.
  Quaternion s0 = GetTangent(k[3], k[0], k[1]); // any control for the far end
  EXPECT_TRUE(Near(Squad(k[1], k[2], s1, s2, 0), k[1]));
  EXPECT_TRUE(Near(Squad(k[1], k[2], s1, s2, 1), k[2]));
  EXPECT_TRUE(Near(Squad(k[0], k[1], s0, s1, 1), k[1]));
  // Second-order one-sided differences at the key.
  Flt h = 1e-2f;
  auto ahead = [&](Flt t) { return Vec4(Squad(k[1], k[2], s1, s2, t)); };
  auto behind = [&](Flt t) { return Vec4(Squad(k[0], k[1], s0, s1, 1 - t)); };
  Vec4 right = (ahead(0) * -3 + ahead(h) * 4 - ahead(2 * h)) / (2 * h);
  Vec4 left = (behind(0) * 3 - behind(h) * 4 + behind(2 * h)) / (2 * h);
  // Not exact: the inner blend of a key and its nearby control is linear (d >= 0.95).
  EXPECT_LT((right - left).length(), 0.03f * right.length());
  // Without the tangents (plain slerps) the speeds jump at the key.
  Vec4 r2 = (Slerp(k[1], k[2], h) - k[1]) / h, l2 = (k[1] - Slerp(k[0], k[1], 1 - h)) / h;
  EXPECT_GT((r2 - l2).length(), 0.2f * r2.length());
}
} // namespace
