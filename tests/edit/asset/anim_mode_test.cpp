// The Animation mode's input: the time keys, scrubbing on the timeline,
// dragging keys and events in time, and making and changing keys by
// dragging a bone.
#include <gtest/gtest.h>

#include "anim_edit_frame.h"
#include "application/kb_codes.h"
#include "gui/gui.h"

namespace anim_edit_test {
namespace {
class AnimModeTest : public AnimEditFrame {
 protected:
  enum Mods : unsigned { SHIFT = 1, CTRL = 2 };
  void mods(unsigned m, bool down) {
    const int scan[] = {KB_LSHIFT, KB_LCTRL};
    const int vk[] = {MVTest::PW::VK_SHIFT, MVTest::PW::VK_CONTROL};
    for (int i = 0; i < 2; i++)
      if (m & (1u << i)) {
        key(scan[i], down);
        MVTest::PW::PostMessageW(Window(), down ? MVTest::PW::WM_KEYDOWN : MVTest::PW::WM_KEYUP,
                                 MVTest::PW::WPARAM(vk[i]), 0);
      }
  }
  // A function key pressed with the modifiers held, then everything released
  // (function keys arrive one a frame, the modifiers' own first).
  void vkey(int vk, unsigned m = 0) {
    mods(m, true);
    frame();
    MVTest::PW::PostMessageW(Window(), MVTest::PW::WM_KEYDOWN, MVTest::PW::WPARAM(vk), 0);
    frames(5);
    mods(m, false);
    frame();
  }
  // A point on the bare timeline at time t.
  static Vec2 OnStrip(Flt t) { return Vec2(t / ME.anim.length() * 2 * D.w() - D.w(), (ME.animStrip.min.y + ME.animStrip.max.y) / 2); }
};

TEST_F(AnimModeTest, TimeKeys) {
  ME.setAnimTime(1.2f);
  vkey(0x24); // Home
  EXPECT_FLOAT_EQ(ME.animTime, 0);
  vkey(0x23); // End
  EXPECT_FLOAT_EQ(ME.animTime, 2 - Edit::AnimTimeEps);
  ME.setAnimTime(1.2f);
  vkey(0x25, CTRL); // the previous root orientation key
  EXPECT_FLOAT_EQ(ME.animTime, 1.0f);
  vkey(0x27, CTRL); // the next
  EXPECT_FLOAT_EQ(ME.animTime, 1.5f);
  vkey(0x27, CTRL | SHIFT); // one more: past the last, wrapped to the second
  EXPECT_FLOAT_EQ(ME.animTime, 1.0f);

  // Held: 0.1 of the frame time (1 with Shift) per frame, back with Left.
  struct Case {
    int  scan;
    bool shift;
    Flt  per_second;
  } held[] = {{KB_RIGHT, false, 0.1f}, {KB_TAB, false, 0.1f}, {KB_RIGHT, true, 1.0f}, {KB_LEFT, false, -0.1f}};
  for (const Case& c : held) {
    ME.setAnimTime(1);
    if (c.shift) mods(SHIFT, true);
    key(c.scan, true);
    frames(10, 50);
    key(c.scan, false);
    if (c.shift) mods(SHIFT, false);
    frame(0);
    EXPECT_NEAR(ME.animTime, 1 + c.per_second * 0.5f, 0.02f) << c.scan << c.shift;
  }
}

TEST_F(AnimModeTest, LeftButtonOnTheTimelineScrubs) {
  const Vec2 at = OnStrip(1.5f);
  mouseTo(at);
  frame();
  ASSERT_EQ(Gui.ms(), Gui.desktop());
  button(0, true);
  frame();
  EXPECT_NEAR(ME.animTime, 1.5f, 1e-3f);
  mouseTo(OnStrip(0.5f));
  frame();
  EXPECT_NEAR(ME.animTime, 0.5f, 1e-3f);
  button(0, false);
  frame();
}

TEST_F(AnimModeTest, LitEventUnderTheMouse) {
  ME.anim.events.New().set("a", 1);
  ME.anim.events.New().set("b", 1); // the same square: the lower index wins
  const Vec2 at(Edit::AnimTimeToX(1), ME.animStrip.min.y + ME.animStrip.h() / 6);
  mouseTo(at + Vec2(0.008f, 0));
  frame();
  EXPECT_EQ(ME.selectedEvent, 0);
  mouseTo(at + Vec2(0.02f, 0));
  frame();
  EXPECT_EQ(ME.selectedEvent, -1);
}

// Root orientation keys at 0.5, 1, 1.5; the leg's position key at 1; length 2.
TEST_F(AnimModeTest, DraggingKeysInTime) {
  struct Case {
    const char* what;
    bool        shift, ctrl, bone, event_lit;
    Flt         root0, root2, leg, event, cursor; // afterwards
  } cases[] = {
      // +0.5 units of mouse x = +0.1 s
      {"key at cursor", false, false, false, false, 0.5f, 1.5f, 1, 0.25f, 1.1f},
      {"all of the bone", false, true, false, false, 0.6f, 1.6f, 1, 0.25f, 1.0f},
      {"lit event", false, false, false, true, 0.5f, 1.5f, 1, 0.35f, 1.1f},
      {"everything", true, false, false, false, 0.6f, 1.6f, 1.1f, 0.35f, 1.1f},
      {"the leg's key", false, false, true, false, 0.5f, 1.5f, 1.1f, 0.25f, 1.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeFixture();
    ME.anim.events.New().set("e", 0.25f);
    ME.selBone(c.bone ? 1 : -1);
    ME.animKeyModeSet(c.bone ? 2 : 0);
    ME.setAnimTime(1);
    ME.selectedEvent = c.event_lit ? 0 : -1;
    Edit::AnimDragKeysInTime(0.5f, c.shift, c.ctrl);
    const AnimKeys& root = ME.anim.keys;
    EXPECT_NEAR(root.orns[0].time, c.root0, 1e-5f);
    EXPECT_NEAR(root.orns[2].time, c.root2, 1e-5f);
    EXPECT_NEAR(Leg()->poss[0].time, c.leg, 1e-5f);
    EXPECT_NEAR(ME.anim.events[0].time, c.event, 1e-5f);
    EXPECT_NEAR(ME.animTime, c.cursor, 1e-5f);
  }
  makeFixture();
  // Moved past the end: wrapped into the length.
  ME.setAnimTime(1.5f);
  Edit::AnimDragKeysInTime(4, false, false);
  EXPECT_NEAR(ME.anim.keys.orns[0].time, 0.3f, 1e-4f); // 1.5 + 0.8 wrapped, sorted first
  // Length 0: nothing.
  ME.anim.length(0, false);
  ME.setAnimTime(0);
  const Flt before = ME.anim.keys.orns[0].time;
  Edit::AnimDragKeysInTime(1, true, false);
  EXPECT_FLOAT_EQ(ME.anim.keys.orns[0].time, before);
}

TEST_F(AnimModeTest, DraggingABoneMakesTheKeyFirstSoThePoseDoesNotJump) {
  ME.selBone(1);
  ME.setAnimTime(0.4f); // between no keys of the leg's orientation
  ME.poseSkel();
  const Matrix before = ME.cskel.bone(1).matrix();
  Edit::AnimManipulate(Vec2(0, 0), false, false, false);
  ASSERT_EQ(Leg()->orns.elms(), 1);
  EXPECT_FLOAT_EQ(Leg()->orns[0].time, 0.4f);
  ME.poseSkel();
  const Matrix after = ME.cskel.bone(1).matrix();
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(after.z[i], before.z[i], 1e-4f);
    EXPECT_NEAR(after.pos[i], before.pos[i], 1e-4f);
  }
  // A real movement turns the key (in the view's camera).
  ME.view[0].setViewportCamera();
  const Vec dir = Leg()->orns[0].orn.dir;
  Edit::AnimManipulate(Vec2(0.3f, 0), false, false, false);
  EXPECT_GT(Dist(Leg()->orns[0].orn.dir, dir), 1e-3f);
  EXPECT_NEAR(Dot(Leg()->orns[0].orn.dir, Leg()->orns[0].orn.perp), 0, 1e-4f);

  // A bone without a track gets one; Ctrl makes no key.
  ME.selBone(0);
  ME.animKeyModeSet(3);
  Edit::AnimManipulate(Vec2(0.1f, 0), false, true, false);
  const Int hip = ME.anim.findBoneI("hip");
  ASSERT_GE(hip, 0);
  EXPECT_EQ(ME.anim.bones[hip].scales.elms(), 0);
  EXPECT_EQ(ME.skelAnim.findAnimBoneI(0), hip);
}

TEST_F(AnimModeTest, AltRollsAndScalesShiftScalesLength) {
  ME.selBone(1);
  ME.setAnimTime(1);
  ME.animKeyModeSet(1);
  Edit::AnimManipulate(Vec2(0, 0), false, false, false); // the rotation key made
  ASSERT_EQ(Leg()->rots.elms(), 1);
  Edit::AnimManipulate(Vec2(5, 4), false, false, true); // 9 × 0.75 of roll, wrapped into a turn
  EXPECT_NEAR(Leg()->rots[0].rot.roll, AngleFull(6.75f), 1e-4f);
  EXPECT_GE(Leg()->rots[0].rot.roll, 0);
  EXPECT_LT(Leg()->rots[0].rot.roll, PI2);

  ME.animKeyModeSet(3);
  Edit::AnimManipulate(Vec2(0.1f, 0.1f), false, false, true); // Alt: x and y
  ASSERT_EQ(Leg()->scales.elms(), 1);
  EXPECT_NEAR(Leg()->scales[0].scale.x, 0.2f, 1e-5f);
  EXPECT_NEAR(Leg()->scales[0].scale.z, 0, 1e-5f);
  Edit::AnimManipulate(Vec2(0.1f, 0), true, false, false); // Shift: z only
  EXPECT_NEAR(Leg()->scales[0].scale.x, 0.2f, 1e-5f);
  EXPECT_NEAR(Leg()->scales[0].scale.z, 0.1f, 1e-5f);
  Edit::AnimManipulate(Vec2(0.1f, 0), false, false, false); // all three
  EXPECT_NEAR(Leg()->scales[0].scale.y, 0.3f, 1e-5f);
  EXPECT_NEAR(Leg()->scales[0].scale.z, 0.2f, 1e-5f);

  ME.animKeyModeSet(2); // position: Ctrl moves every key by the movement
  ME.view[0].setViewportCamera();
  const Vec p = Leg()->poss[0].pos;
  Edit::AnimManipulate(Vec2(0.2f, 0), false, true, false);
  EXPECT_GT(Dist(Leg()->poss[0].pos, p), 1e-4f);
  EXPECT_EQ(Leg()->poss.elms(), 1);
}

TEST_F(AnimModeTest, RotationKeyTurnsAboutAnAxisAcrossTheRestDirection) {
  ME.selBone(1);
  ME.setAnimTime(1);
  ME.animKeyModeSet(1);
  ME.view[0].setViewportCamera();
  Edit::AnimManipulate(Vec2(0.3f, 0.1f), false, false, false);
  ASSERT_EQ(Leg()->rots.elms(), 1);
  const Vec axis = Leg()->rots[0].rot.axis;
  ASSERT_GT(axis.length(), 1e-3f);
  // The leg's rest direction in the hip's rest frame: the axis stands across it.
  const Vec rest = ME.skel.bones[1].dir / Matrix3(ME.skel.bones[0].orient());
  EXPECT_NEAR(Dot(axis, rest) / axis.length(), 0, 1e-4f);
  EXPECT_LE(axis.length(), PI + 1e-4f); // an angle
  // Ctrl changes no rotation key (and makes none).
  const Vec before = axis;
  Edit::AnimManipulate(Vec2(0.3f, 0), false, true, false);
  EXPECT_EQ(Leg()->rots.elms(), 1);
  EXPECT_NEAR(Dist(Leg()->rots[0].rot.axis, before), 0, 1e-6f);
}

TEST_F(AnimModeTest, RightDragInAViewTakesOneSnapshotAndMarksTheAnimation) {
  ME.selBone(1);
  ME.setAnimTime(0.4f);
  const Vec2 at = ME.view[2].screenPos() + Vec2(ME.view[2].size().x / 2, -ME.view[2].size().y / 2);
  mouseTo(at);
  frame();
  button(1, true);
  frame();
  EXPECT_TRUE(MEUndo.valid);
  EXPECT_TRUE(ME.animChanged);
  ASSERT_NE(Leg(), nullptr);
  EXPECT_EQ(Leg()->orns.elms(), 1);
  MVTest::PW::Harness::DiMouseMove(20, 0);
  frame();
  button(1, false);
  frame();
  EXPECT_EQ(Leg()->orns.elms(), 1); // the one key changed, no second
}
} // namespace
} // namespace anim_edit_test

