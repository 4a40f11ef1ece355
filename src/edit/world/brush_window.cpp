// The brush's two windows, "Brush Parameters" at the screen's bottom right
// and "Image" above it, with their controls and the preview drawing.
#include "base/app.h"
#include "base/global_order.h"
#include "base/mlt.h"
#include "edit/world/brush.h"
#include "edit/world/world_editor.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "gui/gui.h"

namespace MV::Edit {
namespace {
// The world sets its shader again for the new shape; the strength needs no call, as stroke()
// copies the tab every frame.
void BrushShapeChanged(Ptr) { World.setShader(); }

// The order matters: updateValues uses the index as a power of two, so entry 2, "4x", divides the
// pattern scale by 4.
CChar* const BrushPatternScales[] = {u"1x", u"2x", u"4x", u"8x"};
} // namespace

// Draws nothing when hidden or wholly outside the parent's clip rectangle. An image that is not
// loaded leaves just the border, and a border colour with zero alpha leaves that out too.
void BrushPreview::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const Rect r = rect + gpc.offset;
  if (!Cuts(r, gpc.clip)) return;
  DisplayState::clip(gpc.clip);
  if (src && src->is()) src->drawFit(r);
  if (rectColor.a) DisplayDraw::rectL(rectColor, r);
}

BrushClass::~BrushClass() {
  imageName.del();
  imageSample.del();
  imagePreview.del();
}

// Builds both windows hidden and adds them to the desktop. The brush window comes first, because
// the image window takes its position from the finished rectangle.
void BrushClass::create() {
  const Flt right = D.w(), bottom = -D.h();
  Window::create(Rect(right - 0.4f, bottom, right, bottom + 0.28f),
                 MLTC(u"Brush Parameters", LANG_POLISH, u"Parametry Pędzla", LANG_GERMAN, u"Pinsel Eigenschaften",
                     LANG_RUSSIAN, u"Параметры кисти", LANG_PORTUGUESE, u"Parâmetros do Pincel", LANG_CHINESE,
                     u"刷子参数"));
  barHeight(0.045f);
  // The base version is called on purpose: the class's own hide also reaches into imageWindow,
  // which is created only further down, and into the world's cursor.
  Window::hide();
  Gui += *this;
  // The style is a member because its address goes to the text controls below and must stay valid
  // after this method returns.
  _small = TextDS();
  _small.scale *= 0.8f;
  // Controls on the right are placed back from the client width, so they follow the window's
  // width.
  const Flt w = clientSize().x;
  // Shape tabs: circle and square, one always selected.
  CChar* no_texts[2] = {u"", u""};
  *this += shape.create(Rect(0.035f, -0.0625f, 0.205f, -0.0175f), 0, no_texts, 2);
  shape.image(0, ImagePtr().get(u"gui/circle.gfx"));
  shape.image(1, ImagePtr().get(u"gui/square.gfx"));
  shape.valid(true).set(0, true);
  shape.desc(u"Brush Shape");
  // Attached after the circle has been selected, so that the initial choice does not call into the
  // world.
  shape.func(BrushShapeChanged);
  *this += imageToggle.create(Rect(w - 0.15f, -0.065f, w - 0.03f, -0.015f), u"Image");
  imageToggle.mode = BUTTON_TOGGLE;
  imageToggle.desc(u"Use source Image as brush modifier");
  // The button is centred on x = 0.08 in either case: it spans 0.015 to 0.145 in English and 0.01
  // to 0.15 otherwise.
  const Flt size_w = App.lang == LANG_ENGLISH ? 0.13f : 0.14f;
  *this += sizeToggle.create(Rect(0.08f - size_w / 2, -0.1225f, 0.08f + size_w / 2, -0.0775f), u"Size");
  sizeToggle.mode = BUTTON_TOGGLE;
  sizeToggle.desc(u"Scale size proportionally to camera distance");
  *this += sizeSlider.create(Rect(w - 0.22f, -0.125f, w - 0.02f, -0.075f), 0.1f);
  sizeSlider.desc(u"Change size with: Ctrl + MouseWheel");
  *this += speedText.create(Vec2(0.08f, -0.15f), u"Speed", &_small);
  *this += speedSlider.create(Rect(w - 0.22f, -0.175f, w - 0.02f, -0.125f), 0.2f);
  speedSlider.desc(u"Change speed with: Shift + MouseWheel");
  *this += softText.create(Vec2(0.08f, -0.2f), u"Soft", &_small);
  *this += softSlider.create(Rect(w - 0.22f, -0.225f, w - 0.02f, -0.175f), 1.0f);
  softSlider.desc(u"Change soft with: Ctrl + Shift + MouseWheel");

  // "Image": above the brush window, right edges together.
  const Flt top = rect.max.y + 0.03f;
  imageWindow.create(Rect(right - 0.3f, top, right, top + 0.46f),
                     MLTC(u"Image", LANG_POLISH, u"Obraz", LANG_GERMAN, u"Bild", LANG_RUSSIAN, u"Изобращение",
                         LANG_PORTUGUESE, u"Imagem", LANG_CHINESE, u"图片"));
  imageWindow.barHeight(0.045f);
  imageWindow.hide();
  Gui += imageWindow;
  imageWindow += preview.create(Rect(0.02f, -0.28f, 0.28f, -0.02f));
  // setImage imports into this same object, so the preview shows a new image without being linked
  // again.
  preview.src = &imagePreview;
  preview.desc(u"Drag and Drop image here to use it");
  imageWindow += angleText.create(Vec2(0.07f, -0.32f), u"Angle");
  // The slider's full range is one whole turn; updateValues multiplies it by PI2.
  imageWindow += angleSlider.create(Rect(0.14f, -0.345f, 0.28f, -0.295f), 0);
  angleSlider.desc(u"Image rotation angle\nChange with: Alt+RMB");
  imageWindow += patternToggle.create(Rect(0.015f, -0.399f, 0.125f, -0.361f), u"Pattern");
  patternToggle.mode = BUTTON_TOGGLE;
  patternToggle.desc(u"Apply image using a repeating pattern");
  imageWindow += patternScaleBox.create(Rect(0.14f, -0.399f, 0.28f, -0.361f), BrushPatternScales, 4);
  // Starts at "1x", which gives updateValues a shift of 0.
  patternScaleBox.set(0, true);
  patternScaleBox.desc(u"Pattern Scale");
}

MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) BrushClass Brush;
} // namespace MV::Edit
