// A character's draw passes (its prepare, shadow, decal overlay, blend and
// outline) and the health marker the gameplay state draws over the world.
//
// Index: prepare and shadow · overlay · blend · outline · marker
#include "characters/enemy_manager.h"

#include "animation/cskeleton.h"
#include "base/time.h"
#include "cutscenes/cutscene_director.h"
#include "graphics/camera.h"
#include "graphics/color.h"
#include "graphics/frustum.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "math/cone.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "ui/game_hud.h"

using namespace MV;

// The passes by the bits the world's draw lists file them under.
static_assert(EnemyManager::DRAW_BLEND == 1u << RM_BLEND && EnemyManager::DRAW_OVERLAY == 1u << RM_OVERLAY &&
              EnemyManager::DRAW_OUTLINE == 1u << RM_OUTLINE);

namespace {
constexpr Int STATE_DEAD = 1, STATE_BURNING = 21;

// A pass of the body drawn now with its own material in place of the mesh's.
template <typename Pass> void WithOwnMaterial(EnemyManager& e, Pass pass) {
  MaterialLock = e.material();
  pass();
  MaterialLock = null;
}

// Hidden while a cutscene runs that it does not speak in, or out of play.
Bool HiddenFromPasses(const EnemyManager& e) {
  return (GetCutsceneDirector().running() && e.state != EnemyManager::STATE_CUTSCENE) || e.inactive || !e.nearby;
}
} // namespace

// --- prepare and shadow ------------------------------------------------------------------

UInt EnemyManager::drawPrepare() {
  if (cutsceneActor) {
    if (mesh) WithOwnMaterial(*this, [&] { mesh->draw(skel); });
    return DRAW_BLEND;
  }
  if (GetCutsceneDirector().running() && state != STATE_CUTSCENE) return 0;
  if (inactive) return DRAW_BLEND;
  if (!nearby) return 0;
  Game::Chr::drawPrepare();
  return DRAW_NEAR;
}

void EnemyManager::drawShadow() {
  if (cutsceneActor) {
    if (mesh) WithOwnMaterial(*this, [&] { mesh->drawShadow(skel); });
    return;
  }
  if (HiddenFromPasses(*this)) return;
  Game::Chr::drawShadow();
}

// --- overlay -----------------------------------------------------------------------------

const char16_t* EnemyManager::decalImage() const {
  static const char16_t* const DECALS[] = {u"Decal/cracks.gfx", u"Decal/ice.gfx", u"Decal/blood.gfx"};
  if (state != STATE_DEAD && !decal) return nullptr;
  return decalKind >= 0 && decalKind < 3 ? DECALS[decalKind] : nullptr;
}

void EnemyManager::drawOverlay() {
  if (health < 0) health = 0;
  const char16_t* file = decalImage();
  if (!file || !mesh) return;
  skel.setMatrix();
  const Image& image = *Images(file);
  const MeshLod& lod = mesh->getDrawLod(matrix());
  for (Int i = 0; i < lod.parts.elms(); i++) lod.parts[i].drawOverlay(image, WHITE);
}

// --- blend -------------------------------------------------------------------------------

void EnemyManager::drawBlend() {
  if (!nearby) return;
  // The view cone, shown to the player where the character can see him.
  if (const Player* p = player ? player : GetPlayer())
    if (p->viewCone && !inactive && playerInView) {
      const Vec dir = headDir();
      Cone(0.1f, 3, 3, headPos() + dir * 0.3f, dir).draw(Color(0, 0, 0, 20), true);
    }
  if (!inactive && (outdoors || breathForced)) breath.draw(Sin(2 * Time.time()) + 0.8f);
  if (fireLife <= 0 || fireLife > fire.life_current) fire.draw(1);
}

// --- outline -----------------------------------------------------------------------------

void EnemyManager::drawOutline() {
  if (GetGameGlobals().objUnderCursor.get() != this || GetEffectsManager().parallelShown) {
    outline = false;
    return;
  }
  outline = true;
  if (mesh) mesh->drawOutline(Color(Vec4(0.8f, 0.5f, 0, 0.4f)), skel);
}

// --- marker ------------------------------------------------------------------------------

EnemyMarkerRects EnemyMarkerLayout(const Vec2& p, Flt health) {
  const Flt left = p.x - 0.1f, full = 0.2f, filled = full * Mid(health, 0.0f, 100.0f) / 100;
  return {Rect(p.x - 0.1f, p.y - 0.1f, p.x + 0.1f, p.y + 0.1f), Rect(left, p.y - 0.125f, left + full, p.y - 0.1f),
          Rect(left, p.y - 0.125f, left + filled, p.y - 0.1f)};
}

Bool EnemyManager::markerShown() {
  return health < 100 && state != STATE_DEAD && state != STATE_BURNING && Frustum(headPos());
}

void EnemyManager::drawMarker() {
  if (!markerShown()) return;
  const EnemyMarkerRects r = EnemyMarkerLayout(PosToScreen(headPos() + Vec(0, 1, 0)), health);
  const GameHud&         hud = GetGameHud();
  hud.cursorFireImage.draw(r.cursor);
  const Color none(0, 0, 0, 0);
  hud.headbarImage.draw(Color(Vec4(0, 0, 0, 0.5f)), none, r.bar);
  hud.headbarImage.draw(Color(Vec4(1, 1, 1, 0.5f)), none, r.filled);
}
