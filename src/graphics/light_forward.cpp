// The forward renderer's light: the scene drawn once lit by it, into the
// colour target the renderer gives. The draw lists read which technique of
// a part's forward record to use from Renderer.forwardLight; while the
// renderer gathers per light, the objects the light reaches are gathered
// first (the world's areas cut to the light's frustum).
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/frustum.h"
#include "graphics/light_draw.h"
#include "graphics/light_pass.h"
#include "graphics/renderer.h"
#include "graphics/scene_hooks.h"
#include "math/box.h"

namespace MV {
namespace {
// Byte offsets into a part's forward record.
Int ForwardSelector(const Light& light, Bool maps, Int splits) {
  switch (light.kind) {
    case LIGHT_DIR: return maps ? 8 + 4 * Mid(splits, 1, 6) : 8;
    case LIGHT_POINT: return maps ? 40 : 36;
    case LIGHT_SQR: return maps ? 48 : 44;
    case LIGHT_CONE: return maps ? 56 : 52;
    default: return RendererClass::FORWARD_NO_LIGHT;
  }
}

// The objects the light reaches, queued by the scene in the prepare mode.
void Gather(const Light& light) {
  RendererClass& r = Renderer;
  SceneHooks&    h = GraphicsSceneHooks;
  r.mode(RM_PREPARE);
  switch (light.kind) {
    case LIGHT_DIR:
      Frustum.set();
      if (r.renderFunc) r.renderFunc();
      return;
    case LIGHT_POINT:
    case LIGHT_SQR: {
      const Vec pos = light.pos();
      const Flt reach = light.range();
      Frustum.set(Box(pos - reach, pos + reach));
      break;
    }
    case LIGHT_CONE: Frustum.set(light.cone.pyramid); break;
    default: return;
  }
  if (h.areasLight) h.areasLight(true);
  if (r.renderFunc) r.renderFunc();
  if (h.areasLight) h.areasLight(false);
}
} // namespace

void DrawLightForward(const Light& light, Image* target) {
  RendererClass& r = Renderer;
  SceneHooks&    h = GraphicsSceneHooks;
  // 1.
  LightPassBegin(light);
  // 2. The maps only: the forward shaders sample them.
  Int  splits = 0;
  Bool stencil = false;
  if (light.shadow) {
    stencil = LightShadows(light, false, &splits);
    RestoreMainView();
  }
  // 3.
  r.forwardLight = ForwardSelector(light, light.shadow && !stencil, splits);
  // 4.
  r.set(target, &r.ds, true);
  if (r.mirror()) DisplayState::clipPlane(true);
  DisplayState::wire(r.wire);
  DisplayState::samplersDefault();
  // 5.
  if (r.lightGather) Gather(light);
  // 6.
  r.mode(RM_SOLID);
  if (h.drawList) h.drawList(RM_SOLID);
  if (r.renderFunc) r.renderFunc();
  // 7.
  DisplayState::clipPlane(false);
  DisplayState::wire(false);
  DisplayState::samplersLinearClamp();
  if (!r.lightGather && h.lightFollowUp) h.lightFollowUp();
  // 8.
  if (stencil) {
    DisplayState::stencil(STENCIL_NONE);
  } else if (light.shadow) {
    switch (light.kind) {
      case LIGHT_DIR: DrawVolumetricDir(light.dir, splits); break;
      case LIGHT_POINT: DrawVolumetricPoint(light.point); break;
      case LIGHT_SQR: DrawVolumetricSqr(light.sqr); break;
      case LIGHT_CONE: DrawVolumetricCone(light.cone); break;
      default: break;
    }
  }
}
} // namespace MV
