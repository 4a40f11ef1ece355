// List layout and drawing in a region: fitting column widths with the test
// font, the owner's width, icon rows wrapping at their tolerance and at a
// change of type, the region's virtual size and scroll steps, only the rows
// in view drawn, the cursor and mouse-over highlights, the background, and
// cells placed by alignment with the indentation member and group rows.
#include <gtest/gtest.h>

#include <vector>

#include "application/mouse.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "gui/list.h"
#include "gui/region.h"
#include "testing/gui_frame.h"

using namespace MV;

namespace list_view_test {
struct Item {
  Str      name;
  Int      v = 0;
  UInt     type = 0;
  Flt      offset = 0;
  Str      group;
  ImagePtr image;
};

// Whether anything was filled or shaded in colour c in the last frame.
bool DrewColor(const Color& c) {
  for (Int i = 0; i < VI.batches().elms(); i++) {
    const DrawBatch& b = VI.batches()[i];
    if (b.type == VI_2D_FLAT && b.color == c) return true;
    if (b.type == VI_2D_COL)
      for (Int v = 0; v < b.vtxs(); v++)
        if (b.vtxAs<Vtx2DCol>(v).color == c) return true;
  }
  return false;
}

// The left and right x of every glyph drawn in the last frame, in order.
std::vector<Vec2> Glyphs() {
  std::vector<Vec2> g;
  for (Int i = 0; i < VI.batches().elms(); i++) {
    const DrawBatch& b = VI.batches()[i];
    if (b.type != VI_2D_FONT) continue;
    for (Int q = 0; q + 3 < b.vtxs(); q += 4) {
      Flt lo = b.vtxAs<Vtx2DFont>(q).pos.x, hi = lo;
      for (Int k = 1; k < 4; k++) lo = Min(lo, b.vtxAs<Vtx2DFont>(q + k).pos.x), hi = Max(hi, b.vtxAs<Vtx2DFont>(q + k).pos.x);
      g.push_back(Vec2(lo, hi));
    }
  }
  return g;
}

class ListView : public MVTest::GuiFrame {
 protected:
  Region             region;
  List<Item>         list;
  std::vector<Item>  items;

