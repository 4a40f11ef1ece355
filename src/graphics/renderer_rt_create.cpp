// The renderer's render targets: made for the current display settings,
// each in its first type or its fallback; required ones failing fail the
// whole creation, optional ones switch their feature off.
#include "base/app.h"
#include "base/str.h"
#include "base/text_compare.h"
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/scene_hooks.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;

namespace {
// The first of `types` (IMAGE_NONE ends the list) that can be made.
Bool Make(Image& image, Int w, Int h, IMAGE_MODE mode, std::initializer_list<IMAGE_TYPE> types) {
  // The order of the list is the order of preference. A caller that depends on the type it got has
  // to ask the image afterwards.
  for (IMAGE_TYPE t : types)
    if (image.createTry(w, h, 1, t, mode, 1, false)) return true;
  return false;
}
Bool Rt(Image& image, Int w, Int h, std::initializer_list<IMAGE_TYPE> types) {
  return Make(image, w, h, IMAGE_RT_TEXTURE, types);
}

// Adapters whose readable depth formats are not to be trusted.
Bool ReadableDepthRefused(const Str8& device) {
  // A match keeps depthReadable false in rtCreate, which then falls back to a plain depth surface.
  for (CChar8* name : {"Radeon HD 3200", "Radeon HD 3400", "Mobility Radeon X2300"})
    if (Contains(device, name)) return true; // case ignored
  return false;
}

Int FloorPow2(Int v) {
  // 1000 gives 512 and 1024 stays 1024; zero and negative values give 0. Comparing with v / 2
  // keeps p from overflowing for large v.
  Int p = 1;
  while (p <= v / 2) p *= 2;
  return v > 0 ? p : 0;
}
} // namespace

