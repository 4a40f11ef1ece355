// What connects the player's body to the objects around him: the view ray
// that tells the HUD what the cursor points at, carrying the item in hand
// (its pose, the carry layer, characters noticing a lit flashlight) and the
// revolver.
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "math/ball.h"
#include "math/box.h"
#include "math/cone.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "physics/physics_world.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"
#include "ui/cursor_interaction.h"
#include "objects/world_time.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "ui/map_book.h"

using namespace MV;

// Sections: the view ray; carrying; the flashlight's alert; the revolver.

namespace {
// Each mask has one bit per collision group: NOT_13 and NOT_28 leave a single group out, ONLY_30
// keeps just one.
constexpr UInt ALL = ~0u, NOT_13 = ~(1u << 13), NOT_28 = ~(1u << 28), ONLY_30 = 1u << 30;
constexpr Int  CHARACTERS = 9;

// A ray that does not see the player's own capsule.
Bool RayNotSelf(Actor& self, const Vec& from, const Vec& move, PhysHit& out, UInt groups) {
  // The earlier flag is put back rather than forced to true, so a caller that had already hidden
  // the capsule from rays finds it still hidden.
  const Bool was = self.ray();
  self.ray(false);
  const Bool got = Physics.ray(from, move, &out, groups);
  self.ray(was);
  return got;
}
} // namespace

Vec Player::eyePoint() {
  // The "face" point is looked up with the references; before that, or on
  // a skeleton without it, the controller's centre raised to its height.
  if (facePoint) return facePoint->pos;
  if (const OrientP* f = skel.findPoint("face")) return f->pos;
  return ctrl.center() + Vec(0, ctrl.height() * 0.5f, 0);
}

Vec Player::headPoint() {
  if (const CSkelBone* head = headBone ? headBone : skel.findBone("Head")) return head->center();
  return eyePoint();
}

// The cinematic flag goes up even when no map was open. While it is set, update() takes its
// scripted-camera branch and updatePowers() returns early unless the phase is 6.
void Player::closeMap() {
  MapBook& map = GetMapBook();
  if (map.isOpen()) map.close();
  GetCameraControl().cinematic = true;
}

// --- the view ray ----------------------------------------------------------------------------

void Player::updateInteraction() {
  GameGlobals& g = GetGameGlobals();
  GameHud&     hud = GetGameHud();
  eyePos = eyePoint();
  viewDir = Cam.matrix.z;
  // Only the start point comes from the screen position right of the centre. The ray itself
  // follows viewDir, so it runs parallel to the camera's axis.
  Vec start, dir;
  ScreenToPosDir(Vec2(0.2f, 0), start, dir);
  start += dir * D.viewFrom();
  reach = power == 2 ? 2.0f : 10.0f;
  const Int phase = GetSkillManager().phase;
  if (phase != 0 || GetInventory().open) {
    // Phase 1 hides the cursor. In the other busy phases, or with the inventory open, the cursor,
    // cursorTarget and objUnderCursor keep their last values.
    if (phase == 1) hud.cursorKind = GameHud::NO_CURSOR;
  } else {
    PhysHit           hit;
    const ItemObject* held = GetInventory().heldItem();
    const Bool        got = Physics.ray(start, viewDir * reach, &hit, NOT_13, ctrl.actor);
    // The ray starts at the camera, so the distance from the player needs its own test. A refused
    // hit counts as a miss and clears objUnderCursor, which update() accepts as a valid state for
    // shooting.
    if (got && Dist(hit.pos, pos()) < reach && !GetJournal().visible() && !(held && held->notebook)) {
      cursorTarget = hit.pos;
      UpdateCursorInteraction(hit);
    } else {
      hud.cursorKind = CURSOR_NORMAL;
      cursorTarget = eyePos + viewDir * reach;
      g.objUnderCursor.clear();
    }
  }
}

// --- carrying --------------------------------------------------------------------------------

namespace {
// The item placed at the hand point by its two hold offsets.
void PlaceInHand(ItemObject& item, const OrientP& hand) {
  // The offsets run along the item's axes as they were before this call; the new orientation comes
  // from the hand.
  const Matrix m = item.matrix();
  Matrix       placed;
  placed.setPosDir(hand.pos - m.y * item.holdHeight - m.x * item.holdHalfWidth, hand.dir, hand.perp);
  item.matrix(placed);
}
} // namespace

