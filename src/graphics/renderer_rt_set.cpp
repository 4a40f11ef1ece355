// Binding render targets through a cache of what is bound, so that passes
// can bind freely and the device sees only the changes; the sizes screen
// coordinates map onto follow the bound target.
#include <cstring>

#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/image_hooks.h"
#include "graphics/light_draw.h"
#include "graphics/main_shader.h"
#include "graphics/particles.h"
#include "graphics/renderer.h"
#include "graphics/vtx_ind_buf.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;

namespace {
D9::IDirect3DSurface9* SurfaceOf(const Image* image) { return image ? image->surface() : null; }

void SendPixelOffset(Int w, Int h) {
  if (MainShader.PixelOffset && w > 0 && h > 0) MainShader.PixelOffset->set(Vec2(-1.0f / w, 1.0f / h));
}
} // namespace

void RendererClass::set(Image* rt0, Image* rt1, Image* rt2, Image* rt3, Image* depth, Bool restore_viewport, Bool) {
  // 1.
  Image*                 images[4] = {rt0, rt1, rt2, rt3};
  D9::IDirect3DSurface9* s[4] = {SurfaceOf(rt0), SurfaceOf(rt1), SurfaceOf(rt2), SurfaceOf(rt3)};
  D9::IDirect3DSurface9* d = SurfaceOf(depth);
  Bool                   changed = false;
  // 2. Targets 1..3 leave before any moves, so no surface is bound twice.
  if (s[1] != _rtSurface[1] || s[2] != _rtSurface[2] || s[3] != _rtSurface[3])
    for (Int i = 3; i >= 1; i--)
      if (_rtSurface[i]) {
        if (D3D) D3D->SetRenderTarget(D9::DWORD(i), null);
        _rtSurface[i] = null;
        _rt[i] = null;
        changed = true;
      }
  // 3.
  for (Int i = 0; i < 4; i++) {
    if (s[i] != _rtSurface[i]) {
      if (D3D) D3D->SetRenderTarget(D9::DWORD(i), s[i]);
      _rtSurface[i] = s[i];
      changed = true;
    }
    _rt[i] = images[i];
  }
  if (d != _dsSurface) {
    if (D3D) D3D->SetDepthStencilSurface(d);
    _dsSurface = d;
    changed = true;
  }
  _ds = depth;
  if (!changed) return;
  // 4.
  if (const Image* main = rt0 ? rt0 : depth) {
    rtW = main->hwX();
    rtH = main->hwY();
    rtMark = main->superSample();
  } else {
    rtW = rtH = 0;
    rtMark = 0;
  }
  rtSuperSampled = rtMark != 0;
  if (MainShader.RTSizeI) MainShader.RTSizeI->set(VecI2(rtW, rtH));
  resW = rtSuperSampled ? D.x() : rtW;
  resH = rtSuperSampled ? D.y() : rtH;
  // 5.
  drawPartial = false;
  // 6.
  if (restore_viewport) CurrentViewport.apply();
  else if (D3D) SendPixelOffset(rtW, rtH);
  // 7.
  DisplayState::clipAllow(rt0 == &backBuffer);
}

void RendererClass::setCubeFace(Image& cube, Int face) {
  if (!cube.cube()) return;
  const D9::D3DCUBEMAP_FACES f = (face >= 0 && face <= 3) || face == 5 ? D9::D3DCUBEMAP_FACES(face) : D9::D3DCUBEMAP_FACES(4);
  D9::IDirect3DSurface9* s = null;
  if (cube.cube()->GetCubeMapSurface(f, 0, &s) != D9::D3D_OK) return;
  if (D3D) D3D->SetRenderTarget(0, s);
  s->Release(); // the device holds it while bound; the cube holds the device's
  _rtSurface[0] = s;
  _rt[0] = &cube;
  resW = rtW = cube.hwX();
  resH = rtH = cube.hwY();
  rtSuperSampled = false;
  rtMark = 0;
  if (MainShader.RTSizeI) MainShader.RTSizeI->set(VecI2(rtW, rtH));
  SendPixelOffset(rtW, rtH);
  drawPartial = false;
}

Bool RendererClass::stencilBound() const {
  return _ds && (_ds->hwType() == IMAGE_D24S8 || _ds->hwType() == IMAGE_INTZ || _ds->hwType() == IMAGE_DF24 ||
                 _ds->hwType() == IMAGE_RAWZ);
}

void RendererClass::viewForTarget() {
  if (_inFrame && resW == D.x() && resH == D.y()) D.viewRect(_mirror ? &mirrorRect : &_frameView);
  else D.viewRect(null);
}

const Image& RendererClass::getBackBuffer() {
  if (lastOutput && lastOutput != &final) lastOutput->copyHw(final, true);
  return final;
}

// --- the entries of images and the display ------------------------------------------------------------------
namespace {
// A strip of four {clip-space position, texture coordinate} drawn with "Draw":
// positions go to screen units through "Coords" without its half-pixel
// terms, so that texel centres land on pixel centres.
void DrawQuad(Image* image, const Vec2 pos[4], const Vec2 uv[4]) {
  if (!MainShader.Draw || !MainShader.Coords) return;
  Vec4 c(0, 0, 0, 0);
  if (MainShader.Coords->data && MainShader.Coords->gpuSize >= 16) std::memcpy(&c, MainShader.Coords->data, 16);
  if (!c.x || !c.y) return;
  VI.image(image);
  VI.shader(MainShader.Draw);
  VI.setType(VI_2D_TEX, VI_STRIP);
  if (Vtx2DTex* v = static_cast<Vtx2DTex*>(VI.addVtx(4)))
    for (Int i = 0; i < 4; i++) v[i] = Vtx2DTex{Vec2(pos[i].x / c.x, pos[i].y / c.y), uv[i]};
  VI.end();
  VI.image(null);
}
} // namespace

void RendererHooksSet() {
  DisplayHooks& d = GraphicsDisplayHooks;
  d.rtCreate = [] { return Renderer.rtCreate(); };
  d.rtDel = [] { Renderer.rtDel(); };
  d.rendererCreate = [] { Renderer.create(); };
  d.rendererDel = [] { Renderer.del(); }; // the renderer's device resources: its own and its targets
  ImageHooks& i = GraphicsImageHooks;
  i.backBuffer = []() -> const Image* { return Renderer.backBuffer.is() ? &Renderer.backBuffer : null; };
  i.getTargets = [](Image* t[5]) {
    for (Int k = 0; k < 4; k++) t[k] = Renderer.boundTarget(k);
    t[4] = Renderer.depthTarget();
  };
  i.setTargets = [](Image* c0, Image* c1, Image* c2, Image* c3, Image* depth) {
    Renderer.set(c0, c1, c2, c3, depth, false);
    Renderer.viewForTarget();
  };
  i.drawQuad = DrawQuad;
  LightHooksSet();
  ParticleHooksSet();
}
[[maybe_unused]] static const Bool RendererHooksAreSet = (RendererHooksSet(), true);
} // namespace MV
