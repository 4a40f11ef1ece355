/*
 * Turns one ray hit into a cursor kind and a target object, both written to state shared through
 * the HUD and the game globals. The terrain test comes first, then the selected power picks a
 * branch that tries the object's class and may overwrite that result. Branches that return without
 * setting anything leave the previous kind and target standing, so the order of the tests matters.
 */
#include "ui/cursor_interaction.h"

#include "cutscenes/camera_control.h"
#include "frame/story_screen.h"
#include "game/world_manager.h"
#include "math/vec2.h"
#include "mesh/material.h"
#include "objects/game_globals.h"
#include "player/skill_manager.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"

using namespace MV;

namespace {
// The groups with a meaning here.
constexpr Int GROUP_CHARACTERS = 9, GROUP_IGNORE_ENEMIES = 25, GROUP_TERRAIN = 31;
// Beyond this the hand only looks.
constexpr Flt HAND_REACH = 1.4f;

struct Cursor {
  GameHud&     hud = GetGameHud();
  GameGlobals& g = GetGameGlobals();
  void set(Int kind, Game::Obj* obj) {
    hud.cursorKind = kind;
    g.objUnderCursor.set(obj);
  }
  // Changes the picture only: the target from the last set() stays, while set() replaces both.
  void kind(Int k) { hud.cursorKind = k; }
};

// The cast drops the fraction: an energy of 99.9 counts as 99 and fails a test for 100.
Int Energy() { return Int(GetGameHud().energy); }

// A character under the hand: its name for as long as it stays there.
void HandOnCharacter(Cursor& c, EnemyManager& e) {
  if (e.inactive) return c.set(CURSOR_NORMAL, nullptr);
  GetStoryScreen().showShortNotice(e.displayName);
  c.set(CURSOR_HAND, &e);
}

// The hand's class tests, first match wins; a few keep last frame's values.
void HandClasses(Cursor& c, Player& p, Game::Obj* obj) {
  if (dynamic_cast<StaticObject*>(obj)) return c.set(CURSOR_NORMAL, nullptr);
  if (auto* cloth = dynamic_cast<clothObject*>(obj)) {
    if (p.onBicycle) return;
    return cloth->pickup ? c.set(CURSOR_HAND, cloth) : c.set(CURSOR_NORMAL, nullptr);
  }
  if (dynamic_cast<StaticAnimated*>(obj)) return c.set(CURSOR_NORMAL, nullptr);
  if (auto* ua = dynamic_cast<UsableAnimated*>(obj)) return ua->used ? c.set(CURSOR_NORMAL, nullptr) : c.set(CURSOR_HAND, ua);
  if (dynamic_cast<Wall*>(obj)) return c.set(CURSOR_NORMAL, nullptr);
  if (auto* ut = dynamic_cast<UsableTrigger*>(obj)) {
    if (ut->isUsable()) return c.set(c.hud.spotted ? CURSOR_HAND_WATCHED : CURSOR_HAND_USE, ut);
    return c.kind(CURSOR_NORMAL);
  }
  if (auto* it = dynamic_cast<ItemObject*>(obj)) {
    if (it->tricycle) {
      if (p.keyUse && p.keyUse->on()) p.toggleRiding();
      return c.kind(CURSOR_HAND);
    }
    // While riding, an ordinary item under the hand changes nothing. The tricycle is tested above
    // this line so that the use key reaches toggleRiding() even then.
    if (p.onBicycle) return;
    switch (it->weight) {
      case 1:
      case 2: return c.set(it->spot && c.hud.spotted ? CURSOR_HAND_WATCHED : CURSOR_HAND, it);
      case 3: return c.set(GetInventory().heldItem() ? CURSOR_HAND_USE : CURSOR_EYE, it);
      default: return;
    }
  }
  if (dynamic_cast<DestructObject*>(obj)) return c.set(CURSOR_NORMAL, nullptr);
  if (dynamic_cast<DoorsObject*>(obj) || dynamic_cast<BoxObject*>(obj)) return c.set(CURSOR_HAND, obj);
  if (auto* e = dynamic_cast<EnemyManager*>(obj)) return HandOnCharacter(c, *e);
}

void Hand(Cursor& c, Player& p, PhysHit& hit) {
  ItemObject* held = GetInventory().heldItem();
  const Bool  cameraHeld = held && held->camera;
  // A held camera skips the reach test, so a hit 5 units away still goes through the class tests;
  // without it, anything past 1.4 loses its target.
  if (Dist(hit.pos, p.pos()) > HAND_REACH && !cameraHeld) {
    const auto* it = dynamic_cast<ItemObject*>(hit.obj);
    const Bool  eye = (it && it->weight != 5) || dynamic_cast<DestructObject*>(hit.obj);
    return c.set(eye ? CURSOR_EYE : CURSOR_NORMAL, nullptr);
  }
  if (hit.group == GROUP_IGNORE_ENEMIES) {
    // Set first as a fallback: a class test that matches may replace it, and an object that no
    // test settles stays a hand target.
    c.set(CURSOR_HAND, hit.obj);
    HandClasses(c, p, hit.obj);
  } else if (hit.group == GROUP_CHARACTERS) {
    if (auto* e = dynamic_cast<EnemyManager*>(hit.obj)) HandOnCharacter(c, *e);
  } else {
    HandClasses(c, p, hit.obj);
  }
  // Picture only: the target found above is kept while the camera hides the hand.
  if (cameraHeld) c.kind(CURSOR_NORMAL);
}

void Telekinesis(Cursor& c, PhysHit& hit) {
  SkillManager& sk = GetSkillManager();
  if (auto* d = dynamic_cast<DestructObject*>(hit.obj)) {
    if (d->broken) return;
    sk.canAct = sk.telekinesisLevel >= d->power;
    c.hud.showWeightMarks(d->power);
    return c.set(CURSOR_TELEKINESIS_BREAK, d);
  }
  if (auto* it = dynamic_cast<ItemObject*>(hit.obj)) {
    switch (it->weight) {
      case 4:
        // Both conditions must hold: level 2 against power 2 with an energy of 99 gives false. The
        // weight marks and the target are set either way.
        sk.canAct = sk.telekinesisLevel >= it->power && Energy() >= 100;
        c.hud.showWeightMarks(it->power);
        return c.set(it->hasDestruct ? CURSOR_TELEKINESIS_BREAK : CURSOR_TELEKINESIS_FIXED, it);
      case 3: return c.set(CURSOR_NORMAL, nullptr);
      case 2:
        sk.canAct = sk.telekinesisLevel >= it->power && Energy() >= 100;
        c.hud.showWeightMarks(it->power);
        return c.set(CURSOR_TELEKINESIS, it);
      case 1:
        if (!it->telekine) return;
        sk.canAct = sk.telekinesisLevel >= it->power;
        c.hud.showWeightMarks(it->power);
        return c.set(CURSOR_TELEKINESIS, it);
      default: return;
    }
  }
  c.set(CURSOR_NORMAL, nullptr);
}
} // namespace

