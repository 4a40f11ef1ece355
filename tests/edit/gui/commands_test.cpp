// The GUI editor's menu commands and its place in the editor: the menus
// follow the mode, Set Parent, Move Object Up, Reset Image Aspect Ratio,
// the "Object Position Size" window, scaling a window's children, and the
// text frames shown while an editing key is held.
#include <gtest/gtest.h>

#include "application/mouse.h"
#include "edit/shell/main_menu.h"
#include "graphics/color.h"
#include "gui/gui.h"
#include "gui_data.h"
#include "gui_editor_frame.h"

using namespace MV;

namespace commands_test {
class CommandsTest : public MVTest::GuiEditorFrame {};

TEST_F(CommandsTest, TheEditorShowsOnlyInItsMode) {
  // insertAt leaves the new object selected, which is why the property window of its kind is open
  // in the checks below.
  GuiObj* b = insertAt(GO_BUTTON, Vec2(FREE_X, FREE_Y));
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(elements().hidden());
  EXPECT_FALSE(Edit::GuiEditor::prop_wins[GO_BUTTON].hidden());
  EXPECT_TRUE(Edit::MainMenu.exists(u"GE Edit/Undo"));
  Edit::Mode(Edit::MODE_MODEL);
  EXPECT_TRUE(elements().hidden());
  EXPECT_TRUE(b->hidden());
  EXPECT_TRUE(Edit::GuiEditor::grid_win.hidden());
  EXPECT_TRUE(Edit::GuiEditor::prop_wins[GO_BUTTON].hidden());
  Edit::Mode(Edit::MODE_GUI);
  EXPECT_FALSE(b->hidden());
  EXPECT_FALSE(Edit::GuiEditor::prop_wins[GO_BUTTON].hidden()) << "the selection's window comes back";
}

TEST_F(CommandsTest, EditingKeysOutlineTheTexts) {
  key(29, true);
  // A frame must run after each key change before the colour is read, because the editor reacts to
  // held keys during the frame.
  frame();
  EXPECT_EQ(Gui.textRectColor, ORANGE);
  key(29, false);
  frame();
  EXPECT_EQ(Gui.textRectColor, TRANSPARENT);
}

TEST_F(CommandsTest, SetParentMovesTheSelectionIntoTheContainerUnderTheMouse) {
  GuiObj* w = insertAt(GO_WINDOW, Vec2(FREE_X, FREE_Y));
  ASSERT_NE(w, nullptr);
  w->size(Vec2(0.5f, 0.5f));
  // The window's left edge is near x -0.5 and this button starts near -0.9, so it lands on the
  // desktop. Being inserted last, it is also the selection that Set Parent will move.
  GuiObj* b = insertAt(GO_BUTTON, Vec2(FREE_X - 0.4f, FREE_Y - 0.6f));
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->parent(), Gui.desktop());
  // screenPos is the top left corner and y grows upwards, so a negative y offset leads down into
  // the window, which is 0.5 high.
  const Vec2 target = w->screenPos() + Vec2(0.1f, -0.2f);
  mouseTo(target);
  frame();
  ASSERT_TRUE(barRun("GE Edit/Set Parent"));
  EXPECT_EQ(b->parent(), w);
  EXPECT_NEAR(b->screenPos().x, Ms.pos().x, 1e-4f) << "its corner at the mouse";
  EXPECT_NEAR(b->screenPos().y, Ms.pos().y, 1e-4f);

  // Over a plain button: no parent change, no message, yet a change.
  GuiObj* other = insertAt(GO_BUTTON, Vec2(FREE_X - 0.4f, FREE_Y - 0.8f));
  ASSERT_NE(other, nullptr);
  // Inserting the other button selected it, so the first one is selected again. Clearing changed
  // makes the check below speak of this command alone.
  elements().select(b);
  elements().changed = false;
  mouseTo(other->screenPos() + Vec2(0.01f, -0.01f));
  frame();
  ASSERT_TRUE(barRun("GE Edit/Set Parent"));
  EXPECT_EQ(b->parent(), w);
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(elements().changed);

  // Nothing selected: the help.
  elements().deselect();
  ASSERT_TRUE(barRun("GE Edit/Set Parent"));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].first, "Message");
}

TEST_F(CommandsTest, MoveObjectUpSelectsWhatIsUnderTheMouse) {
  GuiObj* w = insertAt(GO_WINDOW, Vec2(FREE_X, FREE_Y));
  ASSERT_NE(w, nullptr);
  w->size(Vec2(0.5f, 0.5f));
  GuiObj* a = insertAt(GO_BUTTON, w->screenPos() + Vec2(0.02f, -0.1f));
  GuiObj* b = insertAt(GO_CHECKBOX, w->screenPos() + Vec2(0.3f, -0.1f));
  // The checkbox was added last and holds the last child index; the button starts at index 0 and
  // has to trade places with it.
  ASSERT_EQ(w->child(1), b);
  // With nothing selected, the command can find its object only through the mouse position.
  elements().deselect();
  mouseTo(a->screenPos() + Vec2(0.01f, -0.01f));
  frame();
  ASSERT_TRUE(barRun("GE Edit/Move Object Up"));
  EXPECT_EQ(elements().sel, a);
  EXPECT_EQ(w->child(1), a);
}

