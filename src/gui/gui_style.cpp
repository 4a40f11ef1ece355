/*
 * Draws the box behind a widget from a style: shadow, background, border, then the top and corner
 * images, each layer over the one before. A style with a visible blur colour takes another path,
 * which blurs the screen under the box and draws the shadow itself. A second method reports how
 * far the drawing reaches beyond the box. Both share the helpers that place the top and corner
 * images, so a change of placement there reaches drawing and extent together.
 */
#include "gui/gui_style.h"

#include <cmath>

#include "base/cache_loader.h"
#include "base/global_order.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/renderer_draw.h"
#include "graphics/shader_param.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/gui.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::GUI_STYLES) Cache<GuiStyle> GuiStyles;
// The constant is never read; its initialiser performs the registration.
[[maybe_unused]] static const Bool GuiStyleReloadRegistered = SetReloadHandler("gstl", ReloadCached<GuiStyle, GuiStyles>);

// With all alphas and the shadow at 0, draw() puts nothing on the screen.
void GuiStyle::zero() {
  back_fit = false;
  shadow = 0;
  back_color = border_color = blur_color = Color(0, 0, 0, 0);
  shadow_offset = shadow_size = border_size = back_scale = corner_scale = top_scale = 0;
  corner_offset.set(0, 0);
  top_offset.set(0, 0);
  image_back.clear();
  image_border.clear();
  image_corner.clear();
  image_top.clear();
}

// The top image's rectangle for box r: centred above the middle of the top edge.
static Rect TopRect(const GuiStyle& s, const Image& img, const Rect& r) {
  // The width follows the image's proportions: a scale of 0.1 with a 200x50 image gives 0.4 by
  // 0.1. An image without height gets width 0 instead of a division by zero.
  const Flt h = s.top_scale, w = img.y() ? h * img.x() / img.y() : 0;
  const Vec2 c((r.min.x + r.max.x) / 2 + s.top_offset.x, r.max.y + s.top_offset.y);
  return Rect(c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2);
}
// The four corner centres, moved outwards by corner_offset: top-right,
// bottom-right, bottom-left, top-left.
static void CornerCentres(const GuiStyle& s, const Rect& r, Vec2 (&c)[4]) {
  const Vec2& o = s.corner_offset;
  c[0].set(r.max.x + o.x, r.max.y + o.y);
  c[1].set(r.max.x + o.x, r.min.y - o.y);
  c[2].set(r.min.x - o.x, r.min.y - o.y);
  c[3].set(r.min.x - o.x, r.max.y + o.y);
}

// Plain division rounds towards zero, which is wrong left of or above the screen: -3 must give -2
// here, not -1.
static Int FloorDiv2(Int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }
static Int CeilDiv2(Int v) { return -FloorDiv2(-v); }

static void Include(Rect& a, const Rect& b) {
  a.min.x = Min(a.min.x, b.min.x), a.min.y = Min(a.min.y, b.min.y);
  a.max.x = Max(a.max.x, b.max.x), a.max.y = Max(a.max.y, b.max.y);
}

// The see-through background: the screen under r, taken from the main
// render target at half resolution with a 3-pixel margin (so the blur near
// the edges reads real pixels), blurred both ways, then r drawn from it
// tinted by the back colour (alpha 0) and the blur colour.
static void DrawBlurred(const GuiStyle& s, const Rect& r) {
  RendererClass& R = Renderer;
  // Remembered because the blur passes bind their own targets; both are bound again before the box
  // is drawn.
  Image *       target = R.boundTarget(0), *depth = R.depthTarget();
  const Bool    main = R.backBufferBound(), buffers = R.half0.is() && R.half1.is(); // none before the renderer's targets
  const RectI   px = D.screenToPixel(r);
  if (buffers) {
    // Rounded outwards so that odd edges stay covered: pixels 101 to 201 become 50 to 101, and 47
    // to 104 with the margin.
    RectI half(FloorDiv2(px.min.x) - 3, FloorDiv2(px.min.y) - 3, CeilDiv2(px.max.x) + 3, CeilDiv2(px.max.y) + 3);
    half.min.x = Max(half.min.x, 0), half.min.y = Max(half.min.y, 0);
    half.max.x = Min(half.max.x, R.half0.x()), half.max.y = Min(half.max.y, R.half0.y());
    // A box wholly off the screen leaves an empty rectangle after the clamping, so nothing is
    // copied.
    if (half.max.x > half.min.x && half.max.y > half.min.y) {
      const RectI full(half.min.x * 2, half.min.y * 2, half.max.x * 2, half.max.y * 2);
      R.backBuffer.copyHw(R.half0, false, &full, &half);
    }
    if (!main && target) R.backBuffer.copyHw(*target, false, &px, &px);
    R.set(&R.half1, null, true);
    // The passes alternate between the buffers, half0 to half1 and back, so the finished blur ends
    // in half0, which the box samples below.
    RendererDraw::DrawFrom(MainShader.BlurX[0], &R.half0);
    R.set(&R.half0, null, true);
    RendererDraw::DrawFrom(MainShader.BlurY[0], &R.half1);
    R.set(target, depth, true);
  }
  // Drawn after the screen was copied, so this shadow does not get into the blurred picture.
  if (s.shadow) DisplayDraw::shadow(s.shadow, r, s.shadow_size, s.shadow_offset);
  ShaderTech* tech = buffers ? RendererDraw::MainTech("Style") : null;
  if (tech) {
    if (MainShader.Color0)
      MainShader.Color0->set(Vec4(s.back_color.r / 255.0f, s.back_color.g / 255.0f, s.back_color.b / 255.0f, 0));
    if (MainShader.Color1) MainShader.Color1->set(s.blur_color.asVec4());
    // a is the top-left corner and b the bottom-right; texRatio scales both to the used part of
    // the texture.
    const Vec2 t = R.half0.texRatio(), a = D.screenToUV(Vec2(r.min.x, r.max.y)) * t,
               b = D.screenToUV(Vec2(r.max.x, r.min.y)) * t;
    VI.image(&R.half0);
    VI.shader(tech);
    VI.setType(VI_2D_TEX, VI_STRIP);
    if (Vtx2DTex* v = static_cast<Vtx2DTex*>(VI.addVtx(4))) {
      v[0] = Vtx2DTex{Vec2(r.min.x, r.max.y), Vec2(a.x, a.y)};
      v[1] = Vtx2DTex{Vec2(r.max.x, r.max.y), Vec2(b.x, a.y)};
      v[2] = Vtx2DTex{Vec2(r.min.x, r.min.y), Vec2(a.x, b.y)};
      v[3] = Vtx2DTex{Vec2(r.max.x, r.min.y), Vec2(b.x, b.y)};
    }
    VI.end();
  }
  // Into another target the box must stay opaque: its alpha is filled up.
  if (!main) {
    // Adding black leaves the colours as they are and raises only the alpha.
    const ALPHA_MODE previous = DisplayState::alpha(ALPHA_ADD);
    DisplayDraw::rect(Color(0, 0, 0, 255), r);
    DisplayState::alpha(previous);
  }
}

