// The animation editing's time cursor, the previous and next key, the key
// and event at the cursor, and the "Animation" menu's commands.
#include <gtest/gtest.h>

#include "anim_edit_frame.h"
#include "edit/asset/rename_window.h"

namespace anim_edit_test {
namespace {
namespace C = Edit::AnimCmd;

class AnimEditTest : public AnimEditFrame {};

TEST_F(AnimEditTest, SetAnimTimeWrapsOnlyPastTheEndMargin) {
  struct Case {
    Flt length, t, expected;
  } cases[] = {
      {2, -0.5f, 0},                           // before the start
      {2, 1.25f, 1.25f},                       // inside
      {2, 2, 2},                               // the length itself is still on the strip
      {2, 2 + 2e-5f, 2 + 2e-5f},               // inside the margin
      {2, 2.5f, Frac(2.5f, 2 + Edit::AnimTimeEps)}, // past it: wrapped
      {2, 50, Frac(50.0f, 2 + Edit::AnimTimeEps)},  // far beyond
      {0, 5, 0},                               // length 0: always 0
  };
  for (const Case& c : cases) {
    ME.anim.length(c.length, false);
    ME.setAnimTime(c.t);
    EXPECT_NEAR(ME.animTime, c.expected, 1e-6f) << c.length << " " << c.t;
    EXPECT_GE(ME.animTime, 0);
    EXPECT_LT(ME.animTime, c.length + Edit::AnimTimeEps + 1e-6f);
  }
}

TEST_F(AnimEditTest, TimeToXAcrossTheStrip) {
  ME.animStrip.set(-1, -0.9f, 1, -0.8f);
  EXPECT_FLOAT_EQ(Edit::AnimTimeToX(0), -1);
  EXPECT_FLOAT_EQ(Edit::AnimTimeToX(1), 0);
  EXPECT_FLOAT_EQ(Edit::AnimTimeToX(2), 1);
  ME.anim.length(0, false);
  EXPECT_FLOAT_EQ(Edit::AnimTimeToX(1), -1);
}

// Root orientation keys at 0.5, 1 and 1.5 of length 2.
TEST_F(AnimEditTest, PreviousAndNextKeyWrapAround) {
  struct Case {
    bool next, shift;
    Flt  from, expected;
  } cases[] = {
      {false, false, 1.0f, 0.5f}, {false, false, 1.2f, 1.0f},
      {false, false, 0.2f, 1.5f}, // before the first: the last
      {false, true, 1.2f, 0.5f},  {false, true, 1.0f, 1.5f},
      {true, false, 1.0f, 1.5f},  {true, false, 0.7f, 1.0f},
      {true, false, 1.6f, 0.5f},  // after the last: the first
      {true, true, 0.7f, 1.5f},   {true, true, 1.0f, 0.5f},
  };
  for (const Case& c : cases) {
    ME.setAnimTime(c.from);
    if (c.next) Edit::AnimNextKey(c.shift);
    else Edit::AnimPrevKey(c.shift);
    EXPECT_FLOAT_EQ(ME.animTime, c.expected) << c.next << c.shift << " from " << c.from;
  }
  // A key beyond the length stops at the end margin.
  ME.anim.keys.orns.New() = OrnKey(3);
  ME.setAnimTime(1.6f);
  Edit::AnimNextKey(false);
  EXPECT_FLOAT_EQ(ME.animTime, 2 - Edit::AnimTimeEps);
  // No keys of the kind: the cursor stays.
  ME.animKeyModeSet(1);
  ME.setAnimTime(0.3f);
  Edit::AnimPrevKey(false);
  EXPECT_FLOAT_EQ(ME.animTime, 0.3f);
}

TEST_F(AnimEditTest, KeyAtCursorWithinTheToleranceTiesToTheLater) {
  const AnimKeys& root = ME.anim.keys;
  ME.setAnimTime(1 + Tolerance() * 0.9f);
  EXPECT_EQ(Edit::AnimKeyAtCursor(root, 0), 1);
  ME.setAnimTime(1 + Tolerance() * 1.1f);
  EXPECT_EQ(Edit::AnimKeyAtCursor(root, 0), -1);
  EXPECT_EQ(Edit::AnimKeyAtCursor(root, 2), -1); // no position keys on the root
  ME.anim.keys.orns.New() = OrnKey(1); // a second key at the same time
  ME.setAnimTime(1);
  EXPECT_EQ(Edit::AnimKeyAtCursor(root, 0), 3);
}

TEST_F(AnimEditTest, SelectedBoneKeysAreItsTrackElseTheRoot) {
  EXPECT_EQ(&Edit::AnimSelectedKeys(), &ME.anim.keys);
  ME.selBone(1);
  EXPECT_EQ(&Edit::AnimSelectedKeys(), static_cast<AnimKeys*>(Leg()));
  ME.selBone(0); // no track for "hip"
  EXPECT_EQ(&Edit::AnimSelectedKeys(), &ME.anim.keys);
}

TEST_F(AnimEditTest, DeletingTheOnlyKeyOfABoneRemovesItsTrack) {
  ME.selBone(1);
  ME.animKeyModeSet(2);
  ME.setAnimTime(1);
  C::DeleteKey();
  EXPECT_EQ(Leg(), nullptr);
  EXPECT_EQ(ME.skelAnim.findAnimBoneI(1), -1); // bound again
  EXPECT_TRUE(ME.animChanged);
  EXPECT_TRUE(MEUndo.valid);
  EXPECT_EQ(ME.anim.keys.orns.elms(), 3); // the root untouched
  // On the root: the key at the cursor only.
  ME.selBone(-1);
  ME.animKeyModeSet(0);
  C::DeleteKey();
  ASSERT_EQ(ME.anim.keys.orns.elms(), 2);
  EXPECT_FLOAT_EQ(ME.anim.keys.orns[0].time, 0.5f);
  EXPECT_FLOAT_EQ(ME.anim.keys.orns[1].time, 1.5f);
}

TEST_F(AnimEditTest, DeleteKeyframesThreeScopes) {
  AnimBone* leg = Leg();
  leg->orns.New() = OrnKey(0.25f);
  ME.anim.keys.poss.New() = PosKey(0.3f, Vec(1, 0, 0));
  ME.skelRefresh();
  ME.selBone(1);
  // Current bone, current kind: the leg's position keys; its orientation key keeps the track.
  ME.animKeyModeSet(2);
  C::DeleteBoneKindKeys();
  ASSERT_NE(Leg(), nullptr);
  EXPECT_EQ(Leg()->poss.elms(), 0);
  EXPECT_EQ(Leg()->orns.elms(), 1);
  // All bones of the orientation kind: the leg's track goes (now empty), and the root's orientations.
  ME.animKeyModeSet(0);
  C::DeleteAllKindKeys();
  EXPECT_EQ(Leg(), nullptr);
  EXPECT_EQ(ME.anim.keys.orns.elms(), 0);
  EXPECT_EQ(ME.anim.keys.poss.elms(), 1);
  // Current bone of all kinds with no bone selected: the root keys.
  ME.selBone(-1);
  C::DeleteBoneKeys();
  EXPECT_FALSE(ME.anim.keys.is());
  EXPECT_TRUE(ME.animChanged);
}

TEST_F(AnimEditTest, ResetKeyframeByKind) {
  ME.selBone(1);
  AnimBone* leg = Leg();
  AnimKeys::Orn o = OrnKey(1);
  o.orn = Orient(Vec(1, 0, 0), Vec(0, 1, 0));
  leg->orns.New() = o;
  AnimKeys::Rot r{};
  r.time = 1, r.rot.axis.set(0, 0.5f, 0), r.rot.roll = 0.7f;
  leg->rots.New() = r;
  AnimKeys::Scale s{};
  s.time = 1, s.scale.set(1, 2, 3);
  leg->scales.New() = s;
  ME.setAnimTime(1);
  // The leg's rest orientation told in the hip's frame.
  const Orient rest = Edit::AnimRestOrient(1);
  EXPECT_NEAR(Dot(rest.dir * Matrix3(ME.skel.bones[0].orient()), ME.skel.bones[1].dir), 1, 1e-5f);

  ME.animKeyModeSet(1);
  C::ResetKeyRoll();
  EXPECT_FLOAT_EQ(leg->rots[0].rot.roll, 0);
  EXPECT_FLOAT_EQ(leg->rots[0].rot.axis.y, 0.5f); // roll only
  C::ResetKey();
  EXPECT_FALSE(leg->rots[0].rot.axis.any());

  ME.animKeyModeSet(0);
  C::ResetKeyRoll(); // the direction stays
  EXPECT_NEAR(leg->orns[0].orn.dir.x, 1, 1e-5f);
  EXPECT_NEAR(Dot(leg->orns[0].orn.dir, leg->orns[0].orn.perp), 0, 1e-5f);
  C::ResetKey();
  EXPECT_NEAR(Dot(leg->orns[0].orn.dir, rest.dir), 1, 1e-5f);
  EXPECT_NEAR(Dot(leg->orns[0].orn.perp, rest.perp), 1, 1e-5f);

  ME.animKeyModeSet(3);
  C::ResetKey();
  EXPECT_FALSE(leg->scales[0].scale.any());
  ME.animKeyModeSet(2);
  C::ResetKey();
  EXPECT_FALSE(leg->poss[0].pos.any());
  EXPECT_TRUE(ME.animChanged);
}

TEST_F(AnimEditTest, AddEmptyOrientationKeysOnlyWhereNone) {
  ME.anim.keys.orns.del();
  Leg()->orns.New() = OrnKey(0.7f);
  C::AddEmptyOrnKeys();
  ASSERT_EQ(ME.anim.keys.orns.elms(), 1);
  EXPECT_FLOAT_EQ(ME.anim.keys.orns[0].time, 0);
  EXPECT_FLOAT_EQ(ME.anim.keys.orns[0].orn.dir.z, 1);
  const Int hip = ME.anim.findBoneI("hip");
  ASSERT_GE(hip, 0);
  ASSERT_EQ(ME.anim.bones[hip].orns.elms(), 1);
  EXPECT_NEAR(Dot(ME.anim.bones[hip].orns[0].orn.dir, ME.skel.bones[0].dir), 1, 1e-5f); // no parent: its own
  ASSERT_EQ(Leg()->orns.elms(), 1);
  EXPECT_FLOAT_EQ(Leg()->orns[0].time, 0.7f); // had one
  EXPECT_EQ(ME.skelAnim.findAnimBoneI(0), hip);
}

TEST_F(AnimEditTest, EventsAddRenameDelete) {
  ME.setAnimTime(0.75f);
  C::AddEvent();
  ASSERT_EQ(ME.anim.events.elms(), 1);
  EXPECT_EQ(std::string(ME.anim.events[0].name), Utf8(Str() + 0.75f));
  EXPECT_FLOAT_EQ(ME.anim.events[0].time, 0.75f);
  EXPECT_TRUE(MEUndo.valid);

  ME.setAnimTime(0.75f + Tolerance() * 0.5f);
  C::RenameEvent();
  EXPECT_EQ(ME.renameEvent, 0);
  EXPECT_TRUE(Edit::RenameWin.visible());
  EXPECT_EQ(Utf8(Edit::RenameWin.title), "Rename");
  EXPECT_EQ(Utf8(Edit::RenameWin.textline()), std::string(ME.anim.events[0].name));
  ME.rename(u"step");
  EXPECT_EQ(std::string(ME.anim.events[0].name), "step");
  Edit::RenameWin.hide();

  ME.setAnimTime(1.5f); // nothing there
  C::DeleteEvent();
  EXPECT_EQ(ME.anim.events.elms(), 1);
  ME.setAnimTime(0.75f);
  C::DeleteEvent();
  EXPECT_EQ(ME.anim.events.elms(), 0);
}

TEST_F(AnimEditTest, ReverseMirrorsKeysAndEventsInTime) {
  ME.anim.events.New().set("hit", 0.25f);
  Leg()->poss[0].time = 0.5f;
  C::Reverse();
  EXPECT_FLOAT_EQ(ME.anim.events[0].time, 1.75f);
  EXPECT_FLOAT_EQ(Leg()->poss[0].time, 1.5f);
  ASSERT_EQ(ME.anim.keys.orns.elms(), 3);
  EXPECT_FLOAT_EQ(ME.anim.keys.orns[0].time, 0.5f);
  EXPECT_FLOAT_EQ(ME.anim.keys.orns[2].time, 1.5f);
}

TEST_F(AnimEditTest, ClipMarkerAndClips) {
  ME.setAnimTime(0.5f);
  C::ClipToCursor(); // no marker: nothing, not even the snapshot
  EXPECT_FALSE(MEUndo.valid);
  EXPECT_FLOAT_EQ(ME.anim.length(), 2);
  C::ClipMark();
  EXPECT_FLOAT_EQ(ME.animMarkTime, 0.5f);
  C::ClipMark(); // again at the same time: cleared
  EXPECT_FLOAT_EQ(ME.animMarkTime, -1);
  C::ClipMark();
  ME.setAnimTime(1.5f);
  C::ClipToCursor();
  EXPECT_FLOAT_EQ(ME.anim.length(), 1);
  EXPECT_FLOAT_EQ(ME.animTime, 0);
  EXPECT_FLOAT_EQ(ME.animMarkTime, -1);
  EXPECT_TRUE(ME.animChanged);

  // First to last key over every track: root keys at 1 and 2, the leg's at 1.25.
  makeFixture();
  ME.anim.length(3, false);
  ME.anim.keys.orns.del();
  for (Flt t : {1.0f, 2.0f}) ME.anim.keys.orns.New() = OrnKey(t);
  Leg()->poss[0].time = 1.25f;
  ME.setAnimTime(1.5f);
  C::ClipToKeys();
  EXPECT_FLOAT_EQ(ME.anim.length(), 1);
  EXPECT_FLOAT_EQ(ME.animTime, 0.5f);
  ME.anim.keys.del();
  ME.anim.bones.del();
  ME.anim.length(3, false);
  C::ClipToKeys(); // no keys: the length stays
  EXPECT_FLOAT_EQ(ME.anim.length(), 3);
}

TEST_F(AnimEditTest, FlagTogglesAndOptimize) {
  C::ToggleLoop();
  EXPECT_TRUE(ME.anim.loop());
  C::ToggleLinear();
  EXPECT_TRUE(ME.anim.linear());
  C::ToggleLoop();
  EXPECT_FALSE(ME.anim.loop());
  EXPECT_TRUE(ME.animChanged);
  // Three equal root keys: optimised to fewer; the leg's single key stays bound.
  C::Optimize();
  EXPECT_LT(ME.anim.keys.orns.elms(), 3);
  EXPECT_EQ(ME.skelAnim.findAnimBoneI(1), ME.anim.findBoneI("leg"));
}

TEST_F(AnimEditTest, TransformByAnimationBakesThePoseAndGoesToSkeletonMode) {
  model_editor_test::MakeMesh(1);
  ME.setAnimTime(1); // the leg moved by its position key
  const Vec posed = ME.skel.bones[1].pos * ME.cskel.bone(1).matrix();
  ASSERT_GT(Dist(posed, ME.skel.bones[1].pos), 0.5f);
  C::TransformByAnim();
  EXPECT_EQ(ME.mode(), ModelEditor::SKELETON);
  EXPECT_NEAR(Dist(ME.skel.bones[1].pos, posed), 0, 1e-4f);
  EXPECT_FALSE(ME.anim.is());
  EXPECT_FLOAT_EQ(ME.anim.length(), 1);
  EXPECT_TRUE(ME.meshChanged);
  EXPECT_TRUE(ME.skelChanged);
  EXPECT_TRUE(ME.animChanged);
  EXPECT_TRUE(MEUndo.valid);
}
} // namespace
} // namespace anim_edit_test
