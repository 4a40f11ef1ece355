// The screen-space shadow term of one light in shdScreen (red, and green
// for the water's pixels), its soft blur, and the jitter of local lights'
// map lookups.
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/scene_hooks.h"
#include "graphics/shadow_draw.h"

namespace MV {
namespace {
// This frame's water is drawn for the deferred renderer, outside the mirror view.
Bool WaterTerm() {
  const SceneHooks& h = GraphicsSceneHooks;
  return h.waterThroughRenderer && h.waterThroughRenderer() && !Renderer.mirror();
}
} // namespace

void ShadowJitter(Int size) {
  if (!MainShader.ShdJitter) return;
  if (D.shadowJitter() && size) MainShader.ShdJitter->set(Vec2(8.192f / size, -4.096f / size));
  else MainShader.ShdJitter->set(Vec2(0, 0));
}

void DrawShadowTerm(ShaderTech* tech, const Rect* rect) {
  if (!tech) return;
  RendererClass& r = Renderer;
  DisplayState::depthLockFunc(true);
  DisplayState::colWrite(1 | 4); // red and blue
  // The maps left their own view current; the term covers the main one.
  CurrentViewport = MainViewport;
  r.set(&r.shdScreen, &r.ds, true);
  tech->draw(null, rect);
  if (WaterTerm()) {
    DisplayState::depthReset();
    DisplayState::colWrite(2 | 8); // green and alpha
    if (MainShader.Pos) MainShader.Pos->set(r.waterPos);
    tech->draw(&r.waterPos, rect);
    if (MainShader.Pos) MainShader.Pos->set(r.pos);
  }
  if (D.shadowSoft()) BlurShadow(rect);
  DisplayState::colWrite(15);
  DisplayState::depthReset();
}

void BlurShadow(const Rect* rect) {
  const Bool  water = WaterTerm();
  ShaderTech* tech = MainShader.ShdBlur[D.shadowSoft() == 2][water];
  DisplayState::colWrite(water ? (1 | 2) : 1);
  if (tech) tech->draw(&Renderer.shdScreen, rect);
  DisplayState::colWrite(15);
}
} // namespace MV
