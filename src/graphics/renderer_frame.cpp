// The renderer's frame: the order of its stages with their timing, the
// pass a render function runs in, the requested type, and the mirror view
// the water asks for.
//
// Section index: helpers; mode and type; one frame; the mirror view; timing.
#include <cstring>

#include "base/time.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/fur.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/renderer_draw.h"
#include "graphics/scene_hooks.h"
#include "graphics/shader_param.h"
#include "math/plane.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;
SceneHooks GraphicsSceneHooks;

// --- helpers ------------------------------------------------------------------------------------------
namespace RendererDraw {
ShaderTech* MainTech(const Str8& name) { return MainShader.shader() ? FindTech(MainShader.shader(), name) : null; }
void SetParam(CChar8* name, Flt v) {
  if (ShaderParam* p = FindShaderParam(name)) p->set(v);
}
void SetParam(CChar8* name, const Vec2& v) {
  if (ShaderParam* p = FindShaderParam(name)) p->set(v);
}
void SetParam(CChar8* name, const Vec& v) {
  if (ShaderParam* p = FindShaderParam(name)) p->set(v);
}
void SetParam(CChar8* name, const Vec4& v) {
  if (ShaderParam* p = FindShaderParam(name)) p->set(v);
}
void SetImage(CChar8* name, const Image* image) {
  if (ShaderImage* i = FindShaderImage(name)) i->set(image);
}
void DrawFrom(ShaderTech* tech, const Image* source) {
  if (tech) tech->draw(source);
}
Bool Partial() { return MainViewport.partial; }
} // namespace RendererDraw
using namespace RendererDraw;

// --- mode and type ------------------------------------------------------------------------------------
RendererClass& RendererClass::mode(RENDER_MODE m) {
  _mode = m;
  paletteMode = m == RM_PALETTE || m == RM_PALETTE1;
  cullValues[0] = D9::D3DCULL_NONE;
  cullValues[1] = Byte((_mirror && m != RM_SHADOW) ? D9::D3DCULL_CW : D9::D3DCULL_CCW);
  cullValues[2] = Byte(curType == RT_SIMPLE ? 0 : _mirror ? D9::D3DCULL_CCW : D9::D3DCULL_CW);
  DisplayState::cull(false);
  D.lodSetCurrent();
  if (GraphicsDisplayHooks.materialClear) GraphicsDisplayHooks.materialClear();
  return *this;
}

RendererClass& RendererClass::type(RENDER_TYPE t) {
  if (t > RT_SIMPLE) t = RT_SIMPLE;
  if (t < RT_DEFERRED) t = RT_DEFERRED;
  if (t == RT_DEFERRED && ((D3DBase && D.maxRT() < 4) || (D3D && !pos.is()))) return *this;
  if (t != _type) {
    _type = curType = t;
    if ((t == RT_DEFERRED || waterReflectionType == RT_DEFERRED) && D.shaderModel() >= SM_GL &&
        D.shaderModel() <= SM_4)
      D.multiSample(0);
    D.resetShaders();
  }
  return *this;
}

void RendererClass::deferredToForward() {
  if (_type == RT_DEFERRED) _type = RT_FORWARD;
  if (curType == RT_DEFERRED) curType = RT_FORWARD;
  if (waterReflectionType == RT_DEFERRED) waterReflectionType = RT_FORWARD;
}

RendererClass& RendererClass::simplePrecision(Bool on) {
  if (_simplePrecision != on) {
    _simplePrecision = on;
    D.resetShaders();
  }
  return *this;
}

Bool RendererClass::canReadDepth() const { return curType == RT_DEFERRED || (depthReadable && pos.is()); }
Bool RendererClass::objectVelocityUsed() const {
  return D.motionMode() == MOTION_CAMERA_OBJECT && MainViewport.perspective() && canReadDepth() &&
         _type == RT_DEFERRED;
}

void RendererClass::requestMirror(const Vec& plane_pos, const Vec& plane_normal, Int priority, Bool shadows,
                                  Int shift) {
  if (mirrorRequested && mirrorPriority >= priority) return;
  mirrorRequested = true;
  mirrorPlane.pos = plane_pos;
  mirrorPlane.normal = plane_normal;
  mirrorPriority = priority;
  mirrorShadows = shadows;
  mirrorShift = shift;
}

