// Menu bars: Alt pressed and released alone opening the first shown menu
// with its first entry lit (and every other input in between cancelling
// it), the mouse lighting or opening elements, the layout (hidden elements
// take no room), paths and commands, stepping between elements, the bar's
// place on a desktop or in a window, and the stored form.
#include <gtest/gtest.h>

#include <vector>

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "graphics/display.h"
#include "gui/combo_box.h"
#include "gui/menu_bar.h"
#include "application/touch.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/window.h"
#include "testing/gui_block.h"
#include "testing/gui_frame.h"

using namespace MV;

namespace menu_bar_test {
typedef std::vector<Byte> Bytes;

// File (New, Open), Edit (Copy, Paste, Wrap toggle), View (Zoom).
void BuildTree(Node<CMenuElm>& root) {
  Node<CMenuElm>& file = root.New();
  file.create(u"File");
  file += u"New";
  file += u"Open";
  Node<CMenuElm>& edit = root.New();
  edit.create(u"Edit");
  edit += u"Copy";
  edit += u"Paste";
  (edit += u"Wrap").flag(CMENU_TOGGLE);
  Node<CMenuElm>& view = root.New();
  view.create(u"View").display(u"Look");
  view += u"Zoom";
}

class MenuBarFrame : public MVTest::GuiFrame {
 protected:
  Node<CMenuElm> tree;
  Menu           bar;

  void SetUp() override {
    GuiFrame::SetUp();
    BuildTree(tree);
    bar.create(tree);
    Gui += bar;
    mouseTo(Vec2(0, -0.9f));
    frame();
  }
  void TearDown() override {
    bar.del();
    GuiFrame::TearDown();
  }
  // The middle of element i in the bar on screen.
  Vec2 at(Int i) const {
    const Vec2 p = bar.screenPos();
    return Vec2(p.x + bar.elm(i).x + bar.elm(i).width / 2, p.y - bar.size().y / 2);
  }
  Bool shown(Int i) const { return bar.elm(i).menu.visible(); }

