// Volumetric light: each light with a volumetric amount adds its light
// scattered along the view rays into `vol`, which is cleared by the first
// of them in a frame; the renderer blends `vol` over the scene later.
#include "graphics/display.h"
#include "graphics/effect_groups.h"
#include "graphics/light_draw.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"

namespace MV {
namespace {
// Bound and cleared once a frame; false when nothing is to be drawn.
Bool VolumetricBegin(Flt vol) {
  if (!Renderer.volLights() || !(vol > LIGHT_EPS) || !VolumetricLightsFx.load()) return false;
  RendererClass& r = Renderer;
  r.set(&r.vol, null, true);
  if (!r.hasVolLight) r.vol.clearHw(Vec4(0, 0, 0, 0));
  return true;
}

// The light's rectangle where the draw puts it on `vol`: the draw maps
// screen coordinates onto the display's pixels, and `vol` is smaller.
Rect OnVol(const Rect& r) {
  const Flt w = D.w(), h = D.h();
  const Flt kx = Flt(Renderer.resW) / Max(D.x(), 1), ky = Flt(Renderer.resH) / Max(D.y(), 1);
  return Rect((r.min.x + w) * kx - w, h - (h - r.min.y) * ky, (r.max.x + w) * kx - w, h - (h - r.max.y) * ky);
}

// Drawing `vol` while it is the bound target, so it is given the technique
// through its texel size only: sampling a bound target reads undefined texels.
void VolumetricDraw(ShaderTech* tech, const Rect* rect) {
  RendererClass& r = Renderer;
  if (tech) {
    const ALPHA_MODE alpha = DisplayState::alpha(ALPHA_ADD);
    if (ShaderImage* i = MainShader.Col) i->set(static_cast<const Image*>(null));
    if (ShaderParam* p = MainShader.PixSize) p->set(Vec2(1.0f / Max(r.vol.hwX(), 1), 1.0f / Max(r.vol.hwY(), 1)));
    if (rect) {
      const Rect on_vol = OnVol(*rect);
      tech->draw(null, &on_vol);
    } else {
      tech->draw(null, null);
    }
    DisplayState::alpha(alpha);
  }
  r.hasVolLight = true;
}
} // namespace

void DrawVolumetricDir(const LightDir& light, Int splits) {
  if (splits <= 0 || !VolumetricBegin(light.vol)) return;
  VolumetricDraw(VolumetricLightsFx.VolDir[Mid(splits, 1, 6)][0], null);
}

void DrawVolumetricPoint(const LightPoint& light) {
  if (!VolumetricBegin(light.vol)) return;
  if (ShaderParam* p = VolumetricLightsFx.Light_point_range) p->set(light.range());
  VolumetricDraw(VolumetricLightsFx.VolPnt, &CurrentLight.rect);
}

void DrawVolumetricSqr(const LightSqr& light) {
  if (!VolumetricBegin(light.vol)) return;
  VolumetricDraw(VolumetricLightsFx.VolSqr, &CurrentLight.rect);
}

void DrawVolumetricCone(const LightCone& light) {
  if (!VolumetricBegin(light.vol)) return;
  VolumetricDraw(VolumetricLightsFx.VolCone, &CurrentLight.rect);
}
} // namespace MV