// Every pass: clip plane, wireframe and samplers around the draw list and the render function.
void RendererClass::pass(RENDER_MODE m) {
  SceneHooks& h = GraphicsSceneHooks;
  if (_mirror) DisplayState::clipPlane(true);
  DisplayState::wire(wire);
  DisplayState::samplersDefault();
  mode(m);
  if (h.drawList) h.drawList(m);
  if (m == RM_OVERLAY && h.worldOverlayDraw) h.worldOverlayDraw();
  if (renderFunc) renderFunc();
  DisplayState::clipPlane(false);
  DisplayState::wire(false);
  DisplayState::samplersLinearClamp();
}

// --- one frame ----------------------------------------------------------------------------------------
namespace {
void MaxMipLevel(Byte level) {
  if (!D3D) return;
  for (D9::DWORD s = 0; s < 16; s++) D3D->SetSamplerState(s, D9::D3DSAMP_MAXMIPLEVEL, level);
}
} // namespace

RendererClass& RendererClass::operator()(void (*render)()) {
  SceneHooks& h = GraphicsSceneHooks;
  // 1-3. The function, the shadow range and the simple type's vertex fog.
  renderFunc = render;
  _frameView = D.viewRectI();
  _inFrame = true;
  const Flt range = D.viewRange();
  shadowRange = range * D.shadowFrac();
  SetParam("ShdRange", shadowRange);
  const Flt d = shadowRange * D.shadowFade();
  if (d >= range - 0.0002f) SetParam("ShdRangeMulAdd", Vec2(0, 0));
  else {
    Flt b = Max(shadowRange, d + 0.0002f), m = 1 / (b - d);
    SetParam("ShdRangeMulAdd", Vec2(m, -m * d));
  }
  const Flt s = _fogStart * range, e = Max(_fogEnd * range, s + 0.000035f), l = 1 / (e * e - s * s);
  SetParam("VertexFogMulAdd", Vec2(-l, l * s * s + 1));
  SetParam("VertexFogColor", _fogColor);
  // 4.
  hasGlow = hasVolLight = outlineBegun = _blendLum = mirrorRendered = mirrorRequested = false;
  if (h.drawListsReset) h.drawListsReset();
  // 5.
  if (h.astrosPrepare) h.astrosPrepare();
  FurSetBase();
  if (h.areasSelect) h.areasSelect();
  if (h.waterPrepare) h.waterPrepare();
  // 6.
  const Byte tex_lod = D.texLod();
  if (tex_lod) MaxMipLevel(tex_lod);
  // 7.
  if (_timeMeasuring) {
    _stageStart = Time.curTime();
    timeFrame();
  }
  // 8.
  if (mirrorRequested) {
    mirrorView();
    stageEnd(STAGE_REFLECTION);
  }
  // 9.
  Image* p = prepare();
  stageEnd(STAGE_PREPARE);
  solid(p);
  stageEnd(STAGE_SOLID);
  overlay(p);
  stageEnd(STAGE_OVERLAY);
  // 10.
  Image* ao = null;
  _sunMask = null;
  if (solidOnly) {
    if (tex_lod) MaxMipLevel(0);
  } else {
    const Bool through = h.waterThroughRenderer && h.waterThroughRenderer();
    if (through && h.waterDrawSurfaces) {
      h.waterDrawSurfaces();
      stageEnd(STAGE_WATER);
    }
    p = light(p, ao);
    stageEnd(STAGE_LIGHT);
    p = water(p);
    stageEnd(STAGE_WATER);
    edgeDetect(p);
    if (tex_lod) MaxMipLevel(0);
    _sunMask = sky(p);
    stageEnd(STAGE_SKY);
  }
  // 11.
  blend(p, ao);
  if (relinearizeDepth) {
    DisplayState::depthLockFunc(false);
    linearDepth(&pos, &ds, true);
    if (_sunMask && MainShader.SunRaysPre) {
      set(_sunMask, &ds, true);
      DisplayState::colWrite(1); // red only
      ALPHA_MODE a = DisplayState::alpha(ALPHA_MUL);
      DrawFrom(MainShader.SunRaysPre, &pos);
      DisplayState::alpha(a);
      DisplayState::colWrite(15);
    }
    DisplayState::depthReset();
  }
  stageEnd(STAGE_BLEND);
  // 12-13.
  palette(p, 0);
  palette(p, 1);
  stageEnd(STAGE_PALETTE);
  behind(p);
  stageEnd(STAGE_BEHIND);
  // 14.
  if (!solidOnly) {
    p = edgeSoften(p);
    if (h.sunRaysDraw) h.sunRaysDraw(p, _sunMask);
    stageEnd(STAGE_RAYS);
    volumetric(p);
    stageEnd(STAGE_VOLUMETRIC);
    p = underWater(p);
    stageEnd(STAGE_REFRACT);
    lastOutput = postProcess(p, true);
    stageEnd(STAGE_POST_PROCESS);
  } else {
    lastOutput = p;
  }
  // 15.
  DisplayState::alpha(ALPHA_BLEND);
  mode(RM_SIMPLE);
  set(&backBuffer, &dsMain, true);
  _inFrame = false;
  if (h.lightsClear) h.lightsClear();
  if (h.drawListsClear) h.drawListsClear();
  if (h.skyFrameEnd) h.skyFrameEnd();
  return *this;
}

