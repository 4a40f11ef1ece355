/*
 * Checks keyframe tracks against values worked out by hand: evaluation at a time, tangents, key
 * removal, clipping, time edits, mirroring and conversion between rotations and orientations.
 * Small helpers build position tracks and evaluation settings, so a case reads as keys, time and
 * expected result. Tolerances are used where arithmetic rounds, and exact equality where keys are
 * only copied, reordered or change sign. The later groups cover NaN times and compare mirrored
 * rotations with the same turn done through matrices.
 */
#include <gtest/gtest.h>

#include <limits>

#include "animation/anim_keys.h"
#include "animation/skeleton.h"

using namespace MV;

namespace anim_keys_test {
static AnimKeys::Pos PosKey(Flt t, Vec v, Vec tan = Vec(0, 0, 0)) { return {t, v, tan}; }

// Calling the container with an index grows it to hold that index, so writing at elms() appends
// one key.
static AnimKeys Track(std::initializer_list<AnimKeys::Pos> keys) {
  AnimKeys k;
  for (const AnimKeys::Pos& p : keys) k.poss(k.poss.elms()) = p;
  return k;
}

static AnimParams Params(Flt time, Bool loop = false, Flt length = 1, Bool linear = false) {
  AnimParams p;
  p.time = time, p.loop = loop, p.length = length, p.linear = linear;
  return p;
}

TEST(AnimKeysEvaluate, PositionTable) {
  AnimKeys one = Track({PosKey(0.5f, Vec(1, 2, 3), Vec(9, 9, 9))});
  // The keys are 0.6 apart, so time 0.35 is fraction 0.25 and lerp gives 1. When looping with
  // length 1, the gap from the last key round to the first is 1 - 0.8 + 0.2 = 0.4; time 0.9 lies
  // 0.1 into it, so x is 3.
  AnimKeys two = Track({PosKey(0.2f, Vec(0, 0, 0), Vec(1, 0, 0)), PosKey(0.8f, Vec(4, 0, 0), Vec(1, 0, 0))});
  // Hermite at 0.5 with tangents 1 (not scaled by key spacing): 4*0.5 + 1*(0.125-0.5+0.5) + 1*(0.125-0.25) = 2.
  struct Row { const AnimKeys* k; AnimParams p; Flt x; } rows[] = {
      {&one, Params(0), 1},                      // one key: its value at every time
      {&one, Params(3, true), 1},
      {&two, Params(0.1f), 0},                   // before the first key
      {&two, Params(0.9f), 4},                   // after the last key
      {&two, Params(0.5f, false, 1, true), 2},   // lerp
      {&two, Params(0.35f, false, 1, true), 1},
      {&two, Params(0.5f), 2},                   // Hermite, symmetric here
      {&two, Params(0.9f, true), 4 + (0 - 4) * 0.25f * 1.0f}, // looping: last -> first, fraction 0.25, lerp below
      {&two, Params(0.2f, true, 0), 0},          // length 0: evaluated as not looping
      {&two, Params(0.9f, true, 0), 4},
  };
  // The looping row expects a lerp, so its flag must be set before the loop runs; the Hermite
  // formula would give about 3.47 there instead of 3.
  rows[7].p.linear = true;
  for (Int i = 0; i < Int(std::size(rows)); i++) {
    // No row expects -1, so a call that returned true without writing v would be caught.
    Vec v(-1, -1, -1);
    ASSERT_TRUE(rows[i].k->pos(v, rows[i].p)) << i;
    EXPECT_NEAR(v.x, rows[i].x, 1e-5f) << i;
  }
  // The looping fraction before the first key: (length - last + t) / span.
  AnimParams p = Params(0.1f, true, 1, true);
  Vec v;
  two.pos(v, p);
  EXPECT_NEAR(v.x, 4 - 4 * 0.75f, 1e-5f);
  // Hermite differs from lerp off the midpoint.
  Vec h, l;
  // Time 0.3 is a sixth of the way: lerp gives 0.667 and Hermite about 0.389. At the midpoint both
  // give 2 and could not be told apart.
  two.pos(h, Params(0.3f));
  two.pos(l, Params(0.3f, false, 1, true));
  EXPECT_GT(Abs(h.x - l.x), 0.01f);
  AnimKeys none;
  EXPECT_FALSE(none.pos(v, Params(0)));
}

TEST(AnimKeysEvaluate, OrientationsAreFixedOnlyWhenInterpolated) {
  AnimKeys k;
  k.orns.setNum(2);
  k.orns[0] = {0, Orient(Vec(0, 0, 2), Vec(0, 1, 0)), Orient().zero()}; // stored unnormalised
  k.orns[1] = {1, Orient(Vec(1, 0, 0), Vec(0, 1, 0)), Orient().zero()};
  Orient o;
  // At a key's own time the stored orientation comes back untouched, its length of 2 included.
  // Between keys the blend is made unit length and perpendicular again.
  ASSERT_TRUE(k.orn(o, Params(0)));
  EXPECT_EQ(o.dir, Vec(0, 0, 2));
  ASSERT_TRUE(k.orn(o, Params(0.5f, false, 1, true)));
  EXPECT_NEAR(o.dir.length(), 1, 1e-5f);
  EXPECT_NEAR(Dot(o.dir, o.perp), 0, 1e-5f);
}

TEST(AnimKeysTangents, LoopingWrapsAndEndsAreZero) {
  AnimKeys k = Track({PosKey(0, Vec(0, 0, 0)), PosKey(1, Vec(2, 0, 0)), PosKey(2, Vec(6, 0, 0))});
  // An inner key's tangent is half the difference of its neighbours, (6 - 0) / 2 = 3. Without
  // looping the end keys lack a neighbour and get zero; with looping they take it from the other
  // end.
  k.setTangents(false);
  EXPECT_EQ(k.poss[0].tan, Vec(0, 0, 0));
  EXPECT_EQ(k.poss[1].tan, Vec(3, 0, 0));
  EXPECT_EQ(k.poss[2].tan, Vec(0, 0, 0));
  k.setTangents(true);
  EXPECT_EQ(k.poss[0].tan, Vec(-2, 0, 0)); // (key1 - key2) / 2
  EXPECT_EQ(k.poss[2].tan, Vec(-1, 0, 0)); // (key0 - key1) / 2
  // A lone key has no neighbour even when looping, so its old tangent must be overwritten with
  // zero.
  AnimKeys one = Track({PosKey(0, Vec(5, 0, 0), Vec(1, 1, 1))});
  one.setTangents(true);
  EXPECT_EQ(one.poss[0].tan, Vec(0, 0, 0));
}

TEST(AnimKeysOptimize, EdgeCases) {
  AnimKeys zeros = Track({PosKey(0, Vec(0, 0, 0)), PosKey(1, Vec(0, 0, 0)), PosKey(2, Vec(0, 0, 0))});
  zeros.optimize(0.001f, 0, 0.001f, 0.01f);
  EXPECT_EQ(zeros.poss.elms(), 0);

  // Inner keys go while they and their neighbours two away are all equal.
  AnimKeys line;
  const Flt xs[8] = {0, 1, 1, 1, 1, 1, 1, 5};
  for (Int i = 0; i < 8; i++) line.poss(i) = PosKey(Flt(i), Vec(xs[i], 0, 0));
  line.optimize(0.001f, 0.0002f, 0.0002f, 0.01f);
  // Keys 3 and 4 go because their windows, 1 to 5 and 2 to 6, hold only the value 1. Key 2 still
  // sees the 0 at key 0, and key 5 sees the 5 at key 7, so both stay.
  const Flt kept[6] = {0, 1, 2, 5, 6, 7};
  ASSERT_EQ(line.poss.elms(), 6);
  for (Int i = 0; i < 6; i++) EXPECT_EQ(line.poss[i].time, kept[i]) << i;

  AnimKeys orn;
  orn.orns.setNum(1);
  orn.orns[0] = {0, Orient().identity(), Orient().zero()};
  orn.rots.setNum(3);
  for (Int i = 0; i < 3; i++) orn.rots[i] = {Flt(i), AxisRoll().zero(), AxisRoll().zero()};
  // Even with tolerances of 10, the zero rotation keys stay in a track that also holds an
  // orientation key.
  orn.optimize(10, 10, 10, 10);
  EXPECT_EQ(orn.orns.elms(), 1);
  EXPECT_EQ(orn.rots.elms(), 3);

  AnimKeys v4;
  v4.vec4s.setNum(2);
  v4.vec4s[0] = {0, Vec4(1, 1, 1, 1.005f), Vec4(0, 0, 0, 0)};
  v4.vec4s[1] = {1, Vec4(1, 1, 1, 1), Vec4(0, 0, 0, 0)};
  // With the other tolerances at 0, the fourth has to cover the 0.005 by which w is off. Keys this
  // near to (1, 1, 1, 1) are dropped altogether.
  v4.optimize(0, 0, 0, 0.01f);
  EXPECT_EQ(v4.vec4s.elms(), 0);
}

TEST(AnimKeysClip, SnapsInterpolatesAndShifts) {
  AnimKeys k = Track({PosKey(0, Vec(0, 0, 0)), PosKey(1.02f, Vec(1, 0, 0)), PosKey(3, Vec(10, 0, 0))});
  AnimKeys swapped = k;
  // The key at 1.02 is close enough to the start that no extra key is inserted at 1; it only
  // shifts to 0.02. No key is near the end at 2, so one is interpolated there, 0.98 into a gap of
  // 1.98, which gives x of about 5.45.
  k.clip(1, 2, false, true);
  ASSERT_EQ(k.poss.elms(), 2);
  EXPECT_NEAR(k.poss[0].time, 0.02f, 1e-5f);
  EXPECT_NEAR(k.poss[1].time, 1, 1e-5f);
  EXPECT_NEAR(k.poss[1].pos.x, 1 + 9 * (0.98f / 1.98f), 1e-4f);
  swapped.clip(2, 1, false, true);
  ASSERT_EQ(swapped.poss.elms(), 2);
  EXPECT_EQ(swapped.poss[1].pos, k.poss[1].pos);

}

TEST(AnimKeysEdits, ReverseMirrorOffsetAndScale) {
  AnimKeys k = Track({PosKey(0.25f, Vec(1, 2, 3), Vec(1, 0, 0)), PosKey(0.75f, Vec(4, 5, 6), Vec(0, 1, 0))});
  k.rots.setNum(1);
  k.rots[0] = {0.1f, {Vec(1, 2, 3), 0.5f}, {Vec(0.1f, 0.2f, 0.3f), 0.4f}};
  const AnimKeys original = k;
  auto same = [](const AnimKeys& a, const AnimKeys& b) {
    if (a.poss.elms() != b.poss.elms()) return false;
    for (Int i = 0; i < a.poss.elms(); i++)
      if (a.poss[i].time != b.poss[i].time || a.poss[i].pos != b.poss[i].pos || a.poss[i].tan != b.poss[i].tan) return false;
    return a.rots[0].rot.axis == b.rots[0].rot.axis && a.rots[0].rot.roll == b.rots[0].rot.roll;
  };
  k.reverse(1);
  EXPECT_EQ(k.poss[0].pos, Vec(4, 5, 6));
  EXPECT_EQ(k.poss[0].time, 0.25f);
  k.reverse(1);
  EXPECT_TRUE(same(k, original));
  // A reflection flips the x of a position, but a rotation axis keeps its x and flips y and z,
  // because the sense of a turn reverses in a mirror. The roll changes sign for the same reason.
  k.mirrorX();
  EXPECT_EQ(k.poss[0].pos, Vec(-1, 2, 3));
  EXPECT_EQ(k.rots[0].rot.axis, Vec(1, -2, -3));
  EXPECT_EQ(k.rots[0].rot.roll, -0.5f);
  k.mirrorX();
  EXPECT_TRUE(same(k, original));

  // Time 0.25 moves to 0.75, while 0.75 moves to 1.25 and wraps to 0.25. The keys must end up in
  // time order, so the former second key is now first.
  k.offsetTime(0.5f, 1);
  EXPECT_EQ(k.poss[0].time, 0.25f);
  EXPECT_EQ(k.poss[0].pos, Vec(4, 5, 6));
  AnimKeys z = original;
  z.offsetTime(0.5f, 0); // nothing to wrap into: only shifted
  EXPECT_EQ(z.poss[1].time, 1.25f);
  z.scaleTime(2);
  EXPECT_EQ(z.poss[0].time, 1.5f);
  z.scale(2);
  EXPECT_EQ(z.poss[0].pos, Vec(2, 4, 6));
  EXPECT_EQ(z.poss[0].tan, Vec(2, 0, 0));
}

TEST(AnimKeysConvert, RotationsAndOrientationsRoundTrip) {
  Skeleton skel;
  skel.bones.setNum(2);
  skel.bones[1].parent = 0;
  skel.bones[0].dir.set(0, 1, 0), skel.bones[0].perp.set(0, 0, -1);
  AnimKeys k;
  k.rots.setNum(2);
  k.rots[0] = {0, {Vec(0, 0.5f, 0), 0}, AxisRoll().zero()};
  k.rots[1] = {1, {Vec(0.3f, 0, 0), 0.2f}, AxisRoll().zero()};
  AnimKeys bad = k;
  // The skeleton has no bone 5, so the conversion must leave the rotations in place instead of
  // losing them. Index -1, used below, is accepted.
  bad.convertRotToOrn(skel, 5, false);
  EXPECT_EQ(bad.rots.elms(), 2);
  EXPECT_EQ(bad.orns.elms(), 0);
  for (Int bone : {-1, 1}) {
    AnimKeys t = k;
    t.convertRotToOrn(skel, bone, false);
    ASSERT_EQ(t.orns.elms(), 2) << bone;
    EXPECT_EQ(t.rots.elms(), 0);
    t.convertOrnToRot(skel, bone, false);
    ASSERT_EQ(t.rots.elms(), 2);
    EXPECT_EQ(t.rots[1].time, 1);
    // Back to orientations gives the same orientations again.
    AnimKeys u = t, v = k;
    // The round trip is judged by the orientations it produces, not by the rotation keys: t holds
    // the converted rotations and k the ones it started from.
    u.convertRotToOrn(skel, bone, false);
    v.convertRotToOrn(skel, bone, false);
    for (Int i = 0; i < 2; i++) {
      EXPECT_NEAR(Dist(u.orns[i].orn.dir, v.orns[i].orn.dir), 0, 1e-4f) << bone << " " << i;
      EXPECT_NEAR(Dist(u.orns[i].orn.perp, v.orns[i].orn.perp), 0, 1e-4f) << bone << " " << i;
    }
  }
}
} // namespace anim_keys_test

