/*
 * Poses small hand-built skeletons and checks the resulting bone matrices, points, velocities and
 * saved state against values worked out by hand. A pose is built in a fixed order: clear drops the
 * previous one, animate and the transform calls add to the bones, updateMatrix turns the result
 * into matrices, and updateVelocities compares positions between calls. The rig and the single-key
 * animation come from two helpers, so the expected numbers follow from unit bones stacked along y.
 * Later tests cover physics timing, allocation, loading, fatal lookups and fitting an animation to
 * another skeleton.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "animation/animation.h"
#include "animation/cskeleton.h"
#include "base/app.h"
#include "file/file.h"

using namespace MV;

namespace cskeleton_pose_test {
// Hips (top) - Spine (child) - Arm (child of Spine), all along +y.
static Skeleton Rig() {
  Skeleton s;
  s.bones.setNum(3);
  const char* names[3] = {"Hips", "Spine", "Arm"};
  for (Int i = 0; i < 3; i++) {
    std::strcpy(s.bones[i].name, names[i]);
    s.bones[i].pos.set(0, Flt(i), 0);
    s.bones[i].dir.set(0, 1, 0);
    s.bones[i].perp.set(0, 0, 1);
    s.bones[i].length = 1;
    // Parents come before their children in the list, and 255 marks a bone without one: Hips gets
    // 255, Spine 0, Arm 1.
    s.bones[i].parent = i ? Byte(i - 1) : Byte(255);
  }
  // The velocity test depends on this flag: Spine works out its own velocity, while Hips and Arm
  // copy theirs.
  s.bones[1].flag = BONE_RAGDOLL;
  s.points.setNum(1);
  s.points[0].bone = 2;
  // Halfway along Arm, which runs from y = 2 to y = 3.
  s.points[0].pos.set(0, 2.5f, 0);
  return s;
}

// One position track for `bone` with a constant value (and one 4-component key).
static Animation Shift(CChar8* bone, const Vec& v) {
  Animation a;
  a._length = 1;
  AnimBone& b = a.getBone(bone);
  b.poss(0) = {0, v, Vec(0, 0, 0)};
  b.vec4s(0) = {0, Vec4(v, 0), Vec4(0, 0, 0, 0)};
  return a;
}

// Compares the axes as well as the position, so a wrong scale or turn fails even where the
// position is right.
static Bool Near(const Matrix& a, const Matrix& b) {
  return Equal(a.x, b.x) && Equal(a.y, b.y) && Equal(a.z, b.z) && Equal(a.pos, b.pos);
}

TEST(CSkeletonPose, BlendTable) {
  Skeleton  rig = Rig();
  // The two spellings differ in case yet must bind to the same bone, or the second animation would
  // add nothing to the sums below.
  Animation a = Shift("Spine", Vec(2, 0, 0)), b = Shift("spine", Vec(0, 4, 0));
  SkelAnim  sa(rig, a), sb(rig, b);
  // Positions add up by weight: 0.5 * (2,0,0) + 0.5 * (0,4,0) = (1,2,0). With replace, what was
  // there is first scaled by 1 - 0.5, giving (0.5,2,0). The vec4 starts at all ones and is
  // interpolated in both modes: (1,1,1,1) halfway to (2,0,0,0) is (1.5,0.5,0.5,0.5), and that
  // halfway to (0,4,0,0) is (0.75,2.25,0.25,0.25).
  struct Row { Flt blend_a, blend_b; Bool replace; Vec pos; Vec4 vec4; } rows[] = {
      {1, 0, false, Vec(2, 0, 0), Vec4(2, 0, 0, 0)},
      {0.5f, 0.5f, false, Vec(1, 2, 0), Vec4(0.75f, 2.25f, 0.25f, 0.25f)},
      {0.5f, 0.5f, true, Vec(0.5f, 2, 0), Vec4(0.75f, 2.25f, 0.25f, 0.25f)}, // the first halved; vec4 alike
      {0.00003f, 0, false, Vec(0, 0, 0), Vec4(1, 1, 1, 1)},             // too small: nothing
  };
  CSkeleton cs;
  cs.create(&rig, 1, MatrixIdentity);
  for (const Row& r : rows) {
    // animate adds to what the bones hold, so without this each row would start from the pose of
    // the row before.
    cs.clear();
    cs.animate(sa, 0.3f, r.blend_a).animate(sb, 0.3f, r.blend_b, r.replace);
    EXPECT_TRUE(Equal(cs.bone(1).pos, r.pos)) << r.blend_a << " " << r.replace;
    const Vec4& v = cs.bone(1).vec4;
    EXPECT_TRUE(Equal(v.x, r.vec4.x) && Equal(v.y, r.vec4.y) && Equal(v.z, r.vec4.z) && Equal(v.w, r.vec4.w))
        << r.blend_a << " " << r.replace;
    EXPECT_EQ(cs.bone(0).pos, Vec(0, 0, 0));
  }
}

TEST(CSkeletonPose, UnanimatedBonesFollowTheRootAndPositionsMoveChildren) {
  Skeleton rig = Rig();
  CSkeleton cs;
  Matrix place;
  place.setRotateY(0.5f).move(Vec(3, 0, 1));
  cs.create(&rig, 2, place);
  cs.clear().updateMatrix(place);
  Matrix root = place;
  // The scale given to create enlarges the axes but not the position, so the expected root still
  // sits at (3,0,1).
  root.scaleOrn(2);
  // A bone matrix takes bind-pose points to the world, not bone-local ones; without animation each
  // bone therefore has exactly the root's matrix, whatever its joint position.
  for (Int i = 0; i < 3; i++) EXPECT_TRUE(Near(cs.bone(i).matrix(), root)) << i;
  // The turn about y leaves this point's direction alone: (0,2.5,0) doubles to (0,5,0), and the
  // move brings it to (3,5,1).
  EXPECT_TRUE(Equal(cs.point(0).pos, Vec(0, 2.5f, 0) * root));

  Animation a = Shift("Spine", Vec(1, 0, 0));
  cs.create(&rig, 1, MatrixIdentity);
  cs.clear().animate(SkelAnim(rig, a), 0, 1).updateMatrix(MatrixIdentity);
  // Spine's offset is told in its parent frame, Hips' bind orientation.
  Vec moved = Vec(0, 1, 0) * cs.bone(1).matrix();
  EXPECT_TRUE(Equal(moved, Vec(0, 1, 0) + Vec(1, 0, 0) * Matrix3(rig.bones[0].orient())));
  // Arm has no track of its own, so its joint must land where Spine's matrix puts the same
  // bind-pose point.
  EXPECT_TRUE(Equal(Vec(0, 2, 0) * cs.bone(2).matrix(), Vec(0, 2, 0) * cs.bone(1).matrix())); // Arm rides along
  EXPECT_TRUE(Near(cs.bone(0).matrix(), MatrixIdentity));
}

TEST(CSkeletonPose, WorldSpaceTransformsTurnAboutTheJointAndCompose) {
  Skeleton  rig = Rig();
  CSkeleton cs;
  cs.create(&rig, 1, MatrixIdentity);
  Matrix3 quarter;
  quarter.setRotateZ(PI_2);
  // The transform is only recorded here; updateMatrix applies it, so it has to come between clear
  // and updateMatrix.
  cs.clear().transformInWorldSpace(1, quarter).updateMatrix(MatrixIdentity);
  EXPECT_TRUE(Equal(Vec(0, 1, 0) * cs.bone(1).matrix(), Vec(0, 1, 0))); // the joint stays
  Vec end = Vec(0, 2, 0) * cs.bone(1).matrix();
  // Spine's end lies one unit above its joint at (0,1,0), so only that unit is turned, not the
  // whole distance from the origin.
  EXPECT_TRUE(Equal(end, Vec(0, 1, 0) + Vec(0, 1, 0) * quarter)) << end.x << " " << end.y;
  EXPECT_TRUE(Equal(Vec(0, 3, 0) * cs.bone(2).matrix(), Vec(0, 1, 0) + Vec(0, 2, 0) * quarter)); // the child follows

  cs.clear().transformInWorldSpace(1, quarter).transformInWorldSpace(1, quarter).updateMatrix(MatrixIdentity);
  EXPECT_TRUE(Equal(Vec(0, 2, 0) * cs.bone(1).matrix(), Vec(0, 0, 0))); // half a turn about the joint
  // A fresh clear must also drop the recorded world-space turns, or the half turn would still
  // show.
  cs.clear().updateMatrix(MatrixIdentity);
  EXPECT_TRUE(Near(cs.bone(1).matrix(), MatrixIdentity));

  const Matrix forced(1, Vec(9, 9, 9));
  // The forced matrix stands as given, not combined with Spine's. Index 7 is beyond the three
  // bones and must not disturb the result.
  cs.clear().forceMatrix(2, forced).forceMatrix(7, forced).updateMatrix(MatrixIdentity);
  EXPECT_TRUE(Near(cs.bone(2).matrix(), forced));
}

TEST(CSkeletonPose, DisablingBonesAndChildren) {
  Skeleton  rig = Rig();
  Animation a = Shift("Arm", Vec(5, 0, 0));
  SkelAnim  sa(rig, a);
  CSkeleton cs;
  cs.create(&rig, 1, MatrixIdentity);
  // Reaches all descendants, Arm through Spine, but leaves the named bone itself enabled.
  cs.disableChildren(0, true);
  EXPECT_FALSE(cs.bone(0).disabled);
  EXPECT_TRUE(cs.bone(1).disabled && cs.bone(2).disabled);
  cs.disable(1, false);
  // The children's state is remembered on bone 0, so a repeated value returns early and Spine
  // keeps the individual setting made just above.
  cs.disableChildren(0, true); // the same value again: no work
  EXPECT_FALSE(cs.bone(1).disabled);
  cs.clear().animate(sa, 0, 1).updateMatrix(MatrixIdentity);
  EXPECT_EQ(cs.bone(2).pos, Vec(0, 0, 0)); // disabled bones take no animation
  cs.disableChildren(0, false);
  EXPECT_FALSE(cs.bone(2).disabled);
  cs.disable(-1, true).disable(3, true).disableChildren(9, true); // ignored
}

TEST(CSkeletonPose, ABindingFromAnotherSkeletonStaysInsideTheBones) {
  Skeleton big = Rig(), small;
  // Copied out first, because growing the list on the next line may move its elements and leave a
  // reference dangling.
  const SkelBone arm = big.bones[2];
  big.bones(40) = arm; // a rig of 41 bones whose last has the name Arm too
  small.bones.setNum(2);
  std::strcpy(small.bones[1].name, "Arm");
  Animation a = Shift("Arm", Vec(1, 0, 0));
  SkelAnim  bigBinding(big, a);
  // Bones 2 and 40 share the name, and the binding holds the later index, which the two-bone
  // skeleton doesn't have.
  ASSERT_EQ(bigBinding.bones()[0], 40);
  CSkeleton cs;
  cs.create(&small, 1, MatrixIdentity);
  // The binding addresses bones by index, not by name, so small's own Arm gets nothing, and index
  // 40 has to be skipped rather than written past the end.
  cs.clear().animate(bigBinding, 0, 1).updateMatrix(MatrixIdentity);
  EXPECT_EQ(cs.bone(1).pos, Vec(0, 0, 0));
  EXPECT_EQ(bigBinding.findAnimBoneI(40), 0);
  EXPECT_EQ(bigBinding.findAnimBoneI(-1), -1);
}

TEST(CSkeletonVelocities, MoveIsATeleportOffsetIsMotion) {
  Skeleton  rig = Rig();
  CSkeleton cs;
  cs.create(&rig, 1, MatrixIdentity);
  // The first update only gives later ones a position to compare with.
  cs.clear().updateMatrix(MatrixIdentity).updateVelocities(false);
  cs.updateVelocities(false);
  EXPECT_EQ(cs.vel(), Vec(0, 0, 0));
  cs.move(Vec(5, 0, 0));
  cs.updateVelocities(false);
  EXPECT_EQ(cs.vel(), Vec(0, 0, 0));
  EXPECT_EQ(cs.bone(1).vel(), Vec(0, 0, 0));
  cs.offset(Vec(1, 0, 0));
  cs.updateVelocities(false); // a frame time below 0.000035 counts as 1
  EXPECT_GT(cs.vel().length(), 0);
  EXPECT_GT(cs.bone(1).vel().length(), 0); // a ragdoll bone computes its own
  // Hips has no parent bone, so it takes the velocity of the skeleton as a whole.
  EXPECT_EQ(cs.bone(0).vel(), cs.vel());   // the others copy their parent
  EXPECT_EQ(cs.bone(2).vel(), cs.bone(1).vel());
}

static Bool NoStepThisFrame(Bool& updated, Flt& time) { return updated = false, time = 0, true; }
static Bool SteppedHalfSecond(Bool& updated, Flt& time) { return updated = true, time = 0.5f, true; }

TEST(CSkeletonVelocities, PhysicsTimeWithoutAStepChangesNothing) {
  Skeleton  rig = Rig();
  CSkeleton cs;
  cs.create(&rig, 1, MatrixIdentity);
  cs.clear().updateMatrix(MatrixIdentity).updateVelocities(false);
  cs.offset(Vec(1, 0, 0));
  cs.updateVelocities(false);
  // The offset before this makes the velocity nonzero, so keeping it can be told apart from
  // resetting it to zero.
  const Vec vel = cs.vel(), fur = cs.root.furVel;
  auto saved = CSkeletonPhysicsStep;
  CSkeletonPhysicsStep = NoStepThisFrame;
  // This movement must not be lost while no step is reported: it is counted at the next one, 3 /
  // 0.5 = 6.
  cs.offset(Vec(3, 0, 0));
  cs.updateVelocities(true);
  EXPECT_EQ(cs.vel(), vel);
  EXPECT_EQ(cs.root.furVel, fur);
  CSkeletonPhysicsStep = SteppedHalfSecond;
  cs.updateVelocities(true);
  EXPECT_TRUE(Equal(cs.vel(), Vec(6, 0, 0))); // 3 m over the 0.5 s step
  // The hook is global, so leaving it replaced would affect later tests.
  CSkeletonPhysicsStep = saved;
}

TEST(CSkeletonPose, PosingAllocatesNothing) {
  Skeleton  rig = Rig();
  Animation a = Shift("Spine", Vec(1, 0, 0)), b = Shift("Arm", Vec(0, 1, 0));
  a.loop(true);
  SkelAnim  sa(rig, a), sb(rig, b);
  CSkeleton cs;
  cs.create(&rig, 1, MatrixIdentity);
  cs.updateVelocities(false);
  // Counted after creation, binding and a first velocity update, so only the per-frame calls are
  // measured.
  Int blocks = App.memBlocks;
  for (Int frame = 0; frame < 3; frame++) {
    cs.clear().animate(sa, 0.1f * frame, 0.5f).animate(sb, 0.2f, 0.5f, true);
    cs.updateMatrix(MatrixIdentity).updateVelocities(false);
    cs.setMatrix();
  }
  EXPECT_EQ(App.memBlocks, blocks);
}

TEST(CSkeletonSave, RoundTripAndRefusals) {
  Skeleton  rig = Rig();
  CSkeleton cs;
  Matrix    place;
  place.setPos(Vec(1, 2, 3));
  cs.create(&rig, 2, place);
  cs.furGravity = -3;
  File f;
  f.writeMem();
  ASSERT_TRUE(cs.save(f));
  f.pos(0);
  CSkeleton back;
  ASSERT_TRUE(back.load(f)); // a skeleton outside the cache is saved without a name
  EXPECT_EQ(back.skeleton(), nullptr);
  EXPECT_EQ(back.bones(), 0);
  EXPECT_EQ(back.scale(), 2);
  EXPECT_EQ(back.matrix().pos, Vec(1, 2, 3));
  // The loaded matrix carries the scale in its axes as well.
  EXPECT_FLOAT_EQ(back.matrix().x.length(), 2);
  EXPECT_EQ(back.furGravity, -3);

  File bad;
  bad.writeMem();
  bad.cmpUIntV(1);
  bad.pos(0);
  // Gives back a skeleton again, so the check below shows that a refused load clears it.
  back.create(&rig, 1, MatrixIdentity);
  EXPECT_FALSE(back.load(bad));
  EXPECT_EQ(back.skeleton(), nullptr);

  // A save naming a skeleton file that is not there: false, not the end.
  File gone;
  // Written by hand in the order load reads; one value more or fewer would shift the name that
  // follows.
  gone.writeMem();
  gone.cmpUIntV(0);
  gone.putFlt(1);
  for (Int i = 0; i < 12; i++) gone.putFlt(0);
  gone.putStr(u"no_such_rig.skel");
  gone.putFlt(0).putFlt(0).putFlt(0);
  gone.pos(0);
  EXPECT_FALSE(back.load(gone));
}

TEST(CSkeletonDeathTest, MissingNamesEndTheProgram) {
  Skeleton  rig = Rig();
  CSkeleton cs;
  cs.create(&rig, 1, MatrixIdentity);
  // The call runs in a child process, so its exit doesn't stop the tests; the message is a regular
  // expression matched against the error output.
  EXPECT_EXIT(cs.getBoneI("Tail"), testing::ExitedWithCode(255), "Bone \"Tail\" not found in skeleton \"\"\\.");
  EXPECT_EXIT(cs.getPointI("Hat"), testing::ExitedWithCode(255), "Point \"Hat\" not found in skeleton \"\"\\.");
}
} // namespace cskeleton_pose_test

namespace cskeleton_pose_test {
TEST(AnimationRetarget, TargetJointsFollowTheSourcePose) {
  auto two = [](Flt arm_y, const Vec& arm_dir) {
    Skeleton s;
    s.bones.setNum(2);
    std::strcpy(s.bones[0].name, "Hips");
    std::strcpy(s.bones[1].name, "Arm");
    s.bones[1].parent = 0;
    s.bones[1].pos.set(0, arm_y, 0);
    s.bones[1].dir = arm_dir;
    return s;
  };
  Skeleton  source = two(1, Vec(0, 0, 1)), target = two(2, Vec(1, 0, 0));
  Animation a;
  a._length = 1;
  // Creates the keys that bring target's bind pose onto source's: the arm joint goes from y = 2 to
  // y = 1, hence the offset of -1, and its direction from x to z.
  a.adjustToSkeleton(source, target);
  ASSERT_EQ(a.findBoneI("Arm"), 0);
  const AnimBone& arm = a.bones[0];
  ASSERT_EQ(arm.poss.elms(), 1);
  EXPECT_TRUE(Equal(arm.poss[0].pos, Vec(0, -1, 0)));
  ASSERT_EQ(arm.orns.elms(), 1); // the bind orientations differ
  EXPECT_TRUE(Equal(arm.orns[0].orn.dir, Vec(0, 0, 1)));
  // Hips is the same in both skeletons, so it gets no track.
  EXPECT_EQ(a.findBoneI("Hips"), -1);

  CSkeleton cs;
  cs.create(&target, 1, MatrixIdentity);
  cs.clear().animate(SkelAnim(target, a), 0, 1).updateMatrix(MatrixIdentity);
  EXPECT_TRUE(Equal(target.bones[1].pos * cs.bone(1).matrix(), Vec(0, 1, 0)));
  // Target's arm ends at (0,2,0) + (1,0,0); posed, that becomes the source joint (0,1,0) plus the
  // source direction (0,0,1).
  EXPECT_TRUE(Equal(Vec(1, 2, 0) * cs.bone(1).matrix(), Vec(0, 1, 1))); // its end turned like the source's arm

  Animation same;
  same.adjustToSkeleton(source, source);
  EXPECT_FALSE(same.is());
}
} // namespace cskeleton_pose_test
