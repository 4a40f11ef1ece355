// Jed's days in the butchery: the work at the saw with its events and the
// lamp's flicker, the broken lamp and his plea for a bulb, the fixing with
// the saw button that starts his cutscene, the meat spot's deliveries, his
// lines and his death.
//
// Index: helpers · set-up and day · update and the routines · think · talk · death
#include "characters/butcher.h"

#include "base/app.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/cutscene_director.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/waypoint.h"
#include "math/random.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/chores.h"
#include "objects/destruct_object.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/obj_light_cone.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "player/effects_manager.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

namespace {
constexpr CChar8* EXPLO_HEAD = "ExploHead"; // the head of his death, hidden while he lives
constexpr CChar8* FLICKER_SOUND = "sound/sfx/sfx_electricity_failure.wav";
constexpr CChar8* MEAT_HIT = "sound/sfx/effect_meat_hit.ogg";
constexpr CChar8* FIX_LOOP = "anim/butcher/fix_loop.anim";
constexpr CChar8* LIGHT_MISSING = "Error:12358 \n Butchery light blight not found.";
constexpr CChar8* UNLOCKED_DOORS[] = {"wwgarden", "wwMid", "wwStairs", "butchery"};
constexpr Flt     NEAR_WORK = 9, NEAR_FLICKER = 8, SOUND_RANGE = 15;
constexpr Flt     FLICKER_TIME = 0.3f, LAMP_RANGE = 5;
const Color       BLOOD(50, 10, 10, 50), GLASS(200, 200, 150, 150);
const Vec         WORK_SPOT_SHIFT(-0.5f, 0, 0.25f); // from point 1 of his waypoint
constexpr Flt     WORK_SPOT_REACH = 0.25f;
constexpr Int     SHORT_PROGRESS = 9; // the chores' short progress line, no journal entry

// The random remarks of his later idle steps, by a number from 1 to 6
// (0: none).
constexpr Int LATER_LINES[6] = {7, 10, 10, 8, 8, 0};

// A missing waypoint or point leaves his present movement as it is.
void WalkToPoint(EnemyManager& e, Int n) {
  if (const Vec* p = Script::WaypointPoint(e.waypoint, n)) e.moveTo(*p, true);
}

// Drops in the slot from the skeleton point of that name along its
// direction; nothing when the skeleton has no such point.
void DropsAtPoint(EnemyManager& e, Int slot, CChar8* point, const Color& colour) {
  if (const OrientP* p = e.skel.findPoint(point)) GetEffectsManager().drops(slot, p->pos, 0.5f, p->dir, colour, 500, 0.1f);
}

// The lamp's first part's material: its glow and a grey of that value.
void LampGlow(DestructObject& lamp, Flt glow, const Vec4& colour) {
  Mesh* m = lamp.mesh();
  if (!m || !m->parts.elms()) return;
  if (Material* mat = m->parts[0].material(0)()) mat->glow = glow, mat->color = colour;
}
} // namespace

// --- set-up and day --------------------------------------------------------------------------

void Butcher::showWhole() {
  // The order matters: showAll brings back the death head too, so it has to be hidden afterwards.
  if (owner->mesh) owner->mesh->showAll().hide(EXPLO_HEAD);
}

// The result may be null. setDay and deliveries look again while the reference is not valid, so a
// spot that turns up later is still found.
void Butcher::findMeatSpot() { meatSpot.set(Script::LastNamed(GetGameGlobals().triggers, "meatSpot")); }

void Butcher::setup() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  cleaver.set(Script::FirstNamed(g.items, "cleaver"));
  sawButton.set(Script::FirstNamed(g.items, "sawbutton"));
  pigPieces.set(Script::FirstNamed(g.usableAnimated, "pigpieaces"));
  circularSaw.set(Script::FirstNamed(g.usableAnimated, "circularsaw"));
  freezer.set(Script::FirstNamed(g.usableAnimated, "bfreezer"));
  lamp.set(Script::FirstNamed(g.destructibles, "blight"));
  lampLight.set(Script::FirstNamed(g.coneLights, "blight"));
  findMeatSpot();
  // The position is kept now because work throws the glass from it once the lamp is broken.
  if (DestructObject* l = lamp.get()) lampPosition = l->pos();
  handPoint = e.skel.findPoint("RightHandPoint");
  musicStarted = false;
  e.decalKind = 2; // blood
  routine = WORKING;
  // The button stays frozen until use takes the bulb and frees its body, so the saw cannot be used
  // against him before he goes to fix the lamp.
  if (ItemObject* b = sawButton.get()) Script::FreezeBody(b->actor());
  talkStep = 0;
  showWhole();
  WalkToPoint(e, 0);
  if (ItemObject* c = cleaver.get()) c->actor().damping(10);
  meatDelivered = 0;
  // With these two values the first flicker is silent. Once the clock is past 0.3 it also ends in
  // its first frame, which draws the real time of the next flicker and arms the sound.
  flickerEnd = 0;
  flickerSound = true;
}

