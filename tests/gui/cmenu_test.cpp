// Context menus built from node trees: paths and check states, the
// columns and size, choosing by mouse, keys and touches (toggles staying
// open, submenus opening to the right or left, the path callback), menus
// deleted from inside their own callback, shortcuts eaten once, copies and
// the screen clamp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/touch.h"
#include "graphics/display.h"
#include "gui/button.h"
#include "gui/cmenu.h"
#include "gui/gui.h"
#include "gui/window.h"
#include "testing/gui_frame.h"

using namespace MV;

namespace cmenu_test {
std::vector<std::string> Paths; // what menu callbacks received
Int                      Runs = 0, UserRuns = 0;
CMenu*                   Doomed = nullptr; // deleted by KillMenu
Bool                     DoomByDel = false;

std::string Utf(const Str& s) {
  std::string out;
  for (Int i = 0; i < s.length(); i++) out += char(s[i]);
  return out;
}
void Record(const Str& path, Ptr) { Paths.push_back(Utf(path)); }
void Count() { Runs++; }
void CountUser(Ptr u) { UserRuns += *static_cast<Int*>(u); }
void KillMenu(const Str& path, Ptr) {
  Paths.push_back(Utf(path));
  if (!Doomed) return;
  if (DoomByDel) {
    Doomed->del();
  } else {
    delete Doomed;
    Doomed = nullptr;
  }
}

// Top: File, Edit (Copy, Paste), Both (func + submenu Inner), Toggle,
// a separator, Hidden; Copy has Ctrl+C.
void BuildTree(Node<CMenuElm>& root) {
  root += u"File";
  Node<CMenuElm>& edit = root.New();
  edit.create(u"Edit");
  (edit += u"Copy").kbsc(KbSc(KB_C, KBSC_CTRL)).func = Count;
  edit += u"Paste";
  Node<CMenuElm>& both = root.New();
  both.create(u"Both", Count);
  both += u"Inner";
  (root += u"Toggle").flag(CMENU_TOGGLE);
  root += u"";
  (root += u"Hidden").flag(CMENU_HIDDEN);
}

class CMenuTest : public MVTest::GuiFrame {
 protected:
  Node<CMenuElm> tree;
  CMenu          menu;