// A false return leaves the targets made so far in place; the next call begins by deleting them.
Bool RendererClass::rtCreate() {
  // rtDel takes the same lock again, so the lock must allow re-entry by its own thread.
  CritSectLock guard(D.lock);
  // 1-2.
  rtDel();
  const Bool base_only = (App.flag & APP_BASE_RENDER_TARGETS) != 0;
  resW = rtW = D.x();
  resH = rtH = D.y();
  Int sw = D.x(), sh = D.y();
  const Byte ss = base_only ? 0 : D.superSample();
  SuperSampleSize(sw, ss);
  SuperSampleSize(sh, ss);
  // 3.
  if (D._mrtSameBitDepth) D._hpRt = false;
  // 4.
  if (!D.canDraw()) return true;
  const Bool ms = D.multiSample() > 0;
  // 5.
  if (!base_only) {
    // Multi-sampling rules out the readable formats.
    const Bool readable = !ms && !ReadableDepthRefused(D.deviceName());
    depthReadable = readable && Make(ds, sw, sh, IMAGE_DS_TEXTURE, {IMAGE_INTZ, IMAGE_DF24, IMAGE_RAWZ});
    if (!depthReadable && !Make(ds, sw, sh, IMAGE_DS_MS, {IMAGE_D24S8, IMAGE_D24X8})) return false;
    // With multi-sampling ds is made in the multi-sampled mode, so the back buffer gets a depth
    // surface of its own at display size. Otherwise dsMain refers to the same surface as ds.
    if (ms) {
      if (!Make(dsMain, D.x(), D.y(), IMAGE_DS, {IMAGE_D24S8, IMAGE_D24X8, IMAGE_D16})) return false;
    } else if (!dsMain.copyRef(ds)) return false;
  }
  // 6.
  if (!backBuffer.fromBackBuffer()) return false;
  set(&backBuffer, null, null, null, dsMain.is() ? &dsMain : null, false);
  // 7.
  if (base_only) return true;
  // 8.
  const IMAGE_TYPE c = D.hpRt() ? IMAGE_F16_4 : IMAGE_B8G8R8A8, hdr = D.hdr() ? IMAGE_F16_4 : IMAGE_B8G8R8A8;
  if (!Make(col, sw, sh, IMAGE_RT_MS, {c, IMAGE_B8G8R8A8})) return false;
  if (!Rt(col1, sw, sh, {c, IMAGE_B8G8R8A8})) return false;
  if (!Rt(nrm, sw, sh, {IMAGE_R10G10B10A2, IMAGE_B8G8R8A8})) return false;
  // The result is ignored on purpose: step 14 switches to forward rendering when pos is missing.
  Rt(pos, sw, sh, {IMAGE_F32});
  if (!Rt(lum, sw, sh, {hdr, IMAGE_B8G8R8A8}) || !lumShared.copyRef(lum)) return false;
  if (!Rt(shdScreen, sw, sh, {IMAGE_B8G8R8A8})) return false;
  const SceneHooks& h = GraphicsSceneHooks;
  // No hook counts as one light at most, and the separate water targets are left out.
  if (!(h.waterMax1Light ? h.waterMax1Light() : true)) {
    if (!Rt(waterCol, sw, sh, {IMAGE_B8G8R8A8})) return false;
    if (!Rt(waterNrm, sw, sh, {D._mrtSameBitDepth ? IMAGE_B8G8R8A8 : IMAGE_F16_4, IMAGE_B8G8R8A8})) return false;
    Rt(waterPos, sw, sh, {IMAGE_F32});
  }
  if (!Rt(aux, sw, sh, {IMAGE_B8G8R8A8})) return false;
  // Binding a target reads this mark to map screen coordinates to the display's size rather than
  // the image's own.
  for (Image* i : {&col, &col1, &nrm, &pos, &posMS, &lum, &lumShared, &shdScreen, &waterCol, &waterNrm, &waterPos, &aux,
                   &ds, &extra0, &extra1})
    i->superSample(D.superSample());
  // 9.
  Int s = D.shadowMapSize();
  if (D.shaderModel() >= SM_3) {
    // The map holds six squares of side s, two across and three down: 2048 x 3072 for s = 1024.
    // The depth map needs a colour target beside it, so it is dropped when neither colour type can
    // be made.
    if (Make(shadowMap, 2 * s, 3 * s, IMAGE_SHADOW_MAP, {IMAGE_D24X8, IMAGE_D24S8}) &&
        !Rt(shadowMapCol, 2 * s, 3 * s, {IMAGE_NULL, IMAGE_B8G8R8A8}))
      shadowMap.del();
  } else {
    if (!Make(shadowMapCol, s, s, IMAGE_RT_CUBE, {IMAGE_F32})) {
      // Some devices take cube maps only in powers of two, so 1000 is retried as 512. The setting
      // is written back so that it matches the map really in use.
      D._shadowMapSize = s = FloorPow2(s);
      Make(shadowMapCol, s, s, IMAGE_RT_CUBE, {IMAGE_F32});
    }
    // Depth takes its size from the colour cube as made, and without depth the cube is of no use.
    if (shadowMapCol.is() && !Make(shadowMap, shadowMapCol.hwX(), shadowMapCol.hwY(), IMAGE_DS, {IMAGE_D24X8}))
      shadowMapCol.del();
  }
  // Both branches leave shadowMap empty on failure, so this one test covers them.
  if (!shadowMap.is()) D._shadowMode = SHADOW_NONE;
  // 10.
  if (D.hdr()) {
    // With a larger side of 1920 the limit is 480, b passes 4, 16, 64 and 256, and n becomes 5.
    // The sizes are filled from the end, so the chain runs 256, 64, 16, 4, 1.
    Int n = 1;
    for (Int b = 4; b < Max(resW, resH) / 4; b *= 4) n++;
    lumChain.setNum(n);
    Bool ok = true;
    for (Int i = n - 1, size = 1; ok && i >= 0; i--, size *= 4) ok = Rt(lumChain[i], size, size, {IMAGE_F32});
    ok = ok && Rt(lumAdapt0, 1, 1, {IMAGE_F32}) && Rt(lumAdapt1, 1, 1, {IMAGE_F32});
    // All or nothing: the emptied chain is what hdrRuns tests.
    if (!ok) {
      lumChain.del();
      lumAdapt0.del();
      lumAdapt1.del();
    }
  }
  // 11. At least one pixel: tiny displays keep their half and quarter targets.
  const Int hw = Max(D.x() / 2, 1), hh = Max(D.y() / 2, 1), qw = Max(D.x() / 4, 1), qh = Max(D.y() / 4, 1);
  if (!Rt(half0, hw, hh, {c, IMAGE_B8G8R8A8}) || !Rt(half1, hw, hh, {c, IMAGE_B8G8R8A8})) return false;
  if (!Rt(quarter0, qw, qh, {c, IMAGE_B8G8R8A8}) || !Rt(quarter1, qw, qh, {c, IMAGE_B8G8R8A8})) return false;
  if (!Rt(vol, qw, qh, {IMAGE_B8G8R8A8})) return false;
  // Only with super-sampling does final receive the scaled-down scene, so only then is the
  // high-precision type asked for.
  if (!Rt(final, D.x(), D.y(), {ss ? c : IMAGE_B8G8R8A8, IMAGE_B8G8R8A8})) return false;
  if (ss && !Rt(finalSS, D.x(), D.y(), {c, IMAGE_B8G8R8A8})) return false;
  if (ms) Rt(aux2, D.x(), D.y(), {IMAGE_F32});
  else if (ss) Rt(aux2, hw, hh, {IMAGE_F16});
  // 12.
  Int cs = D.cloudsMapSize();
  if (D.shaderModel() >= SM_3) Rt(cloudsMap, 2 * cs, 3 * cs, {IMAGE_B8G8R8A8});
  else if (!Make(cloudsMap, cs, cs, IMAGE_RT_CUBE, {IMAGE_B8G8R8A8})) {
    // The same retry as for the shadow cube, but clouds are optional and a second failure is
    // ignored.
    D._cloudsMapSize = cs = FloorPow2(cs);
    Make(cloudsMap, cs, cs, IMAGE_RT_CUBE, {IMAGE_B8G8R8A8});
  }
  // 13.
  Rt(fadeImage, D.x(), D.y(), {IMAGE_B8G8R8A8});
  // The images were remade, so a loaded shader has to be linked to the new ones.
  if (MainShader.shader()) MainShader.linkImages();
  // 14.
  if (!pos.is()) deferredToForward();
  return true;
}

