// The clouds' part of the sky pass, and the renderer's hooks for the
// clouds (the pass, their resources, and their shadow in the clouds map).
#include "base/global_order.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/scene_hooks.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "mesh/sky.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::CLOUDS + 1) AllClouds Clouds;

Image* AllClouds::draw() {
  RendererClass& r = Renderer;
  const Bool     depth = SkyDepthAvailable();
  Image*         mask = null;
  if (depth) {
    volumetric.draw();
    // The sun's rays mask: the scene's depth into its red channel, then kept
    // as a second target that the clouds darken where they cover the sun.
    if (Sun.rays_now == 2 && MainShader.SunRaysPre) {
      Image* m = D.multiSample() > 1 ? &r.shdScreenMS : &r.shdScreen;
      if (m->is()) {
        mask = m;
        Image* const col = r.boundTarget(0);
        r.set(mask, null, true);
        DisplayState::alpha(ALPHA_OFF);
        DisplayState::colWrite(1);
        MainShader.SunRaysPre->draw(&r.pos);
        r.set(col, mask, null, null, &r.ds, true);
        DisplayState::colWrite(15, 0);
        DisplayState::colWrite(1, 1);
      }
    }
  }
  layered.draw();
  if (depth) {
    SetSkyFracParam();
    DisplayState::alpha(ALPHA_BLEND_DEC);
    DisplayState::depthWrite(false);
    r.mode(RM_CLOUD);
    if (r.renderFunc) r.renderFunc();
    DisplayState::depthWrite(true);
    if (mask) DisplayState::colWrite(15, 1);
  }
  return mask;
}

[[maybe_unused]] static const Bool CloudsHooksRegistered = [] {
  SceneHooks& h = GraphicsSceneHooks;
  h.cloudsDraw = [] { return Clouds.draw(); };
  h.cloudsCreate = [] { Clouds.layered.create(); };
  h.cloudsDel = [] { Clouds.layered.del(); };
  h.cloudsShadowImage = [] { return Clouds.volumetric.hasVolume(); };
  h.cloudsShadowStrength = [] { return Clouds.volumetric.value1; };
  h.cloudsDrawShadow = [] { Clouds.volumetric.drawShadow(); };
  return true;
}();
} // namespace MV
