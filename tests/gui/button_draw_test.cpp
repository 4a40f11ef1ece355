// What a button draws: the three-part image turned by half a turn and
// darkened while pressed, the highlight added from `lit` (none while
// pressed), the plain image mode, and the caption placed by textAlign in
// the caption style, whose size is restored afterwards.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/display.h"
#include "graphics/shader_fixture.h"
#include "graphics/shader_param.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace button_draw_test {
struct LitButton : Button {
  void lit(Flt v) { _lit = v; }
};

class ButtonDraw : public MVTest::StandInDisplayTest {
 protected:
  MVTest::TempDir       dir;
  std::unique_ptr<Font> font = std::make_unique<Font>();
  LitButton             b;
  GuiPC                 gpc;

  void SetUp() override {
    StandInDisplayTest::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    Image img;
    ASSERT_TRUE(img.createTry(4, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
    ASSERT_TRUE(img.save(Str(dir.file("b.gfx").c_str())));
    b.create(Rect(0, -0.1f, 0.3f, 0), u"");
    ASSERT_TRUE(b.image.get(Str(dir.file("b.gfx").c_str())()));
    b.color = Color(200, 100, 40, 255);
    gpc.clip = gpc.client = Rect(-D.w(), -D.h(), D.w(), D.h());
    // The caption style with a font of 10-pixel wide glyphs.
    font->fontHeight = 10;
    font->glyphs.setNum(1);
    font->glyphs[0].chr = u'W', font->glyphs[0].width = 10;
    font->images.setNum(1);
    font->images[0].createTry(8, 8, 1, IMAGE_L8A8, IMAGE_SOFT, 1);
    font->setRemap();
    saved = Gui.textStyles[0];
    Gui.textStyles[0].font = font.get();
    Gui.textStyles[0].spacing = SPACING_WIDTH;
    Gui.textStyles[0].space.set(0, 1);
    Gui.textStyles[0].scale.set(1, 1); // times the button's height
    VI.clearBatches();
  }
  void TearDown() override {
    Gui.textStyles[0] = saved;
    b.del();
    b.image.clear();
    VI.clearBatches();
    MainShader.del();
    MVTest::ClearShaderMaps();
    StandInDisplayTest::TearDown();
  }
  TextDS saved;

  static Color ColorAdd() {
    ShaderParam* p = FindShaderParam("Color");
    Vec4         v(0, 0, 0, 0);
    if (p && p->data) std::memcpy(&v, static_cast<const Byte*>(p->data) + 16, 16);
    return Color(v);
  }
  const DrawBatch* imageBatch() const {
    for (Int i = 0; i < VI.batches().elms(); i++)
      if (VI.batches()[i].type == VI_2D_TEX_COL) return &VI.batches()[i];
    return nullptr;
  }
};

TEST_F(ButtonDraw, PressedIsTurnedHalfATurnDarkerAndUnlit) {
  struct Row { Int imageMode; Bool on; Flt lit; Bool turned; Color color; Byte add; } rows[] = {
      {0, false, 0, false, Color(200, 100, 40, 255), 0},
      {0, false, 0.5f, false, Color(200, 100, 40, 255), 10},
      {0, false, 0.525f, false, Color(200, 100, 40, 255), 11}, // 10.5 rounds away from zero
      {0, true, 1, true, Color(150, 75, 30, 255), 0},          // pressed: no highlight
      {1, true, 1, false, Color(150, 75, 30, 255), 0},         // plain image: darker, not turned
      {1, false, 1, false, Color(200, 100, 40, 255), 20},
  };
  for (const Row& r : rows) {
    VI.clearBatches();
    b.imageMode = r.imageMode, b.on = r.on;
    b.lit(r.lit);
    b.draw(gpc);
    const DrawBatch* img = imageBatch();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->color, r.color) << r.imageMode << r.on << r.lit;
    EXPECT_EQ(ColorAdd(), Color(r.add, r.add, r.add, 0)) << r.imageMode << r.on << r.lit;
    // The first vertex holds the image's top-left texel: at the top-left
    // corner, or the bottom-right one when turned.
    const Vec2 p = img->vtxAs<Vtx2DTex>(0).pos;
    EXPECT_NEAR(p.x, r.turned ? 0.3f : 0, 1e-4f);
    EXPECT_NEAR(p.y, r.turned ? -0.1f : 0, 1e-4f);
  }
  // Other image modes draw no image.
  VI.clearBatches();
  b.imageMode = 2;
  b.draw(gpc);
  EXPECT_EQ(imageBatch(), nullptr);
}

TEST_F(ButtonDraw, CaptionPlacedByTextAlign) {
  b.text = u"W";
  b.rect = Rect(0, -0.2f, 0.3f, 0); // 90 x 60 pixels, so the places below are whole pixels
  const Flt h = 0.2f, w = h;         // a glyph as wide as the button is high
  struct Row { Flt align, left; } rows[] = {
      {1, 0.15f * h},                 // at the left edge
      {-1, 0.3f - 0.15f * h - w},     // at the right edge
      {0, 0.15f - w / 2},             // centred
  };
  for (const Row& r : rows) {
    VI.clearBatches();
    b.textAlign = r.align;
    b.draw(gpc);
    const DrawBatch* glyphs = nullptr;
    for (Int i = 0; i < VI.batches().elms(); i++)
      if (VI.batches()[i].type == VI_2D_FONT) glyphs = &VI.batches()[i];
    ASSERT_NE(glyphs, nullptr);
    EXPECT_NEAR(glyphs->vtxAs<Vtx2DFont>(0).pos.x, r.left, 1e-4f) << r.align;
    EXPECT_EQ(Gui.textStyles[0].align.x, r.align); // the style keeps it
    EXPECT_EQ(Gui.textStyles[0].scale, Vec2(1, 1)); // the size is restored
  }
}

TEST_F(ButtonDraw, NothingWhenHiddenOrClippedAway) {
  b.hide();
  b.draw(gpc);
  b.show();
  b.draw(GuiPC(gpc, true, false));
  gpc.clip = Rect(0.5f, 0.5f, 0.6f, 0.6f);
  b.draw(gpc);
  EXPECT_EQ(VI.batches().elms(), 0);
}
} // namespace button_draw_test

