// The GUI's services to the frame and the display: object kinds, the object
// under a position, the layout after a screen change and the registered hooks.
#include <gtest/gtest.h>

#include <string>

#include "application/frame_hooks.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "gui/gui.h"

using namespace MV;

namespace gui_test {
TEST(GuiSeam, KindsAndTheObjectUnderAPosition) {
  GuiObj desktop(GO_DESKTOP), window(GO_WINDOW), line(GO_TEXTLINE), hidden(GO_WINDOW);
  desktop.rect.set(-1, -1, 1, 1);
  window.rect.set(-0.5f, -0.5f, 0.5f, 0.5f);
  line.rect.set(-0.4f, 0, 0.4f, 0.1f);
  hidden.rect = desktop.rect;
  hidden.visible = false;
  desktop.add(window).add(hidden);
  window.add(line);
  EXPECT_EQ(line.parent, &window);
  EXPECT_TRUE(Is(&line, GO_TEXTLINE));
  EXPECT_FALSE(Is(&window, GO_TEXTLINE));
  EXPECT_FALSE(Is(nullptr, GO_NONE));
  Gui.desktops.New() = &desktop;
  struct Row { Vec2 pos; GuiObj* obj; } rows[] = {
      {Vec2(0, 0.05f), &line}, {Vec2(0, -0.3f), &window}, {Vec2(0.9f, 0.9f), &desktop}, {Vec2(2, 0), nullptr}};
  for (const Row& r : rows) EXPECT_EQ(Gui.objAtPos(r.pos), r.obj) << r.pos.x << "," << r.pos.y;
  Gui.kb(&line);
  EXPECT_TRUE(Is(Gui.kb(), GO_TEXTLINE));
  Gui.kb(nullptr);
  Gui.desktops.clear();
}

TEST(GuiSeam, KindNames) {
  struct Row { Int type; const char16_t* name; } rows[] = {
      {0, nullptr},       {1, u"Button"},      {4, u"Context Menu"}, {10, u"ProgressBar"}, {15, u"Text"},
      {17, u"TextLine"},  {19, u"Window"},     {20, nullptr},        {-1, nullptr}};
  for (const Row& r : rows) {
    CChar* got = GuiObjTypeName(GUI_OBJ_TYPE(r.type));
    if (!r.name) {
      EXPECT_EQ(got, nullptr) << r.type;
    } else {
      ASSERT_NE(got, nullptr) << r.type;
      EXPECT_EQ(std::u16string(got), std::u16string(r.name)) << r.type;
    }
  }
}

TEST(GuiSeam, ScreenChangesResizeDesktopsAndMoveAnchoredChildren) {
  GuiObj desktop(GO_DESKTOP), right(GO_WINDOW), bottom(GO_WINDOW), fixed(GO_WINDOW);
  right.anchorRight = true;
  bottom.anchorBottom = true;
  for (GuiObj* o : {&right, &bottom, &fixed}) {
    o->rect.set(0, 0, 0.1f, 0.1f);
    desktop.add(*o);
  }
  Gui.desktops.New() = &desktop;
  ASSERT_NE(GraphicsDisplayHooks.guiScreenChanged, nullptr); // registered by the GUI
  const Flt w = D.w(), h = D.h();
  GraphicsDisplayHooks.guiScreenChanged(w - 0.5f, h - 0.25f); // the screen grew by 0.5 and 0.25
  EXPECT_EQ(desktop.rect.max, Vec2(w, h));
  EXPECT_FLOAT_EQ(right.rect.min.x, 0.5f);
  EXPECT_FLOAT_EQ(bottom.rect.min.y, -0.25f); // the bottom edge moved down
  EXPECT_EQ(fixed.rect.min, Vec2(0, 0));
  Gui.desktops.clear();
  EXPECT_NE(AppHooks.guiDrawDrag, nullptr);
  EXPECT_NE(AppHooks.guiWindowFlash, nullptr);
  EXPECT_NE(GraphicsDisplayHooks.fontsInit, nullptr);
  ASSERT_NE(DisplayDraw::SkinShadow, nullptr);
  EXPECT_EQ(DisplayDraw::SkinShadow(), nullptr); // no skin shadow image
  Gui.drawDrag();                                 // nothing dragged: nothing drawn
}
} // namespace gui_test
