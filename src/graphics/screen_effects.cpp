// The screen effects and the redirection of 2D drawing into final.
#include "graphics/screen_effects.h"

#include <cmath>

#include "base/time.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/shader_param.h"
#include "graphics/vtx_ind_buf.h"
#include "math/vec4.h"

namespace MV {
namespace {
// The technique over the whole target from the image.
void DrawFrom(ShaderTech* tech, const Image& image) {
  // A null technique draws nothing, so callers can pass the result of FindTech straight on.
  if (!tech) return;
  VI.shader(tech);
  image.draw(Rect(-D.w(), -D.h(), D.w(), D.h()));
}
void SetStep(Flt step) {
  if (MainShader.Step) MainShader.Step->set(step);
}
} // namespace

void ColorMatrix::draw(Flt power) const {
  // Written as a negation so that a NaN power is rejected too; `power <= 0` would let it through.
  if (!(power > 0)) return;
  if (ShaderParam* m = FindShaderParam("ColTransMatrix")) m->set(static_cast<const Matrix&>(*this));
  SetStep(power);
  DrawFrom(MainShader.ColTrans, Renderer.getBackBuffer());
}

void ColorTransHB(Flt hue, Flt brightness, Flt power) {
  if (!(power > 0)) return;
  ColorMatrix m;
  m.setHue(hue);
  if (ShaderParam* p = FindShaderParam("ColTransMatrix")) p->set(static_cast<const Matrix&>(m));
  // The hue already travels in the matrix, so the first two components, where ColorTransHSB puts
  // hue and saturation, are sent as 0.
  if (ShaderParam* p = FindShaderParam("ColTransHsb")) p->set(Vec(0, 0, brightness));
  SetStep(power);
  DrawFrom(MainShader.ColTransHB, Renderer.getBackBuffer());
}

void ColorTransHSB(Flt hue, Flt saturation, Flt brightness, Flt power) {
  if (!(power > 0)) return;
  if (ShaderParam* p = FindShaderParam("ColTransHsb")) p->set(Vec(hue, saturation, brightness));
  SetStep(power);
  DrawFrom(MainShader.ColTransHSB, Renderer.getBackBuffer());
}

void FadeFx(const Image& image, Flt step, Image* fade) {
  if (MainShader.Col1) MainShader.Col1->set(fade);
  SetStep(step);
  DrawFrom(MainShader.Fade, image);
  if (GraphicsDisplayHooks.materialClear) GraphicsDisplayHooks.materialClear();
}

void WaveFx(Flt angle, Flt scale) {
  if (!(scale > 0 && scale < 1)) return;
  Matrix m(MatrixIdentity);
  // The coordinates are centred on the origin, scaled along (cos, sin) and moved back, so the
  // middle of the screen stays put. With angle 0 and scale 0.5, u becomes 0.5 * u + 0.25: 0.5 maps
  // to itself and 0 maps to 0.25.
  m.pos.set(-0.5f, -0.5f, 0);
  m.scale(Vec(std::cos(angle), std::sin(angle), 0), scale);
  m.pos.x += 0.5f;
  m.pos.y += 0.5f;
  // Scaling along one direction is a symmetric matrix, so x.y equals y.x and each axis can serve
  // as the coefficients of one output coordinate, with its offset last.
  if (MainShader.Color0) MainShader.Color0->set(Vec(m.x.x, m.x.y, m.pos.x));
  if (MainShader.Color1) MainShader.Color1->set(Vec(m.y.x, m.y.y, m.pos.y));
  DrawFrom(FindTech(MainShader.shader(), "Wave"), Renderer.getBackBuffer());
}

void RadialBlurFx(Flt scale, Flt power, const Vec2& center) {
  if (!(scale > 0 && power > 0)) return;
  Vec2 uv = D.screenToUV(center);
  if (MainShader.Color0) MainShader.Color0->set(Vec4(uv.x, uv.y, scale + 1, power));
  DrawFrom(FindTech(MainShader.shader(), "RadialBlur"), Renderer.getBackBuffer());
}

// --- ripples and titles ----------------------------------------------------------------------------------
namespace {
// `n` values into whole registers, the rest zero.
void SendWhole(CChar8* name, const Flt* v, Int n) {
  ShaderParam* p = FindShaderParam(name);
  if (!p) return;
  Vec4 regs[3] = {Vec4(0, 0, 0, 0), Vec4(0, 0, 0, 0), Vec4(0, 0, 0, 0)};
  for (Int i = 0; i < n && i < 12; i++) (&regs[0].x)[i] = v[i];
  // Rounded up to whole registers: 10 values give 13 / 4 = 3 and 5 values give 8 / 4 = 2. The
  // unused tail goes out as zeros.
  p->set(regs, (n + 3) / 4);
}
} // namespace

RippleFx& RippleFx::reset() {
  // The time is sampled once, here. draw() sends the stored value unchanged, so the effect counts
  // from the last reset or construction.
  const Flt v[10] = {60, 40, 60, 35, Time.appTime(), 0.005f, 0, 1, 0.5f, 0.5f};
  for (Int i = 0; i < 10; i++) value[i] = v[i];
  return *this;
}

void RippleFx::draw(const Image& image, const Rect* rect) const {
  SendWhole("Rppl", value, 10);
  if (!rect) {
    DrawFrom(MainShader.RippleF, image);
    return;
  }
  if (!MainShader.Ripple) return;
  Vec2 t = image.texRatio();
  VI.image(&image);
  VI.shader(MainShader.Ripple);
  VI.setType(VI_2D_TEX, VI_STRIP);
  if (Vtx2DTex* v = static_cast<Vtx2DTex*>(VI.addVtx(4))) {
    // Strip order: the two corners at max.y, then the two at min.y. The larger screen y gets
    // texture v 0, and the far edges use texRatio instead of 1.
    v[0] = Vtx2DTex{Vec2(rect->min.x, rect->max.y), Vec2(0, 0)};
    v[1] = Vtx2DTex{Vec2(rect->max.x, rect->max.y), Vec2(t.x, 0)};
    v[2] = Vtx2DTex{Vec2(rect->min.x, rect->min.y), Vec2(0, t.y)};
    v[3] = Vtx2DTex{Vec2(rect->max.x, rect->min.y), Vec2(t.x, t.y)};
  }
  VI.end();
}

TitlesFx& TitlesFx::reset() {
  const Flt v[5] = {2 * Time.appTime(), 0.5f, 0.4f, 0.1f, 0.015f};
  for (Int i = 0; i < 5; i++) value[i] = v[i];
  return *this;
}

void TitlesFx::draw(const Image& image) const {
  SendWhole("Ttls", value, 5);
  DrawFrom(MainShader.Titles, image);
}

// --- drawing into tmp --------------------------------------------------------------------------------------
void DisplayDraw::fxBegin(Bool clear) {
  RendererClass& r = Renderer;
  DisplayState::alpha(ALPHA_OFF); // the clears replace what is there
  if (clear) {
    r.set(&r.final, &r.dsMain, true);
    MainShader.clear(Vec4(0, 0, 0, 0));
  } else {
    r.backBuffer.copyHw(r.final, false);
    DisplayState::colWrite(8); // alpha only
    MainShader.clear(Vec4(1, 1, 1, 1));
    DisplayState::colWrite(15);
    r.set(&r.final, &r.dsMain, true);
  }
  // This blend mode and the redirected target stay in force until fxEnd, so the two calls must be
  // paired.
  DisplayState::alpha(ALPHA_BLEND_MAX);
}

const Image& DisplayDraw::fxEnd() {
  RendererClass& r = Renderer;
  DisplayState::alpha(ALPHA_BLEND);
  // The target is switched away from final before the caller gets it, because Direct3D 9 cannot
  // sample a texture that is still bound as the render target.
  r.set(&r.backBuffer, &r.dsMain, true);
  return r.final;
}
} // namespace MV
