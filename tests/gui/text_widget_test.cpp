// The text widget: markup in and out, records kept by character index
// through copies and edits, drawing each character in its record's colour
// at the context's offset, the text-rectangle outline; the text box.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/display.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/gui.h"
#include "gui/text.h"
#include "gui/text_box.h"
#include "testing/draw_batches.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace text_widget_test {
std::u16string U(const Str& s) { return s.is() ? std::u16string(s()) : std::u16string(); }

TEST(TextWidget, MarkupInAndOut) {
  Text t;
  t.create(u"", null);
  EXPECT_EQ(t.tds, &Gui.textStyles[7]);
  t.code(u"Text without code. [color=F00]Text with code[/color]");
  EXPECT_EQ(t().length(), 33);
  ASSERT_EQ(t.codeCount(), 2);
  EXPECT_EQ(t.codes[0].pos, 19);
  EXPECT_EQ(U(t.code()), u"Text without code. [color=FF0000FF]Text with code[/color]");
  // Parsing its own markup gives the same records.
  Text again;
  again.create();
  again.code(t.code());
  EXPECT_EQ(U(again()), U(t()));
  ASSERT_EQ(again.codeCount(), 2);
  EXPECT_EQ(again.codes[1].pos, 33);
  EXPECT_EQ(again.codes[1].colorMode, CODE_DEFAULT);
  // Its own text as code: parsed from a copy.
  t.set(u"[shd=0]x");
  EXPECT_EQ(t.codeCount(), 0);
  t.code(t());
  EXPECT_EQ(U(t()), u"x");
  EXPECT_EQ(t.codeCount(), 1);
  t.clear();
  EXPECT_FALSE(t().is());
  EXPECT_EQ(t.codeCount(), 0);
  EXPECT_EQ(t.tds, &Gui.textStyles[7]); // the styles stay
}

TEST(TextWidget, CreateForms) {
  Text t;
  t.create(Vec2(0.25f, -0.5f), u"at", null);
  EXPECT_EQ(t.type(), GO_TEXT);
  EXPECT_EQ(t.rect.min, Vec2(0.25f, -0.5f));
  EXPECT_EQ(t.rect.max, Vec2(0.25f, -0.5f));
  Text copy;
  copy.create(t); // a copy of a created text
  EXPECT_EQ(U(copy()), u"at");
  EXPECT_EQ(copy.rect.min, t.rect.min);
  Text none;
  copy.create(none); // a copy of an empty object deletes
  EXPECT_EQ(copy.type(), GO_NONE);
  EXPECT_FALSE(copy().is());
}

class TextWidgetDraw : public MVTest::StandInDisplayTest {
 protected:
  std::unique_ptr<Font> font = std::make_unique<Font>();
  TextDS                ds;
  GuiPC                 gpc;

  void SetUp() override {
    StandInDisplayTest::SetUp();
    font->fontHeight = 10;
    font->glyphs.setNum(2);
    font->glyphs[0].chr = u'A', font->glyphs[0].width = 4;
    font->glyphs[1].chr = u'B', font->glyphs[1].width = 6;
    font->images.setNum(1);
    font->images[0].createTry(8, 8, 1, IMAGE_L8A8, IMAGE_SOFT, 1);
    font->setRemap();
    ds.font = font.get();
    ds.spacing = SPACING_WIDTH;
    ds.scale.set(10.0f / 300, 10.0f / 300);
    ds.space.set(0, 1);
    ds.align.set(1, -1);
    ds.color = Color(10, 20, 30, 255);
    gpc.offset.set(0.5f, 0.25f);
    gpc.clip = gpc.client = Rect(-D.w(), -D.h(), D.w(), D.h());
    VI.clearBatches();
  }
  void TearDown() override {
    Gui.textRectColor = Color(0, 0, 0, 0);
    StandInDisplayTest::TearDown();
  }
  Memc<const DrawBatch*> ofType(Int type) const { return MVTest::BatchesOfType(type); }
};

TEST_F(TextWidgetDraw, EachCharacterInItsRecordsColourThroughCopiesAndEdits) {
  Text original;
  original.create(Rect(0, -0.5f, 1, 0), u"", &ds);
  original.code(u"A[col=F00]A[/col]B");
  Text t;
  t.create(original);
  original.set(u"gone"); // the copy's records do not depend on the original's text
  t.draw(gpc);
  Memc<const DrawBatch*> glyphs = ofType(VI_2D_FONT);
  ASSERT_EQ(glyphs.elms(), 3);
  EXPECT_EQ(glyphs[0]->color, ds.color);
  EXPECT_EQ(glyphs[1]->color, Color(255, 0, 0, 255));
  EXPECT_EQ(glyphs[2]->color, ds.color); // closed: the style's colour
  // At the rectangle's top-left corner moved by the context's offset.
  EXPECT_NEAR(glyphs[0]->vtxAs<Vtx2DFont>(0).pos.x, 0.5f, 1e-5f);
  EXPECT_NEAR(glyphs[0]->vtxAs<Vtx2DFont>(0).pos.y, 0.25f, 1e-5f);
}

TEST_F(TextWidgetDraw, OutlineStyleAndHiding) {
  Text t;
  t.create(Rect(0, -0.5f, 1, 0), u"AB", &ds);
  GuiStyle box;
  box.shadow = 0;
  box.back_color = Color(7, 8, 9, 255);
  t.style = &box;
  Gui.textRectColor = Color(1, 2, 3, 255);
  t.draw(gpc);
  ASSERT_GE(VI.batches().elms(), 3);
  EXPECT_EQ(VI.batches()[0].vtxAs<Vtx2DCol>(0).color, Color(1, 2, 3, 255)); // the outline first
  EXPECT_EQ(VI.batches()[1].vtxAs<Vtx2DCol>(0).color, Color(7, 8, 9, 255)); // then the box
  EXPECT_EQ(VI.batches().last().type, VI_2D_FONT);                          // then the text
  VI.clearBatches();
  t.hide();
  t.draw(gpc);
  t.show();
  GuiPC hidden(gpc, true, false);
  t.draw(hidden);
  EXPECT_EQ(VI.batches().elms(), 0);
}

TEST_F(TextWidgetDraw, TextBoxIsAWhiteBoxWithABlackFrame) {
  TextBox b;
  b.create();
  EXPECT_EQ(b.type(), GO_TEXTBOX);
  EXPECT_EQ(b.rect.min, Vec2(0, -0.3f));
  b.draw(gpc);
  ASSERT_EQ(VI.batches().elms(), 2);
  EXPECT_EQ(VI.batches()[0].vtxAs<Vtx2DCol>(0).color, Color(255, 255, 255, 255));
  EXPECT_EQ(VI.batches()[1].vtxAs<Vtx2DCol>(0).color, Color(0, 0, 0, 255));
  EXPECT_NEAR(VI.batches()[0].vtxAs<Vtx2DCol>(0).pos.x, 0.5f, 1e-5f);
  // Outside the clip rectangle nothing is drawn.
  VI.clearBatches();
  gpc.clip = Rect(-1, -1, -0.9f, -0.9f);
  b.draw(gpc);
  EXPECT_EQ(VI.batches().elms(), 0);
}
} // namespace text_widget_test
