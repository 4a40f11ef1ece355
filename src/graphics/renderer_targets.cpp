// The renderer's render targets: their creation for the current resolution,
// the target setter with its record of the bound target, the copy of the
// last frame, and the entries images and the display ask of the renderer.
#include <cstring>

#include "base/app.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/image_hooks.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/shader_param.h"
#include "graphics/vtx_ind_buf.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;

namespace {
Bool Rt(Image& image, Int w, Int h, IMAGE_TYPE type) {
  return image.createTry(Max(w, 1), Max(h, 1), 1, type, IMAGE_RT_TEXTURE, 1, false);
}
} // namespace

Bool RendererClass::rtCreate() {
  CritSectLock guard(D.lock);
  rtDel();
  if (!D3D) return false;
  if (!rtMake()) {
    rtDel();
    return false;
  }
  // Nothing of the old binding survives: the back buffer afresh.
  set(&back, &backDS, true);
  return true;
}

Bool RendererClass::rtMake() {
  const Bool base_only = (App.flag & APP_BASE_RENDER_TARGETS) != 0;
  const Int  w = Int(D3DPP.BackBufferWidth), h = Int(D3DPP.BackBufferHeight);
  const Byte ss = base_only ? 0 : D.superSample();
  RectI      render(0, 0, w, h);
  SuperSampleRect(render, ss);
  const Int rw = render.max.x, rh = render.max.y;

  // The required ones.
  if (!back.fromBackBuffer()) return false;
  depthReadable = ds.createTry(rw, rh, 1, IMAGE_INTZ, IMAGE_DS_TEXTURE, 1, false);
  if (!depthReadable && !ds.createTry(rw, rh, 1, IMAGE_D24S8, IMAGE_DS, 1, false)) return false;
  if (ss ? !backDS.createTry(w, h, 1, IMAGE_D24S8, IMAGE_DS, 1, false) : !backDS.copyRef(ds)) return false;
  if (!Rt(col, rw, rh, IMAGE_B8G8R8A8) || !Rt(tmp, w, h, IMAGE_B8G8R8A8)) return false;
  col.superSample(ss);
  if (base_only) return true;

  // The colour ones, in the format col could be made in.
  if (!(Rt(nrm, rw, rh, IMAGE_B8G8R8A8) && Rt(vel, rw, rh, IMAGE_B8G8R8A8) && Rt(lum, rw, rh, IMAGE_B8G8R8A8) &&
        Rt(waterCol, rw, rh, IMAGE_B8G8R8A8) && Rt(waterNrm, rw, rh, IMAGE_B8G8R8A8) &&
        Rt(tmpOutline, rw, rh, IMAGE_B8G8R8A8) && Rt(ssAlpha, rw, rh, IMAGE_B8G8R8A8) &&
        Rt(halfA, w / 2, h / 2, IMAGE_B8G8R8A8) && Rt(halfB, w / 2, h / 2, IMAGE_B8G8R8A8) &&
        Rt(quarterA, w / 4, h / 4, IMAGE_B8G8R8A8) && Rt(quarterB, w / 4, h / 4, IMAGE_B8G8R8A8) &&
        Rt(quarterC, w / 4, h / 4, IMAGE_B8G8R8A8) && (!ss || Rt(ssNrm, w, h, IMAGE_B8G8R8A8))))
    return false;
  for (Image* i : {&nrm, &vel, &lum, &waterCol, &waterNrm, &tmpOutline, &ssAlpha}) i->superSample(ss);

  // The float ones: the stages that read them are skipped without them.
  if (!Rt(linDepth, rw, rh, IMAGE_F32)) deferredToForward();
  if (D.multiSample() > 1) Rt(linDepthMS, rw, rh, IMAGE_F32);
  Rt(waterDepth, rw, rh, IMAGE_F32);
  Rt(depthSmall, rw / 2, rh / 2, IMAGE_F32);
  // The luminance chain from a quarter of the output down to 1 x 1, and the adapted pair.
  Bool lum_ok = true;
  for (Int lw = Max(w / 4, 1), lh = Max(h / 4, 1); lum_ok && lumChainNum < LUM_CHAIN_MAX;
       lw = Max(lw / 4, 1), lh = Max(lh / 4, 1)) {
    lum_ok = Rt(lumChain[lumChainNum], lw, lh, IMAGE_F32);
    if (lum_ok) lumChainNum++;
    if (lw == 1 && lh == 1) break;
  }
  lum_ok = lum_ok && Rt(lumAdapted[0], 1, 1, IMAGE_F32) && Rt(lumAdapted[1], 1, 1, IMAGE_F32);
  if (!lum_ok) { // tone mapping needs the whole chain
    for (Image& i : lumChain) i.del();
    for (Image& i : lumAdapted) i.del();
    lumChainNum = 0;
  }

  // Shadows: without a map there are none.
  const Int sm = Max(D.shadowMapSize(), 1);
  shadowMapTarget = shdMap.createTry(sm, sm, 1, IMAGE_D24X8, IMAGE_SHADOW_MAP, 1, false);
  if (!shadowMapTarget) D.shadowMode(SHADOW_NONE);
  else Rt(cldMap, sm, sm, IMAGE_B8G8R8A8);
  if (MainShader.shader()) MainShader.linkImages(); // the slots that show targets see the new ones
  return true;
}