void RendererClass::rtDel() {
  CritSectLock guard(D.lock);
  depthReadable = false;
  clearFade();
  // The device lets go of the targets it has bound, or they would outlive
  // their images and keep it from being reset.
  if (D3D) {
    // Targets 1 to 3 can be unbound with null, but Direct3D 9 refuses null for target 0, so the
    // back buffer takes that place below.
    for (Int i = 3; i >= 1; i--)
      if (_rtSurface[i]) D3D->SetRenderTarget(D9::DWORD(i), null);
    if (_rtSurface[0] && _rtSurface[0] != backBuffer.surface() && backBuffer.surface())
      D3D->SetRenderTarget(0, backBuffer.surface());
    if (_dsSurface) D3D->SetDepthStencilSurface(null);
  }
  backBuffer.del();
  _rt[0] = null;
  _rtSurface[0] = null;
  for (Image* i : {&ds, &dsMain, &col, &col1, &nrm, &pos, &lum, &lumShared, &shdScreen, &waterCol, &waterNrm, &waterPos,
                   &aux, &shadowMap, &shadowMapCol, &half0, &half1, &quarter0, &quarter1, &vol, &final, &finalSS,
                   &aux2, &cloudsMap, &fadeImage, &captureImage, &posMS, &shdScreenMS, &extra0, &extra1})
    i->del();
  for (Int i = lumChain.elms() - 1; i >= 0; i--) lumChain[i].del();
  lumChain.del();
  lumAdapt1.del();
  lumAdapt0.del();
  // The setter skips surfaces that equal its record. A stale pointer could match a new surface at
  // the same address and leave it unbound, so the record is emptied.
  for (Int i = 1; i < 4; i++) {
    _rt[i] = null;
    _rtSurface[i] = null;
  }
  _ds = null;
  _dsSurface = null;
  // It may point to one of the images just deleted, and getBackBuffer would copy from it.
  lastOutput = null;
}
} // namespace MV
