// The sun's screen-space rays: chosen once per frame, drawn into a work
// image of the chosen resolution (or straight into the scene at full
// resolution), softened, and added onto the scene.
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/fog.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "mesh/astro.h"
#include "mesh/sky.h"

namespace MV {
namespace {
// The rays fade out as the sun nears the view plane: full at a camera-space
// z of 0.18 and above.
constexpr Flt SUN_RAYS_Z_SCALE = 5.5555553f;

// (1 - density) to the power of the view range while the fog covers the
// sky, else 1.
Flt FogFactor() {
  if (!Fog.draw || !Fog.affect_sky) return 1;
  return Pow(1 - Fog.density, D.viewRange());
}
} // namespace

void UpdateSunRays() {
  SunClass& s = Sun;
  s.rays_now = 0;
  if (!AstrosDraw || !s.draw || !s.image() || !s.rays_mode || !SkyDepthAvailable()) return;
  if (!PosToScreen(CamMatrix.pos + s.pos * D.viewRange(), s.screen_pos)) return;
  if (D.viewFovMode() >= FOV_ORTHO_Y) return;
  s.rays_now = (s.rays_mode == 2 && D.mrtBlend() && D.maxRT() >= 2) ? 2 : 1;
}

void DrawSunRays(Image* dest, Image* depth) {
  SunClass&      s = Sun;
  RendererClass& r = Renderer;
  if (!s.rays_now || !dest) return;
  const Flt fog = FogFactor();
  if (Fog.draw && Fog.affect_sky && fog <= 0.01f) return;
  // 1.
  Image* target = s.rays_res == 0 ? &r.quarter0 : s.rays_res == 1 ? &r.half0 : dest;
  r.set(target, null, target == dest);
  SetMatrix(MatrixIdentity);
  if (target != dest) D.clearCol(Color(0, 0, 0, 0));
  DisplayState::alpha(ALPHA_ADD);
  // 2. The sun in texture coordinates and in camera space, and the colour.
  const Vec dir = s.pos / CamMatrix.orn();
  const Flt a = Sat(SUN_RAYS_Z_SCALE * dir.z);
  const Vec col = s.rays_color * (a * fog);
  const Vec2 uv = D.screenToUV(s.screen_pos);
  const Flt  block[8] = {uv.x, uv.y, dir.x, dir.y, dir.z, col.x, col.y, col.z};
  if (MainShader.Sun) MainShader.Sun->set(block, Int(sizeof(block)));
  if (s.rays_now == 2) {
    if (MainShader.SunRaysH) MainShader.SunRaysH->draw(depth);
  } else if (MainShader.SunRays) {
    MainShader.SunRays->draw(&r.pos);
  }
  // 3.
  if (target == dest) return;
  if (s.rays_soft && s.rays_res == 0) {
    DisplayState::alpha(ALPHA_OFF);
    r.set(&r.quarter1, null, false);
    MainShader.BlurX[1]->draw(&r.quarter0);
    r.set(&r.quarter0, null, false);
    MainShader.BlurY[1]->draw(&r.quarter1);
  }
  // 4.
  r.set(dest, null, true);
  DisplayState::alpha(ALPHA_ADD);
  if (s.rays_soft && s.rays_res == 1) MainShader.getTech("SunRaysSoft")->draw(target);
  else MainShader.draw(target);
}
} // namespace MV