  void TearDown() override {
    list.del();
    region.del();
    GuiFrame::TearDown();
  }
  // A region whose top-left corner is at (-0.5, 0.5) with the list inside.
  void make(Flt w, Flt h, const ListColumn* cols, Int n, Bool hidden_headers = true) {
    list.del();
    region.del();
    region.create(Rect(-0.5f, 0.5f - h, -0.5f + w, 0.5f));
    Gui += region;
    list.create(cols, n, hidden_headers);
    region += list;
  }
  void show(const Bool* visible = nullptr) { list.setData(items.data(), Int(items.size()), visible); }
  Flt px() const { return 2 * D.w() / Flt(D.x()); }
};

TEST_F(ListView, FittingColumnsTakeTheWidestTextOrTheOwnersWidth) {
  items.resize(3);
  items[0].name = u"ab", items[1].name = u"abcdefgh", items[2].name = u"abcd";
  const Bool visible[] = {true, false, true}; // the hidden longest text does not count
  TextDS ds = Gui.textStyles[5];
  ds.scale.set(0.05f, 0.05f); // the row height of 0.05 at zoom 1
  const Flt text = ds.textWidth(u"abcd") + 0.02f;
  ASSERT_GT(text, ds.textWidth(u"ab") + 0.02f);
  struct Row { Flt width, regionW, expect; } rows[] = {
      {-1, 0.8f, text}, {-2, 0.8f, 0.8f}, {-3, 0.8f, 0.8f}, {-3, 0.05f, text}, {0.25f, 0.8f, 0.25f},
  };
  for (const Row& r : rows) {
    ListColumn col(&Item::name, r.width, u"name");
    make(r.regionW, 0.5f, &col, 1);
    show(visible);
    EXPECT_NEAR(list.columnWidth(0), r.expect, 1e-6f) << r.width << " " << r.regionW;
    EXPECT_NEAR(list.contentWidth, r.expect, 1e-6f);
  }
}

TEST_F(ListView, IconRowsWrapPastTheToleranceOrAtATypeChange) {
  ListColumn col(&Item::image, 0.1f, u"image");
  items.resize(7);
  for (Item& it : items) it.image = Gui.image_button; // 4 x 2 pixels
  // Each icon 0.1 x 0.05: three fit in 0.3 and in a hair less.
  struct Row { Flt regionW; UInt flags; Int perRow; } rows[] = {
      {0.3f, 0, 3},
      {0.3f - 0.00003f, 0, 3},
      {0.3f - 0.00004f, 0, 2},
      {0.5f, LIST_TYPE_SORT | LIST_TYPE_LINE, 2}, // types 0,0,1,1,2,2,3: a row each
  };
  for (Int i = 0; i < 7; i++) items[i].type = UInt(i / 2);
  for (const Row& r : rows) {
    make(r.regionW, 0.9f, &col, 1);
    list.setElmType(&Item::type);
    list.flags |= r.flags;
    list.imageSize(0, 0.025f);
    list.drawMode = 1;
    show();
    ASSERT_EQ(list.elmRects.elms(), 7);
    for (Int o = 0; o < 7; o++) {
      const Rect& e = list.elmRects[o];
      EXPECT_NEAR(e.min.x, 0.1f * Flt(o % r.perRow), 1e-6f) << r.regionW << " " << o;
      EXPECT_NEAR(e.max.y, -0.05f * Flt(o / r.perRow), 1e-6f) << r.regionW << " " << o;
      EXPECT_NEAR(e.w(), 0.1f, 1e-6f);
      EXPECT_NEAR(e.h(), 0.05f, 1e-6f);
    }
    EXPECT_NEAR(list.contentHeight, 0.05f * Flt((7 + r.perRow - 1) / r.perRow), 1e-6f);
  }
  // The element under a point, by rows.
  const GuiPC pc = region.childrenPC(GuiPC(Gui.desktop()->asDesktop()));
  EXPECT_EQ(list.orderAt(pc, Vec2(-0.5f + 0.15f, 0.5f - 0.075f)), 3);
  EXPECT_EQ(list.orderAt(pc, Vec2(-0.5f + 0.25f, 0.5f - 0.075f)), -1); // past the row's end
  EXPECT_EQ(list.orderAt(pc, Vec2(-0.5f + 0.05f, 0.5f - 0.5f)), -1);   // below the content
}

TEST_F(ListView, TheRegionGetsTheVirtualSizeAndScrollSteps) {
  ListColumn cols[] = {ListColumn(&Item::name, 0.3f, u"name"),
                       ListColumn(DATA_INT, ListColumn::MemberOffset(&Item::v), sizeof(Int), 0.2f, u"v")};
  items.resize(20);
  make(1, 0.4f, cols, 2, false);
  show();
  EXPECT_NEAR(region.virtualSize().x, 0.5f, 1e-6f);
  EXPECT_NEAR(region.virtualSize().y, 20 * 0.05f + 0.055f, 1e-6f);
  EXPECT_NEAR(region.slidebar[1]._scrollAdd, -(0.025f + 0.055f), 1e-6f);
  EXPECT_TRUE(region.slidebar[1].scrollable());
  // Zoom and hidden columns relay out.
  list.zoom(1.2f);
  EXPECT_NEAR(region.virtualSize().y, 20 * 0.06f + 0.055f, 1e-5f);
  list.columnVisible(0, false);
  EXPECT_NEAR(region.virtualSize().x, 0.2f, 1e-6f);
  EXPECT_NEAR(list.columnWidth(1), 0.2f, 1e-6f);
  EXPECT_NEAR(list._columns[1].button.rect.min.x, 0, 1e-6f);
}

TEST_F(ListView, OnlyTheRowsInViewAreDrawn) {
  ListColumn col(&Item::name, 0.3f, u"name");
  struct Row { Int count; Flt scroll; } rows[] = {{20, 0}, {2000, 0}, {2000, 50}, {2000, 1e6f}};
  Int unscrolled = -1;
  for (const Row& r : rows) {
    items.assign(size_t(r.count), Item());
    for (Item& it : items) it.name = u"row";
    make(1, 0.3f, &col, 1); // 6 rows in view
    show();
    region.scrollToY(r.scroll, true);
    frame();
    const Int glyphs = Int(Glyphs().size());
    // 6 whole rows, and at most one more at an edge
    EXPECT_GE(glyphs, 6 * 3) << r.count << " " << r.scroll;
    EXPECT_LE(glyphs, 7 * 3) << r.count << " " << r.scroll;
    if (r.scroll == 0) {
      if (unscrolled < 0) unscrolled = glyphs;
      EXPECT_EQ(glyphs, unscrolled) << r.count; // the same whatever the row count
    }
  }
}

TEST_F(ListView, CursorAndMouseOverHighlights) {
  ListColumn col(&Item::name, 0.3f, u"name");
  items.resize(5);
  make(1, 0.5f, &col, 1);
  show();
  list.cur = 1;
  mouseTo(Vec2(0.9f, -0.9f));
  struct Row { Int curMode; Bool focus; Bool shown; } rows[] = {
      {0, false, false}, {0, true, true}, {1, false, true}, {2, false, true}};
  for (const Row& r : rows) {
    list.curMode = r.curMode;
    Gui.kb(r.focus ? &list : nullptr);
    list.cur = 1;
    frame();
    EXPECT_EQ(DrewColor(list.curColor), r.shown) << r.curMode << r.focus;
    EXPECT_FALSE(DrewColor(list.litColor));
  }
  // The mouse over the cursor row: lit unless a button is held.
  list.curMode = 2;
  mouseTo(Vec2(-0.4f, 0.5f - 0.075f));
  frame();
  EXPECT_EQ(list.lit, 1);
  EXPECT_TRUE(DrewColor(list.litColor));
  button(0, true);
  frame();
  EXPECT_TRUE(DrewColor(list.curColor));
  EXPECT_FALSE(DrewColor(list.litColor));
  button(0, false);
  frame();
  // The selection is shaded, the cursor outlined with multi-selection.
  list.flags |= LIST_MULTI_SEL;
  list.sel.clear();
  list.sel.New() = 3;
  mouseTo(Vec2(0.9f, -0.9f));
  frame();
  EXPECT_TRUE(DrewColor(list.selColor));
  Gui.kb(nullptr);
}

TEST_F(ListView, BackgroundOnlyWhenNotTransparent) {
  ListColumn col(&Item::name, 0.3f, u"name");
  items.resize(2);
  make(1, 0.5f, &col, 1);
  show();
  list.backColor = Color(10, 20, 30, 0);
  frame();
  EXPECT_FALSE(DrewColor(list.backColor));
  list.backColor = Color(10, 20, 30, 200);
  frame();
  EXPECT_TRUE(DrewColor(list.backColor));
}

TEST_F(ListView, CellsByAlignIndentationAndGroupRows) {
  ListColumn cols[] = {ListColumn(&Item::name, 0.4f, u"name"),
                       ListColumn(DATA_INT, ListColumn::MemberOffset(&Item::v), sizeof(Int), 0.2f, u"v")};
  items.resize(2);
  items[0].name = u"ab", items[0].v = 7, items[0].offset = 0.1f;
  items[1].name = u"cd", items[1].group = u"G";
  make(1, 0.5f, cols, 2);
  list.setElmOffset(&Item::offset);
  list.setElmGroup(&Item::group);
  show();
  frame();
  const std::vector<Vec2> g = Glyphs();
  ASSERT_EQ(g.size(), 4u); // "ab", "7", then the group row's "G" alone
  const Flt left = -0.5f;
  EXPECT_NEAR(g[0].x, left + 0.01f + 0.1f, 1.5f * px()); // indented, 0.01 inside the left edge
  EXPECT_NEAR(g[2].y, left + 0.6f - 0.01f, 1.5f * px()); // numbers end 0.01 inside the right edge, not indented
  EXPECT_NEAR(g[3].x, left + 0.01f, 1.5f * px());        // the group text
  // An empty group text draws the cells normally.
  items[1].group.clear();
  frame();
  EXPECT_EQ(Glyphs().size(), 6u);
}
} // namespace list_view_test
