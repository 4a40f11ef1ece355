/*
 * Checks the setters and in-place edits of Matrix3 and Matrix, with a short check of MatrixD,
 * against rows written out by hand or against a second route to the same result. Vectors are rows
 * multiplied from the left, so row x is where the X axis ends up and the left factor of a product
 * acts first. Several tests start from Sample(), so that stale axes or a forgotten position show
 * up. Comparisons are exact where both sides should go through the same arithmetic, and use a
 * tolerance where the routes round differently.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "math/matrix_d.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::Near;

namespace {
// Compares bytes, so 0.0f and -0.0f count as different although == calls them equal.
Bool SameBits(const Matrix& a, const Matrix& b) { return std::memcmp(&a, &b, sizeof(Matrix)) == 0; }
// The axes are neither unit length nor perpendicular (Dot(x, y) = 0.6 - 0.12 - 0.35 = 0.13) and
// the position is not zero, so an edit that assumes a clean rotation or skips the position gives a
// visibly wrong result.
Matrix Sample() {
  Matrix m;
  m.x.set(0.3f, -1.2f, 0.5f);
  m.y.set(2.0f, 0.1f, -0.7f);
  m.z.set(-0.4f, 0.9f, 1.6f);
  m.pos.set(1.5f, -2.5f, 3.0f);
  return m;
}

// The same m is reused with old contents on purpose: each setter has to overwrite the axes and the
// position, not just the parts it is given.
TEST(MatrixSet, ScaleAndPositionSetters) {
  Matrix m = Sample();
  m.setScale(2);
  EXPECT_EQ(m.x, Vec(2, 0, 0));
  EXPECT_EQ(m.pos, Vec(0, 0, 0));
  m.setScale(Vec(1, 2, 3));
  EXPECT_EQ(m.z, Vec(0, 0, 3));
  EXPECT_EQ(Matrix3(Vec(1, 2, 3)).y, Vec(0, 2, 0));
  EXPECT_EQ(Matrix(Vec(1, 2, 3)).x, Vec(1, 0, 0));
  EXPECT_EQ(Matrix(Vec(1, 2, 3)).pos, Vec(1, 2, 3));
  // The Vec2 form sets z to 0, and the scale (1, 2, 3) left from above is replaced by identity
  // axes.
  EXPECT_EQ(m.setPos(Vec2(4, 5)).pos, Vec(4, 5, 0));
  EXPECT_EQ(m.y, Vec(0, 1, 0));
  // Move then scale, or scale then move.
  EXPECT_EQ(Matrix().setPosScale(Vec(1, 2, 3), 2).pos, Vec(2, 4, 6));
  // The constructors follow their argument order like the setters: position first means the scale
  // also multiplies it, while with the scale first the position stays as given.
  EXPECT_EQ(Matrix(Vec(1, 2, 3), 2.0f).pos, Vec(2, 4, 6));
  EXPECT_EQ(Matrix().setPosScale(Vec(1, 2, 3), Vec(2, 3, 4)).pos, Vec(2, 6, 12));
  EXPECT_EQ(Matrix().setScalePos(2, Vec(1, 2, 3)).pos, Vec(1, 2, 3));
  EXPECT_EQ(Matrix(2.0f, Vec(1, 2, 3)).x, Vec(2, 0, 0));
  Matrix sp = Matrix().setScalePos(Vec(2, 3, 4), Vec(1, 2, 3));
  EXPECT_EQ(sp.z, Vec(0, 0, 4));
  EXPECT_EQ(Matrix(Vec(2, 3, 4), Vec(1, 2, 3)).pos, Vec(1, 2, 3));
  EXPECT_EQ(Matrix(3.0f).pos, Vec(0, 0, 0));
  Matrix r = Sample();
  // A rotation setter clears the old position; the in-place rotate methods turn it instead.
  r.setRotateX(0.3f);
  EXPECT_EQ(r.pos, Vec(0, 0, 0));
  EXPECT_TRUE(SameBits(Sample().identity(), MatrixIdentity));
}

// The two angles differ in size and sign, so swapped angles or a flipped sine cannot cancel out.
TEST(MatrixSet, RotationTableRows) {
  Flt a = 0.7f, b = -0.4f, c = Cos(a), s = Sin(a), cb = Cos(b), sb = Sin(b);
  Matrix3 m;
  m.setRotateX(a);
  EXPECT_EQ(m.y, Vec(0, c, s));
  EXPECT_EQ(m.z, Vec(0, -s, c));
  m.setRotateY(a);
  EXPECT_EQ(m.x, Vec(c, 0, -s));
  EXPECT_EQ(m.z, Vec(s, 0, c));
  m.setRotateZ(a);
  EXPECT_EQ(m.x, Vec(c, s, 0));
  EXPECT_EQ(m.y, Vec(-s, c, 0));
  m.setRotateXY(a, b);
  EXPECT_EQ(m.x, Vec(cb, 0, -sb));
  // Row y after the X turn is (0, c, s). The Y turn keeps y and sends z to (sb, 0, cb), which
  // gives (sb * s, c, cb * s).
  EXPECT_EQ(m.y, Vec(sb * s, c, cb * s));
  EXPECT_EQ(m.z, Vec(sb * c, -s, cb * c));
  // A positive angle about X turns y towards z.
  EXPECT_TRUE(Near(Vec(0, 1, 0) * Matrix3().setRotateX(PI_2), Vec(0, 0, 1)));
  // Rot(n, a) about the coordinate axes equals the elementary rotations.
  EXPECT_TRUE(Near(Matrix3().setRotate(Vec(1, 0, 0), a), Matrix3().setRotateX(a), 1e-7f));
  EXPECT_TRUE(Near(Matrix3().setRotate(Vec(0, 1, 0), a), Matrix3().setRotateY(a), 1e-7f));
  EXPECT_TRUE(Near(Matrix3().setRotate(Vec(0, 0, 1), a), Matrix3().setRotateZ(a), 1e-7f));
  // setRotateXY is setRotateX followed by rotateY.
  EXPECT_TRUE(Near(Matrix3().setRotateXY(a, b), Matrix3().setRotateX(a).rotateY(b), 1e-6f));
  // A general axis keeps the axis and turns a perpendicular vector by a.
  Vec n = !Vec(1, 2, -2), p = PerpN(n);
  Matrix3 rn = Matrix3().setRotate(n, a);
  EXPECT_TRUE(Near(n * rn, n));
  // p is a unit vector perpendicular to n, so this dot is the cosine of the turn. It cannot tell a
  // from -a; the cross product below fixes the direction.
  EXPECT_NEAR(Dot(p * rn, p), c, 1e-6f);
  EXPECT_TRUE(Near(Cross(p, p * rn), n * s, 1e-6f));
}

// The direction is stored in z and the up vector in y without normalising, and a missing x is
// Cross(y, z). Input lengths therefore carry into the matrix.
TEST(MatrixSet, DirectionSetters) {
  Matrix3 m;
  m.setDir(Vec(0, 0, 1));
  EXPECT_TRUE(Near(m, MatrixIdentity3, 0));
  Vec dir = !Vec(1, 2, 3);
  m.setDir(dir);
  EXPECT_EQ(m.z, dir);
  EXPECT_EQ(m.y, PerpN(dir));
  EXPECT_EQ(m.x, Cross(m.y, m.z));
  m.setUp(Vec(0, 2, 0)); // not normalised
  EXPECT_EQ(m.y, Vec(0, 2, 0));
  EXPECT_EQ(m.z, PerpN(Vec(0, 2, 0)));
  // Cross((0, 1, 0), (0, 0, 3)) = (3, 0, 0): the length 3 of the direction reaches x as well.
  m.setDir(Vec(0, 0, 3), Vec(0, 1, 0));
  EXPECT_EQ(m.x, Vec(3, 0, 0));
  // Parallel inputs would give a zero cross product, so x = (3, 3, 3) proves that the third
  // argument is stored as given.
  m.setDir(Vec(1, 1, 1), Vec(2, 2, 2), Vec(3, 3, 3));
  EXPECT_EQ(m.x, Vec(3, 3, 3));
  Matrix p = Sample();
  p.setPosDir(Vec(1, 2, 3), Vec(0, 1, 0));
  EXPECT_EQ(p.pos, Vec(1, 2, 3));
  EXPECT_EQ(p.z, Vec(0, 1, 0));
  p.setPosDir(Vec(0, 0, 0), Vec(0, 0, 1), Vec(0, 1, 0));
  EXPECT_TRUE(Near(p.orn(), MatrixIdentity3, 0));
  p.setPosDir(Vec(1, 1, 1), Vec(0, 0, 1), Vec(0, 1, 0), Vec(5, 0, 0));
  EXPECT_EQ(p.x, Vec(5, 0, 0));
  p.setPosUp(Vec(7, 0, 0), Vec(1, 0, 0));
  EXPECT_EQ(p.y, Vec(1, 0, 0));
  EXPECT_EQ(p.pos, Vec(7, 0, 0));
  MatrixD d;
  d.setPosDir(VecD(1, 2, 3), VecD(0, 0, 1));
  EXPECT_EQ(d.pos, VecD(1, 2, 3));
  EXPECT_EQ(d.y, PerpN(VecD(0, 0, 1)));
  EXPECT_EQ(d.x, Cross(d.y, d.z));
}

// In each row z is the named direction and x = Cross(y, z). For DIR_RIGHT, Cross((0, 1, 0), (1, 0,
// 0)) = (0, 0, -1).
TEST(MatrixSet, OrientTable) {
  struct Row { DIR_ENUM d; Vec x, y; } rows[] = {
      {DIR_RIGHT, Vec(0, 0, -1), Vec(0, 1, 0)},  {DIR_LEFT, Vec(0, 0, 1), Vec(0, 1, 0)},
      {DIR_UP, Vec(1, 0, 0), Vec(0, 0, -1)},     {DIR_DOWN, Vec(1, 0, 0), Vec(0, 0, 1)},
      {DIR_FORWARD, Vec(1, 0, 0), Vec(0, 1, 0)}, {DIR_BACK, Vec(-1, 0, 0), Vec(0, 1, 0)},
  };
  for (const Row& r : rows) {
    Matrix3 m = Matrix3().setOrient(r.d);
    EXPECT_EQ(m.x, r.x) << r.d;
    EXPECT_EQ(m.y, r.y) << r.d;
    EXPECT_EQ(m.z, VecDir[r.d]) << r.d;
    EXPECT_TRUE(m.rightHanded()) << r.d;
  }
  EXPECT_EQ(VecDir[DIR_UP], Vec(0, 1, 0));
  // Values past either end of the enum give the identity. Starting from scale 5 shows that the
  // axes are really written and not just left alone.
  EXPECT_TRUE(Near(Matrix3(5.0f).setOrient(DIR_ENUM(7)), MatrixIdentity3, 0));
  EXPECT_TRUE(Near(Matrix3(5.0f).setOrient(DIR_ENUM(-1)), MatrixIdentity3, 0));
  Matrix p = Matrix().setPosOrient(Vec(1, 2, 3), DIR_LEFT);
  EXPECT_EQ(p.z, Vec(-1, 0, 0));
  EXPECT_EQ(p.pos, Vec(1, 2, 3));
}

TEST(MatrixSet, RotatingInPlace) {
  Matrix m = Sample(), keep = m;
  m.rotateX(0);
  m.rotateX(-0.0f);
  m.rotateY(0);
  m.rotateZ(-0.0f);
  m.rotateXY(0, -0.0f);
  m.rotate(Vec(0, 1, 0), 0);
  m.orn().rotateX(-0.0f);
  m.rotateXVec(0);
  EXPECT_TRUE(SameBits(m, keep)); // a zero angle changes no bit
  // Matrix turns its position about the origin too.
  Matrix p(Matrix3(1.0f), Vec(1, 0, 0));
  p.rotateY(PI);
  EXPECT_TRUE(Near(p.pos, Vec(-1, 0, 0)));
  EXPECT_TRUE(Near(p.x, Vec(-1, 0, 0)));
  // With tolerance 0, Matrix has to turn its axes exactly as Matrix3 does.
  EXPECT_TRUE(Near(p.orn(), Matrix3(1.0f).rotateY(PI), 0));
  // In-place rotations equal the product with the rotation matrix.
  Matrix3 o = Sample().orn();
  // The rotation is the right factor because it acts after what the matrix already does.
  EXPECT_TRUE(Near(Matrix3(o).rotateX(0.4f), o * Matrix3().setRotateX(0.4f), 1e-6f));
  EXPECT_TRUE(Near(Matrix3(o).rotateY(0.4f), o * Matrix3().setRotateY(0.4f), 1e-6f));
  EXPECT_TRUE(Near(Matrix3(o).rotateZ(0.4f), o * Matrix3().setRotateZ(0.4f), 1e-6f));
  EXPECT_TRUE(Near(Matrix3(o).rotateXY(0.4f, 0.2f), o * Matrix3().setRotateXY(0.4f, 0.2f), 1e-6f));
  Vec n = !Vec(1, 1, 0);
  EXPECT_TRUE(Near(Matrix3(o).rotate(n, 0.4f), o * Matrix3().setRotate(n, 0.4f), 1e-6f));
  Matrix q = Sample();
  q.rotate(n, 0.9f);
  EXPECT_TRUE(Near(q.pos, Sample().pos * Matrix3().setRotate(n, 0.9f)));
  Matrix qz = Sample();
  qz.rotateZ(0.9f).rotateX(-0.2f).rotateXY(0.1f, 0.3f);
  EXPECT_TRUE(Near(qz.pos, Sample().pos * Matrix3().setRotateZ(0.9f).rotateX(-0.2f).rotateXY(0.1f, 0.3f)));
  // About the matrix's own axis: that axis stays.
  Matrix3 v = Matrix3().setRotateXY(0.3f, 0.8f).scale(2);
  Vec x = v.x, y = v.y, z = v.z;
  // The scale of 2 makes the own axes longer than 1, so the rotation has to cope with an axis that
  // is not normalised.
  EXPECT_TRUE(Near(Matrix3(v).rotateXVec(0.6f).x, x));
  EXPECT_TRUE(Near(Matrix3(v).rotateYVec(0.6f).y, y));
  EXPECT_TRUE(Near(Matrix3(v).rotateZVec(0.6f).z, z));
  // Without this check a method that did nothing would pass the three above.
  EXPECT_FALSE(Near(Matrix3(v).rotateZVec(0.6f).x, x));
}

// The arguments are from, to, the fraction of the turn to make, and a roll angle. Equal and
// opposite directions need their own cases, because their cross product is zero and gives no
// turning axis.
TEST(MatrixSet, SetRotation) {
  Matrix3 m;
  m.setRotation(Vec(0, 0, 1), Vec(0, 0, 1), 1, 0);
  EXPECT_TRUE(Near(m, MatrixIdentity3, 0));
  m.setRotation(Vec(0, 0, 1), Vec(1, 0, 0), 1, 0);
  EXPECT_TRUE(Near(Vec(0, 0, 1) * m, Vec(1, 0, 0)));
  // Half of the quarter turn from z to x ends at 45 degrees, which is the direction (1, 0, 1)
  // normalised.
  m.setRotation(Vec(0, 0, 1), Vec(1, 0, 0), 0.5f, 0);
  EXPECT_TRUE(Near(Vec(0, 0, 1) * m, !Vec(1, 0, 1)));
  // The roll turns about from first.
  m.setRotation(Vec(0, 0, 1), Vec(0, 0, 1), 1, PI_2);
  EXPECT_TRUE(Near(m, Matrix3().setRotateZ(PI_2), 1e-6f));
  m.setRotation(Vec(0, 0, 1), Vec(1, 0, 0), 1, PI_2);
  EXPECT_TRUE(Near(Vec(1, 0, 0) * m, Vec(0, 1, 0))); // rolled to y, then the turn leaves y
  // Opposite directions turn about an axis perpendicular to from, keeping a rotation.
  m.setRotation(Vec(0, 0, 1), Vec(0, 0, -1), 1, 0);
  EXPECT_TRUE(Near(Vec(0, 0, 1) * m, Vec(0, 0, -1)));
  EXPECT_TRUE(m.rightHanded());
  m.setRotation(Vec(0, 0, 1), Vec(0, 0, -1), 0.5f, 0);
  // Half of a half turn is 90 degrees, hence the dot of 0. Only the angle is checked, since any
  // perpendicular axis would be a valid choice.
  EXPECT_NEAR(Dot(Vec(0, 0, 1) * m, Vec(0, 0, 1)), 0.0f, 1e-6f);
  EXPECT_NEAR(m.x.length(), 1.0f, 1e-6f);
  // Matrix: the turn is about the point p.
  Matrix r;
  r.setRotation(Vec(5, 0, 0), Vec(0, 0, 1), Vec(1, 0, 0), 1, 0);
  EXPECT_TRUE(Near(Vec(5, 0, 0) * r, Vec(5, 0, 0)));
  // Relative to p the point is (0, 0, 1); it turns to (1, 0, 0), and adding p back gives (6, 0,
  // 0).
  EXPECT_TRUE(Near(Vec(5, 0, 1) * r, Vec(6, 0, 0)));
  r.setRotation(Vec(5, 0, 0), Vec(0, 0, 1), Vec(0, 0, 1), 1, PI_2);
  EXPECT_TRUE(Near(Vec(6, 0, 0) * r, Vec(5, 1, 0)));
  r.setRotation(Vec(1, 2, 3), Vec(0, 1, 0), Vec(0, -1, 0), 1, 0);
  EXPECT_TRUE(Near(Vec(1, 3, 3) * r, Vec(1, 1, 3)));
}

TEST(MatrixSet, ScalingInPlace) {
  Matrix m = Sample();
  Matrix a = m;
  a.scaleOrn(2);
  EXPECT_EQ(a.x, m.x * 2.0f);
  EXPECT_EQ(a.pos, m.pos);
  a = m;
  a.scale(2);
  EXPECT_EQ(a.pos, m.pos * 2.0f);
  a = m;
  a *= 2;
  EXPECT_EQ(a.pos, m.pos * 2.0f);
  a = m;
  a /= 4;
  // Dividing by 4 is exact in binary, so EXPECT_EQ works here. Dividing by 3 further down can
  // round, so that check uses Near.
  EXPECT_EQ(a.y, m.y * 0.25f);
  EXPECT_EQ(a.pos, m.pos * 0.25f);
  Vec s(1, 2, 3);
  a = m;
  a.scaleOrn(s);
  // A vector scale multiplies every row component by component, which scales the result along the
  // world axes and not along the matrix's own.
  EXPECT_EQ(a.x, m.x * s);
  EXPECT_EQ(a.pos, m.pos);
  a = m;
  a *= s;
  EXPECT_EQ(a.z, m.z * s);
  EXPECT_EQ(a.pos, m.pos * s);
  a /= s;
  EXPECT_TRUE(Near(a.z, m.z));
  EXPECT_TRUE(Near(a.pos, m.pos));
  Matrix3 o = m.orn();
  o *= 2;
  o /= 2;
  EXPECT_TRUE(Near(o, m.orn(), 0));
  o *= s;
  EXPECT_EQ(o.y, m.y * s);
  o /= s;
  EXPECT_TRUE(Near(o, m.orn()));
  // The matrix followed by a per-axis scale.
  Vec p(0.5f, 1, -2);
  Matrix3 sc = Matrix3(m.orn()).scale(s);
  EXPECT_TRUE(Near(p * sc, (p * m.orn()) * s));
}

TEST(MatrixSet, ScaleAlongADirectionAndWithinAPlane) {
  Vec dir = !Vec(1, 1, 0);
  Matrix m = Sample(), a = m;
  a.scale(dir, 3);
  Vec p(0.2f, -1, 0.7f);
  Vec q = p * m, along = dir * Dot(q, dir);
  // The part along dir has to become 3 times as long, so twice that part is added to q.
  EXPECT_TRUE(Near(p * a, q + along * 2, 1e-4f));
  Matrix3 o = m.orn();
  o.scale(dir, 3);
  EXPECT_TRUE(Near(o, a.orn(), 0));
  Matrix b = m;
  b.scalePlane(dir, 3); // within the plane by 3, along the normal kept
  Vec across = q - along;
  EXPECT_TRUE(Near(p * b, along + across * 3, 1e-4f));
  Matrix3 ob = m.orn();
  ob.scalePlane(dir, 3);
  EXPECT_TRUE(Near(ob, b.orn(), 0));
  Matrix z = m;
  z.scalePlane(dir, 0);
  // Factor 0 is a case of its own: the rule above would keep the part along the normal, but here
  // that part goes to 0 too.
  EXPECT_TRUE(Near(z.orn(), Matrix3(0.0f), 0)); // everything becomes 0
  EXPECT_TRUE(Near(z.pos, Vec(0, 0, 0), 0));
  EXPECT_TRUE(Near(Matrix3(m.orn()).scalePlane(dir, 0), Matrix3(0.0f), 0));
}

TEST(MatrixSet, Normalize) {
  Matrix m = Sample();
  m.normalize();
  EXPECT_FLOAT_EQ(m.x.length(), 1.0f);
  EXPECT_FLOAT_EQ(m.z.length(), 1.0f);
  EXPECT_EQ(m.pos, Sample().pos);
  // Each axis gets its own length, whatever length the previous call left.
  m.normalize(Vec(1, 2, 3));
  EXPECT_FLOAT_EQ(m.y.length(), 2.0f);
  EXPECT_FLOAT_EQ(m.z.length(), 3.0f);
  m.normalize(4);
  EXPECT_FLOAT_EQ(m.x.length(), 4.0f);
  // A zero axis turns the matrix into the (scaled) identity, even though x was done first.
  Matrix3 zy;
  zy.x.set(3, 0, 0);
  zy.y.set(0, 0, 0);
  zy.z.set(0, 0, 5);
  EXPECT_TRUE(Near(Matrix3(zy).normalize(), MatrixIdentity3, 0));
  EXPECT_TRUE(Near(Matrix3(zy).normalize(2), Matrix3(2.0f), 0));
  EXPECT_TRUE(Near(Matrix3(zy).normalize(Vec(1, 2, 3)), Matrix3(Vec(1, 2, 3)), 0));
  Matrix zm(zy, Vec(1, 2, 3));
  zm.normalize();
  // The fallback to the identity replaces only the axes; the position (1, 2, 3) survives bit for
  // bit.
  EXPECT_TRUE(SameBits(zm, Matrix(MatrixIdentity3, Vec(1, 2, 3))));
}
} // namespace