namespace button_draw_test {
// A window's bar buttons: hiding or showing one lays the window out again
// (its rectangle applied again), only when the visibility really changed.
struct BarWindow : GuiObj {
  GuiObjChildren list;
  Int            laidOut = 0;
  BarWindow() : GuiObj(GO_WINDOW) {}
  ~BarWindow() override { list.del(); }
  GuiObjChildren* children() override { return &list; }
  GuiObj&         setRect(const Rect& r) override {
    laidOut++;
    return GuiObj::setRect(r);
  }
};
const Button* BarButton = nullptr;

TEST(ButtonBar, HidingOrShowingABarButtonLaysTheWindowOut) {
  BarWindow w;
  Button    bar, plain;
  bar.create(u"x");
  plain.create(u"y");
  w += bar;
  w += plain;
  WindowHasBarButton = [](const GuiObj&, const Button& b) { return &b == BarButton; };
  BarButton = &bar;
  struct Step { Button* b; Bool hide; Int laidOut; } steps[] = {
      {&bar, true, 1}, {&bar, true, 1}, // already hidden: nothing
      {&bar, false, 2}, {&bar, false, 2}, {&plain, true, 2}, {&plain, false, 2}};
  for (const Step& s : steps) {
    if (s.hide) s.b->hide();
    else s.b->show();
    EXPECT_EQ(w.laidOut, s.laidOut);
  }
  WindowHasBarButton = nullptr;
  bar.hide();
  EXPECT_EQ(w.laidOut, 2); // no window code: nothing to lay out
}
} // namespace button_draw_test