 public:
  void moveMouse(const Vec2& p) const { mouseTo(p); }
};

// --- Alt access ------------------------------------------------------------------------------------
TEST_F(MenuBarFrame, AltAloneOpensTheFirstShownMenuWithItsFirstEntryLit) {
  bar.setCommand(u"File", false); // hidden: Edit is the first shown
  key(KB_LALT, true);
  frame();
  EXPECT_TRUE(bar.altArmed);
  key(KB_LALT, false);
  frame();
  EXPECT_FALSE(bar.altArmed);
  EXPECT_TRUE(shown(1));
  EXPECT_FALSE(shown(0));
  EXPECT_EQ(Gui.cmenu(), &bar.elm(1).menu);
  EXPECT_EQ(bar.open, 1);
  EXPECT_EQ(bar.elm(1).menu.list.cur, 0);
  frame();
  EXPECT_EQ(bar.lit, 1);
  // Alt again closes it.
  key(KB_LALT, true);
  frame();
  key(KB_LALT, false);
  frame();
  EXPECT_FALSE(shown(1));
  EXPECT_EQ(bar.open, -1);
}

// Anything else between the press and the release of Alt cancels it.
TEST_F(MenuBarFrame, OtherInputCancelsAlt) {
  struct Row {
    const char* what;
    void (*between)(MenuBarFrame& t);
  } rows[] = {
      {"letter", [](MenuBarFrame&) { tap(KB_A); }},
      {"mouse move", [](MenuBarFrame& t) { t.moveMouse(Vec2(0.3f, -0.5f)); }},
      {"input method key", [](MenuBarFrame&) { key(0xE5, true); }},
      {"mouse button", [](MenuBarFrame&) { button(1, true); }},
      {"Shift", [](MenuBarFrame&) { key(KB_LSHIFT, true); }},
  };
  for (const Row& r : rows) {
    mouseTo(Vec2(0, -0.9f));
    frame();
    key(KB_LALT, true);
    frame();
    ASSERT_TRUE(bar.altArmed) << r.what;
    r.between(*this);
    frame();
    EXPECT_FALSE(bar.altArmed) << r.what;
    key(KB_LALT, false);
    frame();
    EXPECT_EQ(Gui.cmenu(), nullptr) << r.what;
    EXPECT_EQ(bar.open, -1) << r.what;
    key(0xE5, false), key(KB_LSHIFT, false), button(1, false);
    frame();
  }
}

TEST_F(MenuBarFrame, RightAndLeftInAnOpenMenuMoveAlongTheBar) {
  key(KB_LALT, true);
  frame();
  key(KB_LALT, false);
  frame();
  ASSERT_TRUE(shown(0));
  tap(KB_RIGHT); // on New, which has no submenu
  frame();
  frame();
  EXPECT_TRUE(shown(1));
  EXPECT_FALSE(shown(0));
  EXPECT_EQ(bar.elm(1).menu.list.cur, 0);
  tap(KB_LEFT);
  frame();
  frame();
  EXPECT_TRUE(shown(0));
  tap(KB_LEFT); // wraps to the last
  frame();
  frame();
  EXPECT_TRUE(shown(2));
}

// With the bar's flag, a shortcut of a combo box beside the bar's window
// chooses in that combo box.
TEST_F(MenuBarFrame, TheFlagLetsShortcutsReachAComboBox) {
  for (Byte flag : {Byte(0), Byte(1)}) {
    MV::Window win;
    win.create(Rect(-0.5f, -0.5f, 0.5f, 0.5f), u"w");
    Gui += win;
    Menu inner;
    inner.create(tree);
    inner.flags = flag;
    win += inner;
    Node<CMenuElm> choices;
    choices += u"First";
    (choices += u"Second").kbsc(KbSc(KB_K, KBSC_CTRL));
    ComboBox combo;
    combo.create(Rect(0.6f, 0, 0.9f, 0.06f), choices);
    Gui += combo;
    win.activate();
    ASSERT_EQ(Gui.menuWindow, &win);
    frame();
    key(KB_LCTRL, true);
    tap(KB_K);
    frame();
    key(KB_LCTRL, false);
    frame();
    EXPECT_EQ(combo(), flag ? 1 : -1) << int(flag);
    if (flag) { EXPECT_STREQ(Str8(combo.text())(), "Second"); }
    else EXPECT_FALSE(combo.text().is());
    combo.del();
    inner.del();
    win.del();
  }
}

// --- the mouse ---------------------------------------------------------------------------------------
TEST_F(MenuBarFrame, HoverLightsAndWithAMenuOpenMovingAcrossOpens) {
  mouseTo(at(2));
  frame();
  EXPECT_EQ(bar.lit, 2);
  EXPECT_FALSE(shown(2)); // hovering only lights
  mouseTo(at(0));
  frame();
  button(0, true);
  frame();
  button(0, false);
  frame();
  EXPECT_TRUE(shown(0));
  EXPECT_EQ(bar.elm(0).menu.list.cur, -1); // opened by the mouse: no entry lit
  // At the screen's left edge the menu is pulled back inside.
  EXPECT_NEAR(bar.elm(0).menu.rect.min.x, -D.w(), 1e-5f);
  mouseTo(at(1));
  frame();
  EXPECT_TRUE(shown(1));
  EXPECT_FALSE(shown(0));
  EXPECT_EQ(bar.open, 1);
  // The menu sits under the element's left edge, just below the bar.
  EXPECT_NEAR(bar.elm(1).menu.clientRect.min.x, bar.screenPos().x + bar.elm(1).x, 1e-5f);
  EXPECT_NEAR(bar.elm(1).menu.rect.max.y, bar.screenPos().y - bar.size().y, 1e-5f);
  // A disabled element is passed over.
  bar.setCommand(u"View", true, false);
  mouseTo(at(2));
  frame();
  EXPECT_FALSE(shown(2));
  EXPECT_TRUE(shown(1));
}

// The extent of the vertices drawn in colour c in each batch of the last frame.
std::vector<Rect> Fills(const Color& c) {
  std::vector<Rect> r;
  for (Int i = 0; i < VI.batches().elms(); i++) {
    const DrawBatch& b = VI.batches()[i];
    if (b.type != VI_2D_COL) continue;
    Bool any = false;
    Rect e;
    for (Int v = 0; v < b.vtxs(); v++) {
      const Vtx2DCol& x = b.vtxAs<Vtx2DCol>(v);
      if (x.color != c) continue;
      e = any ? Rect(Min(e.min, x.pos), Max(e.max, x.pos)) : Rect(x.pos, x.pos);
      any = true;
    }
    if (any) r.push_back(e);
  }
  return r;
}

TEST_F(MenuBarFrame, TheLitElementIsFilledOverItsExtent) {
  frame();
  EXPECT_TRUE(Fills(bar.litColor).empty());
  mouseTo(at(1));
  frame();
  const std::vector<Rect> f = Fills(bar.litColor);
  ASSERT_EQ(f.size(), 1u);
  const Flt left = bar.screenPos().x + bar.elm(1).x;
  EXPECT_NEAR(f[0].min.x, left, 1e-5f);
  EXPECT_NEAR(f[0].max.x, left + bar.elm(1).width, 1e-5f);
  EXPECT_NEAR(f[0].max.y, bar.rect.max.y, 1e-5f);
  EXPECT_NEAR(f[0].min.y, bar.rect.min.y, 1e-5f);
}

// A touch pushed on an element opens its menu with no entry lit; pushed
// again on the element whose menu is open, it closes it.
TEST_F(MenuBarFrame, ATouchOpensAndATouchOnTheOpenElementCloses) {
  const GuiPC gpc(Gui.desktop()->asDesktop());
  Touch& t = Touches.New();
  t._state = 1 | 2;
  t._pos = at(1);
  t._guiObj = &bar;
  bar.update(gpc);
  EXPECT_TRUE(shown(1));
  EXPECT_EQ(bar.elm(1).menu.list.cur, -1);
  EXPECT_EQ(bar.open, 1);
  bar.update(gpc);
  EXPECT_FALSE(shown(1));
  EXPECT_EQ(bar.open, -1);
  Touches.clear();
}

// --- layout and place --------------------------------------------------------------------------------
TEST_F(MenuBarFrame, EachEntryIsItsTextPlusEightTenthsOfTheHeight) {
  TextDS    ds = Gui.textStyles[1];
  const Flt pad = 0.8f * ds.scale.y;
  EXPECT_NEAR(bar.elm(0).width, ds.textWidth(u"File") + pad, 1e-6f);
  EXPECT_NEAR(bar.elm(2).width, ds.textWidth(u"Look") + pad, 1e-6f); // the shown text
  EXPECT_NEAR(bar.elm(1).x, bar.elm(0).width, 1e-6f);
  bar.setCommand(u"Edit", false);
  EXPECT_TRUE(bar.elm(1).hidden);
  EXPECT_NEAR(bar.elm(1).x, bar.elm(0).width, 1e-6f); // it keeps an x
  EXPECT_NEAR(bar.elm(2).x, bar.elm(1).x, 1e-6f);     // but takes no room
  EXPECT_TRUE(bar.elm(1).menu.disabled()); // setCommand(name, on) sets both
}

TEST_F(MenuBarFrame, SpansTheScreenTopOrTheWindowTop) {
  const Flt h = Gui.textStyles[1].scale.y;
  EXPECT_EQ(bar.rect, Rect(-D.w(), D.h() - h, D.w(), D.h()));
  MV::Window w;
  w.create(Rect(-0.5f, -0.5f, 0.3f, 0.4f), u"w");
  Gui += w;
  w += bar;
  EXPECT_NEAR(bar.rect.max.x, w.clientSize().x, 1e-6f);
  EXPECT_EQ(bar.rect.min, Vec2(0, -h));
  w -= bar;
  w.del();
}

// --- paths and commands ------------------------------------------------------------------------------
TEST_F(MenuBarFrame, PathsReachTheElementsMenus) {
  EXPECT_TRUE(bar.exists(u"edit/copy"));
  EXPECT_TRUE(bar.exists(u"Edit"));
  EXPECT_FALSE(bar.exists(u"Edit\\Cut"));
  EXPECT_FALSE(bar.exists(u"Tools"));
  EXPECT_FALSE(bar.exists(u""));
  EXPECT_FALSE(bar(u"Edit\\Wrap"));
  bar(u"EDIT\\wrap", true, true);
  EXPECT_TRUE(bar(u"Edit/Wrap"));
  EXPECT_TRUE(bar.elm(1).menu(u"Wrap"));

  bar.setCommand(u"Edit\\Copy", false); // two names: nothing
  EXPECT_FALSE(bar.elm(1).hidden);
  bar.setCommand(u"edit", true, false);
  EXPECT_TRUE(bar.elm(1).menu.disabled());
  EXPECT_FALSE(bar.elm(1).hidden);
}

TEST_F(MenuBarFrame, HidingTheOpenElementClosesItsMenu) {
  bar.request = 1;
  frame();
  ASSERT_TRUE(shown(1));
  bar.setCommand(u"Edit", false);
  EXPECT_FALSE(shown(1));
  EXPECT_EQ(Gui.cmenu(), nullptr);
}

TEST_F(MenuBarFrame, StepsWrapOverShownEnabledElements) {
  struct Row { Int lit, dir, want; Bool ok; } rows[] = {
      {0, 1, 2, true},  // Edit disabled below: skipped
      {2, 1, 0, true},  // wraps
      {0, -1, 2, true}, // wraps back
      {-1, 1, 0, true},
  };
  bar.setCommand(u"Edit", true, false);
  for (const Row& r : rows) {
    bar.lit = r.lit;
    bar.request = -1;
    EXPECT_EQ(bar.menuStep(r.dir), r.ok);
    EXPECT_EQ(bar.request, r.want) << r.lit << " " << r.dir;
  }
  bar.setCommand(u"File", false);
  bar.setCommand(u"View", true, false);
  bar.request = -1;
  EXPECT_FALSE(bar.menuStep(1)); // nothing left to step to
  EXPECT_EQ(bar.request, -1);
}

// --- life and stored form ------------------------------------------------------------------------------
TEST_F(MenuBarFrame, DeletedBarShowsNothingLitOrOpen) {
  bar.request = 0;
  frame();
  ASSERT_EQ(bar.open, 0);
  bar.del();
  EXPECT_EQ(bar.lit, -1);
  EXPECT_EQ(bar.open, -1);
  EXPECT_EQ(bar.request, -1);
  EXPECT_EQ(bar.elms(), 0);
  EXPECT_EQ(bar.type(), GO_NONE);
  EXPECT_EQ(Gui.cmenu(), nullptr); // its menus went with it
  frame();
}

TEST_F(MenuBarFrame, StoredFormIsTheBaseBlock) {
  bar.desc(u"main");
  const Bytes b = MVTest::SavedBytes(bar);
  Menu back;
  ASSERT_TRUE(MVTest::LoadBytes(back, b));
  EXPECT_EQ(back.type(), GO_MENU);
  EXPECT_EQ(back.rect, bar.rect);
  EXPECT_STREQ(Str8(Str(back.desc()))(), "main");
  EXPECT_EQ(back.lit, -1);
  EXPECT_EQ(MVTest::SavedBytes(back), b);
  for (size_t n = 0; n < b.size(); n++) {
    Menu cut;
    EXPECT_FALSE(MVTest::LoadBytes(cut, b, n)) << n;
    EXPECT_EQ(cut.type(), GO_NONE);
  }
  Bytes newer = b;
  newer[0] = 3; // a base version above the newest
  EXPECT_FALSE(MVTest::LoadBytes(back, newer));
  EXPECT_EQ(back.type(), GO_NONE);
}
} // namespace menu_bar_test
