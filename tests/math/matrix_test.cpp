/*
 * Checks the algebra of Matrix3, Matrix, Matrix4, MatrixD and GpuMatrix: conversions, products,
 * inverses, division, angles, plane coordinates and velocities. Results are compared with
 * hand-worked numbers or with identities such as m * ~m being the identity, first on fixed
 * matrices and then on random placements. The Close overloads build on one another, so a failing
 * matrix comparison reports the first pair of rows that differ. Many tests also pass an operand as
 * the destination, because a method that writes a row before it has read all its inputs would
 * spoil its own result.
 */
#include <gtest/gtest.h>

#include <random>

#include "base/str.h"
#include "math/gpu_matrix.h"
#include "math/matrix4.h"
#include "math/matrix_d.h"

using namespace MV;

namespace {
// The message carries both vectors, which a plain bool would not show. An eps of 0 is passed where
// both sides should come from the same arithmetic.
testing::AssertionResult Close(const Vec& a, const Vec& b, Flt eps = 1e-4f) {
  if (Equal(a, b, eps)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                     << ", " << b.z << ")";
}
// Stops at the first row pair that differs and returns that row's message.
testing::AssertionResult Close(const Matrix3& a, const Matrix3& b, Flt eps = 1e-4f) {
  for (const auto& [p, q] : {std::pair(a.x, b.x), std::pair(a.y, b.y), std::pair(a.z, b.z)})
    if (auto r = Close(p, q, eps); !r) return r;
  return testing::AssertionSuccess();
}
testing::AssertionResult Close(const Matrix& a, const Matrix& b, Flt eps = 1e-4f) {
  if (auto r = Close(a.orn(), b.orn(), eps); !r) return r;
  return Close(a.pos, b.pos, eps);
}
testing::AssertionResult Close(const Vec4& a, const Vec4& b, Flt eps = 1e-4f) {
  if (Equal(a, b, eps)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                     << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}
// Uses == on each component, so any rounding difference fails but 0 and -0 count as equal.
Bool SameComponents(const Matrix& a, const Matrix& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.pos == b.pos; }

// Rotations with a uniform scale and an offset.
struct RandomMatrices {
  // The fixed seed repeats the sequence on each run, so a failing index can be reproduced.
  std::mt19937 rng{12345};
  Flt uni(Flt a, Flt b) { return std::uniform_real_distribution<Flt>(a, b)(rng); }
  // C++ leaves the order of these three calls open, so another compiler may put the same random
  // numbers into different components.
  Vec vec(Flt r) { return Vec(uni(-r, r), uni(-r, r), uni(-r, r)); }
  Matrix next() {
    Vec axis = vec(1);
    // An axis that cannot be normalised has no direction to turn about, so Y stands in.
    if (!axis.normalize()) axis.set(0, 1, 0);
    Matrix m;
    // The scale is uniform and at least 0.5, which keeps the axes perpendicular, as the plain
    // inverse requires, and keeps that inverse well away from infinity.
    m.setRotate(axis, uni(-PI, PI)).scaleOrn(uni(0.5f, 2.0f));
    m.pos = vec(10);
    return m;
  }
};

TEST(Matrix, ConversionsAndConstruction) {
  EXPECT_TRUE(SameComponents(MatrixIdentity, Matrix().identity()));
  EXPECT_EQ(MatrixIdentity3.y, Vec(0, 1, 0));
  Matrix m(Matrix3(2.0f), Vec(1, 2, 3));
  EXPECT_EQ(Matrix3(m).x, Vec(2, 0, 0));
  EXPECT_EQ(Matrix(Vec(1, 2, 3), Matrix3(2.0f)).pos, Vec(1, 2, 3));
  EXPECT_EQ(Matrix(Matrix3(2.0f)).pos, Vec(0, 0, 0));
  Matrix4 m4(m);
  EXPECT_EQ(m4.x, Vec4(2, 0, 0, 0));
  EXPECT_EQ(m4.pos, Vec4(1, 2, 3, 1));
  EXPECT_EQ(Matrix4(m.orn()).pos, Vec4(0, 0, 0, 1));
  // The w column has no place in Matrix or Matrix3, so this 7 has to vanish in both conversions.
  m4.x.w = 7;
  EXPECT_TRUE(SameComponents(Matrix(m4), m));
  EXPECT_EQ(Matrix3(m4).x, Vec(2, 0, 0));
  MatrixD md;
  md.x.set(0.1, 0, 0);
  md.y.set(0, 1, 0);
  md.z.set(0, 0, 1);
  // Floats near 1e10 lie 1024 apart, so the added 1 is lost on conversion; the expected value is
  // rounded in the same way.
  md.pos.set(1e10 + 1, 0, 0);
  Matrix n(md);
  EXPECT_EQ(n.x.x, 0.1f);
  EXPECT_EQ(n.pos.x, Flt(1e10 + 1));
  EXPECT_EQ(Matrix3(md.orn()).x.x, 0.1f);
}

TEST(Matrix, ProductAppliesTheLeftOperandFirst) {
  Matrix a = Matrix().setRotateX(0.5f), b = Matrix().setRotateY(0.3f);
  // The positions are set after the rotations because setRotateX and setRotateY clear them.
  a.pos.set(1, 2, 3);
  b.pos.set(-1, 0, 4);
  Matrix ab = a * b;
  Vec p(0.3f, -1.1f, 2.0f);
  EXPECT_TRUE(Close(p * ab, (p * a) * b));
  EXPECT_TRUE(Close(Matrix3().setRotateX(0.5f) * Matrix3().setRotateY(0.3f), Matrix3().setRotateXY(0.5f, 0.3f), 1e-6f));
  EXPECT_TRUE(SameComponents(MatrixIdentity * ab, ab));
  EXPECT_TRUE(SameComponents(ab * MatrixIdentity, ab));
  // Matrix by Matrix3: no translation is added.
  Matrix c = a * b.orn();
  // Only a's position turned by b's axes remains; b's own offset (-1, 0, 4) must not show up.
  EXPECT_TRUE(Close(c.pos, a.pos * b.orn()));
  // In-place forms and aliasing of dest with either operand.
  Matrix3 x = Matrix3().setRotateZ(0.2f).scale(2), y = Matrix3().setRotateY(-0.4f), expect = x * y;
  Matrix3 d1 = x, d2 = y;
  // Here dest is the left operand, and in the next line the right one. Either way a row written
  // too early would be read back as input.
  d1.mul(y, d1);
  x.mul(d2, d2);
  EXPECT_TRUE(Close(d1, expect, 0));
  EXPECT_TRUE(Close(d2, expect, 0));
  Matrix e = a, f = b;
  e.mul(b, e);
  a.mul(f, f);
  EXPECT_TRUE(SameComponents(e, ab));
  EXPECT_TRUE(SameComponents(f, ab));
  Matrix g = a;
  g *= b;
  EXPECT_TRUE(SameComponents(g, ab));
  g = a;
  g *= g; // both operands are dest
  // The expected value multiplies by a separate copy, so it does not depend on aliasing.
  EXPECT_TRUE(Close(g, a * Matrix(a), 0));
}

TEST(Matrix, SumsAndMoves) {
  Matrix a(Matrix3(1.0f), Vec(1, 2, 3)), b(Matrix3(2.0f), Vec(1, 1, 1));
  a += b;
  EXPECT_EQ(a.x, Vec(3, 0, 0));
  EXPECT_EQ(a.pos, Vec(2, 3, 4));
  a -= b;
  EXPECT_TRUE(SameComponents(a, Matrix(Matrix3(1.0f), Vec(1, 2, 3))));
  // (1, 2, 3) + (1, 1, 1) + (1, 2, 0) + (0, 0, 1) = (3, 5, 5). Adding a vector changes only the
  // position, whereas adding a matrix above also summed the axes.
  a.move(1, 1, 1).move(Vec2(1, 2)) += Vec(0, 0, 1);
  EXPECT_EQ(a.pos, Vec(3, 5, 5));
  a -= Vec(3, 5, 5);
  EXPECT_EQ(a.pos, Vec(0, 0, 0));
  EXPECT_EQ(a.x, Vec(1, 0, 0));
}

TEST(Matrix, TransformAtPos) {
  Matrix m(Matrix3(1.0f), Vec(2, 0, 0));
  Matrix3 r = Matrix3().setRotateZ(PI / 2);
  m.transformAtPos(Vec(1, 0, 0), r); // turn about (1, 0, 0)
  // Relative to the pivot the position is (1, 0, 0); the quarter turn makes it (0, 1, 0), and
  // adding the pivot back gives (1, 1, 0).
  EXPECT_TRUE(Close(m.pos, Vec(1, 1, 0)));
  EXPECT_TRUE(Close(m.x, Vec(0, 1, 0)));
  Matrix n;
  n.setTransformAtPos(Vec(1, 0, 0), r);
  EXPECT_TRUE(Close(Vec(2, 0, 0) * n, Vec(1, 1, 0)));
  EXPECT_TRUE(Close(Vec(1, 0, 0) * n, Vec(1, 0, 0)));
  Matrix t(Matrix3().setRotateZ(PI / 2), Vec(0, 0, 5));
  Matrix o(Matrix3(1.0f), Vec(2, 0, 0));
  o.transformAtPos(Vec(1, 0, 0), t);
  // With a full Matrix the same turn happens about the pivot, and then the transform's own offset
  // (0, 0, 5) is added.
  EXPECT_TRUE(Close(o.pos, Vec(1, 1, 5)));
  n.setTransformAtPos(Vec(1, 0, 0), t);
  EXPECT_TRUE(Close(Vec(2, 0, 0) * n, Vec(1, 1, 5)));
}

TEST(Matrix, InverseOfRotationsAndScales) {
  Matrix3 r = Matrix3().setRotate(!Vec(1, 2, 3), 0.8f), t;
  // t is r transposed by hand, which for a pure rotation is its inverse.
  t.x.set(r.x.x, r.y.x, r.z.x);
  t.y.set(r.x.y, r.y.y, r.z.y);
  t.z.set(r.x.z, r.y.z, r.z.z);
  EXPECT_TRUE(Close(~r, t, 1e-6f));
  Matrix3 s = r;
  s.scale(2);
  EXPECT_TRUE(Close(~s, Matrix3(t).scale(0.5f), 1e-6f));
  // Passing true promises unit axes, so nothing is divided: the transpose of a matrix scaled by 2
  // keeps the factor 2, where the real inverse has 0.5.
  EXPECT_TRUE(Close(Matrix3(s).inverse(true), Matrix3(t).scale(2), 1e-6f)); // only the transpose
  // Perpendicular axes of different lengths (rotation followed by a per-axis scale).
  Matrix3 p = r;
  p.scale(Vec(1, 3, 0.5f));
  // The scale multiplies r's columns, which stay perpendicular with lengths 1, 3 and 0.5. Each
  // therefore needs its own division; one common factor would not invert p.
  EXPECT_TRUE(Close(p * ~p, MatrixIdentity3, 1e-5f));
  // Matrix: the position is inverted too.
  Matrix m(s, Vec(3, -1, 2));
  Matrix inv;
  EXPECT_EQ(&m.inverse(inv), &inv); // the destination comes back, for chaining
  EXPECT_TRUE(Close(m * inv, MatrixIdentity, 1e-5f));
  Matrix3 inv3;
  EXPECT_EQ(&m.orn().inverse(inv3, false), &inv3);
  Matrix self = m;
  self.inverse(false);
  EXPECT_TRUE(SameComponents(self, inv));
  // A zero column gives infinities.
  Matrix3 z(Vec(0, 1, 1));
  EXPECT_FALSE(std::isfinite((~z).x.x));
}

// Rows x and y have a dot of 2, so a transpose cannot invert this matrix. Its determinant is 1 * 1
// + 2 * 12 = 25, far from the singular case.
TEST(Matrix, InverseNonOrthogonal) {
  Matrix3 m;
  m.x.set(1, 2, 0);
  m.y.set(0, 1, 3);
  m.z.set(4, 0, 1);
  Matrix3 inv;
  m.inverseNonOrthogonal(inv);
  EXPECT_TRUE(Close(m * inv, MatrixIdentity3, 1e-6f));
  EXPECT_TRUE(Close(inv * m, MatrixIdentity3, 1e-6f));
  Matrix3 self = m;
  self.inverseNonOrthogonal(self);
  EXPECT_TRUE(Close(self, inv, 0));
  // Two equal rows: the determinant is 0 and dest keeps its axes.
  Matrix3 sing = m;
  sing.y = sing.x;
  Matrix3 dest(5.0f);
  sing.inverseNonOrthogonal(dest);
  EXPECT_TRUE(Close(dest, Matrix3(5.0f), 0));
  // Matrix: the position follows, even from dest's kept axes.
  Matrix mm(m, Vec(1, 2, 3)), mi;
  mm.inverseNonOrthogonal(mi);
  EXPECT_TRUE(Close(mm * mi, MatrixIdentity, 1e-5f));
  Matrix ms(sing, Vec(1, 2, 3)), md(Matrix3(2.0f), Vec(9, 9, 9));
  ms.inverseNonOrthogonal(md);
  EXPECT_EQ(md.x, Vec(2, 0, 0));
  // The position is the negated source position through dest's kept axes: -(1, 2, 3) * 2. The old
  // (9, 9, 9) is overwritten even though the axes are not.
  EXPECT_EQ(md.pos, Vec(-2, -4, -6));
}

TEST(Matrix, Matrix4InverseAndDeterminant) {
  Matrix4 m;
  m.x.set(2, 0, 1, 0);
  m.y.set(1, 3, 0, 1);
  m.z.set(0, 1, 4, 0);
  m.pos.set(1, 0, 0, 2);
  // Expansion along the first row by hand.
  EXPECT_FLOAT_EQ(m.determinant(), 49.0f); // 2*24 + 1*1 along the first row
  Matrix4 inv = m;
  inv.inverse();
  Matrix4 p = m * inv;
  EXPECT_TRUE(Close(p.x, Vec4(1, 0, 0, 0)));
  EXPECT_TRUE(Close(p.y, Vec4(0, 1, 0, 0)));
  EXPECT_TRUE(Close(p.z, Vec4(0, 0, 1, 0)));
  EXPECT_TRUE(Close(p.pos, Vec4(0, 0, 0, 1)));
  // A placement's 4x4 inverse agrees with the Matrix inverse.
  Matrix a = Matrix().setRotateXY(0.3f, -1.2f).move(Vec(4, 5, 6));
  Matrix4 a4(a);
  a4.inverse();
  Matrix ai = ~a;
  EXPECT_TRUE(Close(a4.pos, Vec4(ai.pos, 1)));
  EXPECT_TRUE(Close(a4.y, Vec4(ai.y, 0)));
  // A rotation and a move leave volume unchanged, so the determinant is 1.
  EXPECT_NEAR(Matrix4(a).determinant(), 1.0f, 1e-5f);
  Matrix4 zero(Matrix3(0.0f));
  // Building from a Matrix3 sets pos to (0, 0, 0, 1), so pos has to be cleared before the matrix
  // is entirely zero.
  zero.pos.zero();
  zero.inverse();
  // A determinant of 0 must give zeros here and not the infinities of a division.
  EXPECT_EQ(zero.x, Vec4(0, 0, 0, 0));
  EXPECT_EQ(zero.pos, Vec4(0, 0, 0, 0));
}

TEST(Matrix, Matrix4Products) {
  Matrix a = Matrix().setRotateZ(0.4f).scale(2).move(Vec(1, 2, 3)), b = Matrix().setRotateX(-0.9f).move(Vec(0, 1, 0));
  Matrix4 ab4;
  a.mul(b, ab4);
  Matrix ab = a * b;
  EXPECT_EQ(ab4.x, Vec4(ab.x, 0));
  EXPECT_EQ(ab4.pos, Vec4(ab.pos, 1));
  Matrix4 b4(b);
  b4.x.w = 0.5f; // a w column reaches the product
  Matrix4 r = a * b4, full = Matrix4(a) * b4;
  EXPECT_TRUE(Close(r.x, full.x, 1e-6f));
  EXPECT_TRUE(Close(r.pos, full.pos, 1e-6f));
  // Only b4.x has a w besides pos, so each row picks up its own x times 0.5. The pos row also
  // counts b4.pos.w once, hence the + 1 below.
  EXPECT_NEAR(r.x.w, a.x.x * 0.5f, 1e-6f);
  EXPECT_NEAR(r.pos.w, a.pos.x * 0.5f + 1, 1e-6f);
  Matrix4 c = Matrix4(a);
  c *= b4;
  EXPECT_TRUE(Close(c.y, full.y, 0));
  Matrix4 d = b4;
  Matrix4(a).mul(d, d);
  EXPECT_TRUE(Close(d.z, full.z, 0));
}

TEST(Matrix, GpuMatrixIsTheTransposed3x4) {
  Matrix a = Matrix().setRotateY(0.7f).move(Vec(1, 2, 3)), b = Matrix().setRotateX(0.2f).scale(3);
  GpuMatrix g;
  g.mul(a, b);
  Matrix ab = a * b;
  // Each GPU row holds one output coordinate: that component of the three axes, then of the
  // position.
  EXPECT_EQ(g.x, Vec4(ab.x.x, ab.y.x, ab.z.x, ab.pos.x));
  EXPECT_EQ(g.y, Vec4(ab.x.y, ab.y.y, ab.z.y, ab.pos.y));
  EXPECT_EQ(g.z, Vec4(ab.x.z, ab.y.z, ab.z.z, ab.pos.z));
  // A shader's dot of (v, 1) with each row gives the transformed point.
  Vec v(0.5f, -2, 1);
  Vec4 h(v, 1);
  // The 1 in h.w is what adds the position stored in each row's last component.
  EXPECT_TRUE(Close(Vec(Dot(h, g.x), Dot(h, g.y), Dot(h, g.z)), v * ab, 1e-5f));
}

TEST(Matrix, DivisionAppliesTheInverse) {
  Matrix3 a = Matrix3().setRotateXY(0.2f, 0.9f), m = Matrix3().setRotate(!Vec(-1, 2, 0.5f), 1.3f);
  Matrix3 t, f, self = a;
  // The last argument states that the divisor is already normalised. True is valid here because m
  // is a pure rotation; with a scaled divisor the two calls would differ.
  a.div(m, t, true);
  a.div(m, f, false);
  EXPECT_TRUE(Close(t, f, 1e-6f)); // agree for an orthonormal divisor
  EXPECT_TRUE(Close(a / m, a * ~m, 0));
  self /= m;
  EXPECT_TRUE(Close(self, f, 0));
  Matrix3 alias = m; // m is dest: the temporary inverse is used
  a.div(alias, alias, true);
  EXPECT_TRUE(Close(alias, t, 1e-6f));
  // Matrix by Matrix3 and by Matrix.
  Matrix p(a, Vec(1, 2, 3)), q(m, Vec(-3, 0, 2));
  Matrix pq1, pq2;
  p.div(q, pq1, true);
  p.div(q, pq2, false);
  EXPECT_TRUE(Close(pq1, pq2, 1e-5f));
  EXPECT_TRUE(Close(pq2 * q, p, 1e-5f));
  Matrix pm1, pm2;
  p.div(m, pm1, true);
  p.div(m, pm2, false);
  EXPECT_TRUE(Close(pm1, pm2, 1e-5f));
  EXPECT_TRUE(Close(pm2 * m, p, 1e-5f));
  Matrix qa = q;
  p.div(qa, qa, true);
  EXPECT_TRUE(Close(qa, pq1, 1e-5f));
  EXPECT_TRUE(SameComponents(qa, pq1)) << "the destination does not change the result";
  Matrix self2 = p;
  // Operand, divisor and destination are all one object, so the inverse has to be complete before
  // anything is written.
  self2.div(self2, true);
  Matrix selfApart;
  p.div(p, selfApart, true);
  EXPECT_TRUE(SameComponents(self2, selfApart));
  Matrix pp = p;
  pp /= q;
  EXPECT_TRUE(Close(pp, p / q, 0));
  pp = p;
  pp /= m;
  EXPECT_TRUE(Close(pp, p / m, 0));
}

TEST(Matrix, RandomPlacementProperties) {
  RandomMatrices gen;
  for (Int i = 0; i < 200; i++) {
    Matrix a = gen.next(), b = gen.next(), m = gen.next();
    Vec v = gen.vec(5);
    SCOPED_TRACE(i);
    EXPECT_TRUE(Close((v * m) / m, v, 1e-4f));
    // The tolerance is wider than for the inverse checks because positions up to 10 and scales up
    // to 2 enlarge the rounding error.
    EXPECT_TRUE(Close(v * (a * b), (v * a) * b, 1e-3f));
    EXPECT_TRUE(Close(a * GetTransform(a, b), b, 1e-3f));
    EXPECT_TRUE(Close(GetTransform(a.orn(), b.orn()), ~a.orn() * b.orn(), 0));
    // The random matrices carry a scale, so it has to be removed before true may be passed to div.
    Matrix3 r = Matrix3(m.orn()).normalize();
    Matrix3 d1, d2;
    a.orn().div(r, d1, true);
    a.orn().div(r, d2, false);
    EXPECT_TRUE(Close(d1, d2, 1e-4f));
    EXPECT_TRUE(Close(m * ~m, MatrixIdentity, 1e-4f));
  }
}

TEST(Matrix, Measures) {
  Matrix3 s(Vec(1, 2, 3));
  EXPECT_FLOAT_EQ(s.avgScale(), 2.0f);
  EXPECT_FLOAT_EQ(s.maxScale(), 3.0f);
  EXPECT_TRUE(MatrixIdentity3.rightHanded());
  Matrix3 mir = MatrixIdentity3;
  // Negating one axis mirrors the matrix, which no rotation can undo.
  mir.x.chs();
  EXPECT_FALSE(mir.rightHanded());
  EXPECT_EQ(Matrix(Matrix3(2.0f), Vec(5, 5, 5)).maxScale(), 2.0f);
}

TEST(Matrix, AnglesRoundTrip) {
  Matrix3 m = Matrix3().setRotateZ(1.1f);
  // angles() belongs to this order: first Z, then X, then Y. Any other order would give different
  // angles for the same matrix.
  m.rotateX(0.3f).rotateY(-0.7f);
  EXPECT_TRUE(Close(m.angles(), Vec(0.3f, -0.7f, 1.1f), 1e-5f));
  std::mt19937 rng(7);
  // The X angle stays inside PI / 2, since at that limit the Y and Z turns act about the same line
  // and the angles are no longer unique. Y and Z stay just inside PI, where they would wrap
  // around.
  std::uniform_real_distribution<Flt> a(-1.5f, 1.5f), b(-3.1f, 3.1f);
  for (Int i = 0; i < 100; i++) {
    Vec ang(a(rng), b(rng), b(rng));
    Matrix3 r = Matrix3().setRotateZ(ang.z);
    r.rotateX(ang.x).rotateY(ang.y);
    Vec got = r.angles();
    Matrix3 back = Matrix3().setRotateZ(got.z);
    back.rotateX(got.x).rotateY(got.y);
    EXPECT_TRUE(Close(back, r, 1e-5f)) << i;
    // The angles get a looser bound than the rebuilt matrix, because near the X limit a tiny
    // change in the matrix moves them much more.
    EXPECT_TRUE(Close(got, ang, 1e-3f)) << i;
  }
  EXPECT_TRUE(Close(Matrix(Matrix3().setRotateY(0.5f), Vec(9, 9, 9)).angles(), Vec(0, 0.5f, 0), 1e-6f));
}

TEST(Matrix, AxisAngle) {
  Vec axis;
  // No turn means no axis, so X is returned as a fixed choice.
  EXPECT_EQ(MatrixIdentity3.axisAngle(axis), 0.0f);
  EXPECT_EQ(axis, Vec(1, 0, 0));
  Matrix3 half;
  // A half turn is a symmetric matrix, so the usual axis from differences of opposite elements is
  // zero and the axis has to come from the diagonal.
  half.x.set(-1, 0, 0);
  half.y.set(0, 1, 0);
  half.z.set(0, 0, -1);
  EXPECT_EQ(half.axisAngle(axis, true), PI);
  EXPECT_EQ(axis, Vec(0, 1, 0));
  EXPECT_EQ(half.angle(), PI);
  EXPECT_EQ(half.axis(), Vec(0, 1, 0));
  Matrix3 z = Matrix3().setRotate(Vec(0, 0, 1), 0.5f);
  EXPECT_NEAR(z.axisAngle(axis), 0.5f, 1e-6f);
  EXPECT_TRUE(Close(axis, Vec(0, 0, 1), 1e-6f));
  // Scaled matrices are normalised first unless told they are.
  Matrix3 zs = Matrix3(z).scale(3);
  EXPECT_NEAR(zs.angle(), 0.5f, 1e-6f);
  EXPECT_TRUE(Close(zs.axis(), Vec(0, 0, 1), 1e-6f));
  // Half turns about the other axes, and the 0.70710677 fallback of a diagonal axis.
  Vec ax = Matrix3().setRotateX(PI).axis(); // the float PI leaves a tiny antisymmetric part
  // Only the size is checked, because the sign depends on that rounding residue.
  EXPECT_NEAR(Abs(ax.x), 1.0f, 1e-5f);
  Matrix3 hz;
  hz.x.set(-1, 0, 0);
  hz.y.set(0, -1, 0);
  hz.z.set(0, 0, 1);
  EXPECT_EQ(hz.axis(), Vec(0, 0, 1));
  Matrix3 hd; // the exact half turn about (0, 1, 1)/sqrt(2)
  hd.x.set(-1, 0, 0);
  hd.y.set(0, 0, 1);
  hd.z.set(0, 1, 0);
  EXPECT_EQ(hd.angle(true), PI);
  EXPECT_TRUE(Close(hd.axis(true), Vec(0, 0.70710677f, 0.70710677f), 1e-3f));
  Matrix3 hx; // xx is the largest and below EPS
  // Not a real rotation: the diagonal gives (-1 + 1) / 2 = 0 for x and (-1.5 + 1) / 2 = -0.25 for
  // y and z. Passing true below keeps normalising from repairing it.
  hx.x.set(-1, 0, 0);
  hx.y.set(0, -1.5f, 0);
  hx.z.set(0, 0, -1.5f);
  EXPECT_EQ(hx.axis(true), Vec(0, 0.70710677f, 0.70710677f));
  // The axis and angle reproduce the matrix.
  Matrix3 r = Matrix3().setRotate(!Vec(1, -2, 0.5f), 2.2f);
  Flt ang = r.axisAngle(axis);
  EXPECT_TRUE(Close(Matrix3().setRotate(axis, ang), r, 1e-5f));
  Matrix3 bad(Vec(1, 0, 1)); // a zero axis normalises to the identity
  EXPECT_EQ(bad.angle(), 0.0f);
}

TEST(Matrix, Convert) {
  Matrix m(Matrix3().setRotateX(PI / 2).scale(2), Vec(1, 2, 3));
  EXPECT_TRUE(Close(m.orn().convert(Vec2(1, 1)), Vec(2, 0, 0) + m.y));
  EXPECT_TRUE(Close(m.convert(Vec2(1, 1)), Vec(3, 2, 3) + m.y));
  // Passing false divides by the squared axis length, which undoes the scale of 2 and makes the
  // round trip exact up to rounding.
  Vec2 back = m.convert(m.convert(Vec2(0.5f, -3)), false);
  EXPECT_NEAR(back.x, 0.5f, 1e-5f);
  EXPECT_NEAR(back.y, -3.0f, 1e-5f);
  // With true the result is the bare dot with each axis, (1, 0, 0) on (2, 0, 0) = 2, so the scale
  // remains.
  Vec2 raw = m.orn().convert(Vec(1, 0, 0), true);
  EXPECT_EQ(raw.x, 2.0f);
  MatrixD md;
  md.x.set(2, 0, 0);
  md.y.set(0, 2, 0);
  md.z.set(0, 0, 2);
  md.pos.set(1, 1, 1);
  EXPECT_EQ(md.orn().convert(VecD2(1, 1)), VecD(2, 2, 0));
  EXPECT_EQ(md.orn().convert(VecD(4, 2, 9), false), VecD2(2, 1));
  // Subtracting the position gives (4, 2, 8); the dots 8 and 4 divided by the squared length 4
  // give (2, 1). The third coordinate lies off the plane and is dropped.
  EXPECT_EQ(md.convert(VecD(5, 3, 9), false), VecD2(2, 1));
  EXPECT_EQ(md.convert(VecD(5, 3, 9), true), VecD2(8, 4));
}

TEST(Matrix, GetVel) {
  Matrix from = MatrixIdentity, to = Matrix().setRotateY(0.5f).move(Vec(2, 0, 0));
  Vec vel, ang;
  GetVel(vel, ang, from, to, 0.5f);
  // The move of 2 takes 0.5, so the velocity is 4.
  EXPECT_TRUE(Close(vel, Vec(4, 0, 0)));
  EXPECT_TRUE(Close(ang, Vec(0, 1, 0), 1e-3f)); // 0.5 about y in 0.5
  // A time of 0 returns the plain differences instead of dividing by zero.
  GetVel(vel, ang, from, to, 0);
  EXPECT_TRUE(Close(vel, Vec(2, 0, 0)));
  EXPECT_TRUE(Close(ang, Vec(0, 0.5f, 0), 1e-3f));
  // A roll about z only shows through the y axes.
  Matrix roll = Matrix().setRotateZ(0.3f);
  GetVel(vel, ang, from, roll, 1);
  EXPECT_TRUE(Close(ang, Vec(0, 0, 0.3f), 1e-3f));
  EXPECT_EQ(vel, Vec(0, 0, 0));
}
} // namespace

namespace {
// Pins the exact text: three decimals and no space after "Z:", unlike the other labels. Anything
// that parses or compares this text depends on both.
TEST(MatrixText, AxesThenPosition) {
  MV::Matrix m(MV::Vec(1, 2, 3));
  m.x.set(1, 0, 0.5f);
  EXPECT_TRUE(m.orn().asText() == u"X: 1.000, 0.000, 0.500, Y: 0.000, 1.000, 0.000, Z:0.000, 0.000, 1.000");
  EXPECT_TRUE(m.asText() ==
              u"X: 1.000, 0.000, 0.500, Y: 0.000, 1.000, 0.000, Z:0.000, 0.000, 1.000, Pos: 1.000, 2.000, 3.000");
}
} // namespace