void UpdateCursorInteraction(PhysHit& hit) {
  Player* p = GetPlayer();
  Cursor  c;
  if (!p || p->gameOverPending) return c.set(CURSOR_NORMAL, nullptr);
  // Cleared on each call that gets past the player check, so it is true only after a hit on
  // matching terrain.
  c.g.heldItemOnTarget = false;
  if (hit.group == GROUP_TERRAIN) {
    ItemObject*     held = GetInventory().heldItem();
    const Material* m = held && held->terrainCombinePending ? Game::World.hmMaterial(Vec2(hit.pos.x, hit.pos.z))() : nullptr;
    // A non-null m implies a held item, since the material is looked up only with one in hand, so
    // held needs no test of its own here.
    if (m && m->user_type == held->terrainMat) {
      c.set(CURSOR_HAND_USE, nullptr);
      c.g.heldItemOnTarget = true;
    } else {
      c.set(CURSOR_NORMAL, nullptr);
    }
  }
  if (GetCameraControl().cinematic) return;
  switch (p->power) {
    case 0: return Hand(c, *p, hit);
    case 1: return Telekinesis(c, hit);
    case 2:
      if (auto* e = dynamic_cast<EnemyManager*>(hit.obj)) return c.set(CURSOR_MIND_CONTROL, e);
      if (auto* it = dynamic_cast<ItemObject*>(hit.obj)) {
        // An item without mc keeps the previous kind and target instead of clearing them.
        if (it->mc) c.set(CURSOR_MIND_CONTROL_ITEM, it);
        return;
      }
      return c.set(CURSOR_NORMAL, nullptr);
    case 3:
      if (auto* e = dynamic_cast<EnemyManager*>(hit.obj)) {
        c.set(CURSOR_MEMORY_ERASE, e);
        if (p->keyUse && p->keyUse->pd()) p->useMemoryErase(hit);
        return;
      }
      return c.set(CURSOR_NORMAL, nullptr);
    case 4: return c.set(CURSOR_NORMAL, nullptr);
    default: return;
  }
}
