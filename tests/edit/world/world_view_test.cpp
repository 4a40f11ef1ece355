// The world views: which objects are boxed, the world axes' constant
// screen size, and the heads-up lines.
#include <gtest/gtest.h>

#include "edit/shell/main_menu.h"
#include "world_editor_fixture.h"

using namespace MV;

namespace world_view_test {
using world_editor_test::WorldEditorTest;

TEST(WorldViewBoxes, SelectedObjectsNeedBoxInTheObjectModeOthersBoxOfNotSelected) {
  struct Case {
    Bool sel, box, not_sel;
    Int  mode;
    Bool shown;
  } cases[] = {
      {false, false, false, 1, false}, {false, true, false, 1, false}, // unselected: only "Box of not selected"
      {false, false, true, 0, true},   {false, true, true, 1, true},
      {true, true, false, 1, true},    {true, true, false, 0, false},  // selected: "Box" in mode 1
      {true, true, true, 0, true},                                     // or anywhere with both
      {true, false, true, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Edit::WorldEditor::BoxShown(c.sel, c.box, c.not_sel, c.mode), c.shown)
        << c.sel << c.box << c.not_sel << c.mode;
}

TEST(WorldViewAxes, TheWorldAxesKeepTheirScreenSizeAsTheCameraZooms) {
  // Perspective: the length over the distance is constant; orthographic:
  // the length over the view's half size.
  for (Flt d : {1.0f, 10.0f, 250.0f}) {
    EXPECT_FLOAT_EQ(Edit::WorldEditor::AxesLength(true, d, 123) / d, 0.05f);
    EXPECT_FLOAT_EQ(Edit::WorldEditor::AxesLength(false, 999, d) / d, 0.065f);
  }
}

class HudTest : public WorldEditorTest {
 protected:
  void SetUp() override {
    WorldEditorTest::SetUp();
    Node<CMenuElm>& view = menus.New();
    view.create(u"WE View");
    (view += Str(u"Cursor Position Information")).create(u"Cursor Position Information").flag(CMENU_TOGGLE).setOn(true);
    Edit::MainMenu.create(menus);
  }
  void TearDown() override {
    Edit::MainMenu.del();
    Edit::World.cursorValid = false;
    WorldEditorTest::TearDown();
  }
  Node<CMenuElm> menus;
};

TEST_F(HudTest, TheCursorLineIsEmptyAfterItsLabelWhileTheCursorIsInvalid) {
  Edit::WorldEditor& w = Edit::World;
  w.cursorValid = false;
  Memc<Str> lines = w.hudLines();
  ASSERT_GE(lines.elms(), 1);
  EXPECT_TRUE(lines[0] == u"Cursor: ");
  w.cursorValid = true;
  w.cursorPos = Vec(1, 2, 3);
  w.cursorArea = VecI2(0, -1);
  lines = w.hudLines();
  ASSERT_GE(lines.elms(), 1);
  EXPECT_TRUE(lines[0] == Str(u"Cursor: ") + Vec(1, 2, 3) + u" (" + VecI2(0, -1) + u")");
  w.v4.lockOn = false;
  w.v4.fppOn = true;
  lines = w.hudLines();
  w.v4.lockOn = true;
  w.v4.fppOn = false;
  ASSERT_EQ(lines.elms(), 3);
  EXPECT_TRUE(lines[1] == u"Fpp Mode");
  EXPECT_TRUE(lines[2] == u"Cameras Unlocked");
}
} // namespace world_view_test
