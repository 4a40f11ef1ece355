// The renderer's scene stages: prepare, solid with the depth resolve,
// overlay, lighting with ambient occlusion, water, edge detection, sky,
// blend, the two palette passes and the behind pass.
//
// Section index: prepare; solid and depth; overlay and lights; water,
// edges and sky; blend, palettes and behind.
#include "graphics/display.h"
#include "graphics/effect_groups.h"
#include "graphics/fog.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "graphics/renderer_draw.h"
#include "graphics/scene_hooks.h"
#include "platform/d3d9/d3d9_types.h"

namespace MV {
namespace D9 = Platform::D3D9;
using namespace RendererDraw;

namespace {
Bool MultiSampling() { return D.multiSample() > 1; }
Vec4 Vec4Of(const Color& c) { return Vec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }
const Color NRM_CLEAR(128, 128, 128, 0); // a normal or velocity of zero
} // namespace

// --- prepare ------------------------------------------------------------------------------------------------
Image* RendererClass::prepare() {
  SceneHooks& h = GraphicsSceneHooks;
  // 1. The scene image: col whenever a later stage needs an image of its own.
  const Bool use_col = curType == RT_DEFERRED || MultiSampling() || col.superSample() || edgeSoftenAvailable() ||
                       hdrRuns() || bloomNeeded() || motionBlurRuns() || dofRuns() || ditherRuns() ||
                       (combine && canReadDepth()) || _mirror || target;
  Image* p = use_col ? &col : &backBuffer;
  if (_mirror && p == &col && final.is() && final.type() == col.type() && final.hwX() == col.hwX() &&
      final.hwY() == col.hwY())
    p = &final;
  // 2.
  DisplayState::alpha(ALPHA_OFF);
  const Bool sky = h.skyIs && h.skyIs();
  const Bool clear = !sky || !MainViewport.perspective() || solidOnly;
  if (curType == RT_DEFERRED) {
    // 3.
    if (!depthReadable && pos.is()) pos.clearHw(Vec4(D.viewRange(), D.viewRange(), D.viewRange(), D.viewRange()));
    if (objectVelocityUsed() && !D.motionSkyVel() && col1.is()) col1.clearHw(Vec4Of(NRM_CLEAR));
    if (nrm.is()) nrm.clearHw(Vec4Of(NRM_CLEAR));
    set(p, &ds, true);
    if (clear) D.clearCol(Color(0, 0, 0, 0));
  } else {
    // 4.
    const Color bg = (combine && canReadDepth()) ? Color(0, 0, 0, 0)
                                                  : Color(clearColor[0], clearColor[1], clearColor[2], 0);
    set(p, &ds, true);
    if (clear) D.clearCol(bg);
  }
  D.clearDS(0);
  // 5. Objects add themselves to the draw lists; drawn while preparing they lay down depth.
  DisplayState::colWrite(0);
  const Bool early_z = curType != RT_SIMPLE && techEarlyZ;
  if (early_z) {
    DisplayState::depth(true);
    MatrixCount = 1;
    if (h.earlyZBegin) h.earlyZBegin();
    techEarlyZ->begin();
  }
  pass(RM_PREPARE);
  if (early_z && h.earlyZEnd) h.earlyZEnd();
  // 6. (the pass leaves clip plane, wireframe and samplers as wanted)
  DisplayState::colWrite(15);
  return p;
}

// --- solid and depth -----------------------------------------------------------------------------------------
namespace {
// The forward type's main light: the one that draws the lit base pass, -1 for none.
Int ForwardMainLight() {
  SceneHooks& h = GraphicsSceneHooks;
  const Int n = h.lightsNum && h.light ? h.lightsNum() : 0;
  if (n <= 0) return -1;
  Int main = -1;
  if (D.shadowMode() == SHADOW_MAP_4) {
    for (Int i = 0; i < n; i++) {
      SceneLight l = h.light(i);
      if (l.type == 1 && !l.shadow) main = i;
    }
    return main;
  }
  SceneLight first = h.light(0);
  if (first.type == 1 && first.shadow) {
    Bool other_shadow = false;
    for (Int i = 1; i < n; i++) {
      SceneLight l = h.light(i);
      if (l.type == 1 && l.shadow) main = i;
      else if (l.shadow) other_shadow = true;
    }
    if (main >= 0) return main;
    return other_shadow ? -1 : 0;
  }
  for (Int i = 0; i < n; i++)
    if (h.light(i).type == 1) main = i;
  return main;
}
} // namespace

void RendererClass::solid(Image* p) {
  SceneHooks& h = GraphicsSceneHooks;
  if (curType == RT_DEFERRED) {
    const Bool obj_vel = objectVelocityUsed();
    DisplayState::alpha(ALPHA_OFF);
    set(p, &nrm, obj_vel ? &col1 : null, depthReadable ? null : &pos, &ds, true);
    DisplayState::stencil(STENCIL_ALWAYS_SET);
    DisplayState::stencilRef(0);
    pass(RM_SOLID);
    DisplayState::stencil(STENCIL_NONE);
    if (obj_vel && D.motionSkyVel()) {
      set(&col1, &ds, true);
      DisplayState::depthLockFunc(true);
      DrawFrom(MainShader.ClearSkyVel, null);
      DisplayState::depthReset();
    }
    resolveDepth();
  } else if (curType == RT_FORWARD) {
    if (h.lightsPrepare) h.lightsPrepare();
    const Int main = ForwardMainLight();
    set(p, &ds, true);
    DisplayState::alpha(ALPHA_OFF);
    DisplayState::stencil(STENCIL_ALWAYS_SET);
    DisplayState::stencilRef(0);
    if (main < 0) {
      forwardLight = FORWARD_NO_LIGHT;
      pass(RM_SOLID);
      resolveDepth();
    } else if (h.lightDrawForward) {
      h.lightDrawForward(main, p);
    }
    DisplayState::stencil(STENCIL_NONE);
    // The other lights add to what the main one lit, without ambient light.
    const Vec ambient = D.ambientColor();
    forwardLightsAdding = true;
    DisplayState::alpha(ALPHA_ADD_COLOR);
    D.ambientPower(0);
    const Int n = h.lightsNum ? h.lightsNum() : 0;
    for (Int i = n - 1; i >= 0; i--)
      if (i != main && h.lightDrawAdd) h.lightDrawAdd(i, p);
    forwardLightsAdding = false;
    D.ambientColor(ambient);
    if (h.frustumRestore) h.frustumRestore();
  } else {
    const Int n = h.lightsNum && h.light ? h.lightsNum() : 0;
    if (h.lightSetShader) h.lightSetShader(n > 0 && h.light(0).type == 1 ? 0 : -1);
    pass(RM_SOLID);
    DisplayState::stencil(STENCIL_NONE);
    resolveDepth();
  }
}

void RendererClass::resolveDepth() {
  const Bool ms = MultiSampling();
  if (curType == RT_DEFERRED && ms) {
    // The edge mask marks the pixels whose samples differ.
    DisplayState::stencil(STENCIL_BIT6_SET);
    DisplayState::stencilRef(64);
    DisplayState::alpha(ALPHA_OFF);
    set(null, &ds, true);
    DrawFrom(MainShader.EdgeMask, &nrm);
    set(null, &dsMain, true);
    DisplayState::stencilRef(0);
    DisplayState::depthFunc(D9::D3DCMP_ALWAYS);
    DisplayState::zLock(true);
    DrawFrom(MainShader.DownSampleDepth, &ds);
    DisplayState::zUnlock();
    DisplayState::depthFunc(D9::D3DCMP_LESSEQUAL);
    DisplayState::stencilRef(64);
    DrawFrom(MainShader.EdgeMask, &nrm);
    DisplayState::stencil(STENCIL_NONE);
    DisplayState::stencil(STENCIL_BIT6_TEST);
    DisplayState::stencilRef(64);
    linearDepth(&posMS, &ds, true);
    DisplayState::stencil(STENCIL_NONE);
  } else if (curType == RT_FORWARD && ms) {
    linearDepth(&posMS, &ds, false);
  }
  linearDepth(&pos, &ds, false);
}

void RendererClass::linearDepth(Image* dest, Image* depth, Bool stencil) {
  if (!depthReadable || !dest || !dest->is()) return;
  set(dest, (stencil && dest->isRT() == depth->isRT()) ? depth : null, true);
  Str8 name;
  if (depth->hwType() == IMAGE_RAWZ) {
    name = "LinearizeDepthRAWZ";
    if (MainViewport.perspective()) name += "P";
  } else {
    name = "LinearizeDepth";
    if (MainViewport.perspective()) name += "P";
    name += I32(!depth->isRT() ? 0 : !dest->isRT() ? 1 : 2);
  }
  DrawFrom(MainTech(name), depth);
  SetImage("Col", null);
  SetImage("ColMS", null);
}

// --- overlay and lights ------------------------------------------------------------------------------------------
void RendererClass::overlay(Image* p) {
  if (!canReadDepth()) return;
  DisplayState::stencilRef(128);
  Image* second = (curType == RT_DEFERRED && D.mrtBlend() && D.bumpMode() != 0) ? &nrm : null;
  set(p, second, null, null, &ds, true);
  if (second) DisplayState::colWrite(1 | 2 | 4, 1);
  DisplayState::alpha(ALPHA_BLEND_FACTOR);
  DisplayState::depthWrite(false);
  DisplayState::bias(BIAS_OVERLAY);
  pass(RM_OVERLAY);
  DisplayState::depthWrite(true);
  DisplayState::bias(BIAS_NONE);
  DisplayState::colWrite(15, 1);
  DisplayState::stencil(STENCIL_NONE);
}

Image* RendererClass::light(Image* p, Image*& ao) {
  SceneHooks& h = GraphicsSceneHooks;
  ao = null;
  if (curType != RT_DEFERRED) return p;
  // 1-2. A flat ambient, or none, fills the light buffer.
  const Color amb(D.ambientColor());
  const Bool  black = Max(Max(amb.r, amb.g), amb.b) < 4;
  const Bool  ss = col.superSample() != 0;
  AmbientOcclusionFxClass& group = AmbientOcclusionFx;
  const Int   mode = D.ambientMode(), soft = D.ambientSoft();
  if (mode == AMBIENT_FLAT || black || D.shaderModel() == SM_2 || !group.load()) {
    const Color fill(amb.r, amb.g, amb.b, 0);
    if (MainViewport.partial) {
      set(&lum, &ds, true);
      D.clearCol(fill);
    } else {
      lum.clearHw(Vec4Of(fill));
    }
  } else {
    // 3. Ambient occlusion.
    DisplayState::alpha(ALPHA_OFF);
    const Bool half = D.ambientHalfRes();
    if (ss) {
      if (half && aux2.is()) pos.copyHw(aux2, false);
      if (D.ambientNormal() && finalSS.is()) nrm.copyHw(finalSS, false);
    }
    Image* nrm_image = ss ? &finalSS : &nrm;
    SetImage("Nrm", nrm_image);
    if (ShaderParam* s = group.NrmSize)
      s->set(Vec2(1.0f / Max(nrm_image->hwX(), 1), 1.0f / Max(nrm_image->hwY(), 1)));
    if (ShaderParam* m = group.PixMul) {
      Vec2 mul(1, 1);
      if ((D.superSample() == 3 || D.superSample() == 4) && !half && col.hwX() && col.hwY())
        mul.set(Flt(D.x()) / col.hwX(), Flt(D.y()) / col.hwY());
      m->set(mul);
    }
    ShaderTech* occlusion = UInt(mode - 1) < 4 ? group.AO[mode - 1][D.ambientJitter() != 0][D.ambientNormal() != 0] : null;
    ShaderTech* blur = (soft >= 1 && soft <= 3) ? group.AOBlur[soft - 1] : null;
    if (half) {
      const RectI view = D.viewRectI();
      RectI half_rect(view.min.x / 2, view.min.y / 2, view.max.x / 2, view.max.y / 2);
      SetImage("Pos", (ss && aux2.is()) ? &aux2 : &pos);
      set(blur ? &half0 : &half1, null, false);
      D.viewRect(&half_rect);
      DrawFrom(occlusion, null);
      if (blur) {
        set(&half1, null, false);
        D.viewRect(&half_rect);
        DrawFrom(blur, &half0);
      }
      ao = &half1;
      set(&lum, &ds, false);
      D.viewRect(&view);
      DisplayState::depthLockFunc(false);
      DrawFrom(MainShader.Draw, &half1);
      DisplayState::depthReset();
    } else {
      SetImage("Pos", &pos);
      DisplayState::depthLockFunc(false);
      if (ss) {
        set(blur ? &aux : &finalSS, &dsMain, true);
        DrawFrom(occlusion, null);
        if (blur) {
          set(&finalSS, &dsMain, true);
          DrawFrom(blur, &aux);
        }
        ao = &finalSS;
      } else {
        set(blur ? &aux : &lum, &ds, true);
        DrawFrom(occlusion, null);
        if (blur) {
          set(&lum, &ds, true);
          DrawFrom(blur, &aux);
        }
        ao = &lum;
      }
      DisplayState::depthReset();
    }
  }
  // 4-5. The water's part and the lights.
  if (!_mirror && h.waterThroughRenderer && h.waterThroughRenderer() && h.waterLum) h.waterLum();
  set(&lum, &ds, true);
  DisplayState::alpha(ALPHA_ADD);
  pass(RM_AMBIENT);
  if (h.lightsDrawDeferred) h.lightsDrawDeferred();
  // 6. Cel shading quantises the light.
  SetImage("Det1", celShade());
  if (celShade && MainShader.CelShade) {
    DisplayState::alpha(ALPHA_OFF);
    DrawFrom(MainShader.CelShade, null);
  }
  // 7. The albedo in p lit by the light buffer: the technique samples p
  // itself (each pixel reads only its own texel).
  set(p, &ds, true);
  DisplayState::alpha(ALPHA_OFF);
  SetImage("Lum", &lum);
  DrawFrom(MainShader.ColLight[0][0], p);
  DisplayState::depthReset();
  return p;
}

// --- water, edges and sky ----------------------------------------------------------------------------------------
Image* RendererClass::water(Image* p) {
  SceneHooks& h = GraphicsSceneHooks;
  const Bool through = h.waterThroughRenderer && h.waterThroughRenderer();
  if (!through) {
    set(p, &ds, true);
    if (h.waterDraw) h.waterDraw();
    return p;
  }
  if (!(h.waterVisible && h.waterVisible())) return p;
  Image* result = p == &col ? &nrm : &col;
  const Bool ms = MultiSampling();
  SetMatrix(MatrixIdentity);
  MatrixCount = 1;
  set(result, &ds, true);
  DisplayState::alpha(ALPHA_OFF);
  if (h.waterApplyPrepare) h.waterApplyPrepare(p);
  SetImage("Det", &waterPos);
  SetImage("Col3", &waterCol);
  SetImage("Nrm", &waterNrm);
  SetImage("Lum", &aux);
  if (ms) {
    SetImage("Pos", &aux2);
    DisplayState::zLock(true);
    DisplayState::depthFunc(D9::D3DCMP_LESS);
  }
  ShaderTech* apply = WaterFx.load() ? WaterFx.Apply[h.waterRefract && h.waterRefract() > 0.0002f][ms] : null;
  DrawFrom(apply, p);
  SetImage("Pos", &pos);
  if (ms) {
    DisplayState::zUnlock();
    DisplayState::depthFunc(D9::D3DCMP_LESSEQUAL);
    linearDepth(&pos, &ds, false);
  } else if (waterPos.is() && !(h.waterKeepDepth && h.waterKeepDepth())) { // never trade pos for nothing
    Swap(waterPos, pos);
  }
  return result;
}

void RendererClass::edgeDetect(Image* p) {
  const Int mode = D.edgeDetect();
  if (_mirror || !mode || !canReadDepth() || !MainShader.EdgeDetect || !MainShader.EdgeDetectA) return;
  DisplayState::depthLockFunc(false);
  if (mode == EDGE_DETECT_THIN) {
    set(p, &ds, true);
    ALPHA_MODE a = DisplayState::alpha(ALPHA_MUL);
    DrawFrom(MainShader.EdgeDetect, &pos);
    DisplayState::alpha(a);
  } else {
    const Bool ss = col.superSample() != 0;
    DisplayState::alpha(ALPHA_OFF);
    Image* edges = ss ? &final : &shdScreen;
    set(edges, ss ? null : &dsMain, true);
    DrawFrom(MainShader.EdgeDetect, &pos);
    set(p, &ds, true);
    DisplayState::alpha(ALPHA_MUL);
    DrawFrom(MainShader.EdgeDetectA, edges);
  }
  DisplayState::depthReset();
}

Image* RendererClass::sky(Image* p) {
  SceneHooks& h = GraphicsSceneHooks;
  set(p, &ds, true);
  Fog.drawPass(false);
  if (h.skyDraw) h.skyDraw();
  Image* mask = null;
  if (!_mirror) {
    if (h.astrosDraw) h.astrosDraw();
    if (h.cloudsDraw) mask = h.cloudsDraw();
  }
  Fog.drawPass(true);
  return mask;
}

// --- blend, palettes and behind ----------------------------------------------------------------------------------
void RendererClass::blend(Image* p, Image* ao) {
  SceneHooks& h = GraphicsSceneHooks;
  if (h.skyStep) h.skyStep(RM_BLEND);
  // The shader light: the frame's first when directional, else a default directional one.
  const Int n = h.lightsNum && h.light ? h.lightsNum() : 0;
  SceneLight first = n > 0 ? h.light(0) : SceneLight();
  if (first.type == 1) {
    lightShadowMaps = (D.shadowMode() == SHADOW_MAP && first.shadow) ? 4 * D.shadowMapNumActual() : 0;
    if (h.lightSetShader) h.lightSetShader(0);
  } else {
    lightShadowMaps = 0;
    if (h.lightSetShader) h.lightSetShader(-1);
  }
  static_cast<void>(ao); // the occlusion is already in the light buffer the lighting combined
  DisplayState::stencilRef(128);
  set(p, &ds, true);
  DisplayState::alpha(ALPHA_BLEND_FACTOR);
  DisplayState::depthWrite(false);
  pass(RM_BLEND);
  DisplayState::depthWrite(true);
  DisplayState::stencil(STENCIL_NONE);
}

void RendererClass::palette(Image* p, Int i) {
  SceneHooks& h = GraphicsSceneHooks;
  const Image*      image = i ? palette1() : palette0();
  const RENDER_MODE m = i ? RM_PALETTE1 : RM_PALETTE;
  if (MultiSampling() || !image) {
    if (h.drawListEmpty) h.drawListEmpty(m);
    return;
  }
  DisplayState::stencilRef(128);
  set(&aux, col.superSample() ? &ds : &dsMain, true);
  D.clearCol(Color(0, 0, 0, 0));
  DisplayState::alpha(ALPHA_ADD);
  DisplayState::depthWrite(false);
  pass(m);
  DisplayState::depthWrite(true);
  set(p, null, true);
  DisplayState::alpha(ALPHA_BLEND_DEC);
  SetImage("Col1", image);
  DrawFrom(MainShader.ParticleDraw, &aux);
  DisplayState::stencil(STENCIL_NONE);
}

void RendererClass::behind(Image* p) {
  if (!canReadDepth()) return;
  SceneHooks& h = GraphicsSceneHooks;
  if (h.skyStep) h.skyStep(RM_BEHIND);
  set(p, &ds, true);
  DisplayState::alpha(ALPHA_BLEND_DEC);
  DisplayState::depthWrite(false);
  DisplayState::depth(true);
  DisplayState::depthFunc(D9::D3DCMP_GREATER);
  pass(RM_BEHIND);
  DisplayState::depthWrite(true);
  DisplayState::depthFunc(D9::D3DCMP_LESSEQUAL);
}
} // namespace MV