void Butcher::setDay(Int day) {
  EnemyManager& e = *owner;
  // From day 4 on he is put in play and his doors are unlocked; on an earlier day he is made
  // inactive. The doors are not locked again here.
  if (day >= FIRST_DAY) {
    Game::ObjMemx<DoorsObject>& doors = GetGameGlobals().doors;
    for (CChar8* name : UNLOCKED_DOORS) Script::EachNamed(doors, name, [](DoorsObject& d) { d.unlock(); });
    e.setInactive(false);
    e.noNightRest = false;
  } else {
    e.setInactive(true);
    e.noNightRest = true;
  }
  showWhole();
  if (!meatSpot.valid()) findMeatSpot();
}

// --- update and the routines -----------------------------------------------------------------

void Butcher::update() {
  EnemyManager& e = *owner;
  if (e.state == EnemyManager::STATE_CUTSCENE) return;
  // 1. Not once he is dying or dead: a new action or walk would cut his death
  // short (its follow-up scene would never come).
  const Bool alive = e.state != 1 && e.state != 21;
  // One routine runs per step. When work changes the routine to LAMP_BROKEN, neither branch
  // matches from the next step on, and think and use carry the story further.
  if (alive && routine == WORKING) work();
  else if (alive && routine == FIXING) fix();
  // 2.
  e.fadeSoundByDistance(SOUND_RANGE, e.pos(), hitSound);
  // 3.
  if (e.state == 1) DropsAtPoint(e, 3, "HeadPoint", BLOOD);
  // 4.
  deliveries();
}

// One step counts at most one piece, and clearing the trigger's flag lets the next piece set it
// again. With MEAT_PIECES at 4, pieces 1 to 3 add 0.1 each with the short progress line; the
// fourth adds 0.1 under MEAT_CLUE and asks for the spot's removal.
void Butcher::deliveries() {
  TriggerObject* spot = meatSpot.get();
  // A spot that has taken its pieces is on its way out: nothing more counts.
  if (spot && spot->triggered && meatDelivered < MEAT_PIECES) {
    spot->triggered = false;
    meatDelivered++;
    const Bool last = meatDelivered == MEAT_PIECES;
    GetChores().add(0.1f, last ? MEAT_CLUE : SHORT_PROGRESS);
    if (last) spot->removeRequest = true;
  }
  // The count is tested too, so that no new spot is looked for after the last piece.
  if (!meatSpot.valid() && meatDelivered < MEAT_PIECES) findMeatSpot();
}

// Starts the cutting action again whenever he is not acting and the player is within 9 units. A
// broken lamp ends this routine.
void Butcher::work() {
  EnemyManager& e = *owner;
  DestructObject* l = lamp.get();
  if (l && l->broken) {
    Script::RaiseProfile(PROFILE, 2);
    GetEffectsManager().drops(2, lampPosition, 0.5f, Vec(0, 0, -1), GLASS, 50, 0.1f);
    ObjLightCone* light = lampLight.get();
    // The lamp's light is required: without it the game exits with the message instead of going
    // on.
    if (!light) Exit(LIGHT_MISSING);
    light->timeOn = false; // a light shining always stays dark; a timed one decides again itself
    if (UsableAnimated* p = pigPieces.get()) p->playUsed();
    e.actionBreak();
    talkStep = 0;
    e.talkCooldown = Time.time() + 10;
    // cutEvents no longer places the cleaver in his hand once the routine changes, so its body is
    // woken for the physics to move it.
    if (ItemObject* c = cleaver.get()) c->actor().sleep(false);
    Script::PlayAction(e, 3, 5, 1);
    routine = LAMP_BROKEN;
  }
  // cutEvents sets state 10 at the end of the slicing, which lets this test pass and starts the
  // next round.
  if (e.state != 9 && e.distToPlayer < NEAR_WORK) {
    WalkToPoint(e, 0);
    Script::PlayAction(e, 1, 1, 1);
  }
}