void Player::updateCarry() {
  const Flt   dt = Time.d();
  ItemObject* held = GetInventory().heldItem();
  const Bool  ownAnim = held && held->usageAnim.is();
  if (!held || ownAnim) {
    liftPose = false;
    // At 3 per second a full blend fades out in a third of a second.
    if (carryBlend > 0) carryBlend = Max(0.0f, carryBlend - dt * 3);
    return;
  }
  const OrientP* hand = handPoint ? handPoint : skel.findPoint("HandPoint");
  if (held->weight == 1) {
    liftPose = false;
    if (held->flashlight) {
      if (GetWorldTime().dayNight == WorldTime::NIGHT) alertCharactersAhead();
      // Set before the general carry animation below, whose is() test then leaves this one in
      // place.
      if (!carryMotion.is()) carryMotion.set(skel, u"anim/vedrin/carryflashlight.anim");
    }
    if (held->notebook || held->blueprint) return;
    if (!carryMotion.is()) carryMotion.set(skel, u"anim/vedrin/carry.anim");
    PhysHit hit;
    // An obstacle ahead lowers the arm at once: a hit 0.4 along the 0.8 ray gives a blend of 0.5.
    // With the way clear, it rises again at 4 per second.
    if (RayNotSelf(ctrl.actor, pos(), skel.matrix().z * 0.8f, hit, ALL)) carryBlend = Sat(hit.frac);
    else if (carryBlend < 0.8f) carryBlend += dt * 4;
  } else if (held->weight == 2 && held->large) {
    // liftPose tells which pose carryMotion holds, so changing between a large and a smaller item
    // of weight 2 reloads the animation once, not each frame.
    if (!carryMotion.is() || !liftPose) carryMotion.set(skel, u"anim/vedrin/carry_twohand.anim");
    // Backward input is exempt, so the player can still step away from what the item touches.
    if (Physics.cuts(Ball(0.3f, held->pos()), ONLY_30) && input.move.z >= 0) ctrl.actor.vel(Vec(0, 0, 0));
    carryBlend = Min(1.0f, carryBlend + dt * 3);
    liftPose = true;
    if (hand) PlaceInHand(*held, *hand);
  } else if (held->weight == 2) {
    if (hand) PlaceInHand(*held, *hand);
    if (!carryMotion.is() || liftPose) carryMotion.set(skel, u"anim/vedrin/carry.anim");
    if (hand) {
      const Vec to = hand->pos - pos();
      // The two lengths leave a gap that stops the arm from flickering. With the hand 1 unit away,
      // an obstacle at 1.1 lowers the blend, one at 1.3 holds it, and beyond 1.4 it rises.
      if (Physics.ray(pos(), to * 1.2f, nullptr, ONLY_30)) carryBlend -= dt * 5;
      else if (carryBlend < 1 && !Physics.ray(pos(), to * 1.4f, nullptr, ONLY_30)) carryBlend += dt * 5;
    }
    liftPose = false;
  }
}

// --- the flashlight's alert ------------------------------------------------------------------

void Player::alertCharactersAhead() {
  const Vec     forward = !skel.matrix().z;
  Memc<Game::Obj*> found;
  // The query takes the box around the cone, so characters somewhat outside the cone are found
  // too.
  Game::World.objGetAdd(found, Box(Cone(0.1f, 2, 3.5f, pos(), forward)), CHARACTERS);
  const Bool spotted = GetGameHud().spotted;
  for (Int i = 0; i < found.elms(); i++) {
    auto* e = dynamic_cast<EnemyManager*>(found[i]);
    if (!e) continue;
    PhysHit hit;
    if (!Physics.ray(pos(), e->headPos() - pos(), &hit, NOT_28)) continue;
    // The reaction goes to whoever the ray meets first, which may be another character standing in
    // front of e. A wall in between gives null and nobody reacts.
    auto* first = dynamic_cast<EnemyManager*>(hit.obj);
    if (!first || !first->alert) continue;
    if (spotted) {
      first->setWaitState(3, first->state);
    } else {
      first->actionBreak();
      first->turnTowards(pos());
    }
  }
}

// --- the revolver ----------------------------------------------------------------------------

void Player::fireRevolver() {
  eyePos = eyePoint();
  // The aim leans right by 0.2 per unit forward, so 10 units ahead it is 2 units to the side.
  viewDir = Cam.matrix.z + Cam.matrix.x * 0.2f;
  EffectsManager& fx = GetEffectsManager();
  PhysHit         hit;
  // The capsule stays hidden from rays until the flag is raised again below; a return added in
  // between would leave it hidden.
  ctrl.actor.ray(false);
  if (Physics.ray(eyePos, viewDir * 30, &hit, ALL)) {
    fx.particlesAt(3, hit.pos, u"bulletHit.particle", true, Vec(0, 0, 0));
    SoundPlay(u"sound/sfx/effect_gunshot.ogg", pos(), 0.5f, 0.3f);
    if (auto* it = dynamic_cast<ItemObject*>(hit.obj)) {
      it->actor().addForce(viewDir * 10);
    } else if (auto* e = dynamic_cast<EnemyManager*>(hit.obj)) {
      e->shot(viewDir * 100, hit.pos);
      fx.particlesAt(11, hit.pos, u"bloodburst5.particle", false, Vec(0, 0, 0));
    }
  }
  const OrientP* hand = handPoint ? handPoint : skel.findPoint("HandPoint");
  fx.particlesAt(10, hand ? hand->pos : eyePos, u"sparklesblack.particle", false, Vec(0, 0, 0));
  ctrl.actor.ray(true);
  // Hit or miss, a shot ends the game. This only sets gameOverPending; gameOverStep() runs the
  // fade from the next update on.
  startGameOver();
}