// --- the mirror view ------------------------------------------------------------------------------------
void RendererClass::mirrorView() {
  SceneHooks& h = GraphicsSceneHooks;
  // 1. What the mirror view switches off, remembered.
  mirrorRendered = true;
  const Bool        allow_hdr = allowHdr;
  const RENDER_TYPE cur_type = curType;
  const Bool        vol_light = D.volLight(), shadow_jitter = D.shadowJitter(), tesselation = D.tesselation();
  const AMBIENT_MODE ambient = D.ambientMode();
  const MOTION_MODE  motion = D.motionMode();
  const SHADOW_MODE  shadow = D.shadowMode();
  const Byte         shadow_soft = D.shadowSoft();
  allowHdr = false;
  curType = waterReflectionType;
  D.volLight(false).ambientMode(AMBIENT_FLAT).motionMode(MOTION_NONE);
  if (!mirrorShadows) D.shadowMode(SHADOW_NONE);
  D.shadowSoft(0).shadowJitter(false).tesselation(false);
  const Matrix cam = CamMatrix, cam_inv = CamMatrixInv;
  const RectI  view = D.viewRectI();

  // 2. The reduced rectangle.
  mirrorRect = view;
  if (mirrorShift > 0) {
    const Int add = (1 << mirrorShift) - 1;
    mirrorRect.max.x += add;
    mirrorRect.max.y += add;
    mirrorRect.set(mirrorRect.min.x >> mirrorShift, mirrorRect.min.y >> mirrorShift, mirrorRect.max.x >> mirrorShift,
                   mirrorRect.max.y >> mirrorShift);
  }
  if (D.superSample()) SuperSampleRectDown(mirrorRect, D.superSample());

  // 3-5. The mirrored camera over the reduced view.
  _mirror = true;
  D.viewRect(&mirrorRect);
  const Plane plane(mirrorPlane.pos, mirrorPlane.normal);
  Matrix m = CamMatrixMain;
  m.mirror(plane);
  CamMatrix = m;
  m.inverse(CamMatrixInv, true);
  if (MainShader.MatrixCam) MainShader.MatrixCam->set(CamMatrix);
  if (FrustumUpdate) FrustumUpdate();
  DisplayState::clipPlane(plane);
  SetParam("AllowBackFlip", 1.0f);
  if (h.areasMirror) h.areasMirror(true);

  // 6.
  Image* ao = null;
  Image* p = prepare();
  solid(p);
  p = light(p, ao);
  sky(p);

  // 7. Back to the main view.
  if (h.areasMirror) h.areasMirror(false);
  SetParam("AllowBackFlip", -1.0f);
  _mirror = false;
  D.viewRect(&view);
  CamMatrix = cam;
  CamMatrixInv = cam_inv;
  if (MainShader.MatrixCam) MainShader.MatrixCam->set(CamMatrix);
  if (FrustumUpdate) FrustumUpdate();

  // 8. The water samples the mirror image from final.
  if (p != &final && p->is() && final.is()) p->copyHw(final, false, &mirrorRect, &mirrorRect);

  // 9.
  allowHdr = allow_hdr;
  curType = cur_type;
  D.volLight(vol_light).ambientMode(ambient).motionMode(motion).shadowMode(shadow);
  D.shadowSoft(shadow_soft).shadowJitter(shadow_jitter).tesselation(tesselation);
  if (h.lightsClear) h.lightsClear();
  if (h.drawListsClear) h.drawListsClear();
}

// --- timing ---------------------------------------------------------------------------------------------
// The GPU finishes the stage (the scene is closed and opened again) before the time is read.
void RendererClass::stageEnd(STAGE s) {
  if (!_timeMeasuring) return;
  if (D.inScene()) {
    D.endScene();
    D.beginScene();
  }
  const Flt now = Time.curTime();
  _timeSum[s] += now - _stageStart;
  _stageStart = now;
}
} // namespace MV