// Has two stages: he walks to the work spot until he is close enough to start action 4, and while
// he acts (state 9) he talks and the saw button is watched.
void Butcher::fix() {
  EnemyManager& e = *owner;
  const Flt     now = Time.time();
  if (e.state == 9) {
    if (now > e.talkCooldown && !e.talking) {
      e.say(CATEGORY, 11, 5, 0);
      e.talkCooldown = now + 25;
    }
    // DYING matches no branch of update, so fix does not run again and the cutscene is started
    // once.
    if (Script::PowerHolds(sawButton.get())) {
      if (!musicStarted) {
        GetGameMusic().playFor(2, 25);
        musicStarted = true;
      }
      Script::ShowGameText(8);
      GetEffectsManager().fade(0, 2, 1);
      GetCutsceneDirector().start(10, 7, 30, false);
      routine = DYING;
    }
    return;
  }
  const Vec* fix_point = Script::WaypointPoint(e.waypoint, 1);
  if (!fix_point) return;
  const Vec spot = *fix_point + WORK_SPOT_SHIFT;
  const Vec at = e.pos();
  // Height is left out of the distance. With point 1 at x 4, z 2, the spot is x 3.5, z 2.25;
  // standing at x 3.5, z 2.05 he is 0.2 away, under the 0.25 reach, and starts work.
  if (Dist(Vec2(at.x, at.z), Vec2(spot.x, spot.z)) < WORK_SPOT_REACH) {
    // The target is one unit along +z from where he stands, so he faces that way wherever he
    // stopped within the reach.
    e.faceTowards(at + Vec(0, 0, 1));
    Script::PlayAction(e, 4, 1, 1, true);
  } else {
    e.state = 2;
    e.moveTo(spot, true);
  }
}

// --- think -----------------------------------------------------------------------------------

void Butcher::think() {
  EnemyManager& e = *owner;
  if (e.state == EnemyManager::STATE_CUTSCENE) return;
  if (routine == FIXING) {
    if (e.mainMotion.eventAfter("startLoop")) e.playOverlayAnim(FIX_LOOP, true, 1);
  } else if (routine == LAMP_BROKEN) {
    // Action 3 is the scare that work started; under another action neither its events nor its end
    // are handled.
    if (e.currentAction() != 3) return;
    if (e.state == 9) {
      if (e.mainMotion.eventOccured("Scared") && !e.talking) e.say(CATEGORY, 2, 8, 0);
      if (e.mainMotion.eventOccured("Ask")) {
        // The action ends here, fading out at its own rate.
        e.hold = false;
        e.blendOut = 3;
        e.actionEndTime = Time.time();
      }
    } else if (e.state == 10) {
      // The end of the scare is handled once, because leaving state 10 keeps this branch from
      // matching again.
      e.state = 2;
      if (!e.talking) e.say(CATEGORY, 5, 8, 0);
    }
  } else if (routine == WORKING && !e.inactive && e.distToPlayer < NEAR_WORK) {
    flicker();
    cutEvents();
  }
}

// Runs each frame near him while he works. With flickerEnd at 100 and the clock at 100.11, f is
// the fraction of 2002.2, so 0.2: the range becomes 2 and the glow 0.2. The value climbs from 0 to
// 1 twenty times a second.
void Butcher::flicker() {
  EnemyManager& e = *owner;
  DestructObject* l = lamp.get();
  ObjLightCone*   light = lampLight.get();
  const Flt       now = Time.time();
  if (!l || !light || e.distToPlayer >= NEAR_FLICKER || now <= flickerEnd) return;
  if (!flickerSound) {
    SoundPlay(FLICKER_SOUND, e.pos(), 1, 1);
    flickerSound = true;
  }
  const Flt f = Frac(20 * now);
  light->range(1 + 5 * f);
  LampGlow(*l, f, Vec4(f, f, f, 1));
  // More than 0.3 seconds after the start, the steady range and glow replace the values written
  // just above, and the next flicker is set 6 to 15 seconds ahead.
  if (now > flickerEnd + FLICKER_TIME) {
    flickerSound = false;
    light->range(LAMP_RANGE);
    LampGlow(*l, 1, Vec4(1, 1, 1, 1));
    flickerEnd = now + Random.f(6, 15);
    light->setOn(true);
  }
}

