// The lights' entries of the renderer's scene hooks: the frame's list as
// the renderer chooses among it, its preparation, the deferred and forward
// passes, the simple renderer's shader light and the list's lifetime.
#include "graphics/frustum.h"
#include "graphics/light_draw.h"
#include "graphics/light_pass.h"
#include "graphics/scene_hooks.h"

namespace MV {
namespace {
// The simple renderer's and the blend pass's light when the frame has no
// directional light first: white, straight down.
const LightDir DefaultLightDir(Vec(0, -1, 0), Vec(1, 1, 1), 0, 0, 0);

void LightsPrepare() {
  LimitLights();
  DirLightFirst();
}
} // namespace

void LightHooksSet() {
  SceneHooks& h = GraphicsSceneHooks;
  h.lightsNum = [] { return FrameLights.elms(); };
  h.light = [](Int i) {
    SceneLight s;
    if (UInt(i) < UInt(FrameLights.elms())) {
      s.type = FrameLights[i].kind;
      s.shadow = FrameLights[i].shadow;
    }
    return s;
  };
  h.lightsPrepare = LightsPrepare;
  h.lightsDrawDeferred = [] {
    LightsPrepare();
    DrawLightsDeferred();
  };
  h.lightDrawForward = [](Int i, Image* target) {
    if (UInt(i) < UInt(FrameLights.elms())) DrawLightForward(FrameLights[i], target);
  };
  h.lightDrawAdd = h.lightDrawForward;
  h.lightSetShader = [](Int i) {
    if (UInt(i) < UInt(FrameLights.elms()) && FrameLights[i].kind == LIGHT_DIR) FrameLights[i].dir.set();
    else DefaultLightDir.set();
  };
  h.lightsClear = [] { FrameLights.clear(); };
  h.lightsCreate = InitLightGlobals;
  h.lightsDel = [] {
    FrameLights.del();
    LightPrioritiesDel();
  };
  h.frustumRestore = [] { Frustum = FrustumMain; };
}
} // namespace MV
