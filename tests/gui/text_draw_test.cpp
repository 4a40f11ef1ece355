// Text drawing through the batcher's recording view: glyph quads, the caret
// at the end and in an empty text, fixed spacing, a colour span changing
// mid-text, and a selection across lines.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "application/text_edit.h"
#include "graphics/display.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/gui.h"
#include "gui/text_ds.h"
#include "testing/draw_batches.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace text_draw_test {
constexpr Flt Px = 1.0f / 300; // one screen pixel of the 800 x 600 display

struct Bounds { Flt minX, minY, maxX, maxY; };
Bounds BatchBounds(const DrawBatch& b) {
  Bounds r{1e9f, 1e9f, -1e9f, -1e9f};
  for (Int i = 0; i < b.vtxs(); i++) {
    const Vec2& p = b.vtxAs<Vec2>(i);
    r.minX = Min(r.minX, p.x), r.minY = Min(r.minY, p.y), r.maxX = Max(r.maxX, p.x), r.maxY = Max(r.maxY, p.y);
  }
  return r;
}

class TextDraw : public MVTest::StandInDisplayTest {
 protected:
  std::unique_ptr<Font> font = std::make_unique<Font>();
  TextDS                ds;
  TextEdit              edit;

  void SetUp() override {
    StandInDisplayTest::SetUp();
    // Height 10: A 4 wide, B 6 wide, both on one soft page; no paddings.
    font->fontHeight = 10;
    font->glyphs.setNum(2);
    font->glyphs[0].chr = u'A', font->glyphs[0].width = 4;
    font->glyphs[1].chr = u'B', font->glyphs[1].width = 6;
    for (Int i = 0; i < 2; i++) {
      Flt* t = font->glyphs[i].texRect;
      t[0] = 0.5f * i, t[1] = 0, t[2] = 0.5f * (i + 1), t[3] = 1;
    }
    font->images.setNum(1);
    font->images[0].createTry(8, 8, 1, IMAGE_L8A8, IMAGE_SOFT, 1);
    font->setRemap();
    ds.font = font.get();
    ds.spacing = SPACING_WIDTH;
    ds.scale.set(10 * Px, 10 * Px); // a font pixel is a screen pixel
    ds.space.set(0, 1);
    ds.align.set(1, -1); // from (x, y) right and down
    ds.color = Color(10, 20, 30, 255);
    VI.clearBatches();
  }
  void TearDown() override {
    Gui.caretHidden = false;
    StandInDisplayTest::TearDown();
  }
  Memc<const DrawBatch*> ofType(Int type) const { return MVTest::BatchesOfType(type); }
};

TEST_F(TextDraw, GlyphQuadsAndTheCaretAtTheEnd) {
  ds.edit = &edit;
  edit.cur = 2;
  D.text(ds, 0, 0, u"AB");
  Memc<const DrawBatch*> glyphs = ofType(VI_2D_FONT), rects = ofType(VI_2D_COL);
  ASSERT_EQ(glyphs.elms(), 1);
  EXPECT_EQ(glyphs[0]->prims, 4); // two quads
  EXPECT_EQ(glyphs[0]->color, ds.color);
  EXPECT_NEAR(glyphs[0]->vtxAs<Vtx2DFont>(4).pos.x, 4 * Px, 1e-6f); // B after A's 4 pixels
  EXPECT_NEAR(glyphs[0]->vtxAs<Vtx2DFont>(6).pos.y, -10 * Px, 1e-6f);
  ASSERT_EQ(rects.elms(), 1);
  Bounds bar = BatchBounds(*rects[0]);
  EXPECT_NEAR(bar.minX, 10 * Px, 1e-6f);                  // after the last character
  EXPECT_NEAR(bar.maxX - bar.minX, 0.1f * 10 * Px, 1e-6f); // 0.1 of the quad height
  EXPECT_EQ(rects[0]->vtxAs<Vtx2DCol>(0).color, ds.color);
  // An empty edited text still draws its caret; hidden carets are not drawn.
  VI.clearBatches();
  edit.cur = 0;
  D.text(ds, 0, 0, u"");
  EXPECT_EQ(ofType(VI_2D_COL).elms(), 1);
  VI.clearBatches();
  Gui.caretHidden = true;
  D.text(ds, 0, 0, u"");
  EXPECT_EQ(VI.batches().elms(), 0);
}

