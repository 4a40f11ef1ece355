// How a character notices the world: its sight of the player (and of
// anyone in its beam during the blackout), the detection meter and the
// spotting, the noises items make, idle remarks, the target's reveal to the
// camera and the debug view's overlay.
//
// Index: helpers · sight · spotting · hearing and idle talk · the reveal · debug overlay
#include "animation/cskeleton.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/enemy_script.h"
#include "cutscenes/camera_control.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "graphics/color.h"
#include "graphics/display_draw.h"
#include "math/cone.h"
#include "math/edge.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/floor_of_height.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/world_time.h"
#include "physics/physics_world.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "frame/story_screen.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/map_book.h"

using namespace MV;

namespace {
constexpr Flt  SIGHT_CONE = 1.0471976f;   // 60 degrees either side of the head's forward axis
constexpr UInt SIGHT_MASK = ~(1u << 9); // every physics group but the characters'
constexpr Int  SIGHT_PLAYER_TYPE = 8, SIGHT_CHARACTER_TYPE = 9;
constexpr Flt  SIGHT_SEEN_SECONDS = 1.5f;
constexpr Int  SIGHT_STATE_DEAD = 1, SIGHT_STATE_SEATED = 26;

// The beam a player is noticed in during the blackout, 3 ahead of the head.
Box SightBeam(EnemyManager& e) {
  const Vec fwd = !e.matrix().z;
  return Box(Cone(0.1f, 2, 3, e.pos() + fwd + Vec(0, 1, 0), fwd));
}

Bool SightWithin(const Vec& dir, const Vec& from, const Vec& to) {
  const Vec d = to - from;
  if (Dot(d, d) <= 0) return true;
  return AbsAngleBetween(dir, !d) <= SIGHT_CONE;
}

// A ray from `from` to `to` through the character's own controller.
Bool SightRay(EnemyManager& e, const Vec& from, const Vec& to, PhysHit* hit) {
  return Physics.ray(from, to - from, hit, SIGHT_MASK, e.ctrl.actor);
}

void SightShowSeen(GameHud& hud) {
  hud.spotted = true;
  hud.spottedTime = SIGHT_SEEN_SECONDS;
}

// Something the player does that a witness should not see.
Bool SightSuspicious(const Player& p) {
  if (p.markedItem) return true;
  if (p.power == 1 && GetSkillManager().phase == 1) return true;
  const ItemObject* held = GetInventory().heldItem();
  return held && held->spot;
}

// Where the camera comes to look at a character's face: in front of it.
Vec SightFaceOffset(EnemyManager& e) { return !e.matrix().z * 1.5f; }

Bool SightCameraDetached() { return GetCameraControl().cinematic; }
} // namespace

// --- sight ---

void EnemyManager::look() {
  if (SightCameraDetached()) {
    spottedPending = playerInView = false;
    return;
  }
  Player* p = GetPlayer();
  GameHud& hud = GetGameHud();
  if (GetEffectsManager().blackout) {
    // Only the beam ahead of it lights what it sees.
    if (!canSpot || !nearby || !p || !p->detectable || state == STATE_SPOTTED) return;
    const Box beam = SightBeam(*this);
    const Vec head = headPos();
    Memc<Game::Obj*> found;
    Game::World.objGetAdd(found, beam, SIGHT_PLAYER_TYPE);
    for (Int i = 0; i < found.elms(); i++) {
      auto* seen = dynamic_cast<Player*>(found[i]);
      if (!seen) continue;
      PhysHit hit;
      if (SightRay(*this, head, seen->headPoint(), &hit) && hit.obj == seen) {
        playerInView = true;
        SightShowSeen(hud);
        spottedPending = true;
      }
    }
    found.clear();
    Game::World.objGetAdd(found, beam, SIGHT_CHARACTER_TYPE);
    for (Int i = found.elms() - 1; i >= 0; i--) {
      auto* other = dynamic_cast<EnemyManager*>(found[i]);
      if (other && script && !talking && Time.time() > talkCooldown) script->seeCharacter(*other);
    }
    return;
  }
  if (!canSpot || !nearby || !p || !p->detectable) return;
  const Vec head = headPos(), dir = headDir();
  if (!SightWithin(dir, head, p->pos())) {
    spottedPending = playerInView = false;
  } else {
    PhysHit hit;
    if (SightRay(*this, head, p->headPoint(), &hit) && hit.obj == p) {
      playerInView = true;
      SightShowSeen(hud);
      spottedPending = SightSuspicious(*p);
    }
  }
  // An object moved by telekinesis gives the player away as well.
  SkillManager& sk = GetSkillManager();
  if (p->power != 1 || !sk.target.valid()) return;
  Game::Obj* held = sk.target.get();
  if (sk.phase != 1 || !SightWithin(dir, head, held->pos())) {
    spottedPending = playerInView = false;
    return;
  }
  PhysHit hit;
  if (!SightRay(*this, head, held->pos(), &hit)) return;
  auto* item = dynamic_cast<ItemObject*>(hit.obj);
  if (!item) return;
  if (item->id() == sk.target.id) {
    playerInView = true;
    SightShowSeen(hud);
    spottedPending = true;
  } else {
    spottedPending = playerInView = false;
  }
}

