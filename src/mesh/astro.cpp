// The astros' records, their lights and their images on the sky; the
// renderer's hooks for the astros and the sun's rays are registered here.
#include "mesh/astro.h"

#include "base/global_order.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/frustum.h"
#include "graphics/light.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "graphics/scene_hooks.h"
#include "math/ball.h"
#include "mesh/material.h"

namespace MV {
// Lights and images are produced by two separate passes over the same records, the sun first and
// then Astros in index order. Both passes stop at once when AstrosDraw is off, and both skip a
// record that is switched off or has no image. The renderer reaches the drawing through hooks
// filled in during static initialisation.
MV_GLOBAL_ORDER(GlobalOrder::SUN_AND_ASTROS) SunClass Sun;
MV_GLOBAL_ORDER(GlobalOrder::SUN_AND_ASTROS + 1) Memc<Astro> Astros;
Bool AstrosDraw = true;

namespace {
void AddLight(const Astro& a) {
  if (!a.draw || !a.image()) return;
  // pos points towards the astro, so the light travels along its negation: a body overhead shines
  // downwards.
  LightDir(-a.pos, a.light_color, a.light_vol, a.light_vol_factor1, a.light_vol_factor2)
      .add(true, const_cast<Astro*>(&a));
}

void DrawAstro(const Astro& a) {
  if (!a.draw || !a.image()) return;
  const Flt range = D.viewRange();
  // Slightly nearer than the view range: with a range of 1000 and size 0.15 the centre lies 999.99
  // away and s is 150.
  const Vec centre = CamMatrix.pos + a.pos * (range - 0.01f);
  const Flt s = a.size * range;
  // The factor is the square root of 2, so the ball also holds the corners of a square reaching s
  // from its centre, however it is turned.
  if (!Frustum(Ball(s * 1.414213562373095f, centre))) return;
  // Set only after the frustum test, so an astro out of view does not request glow.
  if (a.glow) Renderer.hasGlow = true;
  DisplayState::blendFactor(Color(0, 0, 0, a.glow));
  a.image->draw3D(a.image_color, s, 0, centre, a.blend ? ALPHA_BLEND_FACTOR : ALPHA_ADD_FACTOR);
  MaterialClear();
}
} // namespace

void AddAstroLights() {
  if (!AstrosDraw) return;
  AddLight(Sun);
  for (Int i = 0; i < Astros.elms(); i++) AddLight(Astros[i]);
}

void DrawAstros() {
  if (!AstrosDraw) return;
  // The centres are already in world space, so no object transform may be left active.
  SetMatrix(MatrixIdentity);
  if (MainShader.SkyFracMulAdd) MainShader.SkyFracMulAdd->set(Vec2(0, 1));
  DisplayState::depthWrite(false);
  DrawAstro(Sun);
  for (Int i = 0; i < Astros.elms(); i++) DrawAstro(Astros[i]);
  DisplayState::depthWrite(true);
}

[[maybe_unused]] static const Bool AstroHooksRegistered = [] {
  SceneHooks& h = GraphicsSceneHooks;
  h.astrosPrepare = UpdateSunRays;
  h.astrosDraw = DrawAstros;
  // Sun itself stays with its settings; only its image is released, while the other astros are
  // removed entirely.
  h.astrosDel = [] {
    Sun.image.clear();
    Astros.del();
  };
  h.sunRaysDraw = DrawSunRays;
  return true;
}();
} // namespace MV