void RendererClass::rtDel() {
  CritSectLock guard(D.lock);
  // The device lets go of what it holds before the images go.
  if (D3D) {
    for (D9::DWORD i = 1; i < 4; i++)
      if (_targets[i]) D3D->SetRenderTarget(i, null);
    if (_targets[0] && _targets[0] != &back && back.surface()) D3D->SetRenderTarget(0, back.surface());
    if (_depth) D3D->SetDepthStencilSurface(null);
  }
  for (Image*& t : _targets) t = null;
  _depth = null;
  bound.size.set(Int(D3DPP.BackBufferWidth), Int(D3DPP.BackBufferHeight));
  bound.unscaled = bound.size;
  bound.superSample = 0;
  bound.back = true;
  bound.depth = bound.stencil = false;
  lastOutput = null;
  for (Image* i : {&col, &nrm, &vel, &linDepth, &linDepthMS, &lum, &waterCol, &waterNrm, &waterDepth, &depthSmall,
                   &tmpOutline, &ssAlpha, &halfA, &halfB, &quarterA, &quarterB, &quarterC, &tmp, &ssNrm, &back, &ds,
                   &backDS, &shdMap, &cldMap, &lumAdapted[0], &lumAdapted[1]})
    i->del();
  for (Image& i : lumChain) i.del();
  lumChainNum = 0;
  _fadeImage.del(); // a fade under way goes on without its picture
  depthReadable = shadowMapTarget = false;
}

void RendererClass::set(Image* c0, Image* c1, Image* c2, Image* c3, Image* depth, Bool restore_viewport,
                        Bool clip_allow) {
  if (!D3D) return;
  CritSectLock guard(D.lock);
  if (!c0) c0 = &back;
  Image* c[4] = {c0, c1, c2, c3};
  for (Int i = 0; i < 4; i++) {
    if (c[i] == _targets[i]) continue;
    if (D3D->SetRenderTarget(D9::DWORD(i), c[i] ? c[i]->surface() : null) == D9::D3D_OK) _targets[i] = c[i];
  }
  if (depth != _depth && D3D->SetDepthStencilSurface(depth ? depth->surface() : null) == D9::D3D_OK) _depth = depth;
  const Image* main = _targets[0] ? _targets[0] : _depth;
  if (main) {
    bound.size.set(main->hwX(), main->hwY());
    bound.superSample = main->superSample();
    bound.unscaled = bound.superSample ? VecI2(D.x(), D.y()) : bound.size;
  }
  bound.back = _targets[0] == &back;
  bound.depth = _depth != null;
  bound.stencil = _depth && (_depth->hwType() == IMAGE_D24S8 || _depth->hwType() == IMAGE_INTZ);
  DisplayState::clipAllow(clip_allow);
  // The view again: during a frame, targets of the output's resolution get
  // the frame's view (the mirror view its reduced one), smaller work images
  // their whole size.
  if (restore_viewport) {
    const Bool output_size = bound.unscaled == VecI2(D.x(), D.y());
    if (_inFrame && output_size) D.viewRect(_mirror ? &mirrorRect : &_frameView);
    else D.viewRect(null);
  }
}

const Image& RendererClass::getBackBuffer() {
  if (lastOutput && lastOutput != &tmp) lastOutput->copyHw(tmp, true);
  return tmp;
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
  i.backBuffer = []() -> const Image* { return Renderer.back.is() ? &Renderer.back : null; };
  i.getTargets = [](Image* t[5]) {
    for (Int k = 0; k < 4; k++) t[k] = Renderer.boundTarget(k);
    t[4] = Renderer.depthTarget();
  };
  i.setTargets = [](Image* c0, Image* c1, Image* c2, Image* c3, Image* depth) { Renderer.set(c0, c1, c2, c3, depth, true); };
  i.drawQuad = DrawQuad;
}
[[maybe_unused]] static const Bool RendererHooksAreSet = (RendererHooksSet(), true);
} // namespace MV