// --- spotting ---

void EnemyManager::checkSpotted() {
  GameHud& hud = GetGameHud();
  const Bool caught = hud.detect(GetSkillManager().phase == 1 ? 0.5f : 2.0f);
  const Player* p = GetPlayer();
  if (caught || (p && p->markedItem)) {
    spotPlayer();
    return;
  }
  if (!hud.spotted) {
    spottedPending = false;
    hud.hideDetection();
  }
}

void EnemyManager::spotPlayer() {
  if (state == STATE_SPOTTED) return;
  spottedPending = false;
  actionBreak();
  canSpot = false;
  const Vec head = skel.findBone("Head") ? headPos() : pos() + Vec(0, 1.8f, 0);
  GetCameraControl().showSpotted(SightFaceOffset(*this), head);
  prevState = state;
  if (state == SIGHT_STATE_SEATED) {
    if (Player* p = GetPlayer()) p->closeMap();
  } else {
    state = STATE_SPOTTED;
  }
}

// --- hearing and idle talk ---

void EnemyManager::hearNoise(const Vec& at) {
  if (!hearing || SightCameraDetached()) return;
  noisePos = at;
  noisePending = true;
}

void EnemyManager::checkNoise() {
  if (SightCameraDetached() || state == STATE_CUTSCENE) {
    noisePending = false;
    return;
  }
  if (!noisePending || !script || talking) return;
  talkCooldown = Time.time() + Random.f(8, 15);
  script->hearNoise();
  noisePending = false;
}

void EnemyManager::checkIdleTalk() {
  GameGlobals& g = GetGameGlobals();
  if (g.loading || state == SIGHT_STATE_DEAD || state == STATE_SPOTTED) return;
  if (talking || SightCameraDetached() || Time.time() <= talkCooldown) return;
  if (state == STATE_UNTAKEABLE || state == STATE_CUTSCENE) return;
  if (!g.isPlayerOnFloor(FloorOfHeight(ctrl.actor.pos().y)) || distToPlayer >= idleTalkRange) return;
  if (GetEffectsManager().blackout || !script) return;
  script->idleTalk(GetWorldTime().day);
}

// --- the reveal ---

void EnemyManager::revealTarget() {
  if (GetWorldTime().day != targetDay || !revealPending || SightCameraDetached() || distToPlayer >= 5) return;
  const Box box = mesh ? mesh->box : Box(Vec(0, 0, 0), Vec(0, 0, 0));
  if (!GetGameGlobals().inFrustum(box, matrix()) || GetMapBook().isOpen()) return;
  const Vec head = headPos();
  if (SightRay(*this, head, Cam.matrix.pos, nullptr)) return;
  GetCameraControl().lookAtTarget(SightFaceOffset(*this), head + Vec(0, 0.1f, 0), 8);
  revealPending = false;
  GetMapBook().refresh = false;
}

// --- debug overlay ---

void EnemyManager::drawDebugInfo() {
  const Matrix m = matrix();
  Memc<Game::Obj*> found;
  Game::World.objGetAdd(found, SightBeam(*this), SIGHT_PLAYER_TYPE);
  for (Int i = 0; i < found.elms(); i++)
    if (dynamic_cast<Player*>(found[i])) GetStoryScreen().showNotice(Str("DETECTED By ") + displayName);

  Vec2 screen;
  if (PosToScreen(pos() + Vec(0, 2, 0), screen))
    DisplayDraw::text(screen.x, screen.y, (displayName + " w:" + prevPointIndex)());
  const Vec at = pos();
  Edge(at, at + !m.x).draw(RED);
  Edge(at, at + !m.y).draw(GREEN);
  Edge(at, at + !m.z).draw(BLUE);
  // The door probe of the walk.
  const Vec probe = at + !m.y * 1.5f;
  Edge(probe, probe + !m.z * 0.8f).draw(YELLOW);

  Player* p = GetPlayer();
  if (canSpot && nearby && p && p->detectable && !SightCameraDetached()) {
    const Vec head = headPos();
    if (SightWithin(headDir(), head, p->pos())) {
      PhysHit hit;
      if (SightRay(*this, head, p->headPoint(), &hit)) {
        Edge(head, hit.pos).draw(WHITE);
        Edge(hit.pos, hit.pos + hit.normal * 0.3f).draw(WHITE);
        hit.pos.draw(RED, 0.02f);
      } else {
        Edge(head, p->headPoint()).draw(WHITE);
      }
    }
  }
  if (action == Game::ACTION_MOVE_TO) {
    for (Int i = 0; i < path.elms(); i++) {
      path[i].draw(CYAN, 0.03f);
      if (i) Edge(path[i - 1], path[i]).draw(CYAN);
    }
  }
}
