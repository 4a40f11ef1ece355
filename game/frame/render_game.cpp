/*
 * Draws the game's part of a frame for whichever pass the renderer is in. The world, the skill and
 * power effects and the particle planes are drawn on each call; after that the current mode
 * decides. The behind pass draws its own set and returns, while blend and palette share a longer
 * list, which blend precedes with the fog box and the rain images.
 */
#include "frame/render_game.h"

#include "frame/game_states.h"
#include "frame/gameplay_state.h"
#include "game/world_manager.h"
#include "graphics/fog.h"
#include "graphics/renderer.h"
#include "graphics/shader_image.h"
#include "math/obox.h"
#include "objects/game_globals.h"
#include "objects/weather.h"
#include "player/effects_manager.h"
#include "player/skill_manager.h"

using namespace MV;

namespace {
// Every container is walked from its last object to its first.
template <typename T, typename F> void Backwards(Game::ObjMemx<T>& objs, F&& f) {
  // An empty container starts at -1 and makes no call. The count is read once, before the first
  // call.
  for (Int i = objs.elms() - 1; i >= 0; i--) f(objs[i]);
}
} // namespace

void RenderGame() {
  Game::World.draw();
  GetSkillManager().drawEffects();
  DrawPowerEffects();
  GameGlobals& g = GetGameGlobals();
  Backwards(g.particles, [](ParticleObject& o) { o.drawPlane(); });
  const RENDER_MODE mode = Renderer();
  if (mode == RM_BEHIND) {
    // Two separate walks, so the overlays of all enemies are drawn before any enemy's behind part.
    Backwards(g.enemies, [](EnemyManager& c) { c.drawOverlay(); });
    Backwards(g.enemies, [](EnemyManager& c) { c.drawBehind(); });
    Backwards(g.items, [](ItemObject& o) { o.drawBehind(); });
    Backwards(g.usableTriggers, [](UsableTrigger& o) { o.drawBehind(); });
    return;
  }
  if (mode == RM_BLEND) {
    Matrix identity;
    identity.identity();
    // The fog box has fixed world coordinates: 30 units wide, 1.5 high and 30 deep.
    HeightFogDraw(OBox(Box(Vec(-15, -9.35f, -55), Vec(15, -7.85f, -25)), identity), 0.8f, Vec(0.25f, 0.25f, 0.25f));
    GameplayFrame& f = GetGameplayFrame();
    // SetCustomTechniques raises this flag when it meets a material of user type 1 or 4.
    if (f.rainBump) {
      // Kept by the frame: the shader slot holds the image, not a reference.
      if (!f.rain()) f.rain.get(u"gfx/rainbump.gfx");
      if (ShaderImage* back = FindShaderImage("BackBuffer")) back->set(Renderer.getBackBuffer());
      if (ShaderImage* splash = FindShaderImage("splash")) splash->set(f.rain);
    }
  }
  if (mode == RM_BLEND || mode == RM_PALETTE) {
    Backwards(g.enemies, [](EnemyManager& c) { c.drawBlend(); });
    Backwards(g.blood, [](bloodObject& o) { o.drawBlend(); });
    Backwards(g.fogVolumes, [](volumeFog& o) { o.drawFog(); });
    Backwards(g.debris, [](ObjectDepris& o) { o.drawParticles(); });
    Backwards(g.fireBalls, [](FireBall& o) { o.drawParticles(); });
    // There may be no player, in which case the hand particles are skipped.
    if (Player* p = GetPlayer()) p->updateHandParticles();
    Backwards(g.items, [](ItemObject& o) { o.drawBlend(); });
    Backwards(g.statics, [](StaticObject& o) { o.drawParticles(); });
    Backwards(g.walls, [](Wall& o) { o.drawParticles(); });
    Backwards(g.usableTriggers, [](UsableTrigger& o) { o.drawBlend(); });
    WeatherDraw();
  }
}