void Butcher::cutEvents() {
  EnemyManager& e = *owner;
  Motion&       m = e.mainMotion;
  if (m.eventOccured("hack")) {
    DropsAtPoint(e, 1, "CenterPoint", BLOOD);
    // The sound is kept in a member because update goes on fading it by distance after this frame.
    if (UsableAnimated* saw = circularSaw.get()) hitSound.play(MEAT_HIT, saw->pos(), 3, false, 5);
  }
  if (UsableAnimated* f = freezer.get()) {
    // The state of the freezer is compared with the event first, so that an event finding it
    // already as wanted does not call use.
    if (m.eventOccured("OpenFreezer") && !f->on) f->use(1);
    else if (m.eventOccured("CloseFreezer") && f->on) f->use(1);
  }
  if (m.eventOccured("EndSlicing")) e.state = 10;
  if (m.eventOccured("AttachCleaver"))
    if (UsableAnimated* p = pigPieces.get()) {
      if (p->on) p->playUsed();
      p->use(1);
    }
  ItemObject* c = cleaver.get();
  // The hand moves with the animation, so the cleaver is placed again each frame between the two
  // events. handPoint is null when the skeleton has no such point.
  if (c && handPoint && m.eventBetween("AttachCleaver", "DetachCleaver")) c->matrix(Matrix(*handPoint));
}

// --- talk ------------------------------------------------------------------------------------

void Butcher::use() {
  EnemyManager& e = *owner;
  const Flt     now = Time.time();
  if (routine == LAMP_BROKEN) {
    Inventory&  inv = GetInventory();
    ItemObject* held = inv.heldItem();
    if (!held || !Equal(held->name(), "bulb")) {
      if (!e.talking) e.say(CATEGORY, Random(0, 5) < 3 ? 3 : 5, 4, 0);
    } else {
      Script::RaiseProfile(PROFILE, 3);
      e.say(CATEGORY, 1, 2, 0);
      // The pointer is taken before the drop and marked used after it, so the bulb leaves the
      // inventory before it is spent.
      held->setHidden(true);
      inv.dropHeldItem();
      held->markUsed();
      e.state = 0;
      WalkToPoint(e, 1);
      routine = FIXING;
      e.talkCooldown = now + 25;
      if (ItemObject* b = sawButton.get()) Script::FreeBody(b->actor());
    }
  } else if (!e.talking) {
    // talkStep is shared with idleTalk, so either kind of talk moves the other on. It rises here
    // even when the meat spot is gone and nothing is said.
    if (talkStep > 1) {
      e.say(CATEGORY, Random(7, 10), 2, 0);
    } else if (meatSpot.valid()) {
      e.say(CATEGORY, 6, 5, 0);
      GetJournal().unlockClue(MEAT_CLUE);
    }
    talkStep++;
  }
  if (!e.talking) e.talkCooldown = now + 30;
}

// Has lines for day 4 alone, but on other days the wait at the end is still renewed. While he is
// fixing he says nothing here, as fix has its own line.
void Butcher::idleTalk(Int day) {
  EnemyManager& e = *owner;
  if (e.talking) return;
  if (day == FIRST_DAY) {
    if (routine == LAMP_BROKEN) {
      if (talkStep > 1) talkStep = 0;
      e.say(CATEGORY, talkStep == 0 ? 5 : 3, 4, 0);
      talkStep++;
    } else if (routine != FIXING) {
      if (talkStep == 0) {
        e.say(CATEGORY, 4, 3, 0);
        Script::RaiseProfile(PROFILE, 1);
        talkStep++;
      } else if (talkStep == 1) {
        e.say(CATEGORY, 6, 2, 0);
        GetJournal().unlockClue(MEAT_CLUE);
        talkStep++;
      } else {
        if (const Int line = LATER_LINES[Random(1, 6) - 1]) e.say(CATEGORY, line, 4, 0);
        // While the meat spot exists he goes back to step 1, so the request for meat alternates
        // with the random remarks until the delivery is complete.
        if (meatSpot.valid()) talkStep = 1;
      }
    }
  }
  e.talkCooldown = Time.time() + Random.f(20, 40);
}

// --- death -----------------------------------------------------------------------------------

void Butcher::die() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  if (CSteamAchievements* a = g.achievements) a->SetAchievement("ACH_KILL_4");
  if (TriggerObject* spot = meatSpot.get()) spot->removeRequest = true;
  Script::RaiseProfile(PROFILE, 4);
  // His death is passed on to the maid's script as event 1; a missing maid or script is skipped.
  if (EnemyManager* maid = Script::LastNamed(g.enemies, "maid02"))
    if (maid->script) maid->script->setState(1);
  // update tests for state 1 to let the blood fall from the head point, and no longer runs the
  // routines.
  e.state = 1;
}