namespace anim_edit_test {
namespace {
class AnimTimelineTest : public AnimEditFrame {
 protected:
  // The batches of the last frame in exactly this colour: the batch's own
  // for flat ones, the vertexes' for coloured ones.
  static int Drawn(const Color& c) {
    int n = 0;
    for (Int i = 0; i < VI.batches().elms(); i++) {
      const DrawBatch& b = VI.batches()[i];
      if (b.type == VI_2D_FLAT) n += b.color == c;
      else if (b.type == VI_2D_COL && b.vtxs()) n += b.vtxAs<Vtx2DCol>(0).color == c;
    }
    return n;
  }
};

TEST_F(AnimTimelineTest, RowsCursorMarkerKeysAndEvents) {
  ME.anim.events.New().set("hit", 0.5f);
  ME.setAnimTime(1);
  frame();
  EXPECT_GE(Drawn(ColorBrightness(0.6f)), 1);
  EXPECT_EQ(Drawn(GREEN), 1);         // the cursor (no rotation keys drawn in green)
  EXPECT_EQ(Drawn(YELLOW), 0);        // no clip marker
  EXPECT_EQ(Drawn(RED), 3);           // the root's three orientation keys, the current kind
  EXPECT_EQ(Drawn(PURPLE), 1);        // the event
  EXPECT_EQ(Drawn(Color(0, 0, 0, 74)), 1); // the current kind's row
  EXPECT_EQ(Drawn(Color(0, 0, 0, 30)), 4);

  // The leg selected and the position kind current: its key at full colour,
  // the orientation row's keys (none on the leg) gone; the clip marker shows.
  ME.selBone(1);
  ME.animKeyModeSet(2);
  ME.animMarkTime = 0.25f;
  frame();
  EXPECT_EQ(Drawn(RED), 0);
  EXPECT_EQ(Drawn(Color(64, 96, 255, 255)), 1);
  EXPECT_EQ(Drawn(YELLOW), 1);
  // Not the current kind: at three quarters of its alpha.
  ME.animKeyModeSet(0);
  frame();
  EXPECT_EQ(Drawn(Color(64, 96, 255, 191)), 1);
  // Outside the Animation mode: no timeline.
  ME.mode(ModelEditor::SKELETON);
  frame();
  EXPECT_EQ(Drawn(PURPLE), 0);
}
} // namespace
} // namespace anim_edit_test
