// The GUI editor's gestures through injected input: inserting with "LeftWin"
// and sizing while it is held, the grid and its menu ticks, Ctrl-clicks that
// select without pressing, dragging held to the smallest size, arrow keys,
// and the one-step undo that toggles.
#include <gtest/gtest.h>

#include "application/mouse.h"
#include "application/keyboard.h"
#include "edit/shell/main_menu.h"
#include "gui/gui.h"
#include "gui_editor_frame.h"
#include "math/scalar.h"

using namespace MV;

namespace workspace_test {
class WorkspaceTest : public MVTest::GuiEditorFrame {};

Vec2 Snap(const Vec2& v, Flt g) { return Vec2(AlignRound(v.x, g), AlignRound(v.y, g)); }

TEST_F(WorkspaceTest, LeftWinInsertsAtTheSnappedMouseAndHoldingItGrows) {
  ASSERT_FALSE(elements().changed);
  elements().type_tabs.set(0, true); // Button
  mouseTo(Vec2(FREE_X, FREE_Y));
  frame();
  key(219, true);
  frame();
  ASSERT_EQ(objs().buttons.elms(), 1);
  GuiObj* b = elements().sel;
  ASSERT_EQ(b, static_cast<GuiObj*>(&objs().buttons[0]));
  EXPECT_TRUE(elements().changed);
  EXPECT_EQ(b->parent(), Gui.desktop());
  const Vec2 at = Snap(Ms.pos(), 0.01f);
  EXPECT_NEAR(b->screenPos().x, at.x, 1e-4f);
  EXPECT_NEAR(b->screenPos().y, at.y, 1e-4f);
  const Vec2 start = b->size();

  mouseTo(Vec2(FREE_X + 0.1f, FREE_Y - 0.05f));
  frame();
  const Vec2 grown = b->size();
  EXPECT_NEAR(grown.x, start.x + 0.1f, 0.011f);
  EXPECT_NEAR(grown.y, start.y + 0.05f, 0.011f);
  EXPECT_NEAR(grown.x, AlignRound(grown.x, 0.01f), 1e-4f) << "snapped";
  key(219, false);
  frame();
  EXPECT_EQ(objs().buttons.elms(), 1);

  // "Find" inserts as well, here a window of the chosen tab.
  EXPECT_NE(insertAt(GO_WINDOW, Vec2(FREE_X, FREE_Y - 0.4f)), nullptr);
  EXPECT_EQ(objs().windows.elms(), 1);
}

TEST_F(WorkspaceTest, ChoosingTheActiveGridStepTurnsItOff) {
  auto ticks = [] {
    std::string t;
    for (const char* p : {"GE Edit/Grid 0.002", "GE Edit/Grid 0.005", "GE Edit/Grid 0.010", "GE Edit/Grid 0.020"})
      t += Edit::MainMenu(Str(p)) ? '1' : '0';
    return t;
  };
  EXPECT_EQ(elements().grid, 0.01f);
  EXPECT_EQ(ticks(), "0010");
  ASSERT_TRUE(barRun("GE Edit/Grid 0.010"));
  EXPECT_EQ(elements().grid, 0);
  EXPECT_EQ(ticks(), "0000");
  ASSERT_TRUE(barRun("GE Edit/Grid 0.020"));
  EXPECT_EQ(elements().grid, 0.02f);
  EXPECT_EQ(ticks(), "0001");

  // Inserting at (0.013, -0.031) puts the corner at (0.02, -0.04).
  GuiObj* o = insertAt(GO_BUTTON, Vec2(0.013f, -0.031f));
  ASSERT_NE(o, nullptr);
  EXPECT_NEAR(o->screenPos().x, 0.02f, 1e-4f);
  EXPECT_NEAR(o->screenPos().y, -0.04f, 1e-4f);
}

TEST_F(WorkspaceTest, CtrlClickSelectsWithoutPressingAndDragsNeverBelowTheSmallestSize) {
  GuiObj* o = insertAt(GO_BUTTON, Vec2(FREE_X, FREE_Y));
  ASSERT_NE(o, nullptr);
  static int pushes;
  pushes = 0;
  o->asButton().func([](Ptr) { pushes++; });
  const Vec2 centre = o->screenPos() + Vec2(o->size().x / 2, -o->size().y / 2);
  hoverClick(Vec2(FREE_X - 0.3f, FREE_Y - 0.5f)); // the desktop deselects
  EXPECT_EQ(elements().sel, nullptr);
  hoverClick(centre);
  EXPECT_EQ(pushes, 1) << "a plain click presses";
  elements().undo.clear();

  key(29, true); // Ctrl
  hoverClick(centre);
  EXPECT_EQ(elements().sel, o);
  EXPECT_EQ(pushes, 1) << "Ctrl-click only selects";
  EXPECT_TRUE(elements().undo.valid);

  // Ctrl with button 0 moves by the mouse, snapped.
  const Vec2 before = o->pos();
  mouseTo(centre);
  button(0, true);
  frame();
  mouseTo(centre + Vec2(0.1f, 0));
  frame();
  button(0, false);
  frame();
  EXPECT_NEAR(o->pos().x, before.x + 0.1f, 0.011f);
  EXPECT_NEAR(o->pos().y, before.y, 1e-4f);

  // Ctrl with button 1 dragged far left and up: held at 0.02.
  const Vec2 c2 = o->screenPos() + Vec2(o->size().x / 2, -o->size().y / 2);
  mouseTo(c2);
  button(1, true);
  frame();
  mouseTo(c2 + Vec2(-0.6f, 0.5f));
  frame();
  button(1, false);
  frame();
  EXPECT_NEAR(o->size().x, 0.02f, 1e-4f);
  EXPECT_NEAR(o->size().y, 0.02f, 1e-4f);
  key(29, false);
  frame();
  EXPECT_EQ(pushes, 1);
}

TEST_F(WorkspaceTest, ArrowKeysMoveAndResizeByTheGridStep) {
  GuiObj* o = insertAt(GO_BUTTON, Vec2(FREE_X, FREE_Y));
  ASSERT_NE(o, nullptr);
  o->size(Vec2(0.2f, 0.1f));
  const Vec2 p = o->pos();
  key(29, true);
  frame();
  vkey(39); // Right
  frame();
  EXPECT_NEAR(o->pos().x, p.x + 0.01f, 1e-5f);
  key(42, true); // Shift: Down makes it taller
  frame();
  vkey(40);
  frame();
  key(42, false);
  EXPECT_NEAR(o->size().y, 0.11f, 1e-5f);
  EXPECT_NEAR(o->pos().y, p.y, 1e-5f) << "the top-left corner stays";
  key(56, true); // Alt: Left makes it narrower and lower in the same ratio
  frame();
  vkey(37);
  frame();
  key(56, false);
  EXPECT_NEAR(o->size().x, 0.19f, 1e-5f);
  EXPECT_NEAR(o->size().y, 0.11f * 0.19f / 0.2f, 1e-5f);
  // With a property row holding the keyboard, the keys are the row's.
  row(GO_BUTTON, "Text").textline.kbSet();
  const Vec2 q = o->pos();
  vkey(37);
  frame();
  EXPECT_EQ(o->pos().x, q.x);
  key(29, false);
  frame();
}

TEST_F(WorkspaceTest, TwoUndosRestoreTheStateAndTheChangedFlag) {
  ASSERT_TRUE(barRun("GE File/New"));
  EXPECT_FALSE(elements().changed);
  ASSERT_NE(insertAt(GO_CHECKBOX, Vec2(FREE_X, FREE_Y)), nullptr);
  EXPECT_TRUE(elements().changed);
  ASSERT_TRUE(barRun("GE Edit/Undo"));
  EXPECT_EQ(objs().elms(), 0);
  EXPECT_FALSE(elements().changed);
  ASSERT_TRUE(barRun("GE Edit/Undo"));
  EXPECT_EQ(objs().checkBoxes.elms(), 1);
  EXPECT_TRUE(elements().changed);
  EXPECT_EQ(objs().checkBoxes[0].parent(), Gui.desktop());
}

TEST_F(WorkspaceTest, DeleteAndCopy) {
  GuiObj* w = insertAt(GO_WINDOW, Vec2(FREE_X, FREE_Y));
  ASSERT_NE(w, nullptr);
  w->size(Vec2(0.4f, 0.4f));
  GuiObj* b = insertAt(GO_BUTTON, w->screenPos() + Vec2(0.05f, -0.1f));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->parent(), w) << "inserted into the window under the mouse";
  elements().select(w);
  mouseTo(Vec2(FREE_X - 0.3f, FREE_Y - 0.6f));
  frame();
  ASSERT_TRUE(barRun("GE Edit/Copy Selected"));
  EXPECT_EQ(objs().windows.elms(), 2);
  EXPECT_EQ(objs().buttons.elms(), 2) << "the window's button came along";
  ASSERT_TRUE(barRun("GE Edit/Delete Object"));
  EXPECT_EQ(objs().windows.elms(), 1);
  EXPECT_EQ(objs().buttons.elms(), 1);
  EXPECT_EQ(elements().sel, nullptr);
}
} // namespace workspace_test
