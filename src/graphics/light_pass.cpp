/*
 * Holds the per-light steps that both renderers run, in order: begin the pass, draw its shadows,
 * then put the main viewport back. The light's kind picks which parameter block and which shadow
 * routine is used.
 */
#include "graphics/light_pass.h"

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/shadow_draw.h"

namespace MV {
void LightPassBegin(const Light& light) {
  // The two parts sum to 1: opacity 0.25 gives (0.25, 0.75), and an unshadowed light, with opacity
  // 0, gives (0, 1).
  if (ShaderParam* p = MainShader.ShdOpacity) p->set(Vec2(light.shadow_opacity, 1 - light.shadow_opacity));
  CurrentLight = light;
  const Matrix& cam = CamMatrixMain;
  switch (light.kind) {
    case LIGHT_DIR: light.dir.setShaderParam(cam); break;
    case LIGHT_POINT: light.point.setShaderParam(cam, light.shadow_opacity); break;
    case LIGHT_SQR: light.sqr.setShaderParam(cam, light.shadow_opacity); break;
    case LIGHT_CONE: light.cone.setShaderParam(cam, light.shadow_opacity); break;
    default: break;
  }
}

// Only the directional case writes splits, so callers start it at 0 themselves. An unknown kind
// draws nothing and returns false.
Bool LightShadows(const Light& light, Bool draw, Int* splits) {
  switch (light.kind) {
    case LIGHT_DIR: return DrawDirShadows(splits, light.dir, draw);
    case LIGHT_POINT: return DrawPointShadows(light.range(), draw);
    case LIGHT_SQR: return DrawPointShadows(light.sqr.range, draw);
    case LIGHT_CONE: return DrawConeShadows(light.cone, draw);
    default: return false;
  }
}

void LightViewMain() { CurrentViewport = MainViewport; }

void LightMapSet(const Light& light) {
  if (ShaderParam* p = MainShader.LightMapScale) p->set(light.image_scale);
  if (ShaderParam* p = MainShader.LightMapColAdd) p->set(light.image_color);
  if (ShaderParam* p = MainShader.LightMapSpecular) p->set(light.image_specular);
  if (ShaderImage* i = MainShader.Col1) i->set(light.image);
}
} // namespace MV
