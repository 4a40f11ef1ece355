// The world manager's drawing in the renderer's overlay pass, and the
// program's world manager.
#include "game/world_manager.h"
#include "application/frame_hooks.h"
#include "graphics/scene_hooks.h"
#include "graphics/world_hooks.h"

namespace MV {
namespace Game {
namespace {
// 0..1, and 0 for a NaN, which no shader constant should receive.
Flt PatchAlpha(Flt alpha) { return alpha >= 1 ? 1 : alpha > 0 ? alpha : 0; }
} // namespace

void WorldManager::drawOverlay() const {
  for (Int i = 0; i < terrain_decals.elms(); i++) {
    const TerrainDecal& t = terrain_decals[i];
    t.decal.drawStatic(PatchAlpha(t.alpha));
  }
  for (Int i = 0; i < terrain_overlays.elms(); i++) {
    const TerrainOverlay& t = terrain_overlays[i];
    t.overlay.draw(PatchAlpha(t.alpha));
  }
}

// Outside the ordered rows: constructed after the material and mesh caches
// its patches hold references into, so destroyed before them.
WorldManager World;

namespace {
// The renderer's overlay pass, the camera's step choice and the
// application's shut-down reach the world through these.
[[maybe_unused]] const Bool WorldHooksSet =
    (GraphicsSceneHooks.worldOverlayDraw = [] { World.drawOverlay(); },
     GraphicsWorldHooks.firstFlag = [] { return World.objectsAfterPhysics(); },
     AppHooks.worldDel = [] { World.del(); }, true);
} // namespace
} // namespace Game
} // namespace MV
