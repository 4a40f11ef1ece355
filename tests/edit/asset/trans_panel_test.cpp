// The transform panel: its layout and texts, the operation tabs, the matrix
// each tab builds (locks, anchors, committed steps), the axis buttons,
// typed values, Apply by button and by Enter, and drags in the views.
#include <gtest/gtest.h>

#include "application/kb_codes.h"
#include "edit/asset/rename_window.h"
#include "graphics/camera.h"
#include "gui/gui.h"
#include "mesh_tools_frame.h"

namespace mesh_tools_test {
namespace {
using Edit::MEUndo;
using Edit::TransPanel;

class TransPanelTest : public MeshToolsFrame {
 protected:
  static TransPanel& P() { return Edit::TransPanelWin; }
  static Vec2 Center(const GuiObj& o) { return o.screenPos() + Vec2(o.size().x / 2, -o.size().y / 2); }
  // Over it first, so that the press goes to it.
  void clickOn(const GuiObj& o) {
    mouseTo(Center(o));
    frame();
    click(Center(o));
  }
  void        typeInto(TextLine& l, const char* text) {
    clickOn(l);
    l.set(Str(text)); // as typed: the line's change runs its reaction
    frame();
  }
  // The point through the panel's current matrix.
  static Vec Through(const Vec& p) { return p * P().current; }
  static void ExpectNear(const Vec& a, const Vec& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
  }
  void showPanel() {
    ME.setMeshTool(ModelEditor::MESH_TOOL_TRANSFORM);
    frame();
    ASSERT_TRUE(P().visible());
  }
};

// --- layout ----------------------------------------------------------------------------------------
TEST_F(TransPanelTest, LayoutAndTexts) {
  TransPanel& p = P();
  EXPECT_TRUE(p.hidden());
  EXPECT_EQ(Utf8(p.title), "Transform");
  EXPECT_NEAR(p.rect.max.x, D.w(), 1e-5f);
  EXPECT_NEAR(p.rect.w(), 0.8f, 1e-5f);
  EXPECT_NEAR(p.rect.h(), 0.4f, 1e-5f);
  EXPECT_NEAR(p.barHeight(), 0.045f, 1e-5f);
  EXPECT_TRUE(p.button[2].visible());
  ASSERT_EQ(p.tabs.tabs(), 3);
  const char* tabs[3] = {"Move", "Scale", "Rotate"};
  const char* tips[3] = {"Move (z)", "Scale (x)", "Rotate (c)"};
  MV::Button* axes[3] = {&p.x, &p.y, &p.z};
  const char* axis_texts[3] = {"X", "Y", "Z"};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(Utf8(p.tabs.tab(i).text), tabs[i]);
    EXPECT_EQ(Utf8(p.tabs.tab(i).desc()), tips[i]);
    EXPECT_EQ(Utf8(axes[i]->text), axis_texts[i]);
    EXPECT_EQ(axes[i]->mode, BUTTON_TOGGLE);
    EXPECT_NEAR(axes[i]->rect.max.y, p.tabs.tab(i).rect.max.y - 0.06f, 1e-5f);
    EXPECT_NEAR(axes[i]->rect.min.x, p.tabs.tab(i).rect.min.x, 1e-5f);
  }
  EXPECT_EQ(Utf8(p.x.desc()), "Operate only on X axis");
  EXPECT_EQ(Utf8(p.z.desc()), "Operate only on Z axis");
  EXPECT_EQ(p.moveX.parent(), &p.tabs.tab(0));
  EXPECT_EQ(p.scaleZ.parent(), &p.tabs.tab(1));
  EXPECT_EQ(p.rotateAngle.parent(), &p.tabs.tab(2));
  EXPECT_NEAR(p.rotateAngle.rect.min.x, p.tabs.tab(1).rect.min.x, 1e-5f); // under the middle column
  EXPECT_NEAR(p.scaleZ.rect.max.y, p.tabs.tab(2).rect.max.y - 0.12f, 1e-5f);
  EXPECT_EQ(Utf8(p.anchorText.text), "Anchor:");
  const char* anchors[9] = {"Mesh box center", "Mesh box left", "Mesh box right", "Mesh box down", "Mesh box up",
                            "Mesh box back",   "Mesh box forward", "World center", "Camera target"};
  for (int i = 0; i < 9; i++) EXPECT_EQ(Utf8(p.anchor.textOf(i, 0)), anchors[i]) << i;
  EXPECT_EQ(p.anchor(), 0);
  EXPECT_NEAR(p.anchor.rect.w(), 0.35f, 1e-5f);
  EXPECT_EQ(Utf8(p.apply.text), "Apply");
  EXPECT_EQ(Utf8(p.reset.text), "Reset");
  EXPECT_EQ(Utf8(p.resetAll.text), "Reset All");
  EXPECT_EQ(Utf8(p.apply.desc()), "Apply transformation (enter)");
  EXPECT_EQ(Utf8(p.reset.desc()), "Reset current transformation");
  EXPECT_EQ(Utf8(p.resetAll.desc()), "Reset all transformations");
  EXPECT_NEAR(p.reset.rect.centerX(), p.clientSize().x / 2, 1e-5f);
  EXPECT_NEAR(p.apply.rect.h(), 0.06f, 1e-5f);
  EXPECT_EQ(p.tabs(), 0); // the model editor's Move operation
  EXPECT_TRUE(p.anchor.hidden());
}

// --- operations ------------------------------------------------------------------------------------
TEST_F(TransPanelTest, OperationSwitchCommitsTheStep) {
  model_editor_test::MakeMesh(1);
  showPanel();
  ME.op(1); // Scale
  frame();
  EXPECT_EQ(P().tabs(), 1);
  EXPECT_TRUE(P().anchor.visible() && P().anchorText.visible());
  EXPECT_EQ(Utf8(P().scaleX()), "1.000");
  typeInto(P().scaleX, "2");
  ExpectNear(Through(Vec(0.5f, 0.5f, 0)), Vec(1, 0.5f, 0), "scaled about the box centre");
  ME.op(0); // Move keeps the scaling in base, its lines start at 0
  frame();
  EXPECT_TRUE(P().anchor.hidden());
  EXPECT_EQ(Utf8(P().moveX()), "0.000");
  ExpectNear(Through(Vec(0.5f, 0.5f, 0)), Vec(1, 0.5f, 0), "base kept");
  typeInto(P().moveY, "1");
  ExpectNear(Through(Vec(0.5f, 0.5f, 0)), Vec(1, 1.5f, 0), "moved after the scale");
  // Reset drops the step, Reset All the committed ones.
  clickOn(P().reset);
  ExpectNear(Through(Vec(0.5f, 0.5f, 0)), Vec(1, 0.5f, 0), "reset");
  clickOn(P().resetAll);
  ExpectNear(Through(Vec(0.5f, 0.5f, 0)), Vec(0.5f, 0.5f, 0), "reset all");
  // The select operation hides the panel, and a hidden panel has no matrix.
  typeInto(P().moveX, "3");
  ME.op(3);
  frame();
  EXPECT_TRUE(P().hidden());
  ExpectNear(Through(Vec(0, 0, 0)), Vec(0, 0, 0), "hidden");
}

TEST_F(TransPanelTest, MatrixTable) {
  // One part at the origin, a second at x = 2 (boxes of half size 0.5).
  model_editor_test::MakeMesh(2);
  struct Row {
    const char* what;
    int         tab;
    bool        lock[3];
    int         anchor;
    int         part;   // selected part
    Vec         base;   // committed move
    Vec         vec;
    Flt         angle;
    Vec         in, out; // a point through current
  };
  const Row rows[] = {
      {"move", 0, {}, 0, -1, Vec(0), Vec(1, 2, 3), 0, Vec(1, 1, 1), Vec(2, 3, 4)},
      {"move after base", 0, {}, 0, -1, Vec(0, 1, 0), Vec(1, 2, 3), 0, Vec(0), Vec(1, 3, 3)},
      {"move ignores locks", 0, {true}, 0, -1, Vec(0), Vec(1, 2, 3), 0, Vec(0), Vec(1, 2, 3)},
      {"scale about mesh centre", 1, {}, 0, -1, Vec(0), Vec(2), 0, Vec(1, 0, 0), Vec(1, 0, 0)},
      {"scale about mesh left", 1, {}, 1, -1, Vec(0), Vec(2, 1, 1), 0, Vec(0.5f, 0, 0), Vec(1.5f, 0, 0)},
      {"scale about part right", 1, {}, 2, 1, Vec(0), Vec(2, 1, 1), 0, Vec(0, 0, 0), Vec(-2.5f, 0, 0)},
      {"scale about part up", 1, {}, 4, 1, Vec(0), Vec(1, 3, 1), 0, Vec(0, 0, 0), Vec(0, -1, 0)},
      {"scale about forward", 1, {}, 6, 0, Vec(0), Vec(1, 1, 2), 0, Vec(0, 0, 0), Vec(0, 0, -0.5f)},
      {"anchor follows base", 1, {}, 3, 0, Vec(10, 0, 0), Vec(1, 2, 1), 0, Vec(0), Vec(10, 0.5f, 0)},
      {"scale about world", 1, {}, 7, 1, Vec(0), Vec(2), 0, Vec(1, 1, 1), Vec(2, 2, 2)},
      {"scale about camera target", 1, {}, 8, -1, Vec(0), Vec(2), 0, Vec(0), Vec(0, -3, 0)},
      {"rotate x", 2, {true}, 7, -1, Vec(0), Vec(0), 90, Vec(0, 1, 0), Vec(0, 1, 0) * Matrix3().setRotateX(PI / 2)},
      {"rotate y", 2, {false, true}, 7, -1, Vec(0), Vec(0), 90, Vec(1, 0, 0), Vec(1, 0, 0) * Matrix3().setRotateY(PI / 2)},
      {"rotate z about part", 2, {false, false, true}, 0, 1, Vec(0), Vec(0), 180, Vec(0), Vec(4, 0, 0)},
      {"rotate without axis", 2, {}, 7, -1, Vec(0), Vec(0), 45, Vec(1, 2, 3), Vec(1, 2, 3)},
      {"rotate about vec", 2, {}, 7, -1, Vec(0), Vec(0, 0, 2), 90, Vec(1, 0, 0),
       Vec(1, 0, 0) * Matrix3().setRotate(Vec(0, 0, 1), -PI / 2)},
      {"two locks use vec", 2, {true, true}, 7, -1, Vec(0), Vec(0, 0, 1), 90, Vec(1, 0, 0),
       Vec(1, 0, 0) * Matrix3().setRotate(Vec(0, 0, 1), -PI / 2)},
  };
  showPanel();
  TransPanel& p = P();
  for (const Row& r : rows) {
    ME.selPart(r.part, false);
    p.tabs.set(r.tab, true);
    p.x.set(r.lock[0], true), p.y.set(r.lock[1], true), p.z.set(r.lock[2], true);
    p.anchor.set(r.anchor, true);
    p.base.setPos(r.base);
    p.vec = r.vec;
    p.angle = r.angle;
    Cam.at.set(0, 3, 0); // the active camera's target
    p.computeMatrix();
    ExpectNear(Through(r.in), r.out, r.what);
  }
  EXPECT_FALSE(ME.meshChanged); // nothing applied
}

TEST_F(TransPanelTest, AxisButtonsCommitInTheRotateTabOnly) {
  model_editor_test::MakeMesh(1);
  showPanel();
  TransPanel& p = P();
  clickOn(p.x); // Move tab: the lock only
  EXPECT_TRUE(p.x());
  typeInto(p.moveX, "1");
  ExpectNear(Through(Vec(0)), Vec(1, 0, 0), "move with x locked");
  ME.op(2);
  frame();
  clickOn(p.x); // off
  clickOn(p.x); // on: a single axis
  EXPECT_TRUE(p.x());
  typeInto(p.rotateAngle, "90");
  const Vec once = Vec(0, 1, 0) * Matrix3().setRotateX(PI / 2) + Vec(1, 0, 0);
  ExpectNear(Through(Vec(0, 1, 0)), once, "rotated on x");
  // Y on: X goes off, the rotation so far is committed, the angle starts again.
  clickOn(p.y);
  EXPECT_FALSE(p.x());
  EXPECT_TRUE(p.y());
  EXPECT_EQ(Utf8(p.rotateAngle()), "0.000");
  ExpectNear(Through(Vec(0, 1, 0)), once, "committed");
  typeInto(p.rotateAngle, "90");
  // About the box centre as the first step moved it, (1, 0, 0).
  ExpectNear(Through(Vec(0, 1, 0)), (once - Vec(1, 0, 0)) * Matrix3().setRotateY(PI / 2) + Vec(1, 0, 0), "then on y");
  // Typing an angle with no lock and no drag leaves the matrix as it is.
  clickOn(p.y);
  EXPECT_FALSE(p.x() || p.y() || p.z());
  const Vec before = Through(Vec(0, 1, 0));
  typeInto(p.rotateAngle, "30");
  ExpectNear(Through(Vec(0, 1, 0)), before, "no axis");
}

// --- apply -----------------------------------------------------------------------------------------
TEST_F(TransPanelTest, ApplyBakesCurrentIntoTheSelectedPart) {
  model_editor_test::MakeMesh(2);
  ME.selPart(1, false);
  showPanel();
  typeInto(P().moveY, "2");
  const Vec p0 = ME.mesh.parts[0].base.vtx.pos(0), p1 = ME.mesh.parts[1].base.vtx.pos(0);
  clickOn(P().apply);
  EXPECT_TRUE(P().hidden());
  ExpectNear(ME.mesh.parts[1].base.vtx.pos(0), p1 + Vec(0, 2, 0), "selected part moved");
  ExpectNear(ME.mesh.parts[0].base.vtx.pos(0), p0, "other part kept");
  ExpectNear(Through(Vec(0)), Vec(0), "current reset");
  EXPECT_TRUE(ME.meshChanged);
  EXPECT_TRUE(MEUndo.valid);
}

TEST_F(TransPanelTest, IdentityApplyChangesNothing) {
  model_editor_test::MakeMesh(2);
  showPanel();
  const Vec p0 = ME.mesh.parts[0].base.vtx.pos(0);
  clickOn(P().apply);
  EXPECT_TRUE(P().hidden());
  EXPECT_EQ(ME.mesh.parts[0].base.vtx.pos(0), p0);
  EXPECT_FALSE(ME.meshChanged || ME.skelChanged || ME.physChanged || ME.animChanged);
}

TEST_F(TransPanelTest, EnterAppliesWithoutModifiersAndOtherWindows) {
  struct Row {
    const char* what;
    int         modifier; // held key, 0 none
    int         active;   // 0 none, 1 the panel, 2 another window
    bool        shown;
    bool        applied;
  };
  const Row rows[] = {{"plain, panel active", 0, 1, true, true},  {"plain, nothing active", 0, 0, true, true},
                      {"panel hidden", 0, 0, false, false},       {"other window active", 0, 2, true, false},
                      {"ctrl", KB_LCTRL, 1, true, false},         {"shift", KB_LSHIFT, 1, true, false},
                      {"alt", KB_LALT, 1, true, false}};
  model_editor_test::MakeMesh(1);
  for (const Row& r : rows) {
    showPanel();
    P().tabs.set(0, true);
    P().vec.set(0, 1, 0);
    P().computeMatrix();
    if (r.active == 1) P().activate();
    else if (r.active == 2) Edit::RenameWin.activate();
    else if (Gui.window()) Gui.window()->deactivate();
    if (!r.shown) P().Window::hide(); // keeping the step, so that an Enter would move the part
    const Vec before = ME.mesh.parts[0].base.vtx.pos(0);
    if (r.modifier) key(r.modifier, true);
    tap(KB_ENTER);
    frames(2);
    if (r.modifier) key(r.modifier, false);
    frame();
    EXPECT_EQ(ME.mesh.parts[0].base.vtx.pos(0) != before, r.applied) << r.what;
    EXPECT_EQ(P().hidden(), r.applied || !r.shown) << r.what;
    Edit::RenameWin.hide();
    P().hide();
  }
}

TEST_F(TransPanelTest, HideForgetsAndShowResets) {
  model_editor_test::MakeMesh(1);
  showPanel();
  ME.op(2);
  frame();
  clickOn(P().z);
  typeInto(P().rotateAngle, "45");
  ASSERT_NE(Through(Vec(1, 0, 0)).x, 1.0f);
  ME.setMeshTool(ModelEditor::MESH_TOOL_TRANSFORM); // toggled off
  EXPECT_TRUE(P().hidden());
  ExpectNear(Through(Vec(1, 0, 0)), Vec(1, 0, 0), "hidden: identity");
  ME.setMeshTool(ModelEditor::MESH_TOOL_TRANSFORM);
  EXPECT_FALSE(P().z());
  ExpectNear(P().base.pos, Vec(0), "reset all");
  EXPECT_EQ(P().angle, 0);
}

// --- drags -----------------------------------------------------------------------------------------
class TransPanelDrag : public TransPanelTest {
 protected:
  // A right-button drag of (dx, dy) mouse counts over the bottom-left view, with a key held.
  void drag(int dx, int dy, int held = 0) {
    mouseTo(Center(ME.view[2]));
    frame();
    if (held) key(held, true);
    button(1, true);
    frame();
    MVTest::PW::Harness::DiMouseMove(dx, dy);
    frame();
    button(1, false);
    frame();
    if (held) key(held, false);
    frame();
  }
  // The same drag plain and with Shift, from the operation's start each time.
  template <typename F> void plainAndSlow(int op, F value, Flt& plain, Flt& slow) {
    ME.op(op);
    frame();
    clickOn(P().resetAll);
    drag(30, 0);
    plain = value();
    clickOn(P().resetAll);
    drag(30, 0, KB_LSHIFT);
    slow = value();
  }
};

TEST_F(TransPanelDrag, DraggingWithTheRightButtonEditsTheStep) {
  model_editor_test::MakeMesh(1);
  showPanel();
  Flt plain, slow;
  plainAndSlow(0, [] { return P().vec.length(); }, plain, slow);
  EXPECT_GT(plain, 0);
  EXPECT_NEAR(slow, plain * 0.25f, plain * 1e-3f);

  plainAndSlow(1, [] { return P().vec.x; }, plain, slow);
  ASSERT_GT(plain, 1);
  const Flt s = plain - 1; // ScaleFactor(s) grows by 1 + s
  EXPECT_NEAR(slow, ScaleFactor(s * 0.25f), 1e-4f);
  EXPECT_EQ(P().vec.x, P().vec.y); // no lock: every axis

  plainAndSlow(2, [] { return P().angle; }, plain, slow);
  EXPECT_NEAR(plain, s * 30, 1e-3f); // the same drag: 30 degrees per unit
  EXPECT_NEAR(slow, plain * 0.25f, 1e-3f);
  EXPECT_NEAR(P().vec.length(), 1, 1e-4f); // the camera's axis
  EXPECT_FALSE(ME.meshChanged);
}

TEST_F(TransPanelDrag, CtrlMovesAlongTheView) {
  model_editor_test::MakeMesh(1);
  showPanel();
  drag(30, 0);
  const Vec across = P().vec; // in the camera's plane
  clickOn(P().resetAll);
  drag(30, 0, KB_LCTRL);
  const Vec along = P().vec; // along its forward axis
  ASSERT_GT(across.length(), 0);
  ASSERT_GT(along.length(), 0);
  EXPECT_NEAR(Dot(!across, !along), 0, 1e-3f);
}

TEST_F(TransPanelDrag, TouchesOnAViewDragToo) {
  model_editor_test::MakeMesh(1);
  showPanel();
  touches(true); // the left button is a finger
  const Vec2 at = Center(ME.view[2]);
  mouseTo(at);
  frame();
  button(0, true);
  frame();
  mouseTo(at + Vec2(0.1f, 0));
  frame();
  button(0, false);
  frame();
  touches(false);
  EXPECT_GT(P().vec.length(), 0);
}

TEST_F(TransPanelDrag, LocksChooseTheComponents) {
  model_editor_test::MakeMesh(1);
  showPanel();
  ME.op(1);
  frame();
  clickOn(P().y);
  drag(30, 0);
  EXPECT_EQ(P().vec.x, 1);
  EXPECT_GT(P().vec.y, 1);
  EXPECT_EQ(P().vec.z, 1);
}

TEST_F(TransPanelDrag, DragWhileHiddenOpensThePanel) {
  model_editor_test::MakeMesh(1);
  ASSERT_TRUE(P().hidden());
  mouseTo(Center(ME.view[2]));
  frame();
  button(1, true);
  MVTest::PW::Harness::DiMouseMove(30, 0);
  frame();
  EXPECT_TRUE(P().visible());
  EXPECT_EQ(P().vec, Vec(0)); // the frame that opened it applies nothing
  MVTest::PW::Harness::DiMouseMove(30, 0);
  frame();
  EXPECT_NE(P().vec, Vec(0)); // the rest of the drag moves
  button(1, false);
  frame();
  // Not while vertexes are selected or another tool is on.
  P().hide();
  ME.vtxSel.New() = 0;
  drag(30, 0);
  EXPECT_TRUE(P().hidden());
  ME.vtxSel.clear();
  ME.setMeshTool(ModelEditor::MESH_TOOL_CLOTH);
  drag(30, 0);
  EXPECT_TRUE(P().hidden());
}
} // namespace
} // namespace mesh_tools_test