TEST_F(TextDraw, FixedSpacingCentresGlyphsOnTheStep) {
  ds.spacing = SPACING_FIXED;
  ds.space.x = 0.6f; // a 6 pixel step
  D.text(ds, 0, 0, "AB");
  Memc<const DrawBatch*> glyphs = ofType(VI_2D_FONT);
  ASSERT_EQ(glyphs.elms(), 1);
  EXPECT_NEAR(glyphs[0]->vtxAs<Vtx2DFont>(0).pos.x, 1 * Px, 1e-6f); // centred on 3: 4 wide
  EXPECT_NEAR(glyphs[0]->vtxAs<Vtx2DFont>(4).pos.x, 6 * Px, 1e-6f); // centred on 9: 6 wide
  // Centred alignment: the 12 pixel line around x.
  VI.clearBatches();
  ds.align.x = 0;
  D.text(ds, 0, 0, "AB");
  EXPECT_NEAR(ofType(VI_2D_FONT)[0]->vtxAs<Vtx2DFont>(0).pos.x, -5 * Px, 1e-6f);
}

TEST_F(TextDraw, AColourSpanChangesTheBatchColourMidText) {
  const Char*  text = u"AAB";
  TextCodeSpan spans[2];
  spans[0].colorMode = 0, spans[0].color = Color(255, 0, 0, 255), spans[0].pos = text + 1;
  spans[1].colorMode = 3, spans[1].pos = text + 2; // back to the style's colour
  D.textCode(ds, Rect(0, -1, 1, 0), text, AUTO_LINE_OFF, spans, 2);
  Memc<const DrawBatch*> glyphs = ofType(VI_2D_FONT);
  ASSERT_EQ(glyphs.elms(), 3);
  EXPECT_EQ(glyphs[0]->color, ds.color);
  EXPECT_EQ(glyphs[0]->prims, 2);
  EXPECT_EQ(glyphs[1]->color, Color(255, 0, 0, 255));
  EXPECT_EQ(glyphs[2]->color, ds.color);
  // Starting after the first span: found by the search, applied from the start.
  VI.clearBatches();
  D.textCode(ds, Rect(0, -1, 1, 0), text, AUTO_LINE_OFF, spans, 1);
  ASSERT_EQ(ofType(VI_2D_FONT).elms(), 2);
}