  void SetUp() override {
    GuiFrame::SetUp();
    Paths.clear();
    Runs = UserRuns = 0;
    Doomed = nullptr;
    BuildTree(tree);
    menu.create(tree);
    menu.func(Record);
    Gui += menu;
    mouseTo(Vec2(0.95f, -0.95f));
    frame();
  }
  void TearDown() override {
    menu.del();
    GuiFrame::TearDown();
  }
  CMenu& sub(Int elm) { return *menu.elm(elm).menu; }
  // The middle of visible row o of a menu.
  static Vec2 row(const CMenu& m, Int o) {
    return Vec2(m.clientRect.min.x + 0.02f, m.clientRect.max.y - (Flt(o) + 0.5f) * m.list.elmHeight());
  }
  void open(const Vec2& at) {
    menu.pos(at);
    menu.activate();
    frame();
  }
  void hover(const Vec2& p) {
    mouseTo(p);
    frame();
  }
  void press(Int scan) {
    tap(scan);
    frame();
  }
};

TEST_F(CMenuTest, PathsFindTheLaterNameAcrossSeparatorsAndCase) {
  Node<CMenuElm> root;
  root += u"Dup";
  root += u"Dup";
  Node<CMenuElm>& a = root.New();
  a.create(u"A");
  Str long_name;
  for (Int i = 0; i < 300; i++) long_name += Char(u'a' + i % 26);
  a += long_name;
  CMenu m;
  m.create(root);

  Str cut_then_other = long_name;
  cut_then_other.clip(259);
  cut_then_other += u"zzz";
  struct Case {
    Str  path;
    Bool exists;
  } cases[] = {
      {u"Dup", true}, {Str(u"a\\") + long_name, true}, {Str(u"A/") + long_name, true},
      {Str(u"A\\") + cut_then_other, true}, // names compare on 259 characters
      {u"A\\Nope", false},     {u"\\Dup", false},          {u"", false},
      {u"Dup\\x", false},      // below an element without a submenu
  };
  for (const Case& c : cases) EXPECT_EQ(m.exists(c.path), c.exists) << Utf(c.path);

  m(u"Dup", true);
  EXPECT_FALSE(m.elm(0).on);
  EXPECT_TRUE(m.elm(1).on); // the later of equal names
  EXPECT_TRUE(m(u"dup"));
  EXPECT_FALSE(m(u"Dup\\x"));
  m(u"Nope", true); // nothing happens
  EXPECT_FALSE(m(u"Nope"));
}

TEST_F(CMenuTest, SettingTheCheckStateQueuesCallbacksUnlessQuiet) {
  Node<CMenuElm> root;
  Int            weight = 10;
  (root += u"Plain").func = Count;
  root += u"User";
  root.children[1].create(u"User", CountUser, &weight);
  CMenu m;
  m.create(root);
  m(u"Plain", true);
  m(u"User", true);
  m(u"User", true); // no change: nothing queued
  Gui.runFuncCalls();
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(UserRuns, 10);
  m(u"Plain", false, true);
  Gui.runFuncCalls();
  EXPECT_EQ(Runs, 1);
  EXPECT_FALSE(m(u"Plain"));
  EXPECT_TRUE(Paths.empty()); // the menu callback is not called
}

TEST_F(CMenuTest, ColumnsFollowTheTreeAndSizeTheMenu) {
  // The columns: on, name, kbsc, cmenu.
  EXPECT_EQ(menu.list.columns(), 4);
  EXPECT_TRUE(menu.list.columnVisible(0));
  EXPECT_FALSE(menu.list.columnVisible(2)); // no top-level shortcut
  EXPECT_TRUE(menu.list.columnVisible(3));  // Edit has a submenu
  EXPECT_FALSE(sub(1).list.columnVisible(3));
  EXPECT_TRUE(sub(1).list.columnVisible(2)); // Copy's Ctrl+C
  EXPECT_EQ(Elms(menu), 5);                  // Hidden is not listed
  EXPECT_TRUE(menu.elm(4).disabled);         // the separator
  EXPECT_FALSE(menu.elm(3).disabled);
  EXPECT_TRUE(menu.hidden());

  // The menu is its content plus the margin.
  Flt w = 0;
  for (Int i = 0; i < 4; i++)
    if (menu.list.columnVisible(i)) w += menu.list.columnWidth(i);
  EXPECT_FLOAT_EQ(menu.clientRect.w(), w);
  EXPECT_FLOAT_EQ(menu.clientRect.h(), 5 * menu.list.elmHeight());
  EXPECT_FLOAT_EQ(menu.rect.w(), w + 0.02f);

  // A name column is half a text height wider with a shortcut column.
  Node<CMenuElm> plain, keyed;
  plain += u"Same";
  (keyed += u"Same").kbsc(KbSc(KB_S, KBSC_CTRL));
  CMenu a, b;
  a.create(plain, true);
  b.create(keyed, true);
  EXPECT_FALSE(a.list.columnVisible(0)); // hideCheck
  EXPECT_FALSE(a.list.columnVisible(3));
  EXPECT_NEAR(b.list.columnWidth(1) - a.list.columnWidth(1), 0.5f * a.list.textSizeBase(), 1e-6f);
}

TEST_F(CMenuTest, MouseOpensSubmenusToTheRightAndReportsThePath) {
  open(Vec2(-0.5f, 0.5f));
  ASSERT_EQ(Gui.cmenu(), &menu);
  hover(row(menu, 1)); // Edit
  CMenu& edit = sub(1);
  ASSERT_TRUE(edit.visible());
  EXPECT_NEAR(edit.rect.min.x, menu.clientRect.max.x, 1e-5f);
  EXPECT_NEAR(edit.rect.max.y, menu.rect.max.y - menu.list.elmHeight(), 1e-5f); // lined up with the row

  hover(row(edit, 0));
  EXPECT_EQ(Gui.cmenu(), &edit);
  click(row(edit, 0)); // Copy
  EXPECT_EQ(Paths, std::vector<std::string>{"Edit\\Copy"});
  EXPECT_TRUE(menu.hidden());
  EXPECT_TRUE(edit.hidden());
  EXPECT_EQ(Runs, 1); // the element's own callback ran from the queue
}

TEST_F(CMenuTest, EnterTogglesAndStaysOpenButClosesOnAPlainElement) {
  open(Vec2(-0.5f, 0.5f));
  menu.list.cur = 3; // Toggle
  press(KB_ENTER);
  EXPECT_TRUE(menu.elm(3).on);
  EXPECT_EQ(Paths, std::vector<std::string>{"Toggle"});
  EXPECT_TRUE(menu.visible());
  EXPECT_TRUE(menu(u"Toggle"));

  menu.list.cur = 4; // the separator: nothing
  press(KB_ENTER);
  EXPECT_EQ(Paths.size(), 1u);
  EXPECT_TRUE(menu.visible());

  menu.list.cur = 0; // File
  press(KB_ENTER);
  EXPECT_EQ(Paths.back(), "File");
  EXPECT_TRUE(menu.hidden());
}

TEST_F(CMenuTest, AnElementWithSubmenuAndCallbackRunsOnClickOpensOnTouchOrRight) {
  struct Case {
    const char* how;
    Bool        runs;
    Int         subCur; // the submenu's cursor when it opened
  } cases[] = {{"click", true, 0}, {"touch", false, -1}, {"right", false, 0}};
  for (const Case& c : cases) {
    Paths.clear();
    open(Vec2(-0.5f, 0.5f));
    CMenu& both = sub(2);
    if (std::string(c.how) == "click") {
      hover(row(menu, 2));
      click(row(menu, 2));
    } else if (std::string(c.how) == "touch") {
      touches(true);
      click(row(menu, 2));
      touches(false);
    } else {
      menu.list.cur = 2;
      press(KB_RIGHT);
    }
    EXPECT_EQ(!Paths.empty(), c.runs) << c.how;
    if (c.runs) {
      EXPECT_TRUE(menu.hidden()) << c.how;
    } else {
      EXPECT_EQ(Gui.cmenu(), &both) << c.how;
      EXPECT_TRUE(both.visible()) << c.how;
      EXPECT_EQ(both.list.cur, c.subCur) << c.how;
      EXPECT_EQ(both.kbMode, std::string(c.how) == "right") << c.how;
    }
    menu.hide();
    frame();
  }
}

TEST_F(CMenuTest, AfterAKeyTheSubmenuOpensOnlyOnRequest) {
  open(Vec2(-0.5f, 0.5f));
  hover(row(menu, 0));
  press(KB_DOWN); // onto Edit by key
  EXPECT_EQ(menu.list.cur, 1);
  EXPECT_TRUE(menu.kbMode);
  EXPECT_TRUE(sub(1).hidden());
  press(KB_RIGHT);
  EXPECT_EQ(Gui.cmenu(), &sub(1));
  EXPECT_TRUE(sub(1).kbMode);
  press(KB_LEFT); // back to the parent, the submenu closes
  EXPECT_EQ(Gui.cmenu(), &menu);
  EXPECT_TRUE(sub(1).hidden());
  EXPECT_EQ(menu.list.cur, 1);
  press(KB_ESC);
  EXPECT_TRUE(menu.hidden());
}

TEST_F(CMenuTest, ClampedMenusOpenSubmenusOnTheLeft) {
  open(Vec2(D.w() - menu.rect.w(), 0.5f)); // against the right edge
  hover(row(menu, 1));
  CMenu& edit = sub(1);
  ASSERT_TRUE(edit.visible());
  EXPECT_NEAR(edit.rect.max.x, menu.clientRect.min.x, 1e-5f);
}

TEST_F(CMenuTest, PosKeepsTheMenuOnScreen) {
  const Vec2 s = menu.rect.max - menu.rect.min;
  struct Case {
    Vec2 at, expect; // top-left corners
  } cases[] = {
      {{0, 0}, {0, 0}},
      {{D.w(), 0}, {D.w() - s.x, 0}},
      {{0, -D.h()}, {0, -D.h() + s.y}},
      {{-D.w() - 1, D.h() + 1}, {-D.w(), D.h()}},
  };
  for (const Case& c : cases) {
    menu.pos(c.at);
    EXPECT_NEAR(menu.rect.min.x, c.expect.x, 1e-5f);
    EXPECT_NEAR(menu.rect.max.y, c.expect.y, 1e-5f);
    EXPECT_NEAR(menu.clientRect.min.x, c.expect.x + menu.margin, 1e-5f);
  }
  // Larger than the screen: the left and top edges win.
  menu.setRect(Rect(0, -3 * D.h(), 3 * D.w(), 0));
  menu.pos(Vec2(0, 0));
  EXPECT_NEAR(menu.rect.min.x, -D.w(), 1e-5f);
  EXPECT_NEAR(menu.rect.max.y, D.h(), 1e-5f);
}

// A menu deleted (or emptied) by its own callback, chosen inside a submenu
// or by a shortcut: nothing of it is touched afterwards.
TEST_F(CMenuTest, ACallbackDeletingItsOwnMenuIsSafe) {
  struct Case {
    Bool byDel, byShortcut;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    Paths.clear();
    CMenu* m = new CMenu;
    m->create(tree);
    m->func(KillMenu);
    Gui += *m;
    Doomed = m;
    DoomByDel = c.byDel;
    if (c.byShortcut) {
      key(KB_LCTRL, true);
      press(KB_C);
      key(KB_LCTRL, false);
      frame();
    } else {
      m->pos(Vec2(-0.5f, 0.5f));
      m->activate();
      frame();
      hover(row(*m, 1));
      CMenu& edit = *m->elm(1).menu;
      hover(row(edit, 1));
      click(row(edit, 1)); // Paste
    }
    EXPECT_EQ(Paths.size(), 1u) << c.byDel << c.byShortcut;
    frames(2);
    if (Doomed) delete Doomed;
    Doomed = nullptr;
  }
}

// A mark taken by the menus' searches: the bar's flag extends the search to
// the combo boxes around it.
struct BarProbe : GuiObj {
  Bool   extended = false;
  Int    stepped = 0;
  BarProbe() : GuiObj(GO_MENU) {}
  Bool menuShortcutsExtended() const override { return extended; }
  Bool menuStep(Int dir) override {
    stepped += dir;
    return true;
  }
};
struct ComboProbe : GuiObj {
  CMenu* owned = nullptr;
  ComboProbe() : GuiObj(GO_COMBOBOX) {}
  Int    ownedMenuNum() override { return 1; }
  CMenu* ownedMenu(Int) override { return owned; }
};

TEST_F(CMenuTest, AShortcutRunsOneElementEvenWhenTwoMenusHoldIt) {
  CMenu other;
  other.create(tree); // the same Ctrl+C in Edit
  other.func(Record);
  Gui += other;
  key(KB_LCTRL, true);
  press(KB_C);
  key(KB_LCTRL, false);
  frame();
  EXPECT_EQ(Paths, std::vector<std::string>{"Edit\\Copy"});
  EXPECT_EQ(Runs, 1);
  other.del();
}

TEST_F(CMenuTest, TheBarsFlagExtendsTheShortcutSearchToComboBoxes) {
  for (Bool extended : {false, true}) {
    Paths.clear();
    MV::Window win;
    BarProbe  bar;
    ComboProbe combo;
    CMenu     bar_menu, combo_menu;
    win.create(Rect(-0.5f, -0.5f, 0.5f, 0.5f));
    Gui += win;
    win += bar;
    bar.extended = extended;
    Gui += combo;
    Node<CMenuElm> none;
    none += u"Nothing";
    bar_menu.create(none);
    bar_menu.owner = &bar;
    Gui += bar_menu;
    combo_menu.create(tree);
    combo_menu.func(Record);
    combo_menu.owner = &combo;
    combo.owned = &combo_menu;
    Gui += combo_menu;
    win.activate();
    ASSERT_EQ(Gui.menuWindow, &win);
    frame();
    key(KB_LCTRL, true);
    press(KB_C);
    key(KB_LCTRL, false);
    frame();
    EXPECT_EQ(Paths.size(), extended ? 1u : 0u) << extended;
    combo_menu.del();
    bar_menu.del();
    win.del();
    Gui.runFuncCalls();
  }
}

TEST_F(CMenuTest, LeftAndRightStepTheMenuBar) {
  BarProbe bar;
  Gui += bar;
  menu.owner = &bar;
  open(Vec2(-0.5f, 0.5f));
  menu.list.cur = 0; // File: no submenu
  press(KB_RIGHT);
  EXPECT_EQ(bar.stepped, 1);
  press(KB_LEFT);
  EXPECT_EQ(bar.stepped, 0);
  menu.owner = nullptr;
  menu.hide();
  bar.del();
}

TEST_F(CMenuTest, ACopyOwnsItsElementsAndSubmenus) {
  CMenu* src = new CMenu;
  src->create(tree);
  src->func(Record);
  CMenu copy;
  copy.create(*src);
  delete src;
  ASSERT_EQ(copy.elms(), 6);
  ASSERT_NE(copy.elm(1).menu, nullptr);
  EXPECT_EQ(copy.elm(1).menu->parent(), &copy);
  EXPECT_TRUE(copy.exists(u"Edit\\Paste"));
  EXPECT_EQ(copy.list.orderToData(0), &copy.elm(0));
  EXPECT_EQ(Elms(copy), 5);
  Gui += copy;
  copy.pos(Vec2(-0.5f, 0.5f));
  copy.activate();
  frame();
  copy.list.cur = 0;
  press(KB_ENTER);
  EXPECT_EQ(Paths, std::vector<std::string>{"File"});
}
TEST_F(CMenuTest, OutsideDataReportsTheFirstColumnsText) {
  struct Row {
    Str name;
  };
  Memc<Row> rows;
  rows.New().name = u"red";
  rows.New().name = u"green";
  ListColumn col(&Row::name, 0.3f, u"name");
  menu.setColumns(&col, 1, true);
  menu.setData(rows);
  EXPECT_EQ(menu.elms(), 0);
  EXPECT_EQ(Elms(menu), 2);
  open(Vec2(-0.5f, 0.5f));
  hover(row(menu, 1));
  click(row(menu, 1));
  EXPECT_EQ(Paths, std::vector<std::string>{"green"});
  EXPECT_TRUE(menu.hidden());
}

TEST_F(CMenuTest, TheWheelMovesTheMenuWhileTheMouseStaysInside) {
  open(Vec2(-0.5f, 0.5f));
  const Flt h = menu.list.elmHeight();
  hover(row(menu, 0)); // the top row: the menu moving down leaves it outside
  wheel(1);
  frame();
  EXPECT_NEAR(menu.rect.max.y, 0.5f, 1e-5f);
  hover(row(menu, 4)); // the bottom row: one row down still holds it
  wheel(1);
  frame();
  EXPECT_NEAR(menu.rect.max.y, 0.5f - h, 1e-5f);
  wheel(-1);
  frame();
  EXPECT_NEAR(menu.rect.max.y, 0.5f, 1e-5f);
}

TEST_F(CMenuTest, TheRightButtonClosesTheChainAndHiddenMenusDrawNothing) {
  open(Vec2(-0.5f, 0.5f));
  hover(row(menu, 1));
  ASSERT_TRUE(sub(1).visible());
  EXPECT_GT(VI.batches().elms(), 0);
  hover(row(sub(1), 0));
  ASSERT_EQ(Gui.cmenu(), &sub(1));
  button(1, true);
  frame();
  button(1, false);
  frame();
  EXPECT_TRUE(menu.hidden());
  EXPECT_TRUE(sub(1).hidden());
  EXPECT_EQ(Gui.cmenu(), nullptr);
  EXPECT_TRUE(Paths.empty());
  EXPECT_EQ(VI.batches().elms(), 0);
}
TEST_F(CMenuTest, TabStaysInAnOpenMenuAndBarMenusFollowAResize) {
  MV::Button b1, b2;
  b1.create(Rect(0.3f, 0.3f, 0.4f, 0.4f));
  b2.create(Rect(0.3f, 0.1f, 0.4f, 0.2f));
  b1.keep = b2.keep = 1;
  Gui += b1;
  Gui += b2;
  open(Vec2(-0.5f, 0.5f));
  ASSERT_EQ(Gui.kb(), &menu.list);
  EXPECT_FALSE(Gui.tabSwitch());
  press(KB_TAB);
  EXPECT_EQ(Gui.kb(), &menu.list);
  EXPECT_TRUE(menu.visible());
  menu.hide();

  // A menu opened by a bar on the desktop keeps the bar's left edge.
  BarProbe bar;
  Gui += bar;
  menu.owner = &bar;
  menu.pos(Vec2(-D.w(), 0.5f));
  const Flt w = D.w(), h = D.h();
  Gui.screenResized(w + 0.5f, h);
  EXPECT_NEAR(menu.rect.min.x, -w + 0.5f, 1e-5f);
  EXPECT_NEAR(menu.clientRect.min.x, -w + 0.5f + menu.margin, 1e-5f);
  menu.owner = nullptr;
  bar.del();
  b1.del();
  b2.del();
}
} // namespace cmenu_test
