// Lists driven by frames of synthetic input inside a region: Shift and Ctrl
// selection, a press on a selected element keeping the selection for a
// drag, Up/Down/Page keys with and without wrapping, type-ahead on the
// manual clock, Ctrl+wheel zoom, group headers, the menu cursor mode, and
// the header row (click to sort or switch to icons, edge dragging).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "gui/list.h"
#include "gui/region.h"
#include "testing/gui_frame.h"

using namespace MV;

namespace list_input_test {
struct Rec {
  Str      name;
  Int      v = 0;
  Str      group;
  ImagePtr image;
};

constexpr Flt RowH = 0.05f;

std::vector<Int> Selected(const _List& l) {
  std::vector<Int> v;
  for (Int i = 0; i < l.sel.elms(); i++) v.push_back(l.sel[i]);
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<Int> Range(Int a, Int b) {
  std::vector<Int> v;
  for (Int i = a; i <= b; i++) v.push_back(i);
  return v;
}

class ListInput : public MVTest::GuiFrame {
 protected:
  Region    region;
  List<Rec> list;
  Rec       recs[10];
  Bool      headers = false;

  void SetUp() override {
    GuiFrame::SetUp();
    CChar* names[10] = {u"alpha", u"beta", u"bravo", u"Brown", u"charlie", u"delta", u"echo", u"foxtrot", u"golf", u"hotel"};
    for (Int i = 0; i < 10; i++) recs[i].name = names[i], recs[i].v = i;
    make(0.6f, false);
  }
  void TearDown() override {
    list.del();
    region.del();
    GuiFrame::TearDown();
  }
  // The list in a region 1 wide whose top edge is at 0.5.
  void make(Flt height, Bool show_headers) {
    list.del();
    region.del();
    headers = show_headers;
    region.create(Rect(-0.5f, 0.5f - height, 0.5f, 0.5f));
    Gui += region;
    ListColumn cols[] = {ListColumn(&Rec::name, 0.3f, u"name"),
                         ListColumn(DATA_INT, ListColumn::MemberOffset(&Rec::v), sizeof(Int), 0.2f, u"v"),
                         ListColumn(&Rec::image, 0.2f, u"image")};
    list.create(cols, 3, !show_headers);
    region += list;
    list.setData(recs, 10);
    mouseTo(Vec2(0.9f, -0.9f));
    frame();
  }
  // The middle of visible row o (the region not scrolled).
  Vec2 row(Int o) const { return Vec2(-0.4f, 0.5f - (headers ? list.columnHeight() : 0) - (Flt(o) + 0.5f) * RowH); }
  void hover(const Vec2& p) {
    mouseTo(p);
    frame();
  }
  void clickAt(const Vec2& p) {
    hover(p);
    button(0, true);
    frame();
    button(0, false);
    frame();
  }
  void clickRow(Int o) { clickAt(row(o)); }
  void pressKey(Int scan) {
    tap(scan);
    frame();
  }
};

TEST_F(ListInput, ShiftMakesRangesAndCtrlToggles) {
  list.flags |= LIST_MULTI_SEL;
  clickRow(8);
  EXPECT_EQ(list.cur, 8);
  EXPECT_EQ(Selected(list), std::vector<Int>{8});
  key(KB_LSHIFT, true);
  frame();
  clickRow(2);
  key(KB_LSHIFT, false);
  frame();
  EXPECT_EQ(list.cur, 2);
  EXPECT_EQ(Selected(list), Range(2, 8));

  // A plain click: that element alone. Ctrl adds, and on a selected element removes.
  clickRow(3);
  key(KB_LCTRL, true);
  frame();
  clickRow(5);
  EXPECT_EQ(Selected(list), (std::vector<Int>{3, 5}));
  clickRow(3);
  EXPECT_EQ(Selected(list), std::vector<Int>{5});
  EXPECT_EQ(list.cur, 3); // the cursor still moves there
  key(KB_LCTRL, false);
  frame();

  // Without multi-selection Shift does not make a range.
  list.flags &= ~LIST_MULTI_SEL;
  key(KB_LSHIFT, true);
  frame();
  clickRow(6);
  key(KB_LSHIFT, false);
  frame();
  EXPECT_EQ(list.cur, 6);
  EXPECT_TRUE(list.sel.elms() == 0);
}

TEST_F(ListInput, CyclicPageDownWrapsTheShiftRange) {
  make(0.32f, false); // 6 rows a page
  list.flags |= LIST_MULTI_SEL | LIST_CYCLIC;
  clickRow(5);
  ASSERT_EQ(Gui.kb(), &list);
  key(KB_LSHIFT, true);
  frame();
  pressKey(KB_PGDN);
  key(KB_LSHIFT, false);
  frame();
  EXPECT_EQ(list.cur, 1); // 5 + 6 wrapped among 10
  EXPECT_EQ(Selected(list), (std::vector<Int>{0, 1, 5, 6, 7, 8, 9}));
  // Without wrapping the page stops at the ends.
  list.flags &= ~LIST_CYCLIC;
  pressKey(KB_PGDN);
  EXPECT_EQ(list.cur, 7);
  pressKey(KB_PGDN);
  EXPECT_EQ(list.cur, 9);
  pressKey(KB_PGUP);
  EXPECT_EQ(list.cur, 3);
  // The cursor row was scrolled into view.
  EXPECT_GT(region.slidebar[1].offsetDesired(), 0);
}

TEST_F(ListInput, UpDownHomeEndWithAndWithoutWrapping) {
  struct Step { Bool cyclic; Int cur; Int key; Int expect; } steps[] = {
      {false, 0, KB_UP, 0},  {true, 0, KB_UP, 9},   {true, -1, KB_UP, 9}, {false, -1, KB_UP, 0},
      {false, 9, KB_DOWN, 9}, {true, 9, KB_DOWN, 0}, {false, -1, KB_DOWN, 0}, {false, 4, KB_HOME, 0},
      {false, 4, KB_END, 9},
  };
  list.activate();
  for (const Step& s : steps) {
    list.flags = s.cyclic ? (list.flags | LIST_CYCLIC) : (list.flags & ~LIST_CYCLIC);
    list.cur = s.cur;
    pressKey(s.key);
    EXPECT_EQ(list.cur, s.expect) << s.cyclic << " " << s.cur << " " << s.key;
  }
}

TEST_F(ListInput, PressOnASelectedElementKeepsTheSelectionForADrag) {
  list.flags |= LIST_MULTI_SEL;
  clickRow(1);
  key(KB_LSHIFT, true);
  frame();
  clickRow(3);
  key(KB_LSHIFT, false);
  frame();
  ASSERT_EQ(Selected(list), Range(1, 3));

  // Released without a drag: that element alone.
  hover(row(2));
  button(0, true);
  frame();
  EXPECT_EQ(Selected(list), Range(1, 3));
  EXPECT_EQ(list.pressed, 2);
  button(0, false);
  frame();
  EXPECT_EQ(Selected(list), std::vector<Int>{2});
  EXPECT_EQ(list.pressed, -1);

  // Dragged away: the whole selection stays and the drop runs.
  key(KB_LSHIFT, true);
  frame();
  clickRow(1);
  key(KB_LSHIFT, false);
  frame();
  ASSERT_EQ(Selected(list), Range(1, 2));
  static Int drops;
  drops = 0;
  hover(row(2));
  button(0, true);
  frame();
  Gui.drag([](Ptr) { drops++; });
  hover(row(6));
  frames(20); // past the drag delay
  EXPECT_TRUE(Gui.dragActive());
  button(0, false);
  frame();
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(Selected(list), Range(1, 2));
}

TEST_F(ListInput, TypeAheadFindsPrefixesAndForgetsAfterAPause) {
  list.activate();
  struct Step { Char c; Int pauseMs; Int cur; Int len; } steps[] = {
      {u'b', 0, 1, 1},    // beta
      {u'R', 100, 2, 2},  // "bR": bravo, whatever the case
      {u'o', 500, 3, 3},  // "bro": Brown
      {u'x', 100, 3, 4},  // "brox": nothing, the cursor stays
      {u'e', 1000, 6, 1}, // after a pause: a new search, echo
      {u'c', 100, 6, 2},  // "ec": echo
  };
  for (const Step& s : steps) {
    if (s.pauseMs) frames(s.pauseMs / 20, 20);
    type(s.c);
    frame();
    EXPECT_EQ(list.cur, s.cur) << char(s.c);
    EXPECT_EQ(list.searchLen, s.len) << char(s.c);
    EXPECT_EQ(Kb.c(), 0) << char(s.c); // eaten
  }
  // At most 31 characters; the 32nd is eaten but ignored.
  frames(60, 20);
  for (Int i = 0; i < 31; i++) {
    type(u'x');
    frame();
  }
  EXPECT_EQ(list.searchLen, 31);
  type(u'y');
  frame();
  EXPECT_EQ(list.searchLen, 31);
  EXPECT_EQ(list.searchText[30], u'x');
  EXPECT_EQ(Kb.c(), 0);
}

TEST_F(ListInput, CtrlWheelZoomsWithinTheLimits) {
  list.flags |= LIST_SCALABLE;
  hover(row(1));
  key(KB_LCTRL, true);
  frame();
  wheel(1);
  frame();
  EXPECT_NEAR(list.zoom(), 1.2f, 1e-5f);
  EXPECT_NEAR(list.elmHeightZoomed, 0.06f, 1e-5f);
  wheel(-1);
  frame();
  EXPECT_NEAR(list.zoom(), 1.0f, 1e-5f);
  for (Int i = 0; i < 5; i++) {
    wheel(1);
    frame();
  }
  EXPECT_NEAR(list.zoom(), 1.44f, 1e-5f);
  for (Int i = 0; i < 10; i++) {
    wheel(-1);
    frame();
  }
  EXPECT_NEAR(list.zoom(), 1 / (1.2f * 1.2f * 1.2f), 1e-5f);
  key(KB_LCTRL, false);
  frame();
  // Without the flag or without Ctrl the wheel does not zoom.
  list.flags &= ~LIST_SCALABLE;
  list.zoom(1);
  key(KB_LCTRL, true);
  frame();
  wheel(1);
  frame();
  key(KB_LCTRL, false);
  EXPECT_EQ(list.zoom(), 1);
}

TEST_F(ListInput, GroupHeadersTakeTheCursorButNotTheSelection) {
  list.flags |= LIST_MULTI_SEL;
  list.setElmGroup(&Rec::group);
  recs[3].group = u"Group";
  clickRow(3);
  EXPECT_EQ(list.cur, 3);
  EXPECT_TRUE(list.sel.elms() == 0);
  clickRow(1);
  key(KB_LSHIFT, true);
  frame();
  clickRow(5);
  key(KB_LSHIFT, false);
  frame();
  EXPECT_EQ(Selected(list), (std::vector<Int>{1, 2, 4, 5}));
}

TEST_F(ListInput, MenuModeFollowsTheMouseAndDisabledHasNoCursor) {
  list.curMode = 1;
  hover(row(2));
  EXPECT_EQ(list.cur, 2);
  EXPECT_EQ(list.lit, 2);
  hover(row(4));
  EXPECT_EQ(list.cur, 4);
  hover(Vec2(0.9f, -0.9f)); // off the list
  EXPECT_EQ(list.cur, -1);
  hover(row(2));
  list.disabled(true);
  frame();
  EXPECT_EQ(list.cur, -1);
  // A plain list keeps its cursor when the mouse leaves.
  list.disabled(false);
  list.curMode = 0;
  clickRow(2);
  hover(Vec2(0.9f, -0.9f));
  EXPECT_EQ(list.cur, 2);
}

TEST_F(ListInput, HeaderClickSortsOrSwitchesToIcons) {
  make(0.6f, true);
  const Flt hy = 0.5f - list.columnHeight() / 2;
  clickAt(Vec2(-0.1f, hy)); // "v"
  EXPECT_EQ(list.sortColumn[0], 1);
  EXPECT_FALSE(list.sortReverse[0]);
  clickAt(Vec2(-0.1f, hy));
  EXPECT_TRUE(list.sortReverse[0]);
  EXPECT_EQ(list.orderToElm(0), 9);
  // The image column: rows and icons in turn, never a sort key.
  for (Int i = 0; i < 10; i++) recs[i].image = Gui.image_button;
  clickAt(Vec2(0.1f, hy));
  EXPECT_EQ(list.drawMode, 1);
  EXPECT_EQ(list.imageColumn, 2);
  EXPECT_EQ(list.elmRects.elms(), 10);
  EXPECT_EQ(list.sortColumn[0], 1);
  clickAt(Vec2(0.1f, hy));
  EXPECT_EQ(list.drawMode, 0);
  EXPECT_EQ(list.elmRects.elms(), 0);
}

TEST_F(ListInput, HeaderEdgesResizeColumnsNotBelowAMinimum) {
  make(0.6f, true);
  list.flags |= LIST_RESIZABLE_COLUMNS;
  const Flt hy = 0.5f - list.columnHeight() / 2;
  const Flt px = 2 * D.w() / Flt(D.x());
  // The right edge of "name" (at -0.2), grabbed from inside.
  hover(Vec2(-0.205f, hy));
  EXPECT_EQ(list._columns[0].resize, 1);
  button(0, true);
  frame();
  hover(Vec2(-0.105f, hy));
  EXPECT_NEAR(list.columnWidth(0), 0.4f, 2 * px);
  EXPECT_EQ(list.sortColumn[0], -1); // resizing clicks nothing
  hover(Vec2(-0.9f, hy));
  EXPECT_FLOAT_EQ(list.columnWidth(0), 0.03f);
  button(0, false);
  frame();
  EXPECT_EQ(list.sortColumn[0], -1);

  // The left edge of the first column resizes nothing.
  list.columnWidth(0, 0.3f);
  hover(Vec2(-0.495f, hy));
  EXPECT_EQ(list._columns[0].resize, 0);
  button(0, true);
  frame();
  hover(Vec2(-0.4f, hy));
  button(0, false);
  frame();
  EXPECT_FLOAT_EQ(list.columnWidth(0), 0.3f);
  // The left edge of "v" resizes "name".
  hover(Vec2(-0.195f, hy));
  EXPECT_EQ(list._columns[1].resize, -1);
  button(0, true);
  frame();
  hover(Vec2(-0.295f, hy));
  button(0, false);
  frame();
  EXPECT_NEAR(list.columnWidth(0), 0.2f, 2 * px);
  EXPECT_FLOAT_EQ(list.columnWidth(1), 0.2f);
}

TEST_F(ListInput, ATouchSetsTheCursorAndTheSelectionAlone) {
  list.flags |= LIST_MULTI_SEL;
  list.sel.New() = 7;
  touches(true);
  mouseTo(row(4));
  button(0, true);
  frame();
  EXPECT_EQ(list.cur, 4);
  EXPECT_EQ(Selected(list), std::vector<Int>{4});
  button(0, false);
  frame();
  // Without multi-selection a touch clears the selection.
  list.flags &= ~LIST_MULTI_SEL;
  list.sel.New() = 7;
  mouseTo(row(6));
  button(0, true);
  frame();
  EXPECT_EQ(list.cur, 6);
  EXPECT_TRUE(list.sel.elms() == 0);
  button(0, false);
  frame();
  touches(false);
}

TEST_F(ListInput, TypeAheadScrollsAtOnceAndKeysGlide) {
  make(0.32f, false); // rows 0..5 in view
  list.activate();
  type(u'h'); // hotel, the last
  frame();
  ASSERT_EQ(list.cur, 9);
  EXPECT_FALSE(region.slidebar[1].smoothing());
  EXPECT_NEAR(region.slidebar[1].offset(), 10 * RowH - 0.32f, 1e-5f);
  frames(60, 20);
  pressKey(KB_HOME);
  EXPECT_EQ(list.cur, 0);
  EXPECT_TRUE(region.slidebar[1].smoothing()); // a key step scrolls smoothly
  EXPECT_NEAR(region.slidebar[1].offsetDesired(), 0, 1e-5f);
}

TEST_F(ListInput, IconsMoveWithLeftAndRightOnly) {
  for (Rec& r : recs) r.image = Gui.image_button;
  list.imageColumn = 2;
  list.drawMode = 1;
  list.parentRectChanged();
  ASSERT_EQ(list.elmRects.elms(), 10);
  list.activate();
  list.cur = 4;
  struct Step { Int key; Int expect; } steps[] = {
      {KB_RIGHT, 5}, {KB_LEFT, 4}, {KB_UP, 4}, {KB_DOWN, 4}, {KB_PGDN, 4}, {KB_HOME, 0}, {KB_LEFT, 0}, {KB_END, 9}, {KB_RIGHT, 9}};
  for (const Step& st : steps) {
    pressKey(st.key);
    EXPECT_EQ(list.cur, st.expect) << st.key;
  }
  // The element under the mouse is found among the icons.
  const Rect& e = list.elmRects[3];
  hover(Vec2(-0.5f + e.centerX(), 0.5f + e.centerY()));
  EXPECT_EQ(list.lit, 3);
}

// A context-menu parent: the list sizes it to its content and pages by half.
struct MenuStandIn : GuiObj {
  GuiObj* opener = nullptr;
  MenuStandIn() : GuiObj(GO_CMENU) {}
  GuiObj* menuOwner() const override { return opener; }
};
struct ComboStandIn : GuiObj {
  ComboStandIn() : GuiObj(GO_COMBOBOX) {}
};

TEST_F(ListInput, OwnerWidthInsideAMenuIsTheComboBoxElseTheMenu) {
  MenuStandIn  menu;
  ComboStandIn combo;
  combo.rect = Rect(0, 0, 0.7f, 0.1f);
  menu.rect = Rect(0, 0, 0.45f, 0.3f);
  List<Rec>  l;
  ListColumn col(&Rec::name, -2, u"name");
  l.create(&col, 1, true);
  l._parent = &menu;
  menu.opener = &combo;
  l.setData(recs, 2);
  EXPECT_FLOAT_EQ(l.columnWidth(0), 0.7f);
  menu.opener = nullptr; // not a combo box: the menu's own width
  l.columnWidth(0, -3);
  l.columnWidth(0, -2);
  EXPECT_FLOAT_EQ(l.columnWidth(0), 0.7f); // the menu was sized to the content
  menu.rect = Rect(0, 0, 0.45f, 0.3f);
  l.parentRectChanged();
  EXPECT_FLOAT_EQ(l.columnWidth(0), 0.45f);
  l._parent = nullptr;
}

TEST_F(ListInput, InsideAMenuTheListSizesItAndPagesByHalf) {
  MenuStandIn menu;
  List<Rec>   l;
  ListColumn  col(&Rec::name, 0.3f, u"name");
  l.create(&col, 1, true);
  l._parent = &menu;
  l.flags |= LIST_CYCLIC;
  l.setData(recs, 6);
  EXPECT_FLOAT_EQ(menu.size().x, 0.3f);
  EXPECT_FLOAT_EQ(menu.size().y, 6 * RowH);
  GuiPC pc;
  pc.clip = pc.client = Rect(-D.w(), -D.h(), D.w(), D.h());
  l.cur = 0;
  const Int expect[] = {3, 0, 3};
  for (Int e : expect) {
    tap(KB_PGDN);
    frame();
    Gui.kb(&l);
    l.update(pc);
    Gui.kb(null);
    EXPECT_EQ(l.cur, e);
  }
  l._parent = nullptr;
}
} // namespace list_input_test
