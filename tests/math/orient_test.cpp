/*
 * Checks the orientation types: a dir and perp pair, the same with a position, and a turn axis
 * with a roll. Expected values come from hand-worked axes or from the same operation done with
 * Matrix3, where y holds perp, z holds dir and x is their cross product. Random cases draw from a
 * seeded generator that hands out fixed, perpendicular pairs. Vectors multiply from the left, so
 * in a product of matrices the left one acts first, and the tests on local turns and relative
 * frames depend on that order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "math/orient.h"
#include "testing/math_near.h"

using namespace MV;

namespace {
using MVTest::Near; // beside the overloads below
Bool Near(const Orient& a, const Orient& b, Flt eps = 1e-5f) {
  return Near(a.dir, b.dir, eps) && Near(a.perp, b.perp, eps);
}
// Stricter than Near: even 0 and -0 differ here. An OrientP argument is compared by dir and perp
// alone, so tests check its pos separately.
Bool SameBits(const Orient& a, const Orient& b) { return std::memcmp(&a, &b, sizeof(Orient)) == 0; }

const Orient Identity(Vec(0, 0, 1), Vec(0, 1, 0));

// Unit, perpendicular dir and perp in random directions.
struct RandomOrients {
  // The fixed seed restarts the sequence in each test that makes its own generator, so tests don't
  // depend on the order they run in.
  std::mt19937 rng{77};
  std::uniform_real_distribution<Flt> c{-1, 1};
  Vec vec() { return Vec(c(rng), c(rng), c(rng)); }
  // fix() fails on a dir without length and leaves perp alone, so only dir is drawn again until it
  // succeeds.
  Orient next() {
    Orient o(vec(), vec());
    while (!o.fix()) o.dir = vec();
    return o;
  }
};

TEST(Orient, ConstructionAndSetters) {
  Orient o;
  // identity() and zero() change the object and also return it; reading o.perp afterwards shows
  // that o itself was written.
  EXPECT_EQ(o.identity().dir, Vec(0, 0, 1));
  EXPECT_EQ(o.perp, Vec(0, 1, 0));
  EXPECT_EQ(o.zero().dir, Vec(0, 0, 0));
  EXPECT_EQ(o.perp, Vec(0, 0, 0));
  o.setDir(Vec(0, 2, 0));
  EXPECT_EQ(o.dir, Vec(0, 2, 0)); // stored as given
  EXPECT_EQ(o.perp, PerpN(Vec(0, 2, 0)));

  OrientP p(Vec(1, 2, 3), Vec(0, 0, 1), Vec(0, 1, 0));
  EXPECT_EQ(p.pos, Vec(1, 2, 3));
  EXPECT_EQ(p.zero().pos, Vec(0, 0, 0));
  EXPECT_EQ(p.dir, Vec(0, 0, 0));
  p.identity();
  EXPECT_TRUE(SameBits(p, Identity));
  EXPECT_EQ(p.pos, Vec(0, 0, 0));
  p.setPosDir(Vec(4, 5, 6), Vec(1, 0, 0));
  EXPECT_EQ(p.pos, Vec(4, 5, 6));
  EXPECT_EQ(p.perp, PerpN(Vec(1, 0, 0)));
  EXPECT_EQ(OrientP(Orient(Vec(1, 0, 0), Vec(0, 1, 0))).pos, Vec(0, 0, 0));
  EXPECT_EQ(OrientP(Orient(Vec(1, 0, 0), Vec(0, 1, 0))).dir, Vec(1, 0, 0));

  AxisRoll a{Vec(1, 2, 3), 4};
  EXPECT_EQ(a.v4(), Vec4(1, 2, 3, 4));
  EXPECT_EQ(a.zero().v4(), Vec4(0, 0, 0, 0));
}

TEST(Orient, MatrixConversions) {
  EXPECT_TRUE(Near(Matrix3(Identity), MatrixIdentity3, 0));
  EXPECT_TRUE(SameBits(Orient(MatrixIdentity3), Identity));
  Orient o(Vec(1, 0, 0), Vec(0, 0, 1));
  Matrix3 m(o);
  // x is derived, not stored: perp (0, 0, 1) cross dir (1, 0, 0) gives (0, 1, 0). Swapping the
  // operands would flip it and make the matrix left-handed.
  EXPECT_EQ(m.x, Cross(o.perp, o.dir));
  EXPECT_EQ(m.x, o.cross());
  EXPECT_EQ(m.y, o.perp);
  EXPECT_EQ(m.z, o.dir);
  Matrix mp(OrientP(Vec(7, 8, 9), o.dir, o.perp));
  EXPECT_EQ(mp.pos, Vec(7, 8, 9));
  EXPECT_EQ(mp.z, o.dir);
  OrientP from(m);
  EXPECT_EQ(from.pos, Vec(0, 0, 0));
  EXPECT_TRUE(SameBits(from, o));
}

TEST(Orient, FixAndFixPerp) {
  Orient zero(Vec(0, 0, 0), Vec(1, 2, 3));
  EXPECT_FALSE(zero.fix());
  EXPECT_EQ(zero.perp, Vec(1, 2, 3)); // untouched

  // dir shrinks from length 2 to (0, 0, 1). perp (0, 1, 1) then loses its part along dir, which is
  // 1, and (0, 1, 0) remains.
  Orient o(Vec(0, 0, 2), Vec(0, 1, 1));
  EXPECT_TRUE(o.fix());
  EXPECT_TRUE(Near(o.dir, Vec(0, 0, 1), 0));
  EXPECT_TRUE(Near(o.perp, Vec(0, 1, 0), 0));

  // A perp along dir leaves nothing: PerpN(dir) takes its place.
  Orient parallel(Vec(0, 0, 1), Vec(0, 0, -3));
  parallel.fixPerp();
  EXPECT_EQ(parallel.perp, PerpN(Vec(0, 0, 1)));

  RandomOrients r;
  for (Int i = 0; i < 50; i++) {
    Orient f = r.next();
    EXPECT_NEAR(f.dir.length(), 1, 1e-6f);
    EXPECT_NEAR(f.perp.length(), 1, 1e-6f);
    EXPECT_NEAR(Dot(f.dir, f.perp), 0, 1e-6f);
  }
}

TEST(Orient, ArithmeticAndScales) {
  Orient o(Vec(0, 0, 1), Vec(0, 1, 0));
  o += Orient(Vec(1, 0, 0), Vec(0, 1, 0));
  EXPECT_EQ(o.dir, Vec(1, 0, 1)); // no normalisation
  EXPECT_EQ(o.perp, Vec(0, 2, 0));
  EXPECT_EQ((o * 2).dir, Vec(2, 0, 2));
  EXPECT_EQ((0.5f * o).perp, Vec(0, 1, 0));

  OrientP p(Vec(1, 2, 3), Vec(0, 0, 1), Vec(0, 1, 0));
  p *= 2;
  EXPECT_EQ(p.pos, Vec(2, 4, 6));
  EXPECT_EQ(p.dir, Vec(0, 0, 2));
  EXPECT_EQ(p.perp, Vec(0, 2, 0));
  EXPECT_EQ((p * 0.5f).pos, Vec(1, 2, 3));
  EXPECT_EQ((0.5f * p).perp, Vec(0, 1, 0));
  p += Vec(1, 1, 1);
  EXPECT_EQ(p.pos, Vec(3, 5, 7));
  p -= Vec(3, 5, 7);
  EXPECT_EQ(p.pos, Vec(0, 0, 0));
  p += OrientP(Vec(1, 0, 0), Vec(1, 0, 0), Vec(0, 0, 1));
  EXPECT_EQ(p.pos, Vec(1, 0, 0));
  EXPECT_EQ(p.dir, Vec(1, 0, 2));

  // Per-axis scales renormalise: a 45 degree dir squashed along x.
  Orient s(Vec(0.70710677f, 0, 0.70710677f), Vec(0, 1, 0));
  // The product is (0, 0, 0.707), which has to be stretched back to unit length.
  s *= Vec(0, 1, 1);
  EXPECT_TRUE(Near(s.dir, Vec(0, 0, 1)));
  EXPECT_TRUE(Near(s.perp, Vec(0, 1, 0)));
  Orient tilted(Vec(0, 0, 1), Vec(0, 0.70710677f, 0.70710677f));
  // Scaling by one changes no component, yet the fixing still runs: perp drops its 0.707 along z
  // and the remaining (0, 0.707, 0) is made unit.
  tilted *= Vec(1, 1, 1);
  EXPECT_TRUE(Near(tilted.perp, Vec(0, 1, 0))); // fixed against dir
  // A dir scaled to zero stays zero and perp is left as scaled.
  Orient flat(Vec(0, 0, 1), Vec(0, 1, 0));
  flat *= Vec(2, 3, 0);
  EXPECT_EQ(flat.dir, Vec(0, 0, 0));
  EXPECT_EQ(flat.perp, Vec(0, 3, 0));
  OrientP ps(Vec(1, 1, 1), Vec(0, 0, 1), Vec(0, 1, 0));
  // Only the directions are renormalised. pos keeps the full scale, while dir goes from (0, 0, 4)
  // back to (0, 0, 1).
  ps *= Vec(2, 3, 4);
  EXPECT_EQ(ps.pos, Vec(2, 3, 4));
  EXPECT_TRUE(Near(ps.dir, Vec(0, 0, 1)));
}

TEST(Orient, TransformsByMatrices) {
  Matrix3 rot;
  rot.setRotate(!Vec(1, 2, 3), 0.7f);
  Matrix3 scaled = rot;
  scaled.scale(3);
  // With the identity as input, the transformed dir and perp are simply the matrix's z and y axes,
  // so rot.z and rot.y serve as expected values.
  Orient o(Vec(0, 0, 1), Vec(0, 1, 0));

  Orient raw = o;
  raw.transform(scaled, true); // promised normalised: left as transformed
  EXPECT_NEAR(raw.dir.length(), 3, 1e-5f);
  Orient unit = o;
  unit.transform(scaled, false);
  EXPECT_TRUE(Near(unit.dir, rot.z));
  EXPECT_TRUE(Near(unit.perp, rot.y));
  EXPECT_TRUE(Near(o * scaled, unit));
  Orient in_place = o;
  in_place *= scaled;
  EXPECT_TRUE(Near(in_place, unit));

  // Division undoes the transform, the result normalised.
  Orient back = o * scaled;
  back /= scaled;
  EXPECT_TRUE(Near(back, o));

  OrientP p(Vec(1, 0, 0), Vec(0, 0, 1), Vec(0, 1, 0));
  Matrix m(scaled, Vec(5, 6, 7));
  OrientP pm = p * m;
  // The position takes the scale of 3, the rotation and then the translation; dir and perp ignore
  // the translation.
  EXPECT_TRUE(Near(pm.pos, Vec(1, 0, 0) * scaled + Vec(5, 6, 7), 1e-5f));
  EXPECT_TRUE(Near(pm.dir, rot.z));
  OrientP p3 = p * scaled;
  EXPECT_TRUE(Near(p3.pos, Vec(1, 0, 0) * scaled));
  OrientP praw = p;
  praw.transform(m, true);
  EXPECT_NEAR(praw.perp.length(), 3, 1e-5f);
  EXPECT_TRUE(Near(praw.pos, pm.pos));
  OrientP pin = p;
  pin *= m;
  EXPECT_TRUE(Near(pin, pm) && Near(pin.pos, pm.pos));
  pin = p;
  pin *= scaled;
  EXPECT_TRUE(Near(pin.pos, p3.pos));
}

TEST(Orient, InverseIsTheTranspose) {
  RandomOrients r;
  for (Int i = 0; i < 20; i++) {
    // The transpose is the inverse only for unit, perpendicular axes, which next() provides.
    Orient o = r.next();
    Matrix3 inv;
    EXPECT_EQ(&o.inverse(inv), &inv);
    EXPECT_EQ(inv.x, Vec(o.cross().x, o.perp.x, o.dir.x));
    EXPECT_EQ(inv.z, Vec(o.cross().z, o.perp.z, o.dir.z));
    EXPECT_TRUE(Near(Matrix3(o) * inv, MatrixIdentity3));
  }
}

// The local turns are the elementary rotations applied before the
// orientation's own rotation.
TEST(Orient, LocalTurnsMatchTheElementaryRotations) {
  Orient o(Vec(0, 0, 1), Vec(0, 1, 0));
  // A quarter turn about dir, here +z, carries perp from +y to -x and leaves dir alone.
  o.rotateDir(Flt(PI_2));
  EXPECT_TRUE(Near(o.perp, Vec(-1, 0, 0)));
  EXPECT_TRUE(Near(o.dir, Vec(0, 0, 1), 0));

  RandomOrients r;
  for (Int i = 0; i < 20; i++) {
    Orient base = r.next();
    // Angles stay within 3 radians either way, just short of a half turn.
    Flt a = r.c(r.rng) * 3;
    Matrix3 rz, ry, rx;
    rz.setRotateZ(a);
    ry.setRotateY(a);
    rx.setRotateX(a);
    Orient d = base, p = base, c = base;
    d.rotateDir(a);
    p.rotatePerp(a);
    c.rotateCross(a);
    // The elementary rotation stands on the left because it acts in the local frame, before base.
    // On the right it would turn about the world axis instead.
    EXPECT_TRUE(Near(Matrix3(d), rz * Matrix3(base))) << i;
    EXPECT_TRUE(Near(Matrix3(p), ry * Matrix3(base))) << i;
    EXPECT_TRUE(Near(Matrix3(c), rx * Matrix3(base))) << i;

    Orient same = base;
    // A zero angle must not disturb a single bit, so no tolerance is given.
    same.rotateDir(0).rotatePerp(0).rotateCross(0);
    EXPECT_TRUE(SameBits(same, base));
  }
}

TEST(Orient, Mirrors) {
  // The vectors are deliberately not unit: a mirror only negates one component of each and
  // normalises nothing.
  OrientP p(Vec(1, 2, 3), Vec(4, 5, 6), Vec(7, 8, 9));
  OrientP x = p, y = p, z = p;
  x.mirrorX();
  y.mirrorY();
  z.mirrorZ();
  EXPECT_EQ(x.pos, Vec(-1, 2, 3));
  EXPECT_EQ(x.dir, Vec(-4, 5, 6));
  EXPECT_EQ(x.perp, Vec(-7, 8, 9));
  EXPECT_EQ(y.pos, Vec(1, -2, 3));
  EXPECT_EQ(y.perp, Vec(7, -8, 9));
  EXPECT_EQ(z.dir, Vec(4, 5, -6));
  EXPECT_EQ(z.pos, Vec(1, 2, -3));
  Orient o(Vec(4, 5, 6), Vec(7, 8, 9));
  o.mirrorX();
  EXPECT_EQ(o.dir, Vec(-4, 5, 6));
  EXPECT_EQ(o.perp, Vec(-7, 8, 9));
}

TEST(AxisRoll, FromRebuildsTheResult) {
  Orient o(Vec(0, 0, 1), Vec(0, 1, 0));
  AxisRoll same;
  same.from(o, o);
  EXPECT_TRUE(Near(same.axis, Vec(0, 0, 0)));
  EXPECT_NEAR(same.roll, 0, 1e-6f);

  // A quarter turn about y and no roll.
  AxisRoll quarter;
  // dir goes from +z to +x, a turn of PI_2 about +y. perp lies on that axis and doesn't move, so
  // no roll is left over.
  quarter.from(o, Orient(Vec(1, 0, 0), Vec(0, 1, 0)));
  EXPECT_TRUE(Near(quarter.axis, Vec(0, Flt(PI_2), 0)));
  EXPECT_NEAR(quarter.roll, 0, 1e-6f);

  RandomOrients r;
  for (Int i = 0; i < 50; i++) {
    Orient start = r.next(), result = r.next();
    // -0.99 is a turn of about 172 degrees. Near a half turn the axis becomes ill-defined.
    if (Dot(start.dir, result.dir) < -0.99f) continue; // no single turn axis
    AxisRoll ar;
    ar.from(start, result);
    // The axis carries the turn angle as its length, in radians.
    EXPECT_NEAR(ar.axis.length(), AbsAngleBetween(start.dir, result.dir), 1e-5f);
    Matrix3 turn;
    turn.setRotate(!ar.axis, ar.axis.length());
    // The order matters: the turn first brings dir onto its target, then the roll about that new
    // dir moves only perp into place.
    Orient rebuilt = start * turn;
    rebuilt.rotateDir(ar.roll);
    EXPECT_TRUE(Near(rebuilt, result, 1e-4f)) << i;
    EXPECT_LE(Abs(ar.roll), PI);
  }
}

TEST(AxisRoll, TransformsAndScales) {
  AxisRoll a{Vec(0, 0, 2), 0.5f};
  Matrix3 m;
  m.setRotateX(Flt(PI_2));
  m.scale(3);
  // The quarter turn about x takes +z to -y. The matrix's scale of 3 must not reach the axis,
  // since its length of 2 is an angle; roll is unaffected.
  a *= m; // turned, length kept
  EXPECT_TRUE(Near(a.axis, Vec(0, -2, 0)));
  EXPECT_EQ(a.roll, 0.5f);
  a.transform(m);
  EXPECT_TRUE(Near(a.axis, Vec(0, 0, -2)));
  // A plain number, unlike a matrix, scales both angles: the axis length goes from 2 to 4 and roll
  // from 0.5 to 1.
  a *= 2;
  EXPECT_TRUE(Near(a.axis, Vec(0, 0, -4)));
  EXPECT_EQ(a.roll, 1);
}

TEST(Orient, RelativeAndTransformedOrientations) {
  RandomOrients r;
  Orient o = r.next(), parent = r.next();
  EXPECT_TRUE(SameBits(RelativeOrient(o, null), o));
  // o told in the parent's frame, turned back by the parent, is o.
  Orient rel = RelativeOrient(o, &parent);
  // rel stands on the left because it is applied inside the parent's frame.
  EXPECT_TRUE(Near(Matrix3(rel) * Matrix3(parent), Matrix3(o)));

  Matrix3 m, pm;
  m.setRotate(!Vec(1, -1, 2), 1.1f).scale(2);
  pm.setRotate(!Vec(-3, 1, 0.5f), -0.4f);
  EXPECT_TRUE(Near(TransformOrient(o, m, null, null), o * m));
  EXPECT_TRUE(Near(TransformOrient(o, m, &parent, null), o * m)); // both are needed
  EXPECT_TRUE(Near(TransformOrient(o, m, null, &pm), o * m));
  // The parent after its own move. The result is o * m told relative to this frame, so multiplying
  // by it must give o * m back.
  Orient frame = parent * pm;
  Orient t = TransformOrient(o, m, &parent, &pm);
  EXPECT_TRUE(Near(Matrix3(t) * Matrix3(frame), Matrix3(o * m)));
}

TEST(Orient, DividedByAnOrientOrAMatrix) {
  RandomOrients r;
  Orient o = r.next(), parent = r.next();
  EXPECT_TRUE(SameBits(o / parent, RelativeOrient(o, &parent)));
  EXPECT_TRUE(SameBits(o / Orient().zero(), o)); // no frame
  Matrix3 m;
  m.setRotate(!Vec(2, 1, -1), 0.7f);
  m.y *= 3; // axes of three lengths, still at right angles
  m.z *= 0.5f;
  // The transpose would not do as the inverse here: m times its transpose leaves factors 1, 9 and
  // 0.25 on the axes. Division has to take out each axis's own scale.
  EXPECT_TRUE(Near(o * m / m, o));
}
} // namespace
