// The deferred renderer's lights: each light is drawn from the last to the
// first as a screen pass over its rectangle, reading the normals and the
// depth, into the light buffer `lum` (the bound alpha mode adds them up).
// Its shadows come first (graphics/shadow_draw.h); with multisampling the
// pixels whose samples differ (stencil bit 64) take the per-sample form;
// the water's surface (stencil bit 32) is lit once more into `aux`.
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/frustum.h"
#include "graphics/light_draw.h"
#include "graphics/light_pass.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/renderer_draw.h"
#include "graphics/scene_hooks.h"
#include "graphics/shadow_draw.h"

namespace MV {
using namespace RendererDraw;

namespace {
void DrawOver(ShaderTech* tech, const Image* source, const Rect* rect) {
  if (tech) tech->draw(source, rect);
}

void DrawLightDeferred(const Light& light) {
  RendererClass& r = Renderer;
  // 1.
  LightPassBegin(light);
  // 2.
  const Bool stencil = light.shadow && LightShadows(light, true, null);
  const Bool ms = D.multiSample() > 1;
  // A shadow is applied where this light's shadow term was just drawn.
  const Bool s = light.shadow && (D.shadowMode() == SHADOW_MAP || (stencil && D.shadowSoft() && !ms));
  if (light.shadow) LightViewMain();
  // 3.
  const Bool image = light.kind == LIGHT_CONE && light.image;
  if (image) LightMapSet(light);
  // 4.
  DisplayState::depthLockFunc(true);
  SetImage("Nrm", &r.nrm);
  // 5. The technique's forms by multisampling and water.
  auto tech = [&](Bool m, Bool w) -> ShaderTech* {
    switch (light.kind) {
      case LIGHT_DIR: return MainShader.LightDir[s][m][w];
      case LIGHT_POINT: return MainShader.LightPnt[s][m][w];
      case LIGHT_SQR: return MainShader.LightSqr[s][m][w];
      case LIGHT_CONE: return MainShader.LightCone[s][image][m][w];
      default: return null;
    }
  };
  const Rect* rect = light.kind == LIGHT_DIR ? null : &light.rect;
  if (!ms) {
    r.set(&r.lum, &r.ds, true);
    DrawOver(tech(false, false), &r.shdScreen, rect);
  } else if (stencil) {
    r.set(&r.lum, &r.ds, true);
    DrawOver(tech(true, false), &r.shdScreenMS, rect);
  } else {
    DisplayState::stencil(STENCIL_BIT6_TEST);
    r.set(&r.lumShared, &r.dsMain, true);
    DisplayState::stencilRef(0);
    DrawOver(tech(false, false), &r.shdScreen, rect);
    r.set(&r.lum, &r.ds, true);
    DisplayState::stencilRef(64);
    DrawOver(tech(true, false), &r.shdScreenMS, rect);
    DisplayState::stencil(STENCIL_NONE);
  }
  // 6. The water's surface, lit from its own normals and positions.
  SceneHooks& h = GraphicsSceneHooks;
  if (h.waterThroughRenderer && h.waterThroughRenderer() && !r.mirror()) {
    DisplayState::depthReset();
    const ALPHA_MODE alpha = DisplayState::alpha(ALPHA_ADD);
    r.set(&r.aux, r.col.superSample() ? &r.ds : &r.dsMain, true);
    DisplayState::stencil(STENCIL_BIT5_TEST);
    DisplayState::stencilRef(32);
    SetImage("Nrm", &r.waterNrm);
    SetImage("Pos", &r.waterPos);
    DrawOver(tech(false, true), &r.shdScreen, rect);
    SetImage("Pos", &r.pos);
    DisplayState::alpha(alpha);
    DisplayState::stencil(STENCIL_NONE);
  }
  // 7.
  DisplayState::depthReset();
}
} // namespace

void DrawLightsDeferred() {
  for (Int i = FrameLights.elms() - 1; i >= 0; i--) DrawLightDeferred(FrameLights[i]);
  RestoreMainView();
  if (GraphicsDisplayHooks.materialClear) GraphicsDisplayHooks.materialClear();
}

void RestoreMainView() {
  LightViewMain();
  MainViewport.setShader(false);
  SetCam(CamMatrixMain, false);
  Frustum = FrustumMain;
}
} // namespace MV