namespace anim_keys_test {
TEST(AnimKeysEvaluate, NaNTimesStayInsideTheKeys) {
  const Flt nan = std::numeric_limits<Flt>::quiet_NaN();
  AnimKeys k = Track({PosKey(0, Vec(1, 0, 0)), PosKey(1, Vec(2, 0, 0)), PosKey(nan, Vec(3, 0, 0))});
  Vec v;
  // Ordered comparisons with NaN are false, which can defeat a key search. Evaluation must still
  // succeed with a NaN key time, query or length; the resulting value is not checked.
  for (Flt t : {nan, 0.5f, 2.0f}) {
    EXPECT_TRUE(k.pos(v, Params(t))) << t;
    EXPECT_TRUE(k.pos(v, Params(t, true, nan))) << t;
  }
}
} // namespace anim_keys_test

namespace anim_keys_test {
// Mirroring on an axis is the reflection S applied to what the keys move:
// positions become S p, and a rotation R becomes S R S (the turn seen in
// the mirror). Axis 0 agrees with mirrorX, and twice restores the keys.
TEST(AnimKeysMirror, EachAxisReflectsPositionsAndRotations) {
  const Vec axis0 = Vec(0.2f, -0.5f, 0.7f);
  AnimKeys original;
  original.poss.setNum(1);
  original.poss[0] = {0, Vec(1, 2, 3), Vec(-4, 5, 6)};
  original.rots.setNum(1);
  // The length of a rotation's axis is its angle: axis0 is 0.883 long, so scaled by 0.9 it turns
  // by about 0.795 radians.
  original.rots[0] = {0, {axis0 * 0.9f, 0.25f}, {Vec(0.1f, 0.2f, 0.3f), -0.5f}};
  original.orns.setNum(1);
  original.orns[0] = {0, Orient(Vec(0, 0.6f, 0.8f), Vec(0, 0.8f, -0.6f)), Orient(Vec(1, 0, 0), Vec(0, 1, 0))};
  auto same = [](const AnimKeys& a, const AnimKeys& b) {
    return a.poss[0].pos == b.poss[0].pos && a.poss[0].tan == b.poss[0].tan && a.rots[0].rot.axis == b.rots[0].rot.axis &&
           a.rots[0].rot.roll == b.rots[0].rot.roll && a.rots[0].tan.axis == b.rots[0].tan.axis &&
           a.orns[0].orn.dir == b.orns[0].orn.dir && a.orns[0].orn.perp == b.orns[0].orn.perp &&
           a.orns[0].tan.dir == b.orns[0].tan.dir;
  };
  for (Int axis = 0; axis < 3; axis++) {
    auto S = [axis](Vec v) {
      v[axis] = -v[axis];
      return v;
    };
    AnimKeys k = original;
    k.mirror(axis);
    EXPECT_EQ(k.poss[0].pos, S(original.poss[0].pos)) << axis;
    EXPECT_EQ(k.poss[0].tan, S(original.poss[0].tan)) << axis;
    EXPECT_EQ(k.orns[0].orn.dir, S(original.orns[0].orn.dir)) << axis;
    EXPECT_EQ(k.orns[0].orn.perp, S(original.orns[0].orn.perp)) << axis;
    EXPECT_EQ(k.rots[0].rot.roll, -0.25f) << axis;
    // The mirrored rotation turns a point as S R S does.
    Matrix3 r, rm;
    Vec     a = original.rots[0].rot.axis, am = k.rots[0].rot.axis;
    // normalize returns the old length, here the angle, and leaves the unit axis that setRotate is
    // given. a and am are copies, so the keys stay intact for the second mirror below.
    const Flt angle = a.normalize(), angle_m = am.normalize();
    EXPECT_FLOAT_EQ(angle, angle_m) << axis;
    r.setRotate(a, angle);
    rm.setRotate(am, angle_m);
    for (const Vec& p : {Vec(1, 0, 0), Vec(0, 1, 0), Vec(0.3f, -0.4f, 2)}) {
      Vec seen = S(p);
      seen *= r;
      seen = S(seen);
      Vec got = p;
      got *= rm;
      EXPECT_TRUE(Equal(seen, got, 1e-5f)) << axis;
    }
    if (axis == 0) {
      AnimKeys x = original;
      x.mirrorX();
      EXPECT_TRUE(same(k, x));
    }
    // Without this check, a mirror that did nothing would pass the restore test that follows.
    EXPECT_FALSE(same(k, original)) << axis;
    k.mirror(axis);
    EXPECT_TRUE(same(k, original)) << axis;
  }
}
} // namespace anim_keys_test