TEST_F(CommandsTest, ResetImageAspectRatioKeepsTheWidth) {
  ASSERT_TRUE(MVEditData::WriteGfx(data.path() + "/Pics/tall.gfx", 4, 8));
  GuiObj* g = insertAt(GO_IMAGE, Vec2(FREE_X, FREE_Y));
  ASSERT_NE(g, nullptr);
  g->asImage().image.get(dataName("Pics/tall.gfx")());
  g->size(Vec2(0.1f, 0.1f));
  ASSERT_TRUE(barRun("GE Edit/Reset Image Aspect Ratio"));
  EXPECT_NEAR(g->size().x, 0.1f, 1e-6f);
  // The picture is 4 wide and 8 high, so a kept width of 0.1 needs a height of 0.1 * 8 / 4 = 0.2.
  EXPECT_NEAR(g->size().y, 0.2f, 1e-6f);
}

TEST_F(CommandsTest, ThePositionWindowEditsTheSelection) {
  GuiObj* b = insertAt(GO_BUTTON, Vec2(FREE_X, FREE_Y));
  ASSERT_NE(b, nullptr);
  // The insertion may have left a snapshot; clearing it ensures that a valid one afterwards comes
  // from opening the window.
  elements().undo.clear();
  ASSERT_TRUE(barRun("GE Edit/Object Position Size"));
  Edit::ObjectPosSize& w = Edit::GuiEditor::obj_pos_size;
  EXPECT_FALSE(w.hidden());
  EXPECT_TRUE(elements().undo.valid) << "showing it takes a snapshot";
  w.activate(); // typed into: its values go to the selection
  frame();
  Property& width = Row(w.props, "Width");
  width.textline.set(u"0.01");
  frame();
  EXPECT_NEAR(b->size().x, 0.02f, 1e-6f) << "held at 0.02";
  Row(w.props, "Pos X").textline.set(u"-0.25");
  frame();
  EXPECT_NEAR(b->pos().x, -0.25f, 1e-6f);
  EXPECT_TRUE(elements().changed);
  // The same menu entry works as a switch: run a second time, it hides the window.
  ASSERT_TRUE(barRun("GE Edit/Object Position Size"));
  EXPECT_TRUE(w.hidden());
}

TEST_F(CommandsTest, CtrlAltResizingAWindowScalesItsChildren) {
  GuiObj* w = insertAt(GO_WINDOW, Vec2(FREE_X, FREE_Y));
  ASSERT_NE(w, nullptr);
  w->size(Vec2(0.4f, 0.4f));
  GuiObj* b = insertAt(GO_BUTTON, w->screenPos() + Vec2(0.1f, -0.1f));
  ASSERT_EQ(b->parent(), w);
  b->setRect(Rect(0.1f, -0.2f, 0.2f, -0.1f));
  // The insertion moved the selection to the button, and the drag has to act on the window.
  elements().select(w);
  // The factor is taken from the client area, where the children live, not from the outer size,
  // since the two need not grow in the same proportion.
  const Vec2 client = w->clientSize();
  ASSERT_TRUE(barRun("GE Edit/Grid 0.010")); // no grid: the size follows the mouse exactly
  const Vec2 corner = w->screenPos() + Vec2(0.3f, -0.05f);
  // Both keys go down before the mouse button and come up after it, so the whole drag runs with
  // them held. The frames in between let the editor see each step.
  key(29, true);
  key(56, true);
  mouseTo(corner);
  frame();
  button(1, true);
  frame();
  mouseTo(corner + Vec2(0.1f, 0));
  frame();
  button(1, false);
  frame();
  key(56, false);
  key(29, false);
  frame();
  const Vec2 now = w->clientSize();
  // Without this check a window that did not grow would give a factor of 1, and the unscaled
  // button would pass.
  ASSERT_GT(now.x, client.x + 0.05f);
  const Flt sx = now.x / client.x;
  // Both edges scale from the parent's left side. If the client width went from 0.4 to 0.5, the
  // factor would be 1.25 and the edges 0.1 and 0.2 would move to 0.125 and 0.25.
  EXPECT_NEAR(b->rect.min.x, 0.1f * sx, 2e-3f);
  EXPECT_NEAR(b->rect.max.x, 0.2f * sx, 2e-3f);
}
} // namespace commands_test