TEST_F(TextDraw, ASelectionFromAnotherLineEndsAtTheLinesEdge) {
  ds.edit = &edit;
  edit.cur = 1;  // on the first line, after "A"
  edit.sel = 4;  // on the second line
  D.text(ds, Rect(0, -1, 1, 0), u"AB\nAB", AUTO_LINE_OFF);
  Memc<const DrawBatch*> rects = ofType(VI_2D_COL);
  ASSERT_EQ(rects.elms(), 2); // the highlight and the caret, on the caret's line only
  EXPECT_EQ(rects[0]->vtxAs<Vtx2DCol>(0).color, Color(51, 128, 204, 64));
  Bounds hl = BatchBounds(*rects[0]);
  EXPECT_NEAR(hl.minX, 4 * Px, 1e-6f);
  EXPECT_NEAR(hl.maxX, 10 * Px, 1e-6f); // the line's right end
  // The selection within the line: from the caret to the selection start.
  VI.clearBatches();
  edit.cur = 2;
  edit.sel = 1;
  edit.overwrite = true;
  D.text(ds, 0, 0, u"AB");
  rects = ofType(VI_2D_COL);
  ASSERT_EQ(rects.elms(), 2);
  hl = BatchBounds(*rects[0]);
  EXPECT_NEAR(hl.minX, 4 * Px, 1e-6f);
  EXPECT_NEAR(hl.maxX, 10 * Px, 1e-6f);
  Bounds block = BatchBounds(*rects[1]); // overwrite at the end: half the height wide
  EXPECT_NEAR(block.maxX - block.minX, 5 * Px, 1e-6f);
}
// The pen moves by the font's own character widths in every spacing mode:
// kerned pairs pull the next glyph in, and a text cut by its length is kerned
// with the character after the cut, as the font measures it.
TEST_F(TextDraw, GlyphsAdvanceByTheFontsCharacterWidths) {
  for (Int j = 0; j < 8; j++) {
    font->glyphs[0].bands[j] = {Byte(1), Byte(j < 4 ? 1 : 255)}; // A: 1 on both sides, no ink below the middle
    font->glyphs[1].bands[j] = {Byte(3), Byte(2)};
  }
  ASSERT_EQ(font->kerning(u'A', u'B'), -2); // 1 + 3
  ASSERT_EQ(font->kerning(u'B', u'A'), -1); // 2 + 1
  struct Row { SPACING_MODE spacing; const Char* text; Int maxLength; };
  const Row rows[] = {
      {SPACING_WIDTH, u"ABAB", -1},
      {SPACING_KERNED, u"ABAB", -1},
      {SPACING_KERNED, u"AB A", -1}, // the space has no glyph: no quad, no kerning across it
      {SPACING_KERNED, u"ABAB", 2},  // B still kerned with the A after the cut
  };
  ds.edit = &edit;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << Int(r.spacing) << " " << r.maxLength);
    const Int len = r.maxLength >= 0 ? r.maxLength : Int(std::char_traits<Char>::length(r.text));
    ds.spacing = r.spacing;
    edit.cur = len; // the caret bar shows the pen after the last character
    VI.clearBatches();
    D.text(ds, 0, 0, r.text, r.maxLength);
    Memc<const DrawBatch*> glyphs = ofType(VI_2D_FONT), rects = ofType(VI_2D_COL);
    ASSERT_EQ(glyphs.elms(), 1);
    Int pen = 0, quad = 0;
    for (Int i = 0; i < len; i++) {
      if (r.text[i] != u' ') {
        ASSERT_LT(quad * 4, glyphs[0]->vtxs());
        EXPECT_NEAR(glyphs[0]->vtxAs<Vtx2DFont>(quad * 4).pos.x, pen * Px, 1e-6f) << i;
        quad++;
      }
      pen += font->charWidth(r.spacing, r.text + i);
    }
    EXPECT_EQ(glyphs[0]->vtxs(), quad * 4);
    ASSERT_EQ(rects.elms(), 1);
    EXPECT_NEAR(BatchBounds(*rects[0]).minX, pen * Px, 1e-6f);
  }
}

// Glyphs on two pages: each change of page draws what is pending and binds
// the glyph's own page, also after a colour change drew in between.
TEST_F(TextDraw, EachGlyphIsDrawnFromItsOwnPage) {
  font->images.setNum(2);
  font->images[1].createTry(8, 8, 1, IMAGE_L8A8, IMAGE_SOFT, 1);
  font->glyphs[1].image = 1; // B
  const Char*  text = u"AABBBA";
  TextCodeSpan span;
  span.colorMode = 0, span.color = Color(255, 0, 0, 255), span.pos = text + 3; // the second B
  D.textCode(ds, Rect(0, -1, 1, 0), text, AUTO_LINE_OFF, &span, 1);
  Memc<const DrawBatch*> glyphs = ofType(VI_2D_FONT);
  struct Row { Int prims, page; };
  const Row rows[] = {{4, 0}, {2, 1}, {4, 1}, {2, 0}}; // AA | B | BB in red | A
  ASSERT_EQ(glyphs.elms(), Int(std::size(rows)));
  for (Int i = 0; i < glyphs.elms(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(glyphs[i]->prims, rows[i].prims);
    EXPECT_EQ(glyphs[i]->image, &font->images[rows[i].page]);
  }
}
} // namespace text_draw_test