void GuiStyle::draw(const Rect& r) const {
  if (blur_color.a) DrawBlurred(*this, r);
  // Shadow: the skin's shadow image around an opaque box, else the computed one.
  else if (shadow) {
    // The image shadow serves only a nearly opaque box, and only when the setting asks for it or
    // the offset is practically zero.
    if ((Gui.imageShadows || std::fabs(shadow_offset) < 0.0002f) && back_color.a > 251)
      DisplayDraw::shadowRect(shadow, r, shadow_size);
    else DisplayDraw::shadow(shadow, r, shadow_size, shadow_offset);
  }
  if (back_color.a && !blur_color.a) {
    if (!image_back) DisplayDraw::rect(back_color, r);
    else if (back_fit) image_back->draw(back_color, Color(0, 0, 0, 0), r);
    else image_back->drawTile(back_color, Color(0, 0, 0, 0), r, back_scale);
  }
  if (!border_color.a) return;
  if (!image_border) {
    if (border_size == 0) DisplayDraw::rectL(border_color, r);
    else DisplayDraw::rectBorder(border_color, r, border_size);
    // Without a border image the top and corner images are not drawn either.
    return;
  }
  image_border->drawBorder(border_color, Color(0, 0, 0, 0), r, border_size);
  if (image_top) image_top->draw(TopRect(*this, *image_top, r));
  if (image_corner) {
    const Image& img = *image_corner;
    const Flt    h = corner_scale, w = img.y() ? h * img.x() / img.y() : 0;
    Vec2         c[4];
    CornerCentres(*this, r, c);
    // Mirroring by negative sizes: bottom-right vertically, bottom-left both
    // ways, top-left horizontally.
    const Flt sx[4] = {1, 1, -1, -1}, sy[4] = {1, -1, -1, 1};
    for (Int i = 0; i < 4; i++)
      img.draw(Rect(c[i].x - sx[i] * w / 2, c[i].y - sy[i] * h / 2, c[i].x + sx[i] * w / 2, c[i].y + sy[i] * h / 2));
  }
}

// Starts from the box and only grows, so the result contains r even when nothing sticks out.
Rect GuiStyle::rect(const Rect& r) const {
  Rect out = r;
  if (shadow) {
    // The offset is a fraction of the size, towards the lower right. Size 0.1 with offset 0.5
    // gives d = 0.05: the left and top grow by 0.05, the right and bottom by 0.15.
    const Flt d = shadow_offset * shadow_size;
    Include(out, Rect(r.min.x + d - shadow_size, r.min.y - d - shadow_size, r.max.x + d + shadow_size,
                      r.max.y - d + shadow_size));
  }
  if (border_color.a) {
    // Only a negative size reaches outside: -0.02 moves every edge out by 0.02.
    if (border_size < 0) {
      out.min.x += border_size, out.min.y += border_size;
      out.max.x -= border_size, out.max.y -= border_size;
    }
    if (image_top) Include(out, TopRect(*this, *image_top, r));
    if (image_corner) {
      const Image& img = *image_corner;
      const Flt    h = corner_scale, w = img.y() ? h * img.x() / img.y() : 0;
      Vec2         c[4];
      CornerCentres(*this, r, c);
      for (const Vec2& p : c) Include(out, Rect(p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2));
    }
  }
  return out;
}
} // namespace MV
