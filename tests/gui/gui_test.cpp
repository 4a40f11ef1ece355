// The GUI's services to the frame and the display: object kinds, the object
// under a position, the layout after a screen change and the registered hooks.
#include <gtest/gtest.h>

#include <string>

#include "application/config.h"
#include "application/frame_hooks.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "gui/gui.h"

using namespace MV;

namespace gui_test {
// A container of a chosen kind with a child list of its own.
struct Box : GuiObj {
  GuiObjChildren list;
  explicit Box(GUI_OBJ_TYPE t) : GuiObj(t) {}
  ~Box() override { list.del(); }
  GuiObjChildren* children() override { return &list; }
  GuiObj*         test(const GuiPC& gpc, const Vec2& pos) override {
    if (!GuiObj::test(gpc, pos)) return nullptr;
    GuiPC inner(gpc, hidden(), disabled());
    inner.offset += pos_offset();
    if (GuiObj* o = list.test(inner, pos)) return o;
    return this;
  }
  Vec2 pos_offset() const { return Vec2(rect.min.x, rect.max.y); }
};

TEST(GuiSeam, KindsAndTheObjectUnderAPosition) {
  EXPECT_EQ(Gui.objAtPos(Vec2(0, 0)), nullptr); // no desktop
  {
    Desktop desktop;
    desktop.rect.set(-1, -1, 1, 1);
    Box    window(GO_WINDOW), hidden(GO_WINDOW);
    GuiObj line(GO_TEXTLINE);
    window.rect.set(-0.5f, -0.5f, 0.5f, 0.5f);
    line.rect.set(0.1f, -0.45f, 0.9f, -0.35f); // inside the window's client origin (-0.5, 0.5)
    hidden.rect = desktop.rect;
    desktop += window;
    desktop += hidden;
    hidden.hide();
    window += line;
    desktop.activate();
    EXPECT_EQ(line.parent(), &window);
    EXPECT_TRUE(Is(&line, GO_TEXTLINE));
    EXPECT_FALSE(Is(&window, GO_TEXTLINE));
    EXPECT_FALSE(Is(nullptr, GO_NONE));
    struct Row { Vec2 pos; GuiObj* obj; } rows[] = {
        {Vec2(0, 0.1f), &line}, {Vec2(0, -0.3f), &window}, {Vec2(0.9f, 0.9f), &desktop}, {Vec2(2, 0), nullptr}};
    for (const Row& r : rows) EXPECT_EQ(Gui.objAtPos(r.pos), r.obj) << r.pos.x << "," << r.pos.y;
    ASSERT_NE(AppHooks.guiObjAtPos, nullptr);
    EXPECT_EQ(AppHooks.guiObjAtPos(Vec2(0, 0.1f)), &line);
    line.kbSet();
    EXPECT_TRUE(Is(Gui.kb(), GO_TEXTLINE));
    ASSERT_NE(AppHooks.guiKbIsTextLine, nullptr);
    EXPECT_TRUE(AppHooks.guiKbIsTextLine());
  }
  // The desktop left: every record that pointed into it went with it.
  EXPECT_EQ(Gui.desktop(), nullptr);
  EXPECT_EQ(Gui.kb(), nullptr);
  EXPECT_EQ(Gui.objAtPos(Vec2(0, 0)), nullptr);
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

TEST(GuiSeam, ScreenChangesResizeDesktopsAndMoveWindowsAtTheEdges) {
  Desktop& desktop = Gui.newDesktop();
  const Flt w = D.w(), h = D.h(), ow = w - 0.5f, oh = h - 0.25f; // the screen grew by 0.5 and 0.25
  Box right(GO_WINDOW), bottom(GO_WINDOW), fixed(GO_WINDOW);
  right.rect.set(ow - 0.2f, 0, ow, 0.1f);
  bottom.rect.set(0, -oh, 0.1f, -oh + 0.1f);
  fixed.rect.set(0, 0, 0.1f, 0.1f);
  for (GuiObj* o : {&right, &bottom, &fixed}) desktop += *o;
  ASSERT_NE(GraphicsDisplayHooks.guiScreenChanged, nullptr); // registered by the GUI
  GraphicsDisplayHooks.guiScreenChanged(ow, oh);
  EXPECT_EQ(desktop.rect.max, Vec2(w, h));
  EXPECT_FLOAT_EQ(right.rect.max.x, w);      // kept on the right edge
  EXPECT_FLOAT_EQ(bottom.rect.min.y, -h);    // kept on the bottom edge
  EXPECT_EQ(fixed.rect.min, Vec2(0, 0));
  desktop.del();
  Gui.desktops.del();
  EXPECT_NE(AppHooks.guiDrawDrag, nullptr);
  EXPECT_NE(AppHooks.guiWindowFlash, nullptr);
  EXPECT_NE(GraphicsDisplayHooks.fontsInit, nullptr);
  ASSERT_NE(DisplayDraw::SkinShadow, nullptr);
  EXPECT_EQ(DisplayDraw::SkinShadow(), nullptr); // no skin shadow image
  Gui.drawDrag();                                 // nothing dragged: nothing drawn
  ASSERT_NE(ConfigGui.skinSet, nullptr);
  ConfigGui.skinSet(7);
  EXPECT_EQ(ConfigGui.skin(), 7);
  EXPECT_EQ(Gui.skin, 7);
  Gui.skin = 0;
}
} // namespace gui_test
