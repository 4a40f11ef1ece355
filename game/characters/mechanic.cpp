// Will's days: his set-up and day set-ups, the washing machine's breaking
// and repair, the air conditioning under mind control and the garage door
// check, the night watch of day 10 with his flashlight, the cage door, the
// hand props, the handcuffed day with the cork, the oil and the fire, his
// lines, his death and his save.
//
// Index: constants and tables · helpers · set-up and days · the update ·
// the routines · the frame · events · talk · death · save
#include "characters/mechanic.h"

#include "animation/animation.h"
#include "animation/cskeleton.h"
#include "base/exit.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/cam_cutscene.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/obj_params.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/light.h"
#include "math/matrix.h"
#include "math/random.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/box_object.h"
#include "objects/chores.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/particle_object.h"
#include "objects/static_animated.h"
#include "objects/static_object.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

// --- constants and tables --------------------------------------------------------------------

// The file's own helpers, named apart from the other scripts' in a unity
// build; its constants are the class's.
namespace Will {
constexpr CChar8* WASHER_FIX = "Sound/Sfx/object_washer_fix_01.wav";
constexpr CChar8* WASHER_BREAK = "Sound/Sfx/sfx_washerbreak.ogg";
constexpr CChar8* MACHINE_CLOSE = "Anim/items/washingmachine_close.anim";
constexpr CChar8* MACHINE_BREAKING = "Anim/items/washingmachine_breakingbad.anim";
constexpr CChar*  DUST_CLOUD = u"obj/particles/dust/largedustcloud.obj";
constexpr CChar*  FIRE = u"obj/particles/explosion/fire.obj";
constexpr CChar8* CAGE_NOTICE = "ERROR 105323: Could Not find door";
constexpr CChar8* MACHINE_MISSING = "Something wrong with washing machine";
// The routines steer by these states: washingMachineStep() keeps aiming him at the machine only
// while he is STOPPED, repairing() reads ARRIVED as the end of a mind-controlled walk, and
// nightWatch() stops resetting him once he is SPOTTED.
constexpr Int     STATE_REST = 0, STATE_DEAD = 1, STATE_STOPPED = 2, STATE_ACTING = 9,
              STATE_ARRIVED = 17, STATE_SPOTTED = 18;
constexpr Int     MACHINE_POINT = 6;           // the point of his waypoint by the washing machine
constexpr Flt     MACHINE_REACH = 1;           // he turns to the machine within this
constexpr Flt     BREAK_SECONDS = 2;           // the breaking's length before he is sent for
constexpr Flt     DUST_FROM = 10, DUST_TO = 10.05f; // the window of the breaking's dust cloud
constexpr Flt     VOICE_RANGE = 5, VOICE_VOLUME = 5;
constexpr Int     AC_TEXT = 16, AC_HINT_TEXT = 15; // game texts
constexpr Int     DRILL_CHORE_TEXT = 6, DRILL_CLUE = 6;
constexpr Flt     DRILL_CHORE = 0.6f;

// One idle line: its number and seconds.
struct Line {
  Int number;
  Flt seconds;
};
// The idle lines by day, said in turn and wrapping, with the cooldown's
// range; `day` 0 is every other day up to 14.
struct IdleRow {
  // `count` tells how many of the three entries are filled; the rest are zero and must not be
  // said. It is also the divisor that wraps the counter in idleTalk(), so it must be at least 1.
  Int  day;
  Line lines[3];
  Int  count;
  Flt  cooldownMin, cooldownMax;
};
// The row for the other days must stay last: idleTalk() starts from the last element and replaces
// it only when a row's day matches.
const IdleRow IDLE[] = {
    {4, {{9, 2}, {10, 5}}, 2, 25, 35},
    {5, {{11, 7}}, 1, 25, 40},
    {7, {{14, 3}}, 1, 25, 40},
    {8, {{15, 7}, {16, 7}}, 2, 25, 35},
    {0, {{6, 2}, {7, 2}, {9, 2}}, 3, 25, 35},
};

Bool Night() { return GetWorldTime().dayNight == WorldTime::NIGHT; }
Bool SpecialView() { return GetCameraControl().cinematic; }
Int  Day() { return GetWorldTime().day; }

void Hide(ItemObject* it, Bool on) {
  if (it) it->setHidden(on);
}
void HideAndFreeze(ItemObject* it) {
  // Hiding and freezing are undone separately: setDay() has to call both setHidden(false) and
  // FreeBody to bring the break powder back on day 13.
  if (!it) return;
  it->setHidden(true);
  Script::FreezeBody(it->actor());
}
// Every material of the mesh's parts, on every level.
template <typename F> void EachMaterial(Mesh* mesh, F&& f) {
  // Null material slots are skipped. A material shared by several parts is visited once for each
  // use, so `f` must give the same result when repeated; setting fixed values or reloading from
  // file does.
  if (!mesh) return;
  for (Int l = 0; l < mesh->lods(); l++) {
    MeshLod& lod = mesh->lod(l);
    for (Int i = 0; i < lod.parts.elms(); i++)
      for (Int s = 0; s < 4; s++)
        if (Material* m = lod.parts[i].material(s)()) f(*m);
  }
}
} // namespace Will

// --- helpers ---------------------------------------------------------------------------------

void Mechanic::say(Int line, Flt seconds, Int listener) { owner->say(CATEGORY, line, seconds, listener); }

void Mechanic::playVoice(const Str& file) {
  EnemyManager& e = *owner;
  // The language name is joined directly to `file`, so `file` has to begin with a slash, as in
  // "/vo_will_oil.wav".
  e.voice.play(S + "Sound/VoiceOvers_" + GetLocalization().voiceLanguage + file, e.pos(), Will::VOICE_RANGE, false,
               Will::VOICE_VOLUME, VOLUME_VOICE);
}

void Mechanic::playRepairNoise() { washerSound.play(Will::WASHER_FIX, owner->pos(), 1, false, 1, VOLUME_FX); }

Bool Mechanic::facingMachine() {
  EnemyManager&   e = *owner;
  UsableAnimated* m = washingMachine.get();
  // The test itself turns him. rotateTowards() stands last in the chain, so it runs only when the
  // machine exists, no action is playing and he is within reach; moving it forward would turn him
  // in the middle of an action or from across the room.
  return m && e.action == Game::ACTION_NONE && Dist(e.pos(), m->pos()) < Will::MACHINE_REACH &&
         e.rotateTowards(m->pos());
}

void Mechanic::walkToPoint6() {
  // Without a waypoint point 6 no order is given. repairing() calls this again on each update once
  // the air conditioning is on, so the order has to bear repeating.
  if (const Vec* p = Script::WaypointPoint(owner->waypoint, Will::MACHINE_POINT)) owner->moveTo(*p, true);
}

void Mechanic::holdFlashlight() { Script::HoldAt(flashlight.get(), owner->handPoint); }

// Saved no id: a reload on day 10 finds no flashlight of his and makes another.
void Mechanic::createFlashlight() {
  // A flashlight he already has is kept, so a second call makes no duplicate; it is made ready to
  // carry again either way.
  if (!flashlight.valid())
    if (ItemObject* it = Script::NewFlashlight()) flashlight.set(it);
  if (ItemObject* f = flashlight.get()) Script::ReadyToCarry(*f);
}

// The oil's tint undone: each material as its own file has it.
void Mechanic::reloadMaterials() {
  // handcuffed() writes the tint into the mesh's material objects themselves, so clearing `oiled`
  // alone would leave him stained. A material without a name has no file to go back to and is left
  // as it is.
  Will::EachMaterial(owner->mesh(), [](Material& m) {
    if (CChar* name = _Materials.name(&m)) m.load(name);
  });
}

// --- set-up and days -------------------------------------------------------------------------

void Mechanic::setup() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  // 1.
  e.state = Will::STATE_STOPPED;
  // 2.
  driverCamera.set(Script::FirstNamed(g.cutsceneCams, "driver_mechanic"));
  washingMachine.set(Script::LastNamed(g.usableAnimated, "washingmachine"));
  acPropeller.set(Script::LastNamed(g.animatedStatics, "ac_propel"));
  driver.set(Script::FirstNamed(g.enemies, "driver"));
  police01.set(Script::FirstNamed(g.enemies, "Police01"));
  maidTrigger.set(Script::LastNamed(g.triggers, "maid03"));
  acSwitch.set(Script::FirstNamed(g.items, "acSwitch"));
  breakPowder.set(Script::FirstNamed(g.items, "breakpowder"));
  powerDrill.set(Script::FirstNamed(g.items, "powerdrill"));
  carb.set(Script::FirstNamed(g.items, "carb"));
  ragOil.set(Script::FirstNamed(g.items, "ragoil"));
  oil.set(Script::LastNamed(g.statics, "oil"));
  if (StaticObject* o = oil.get()) o->visible(false);
  cork.set(Script::FirstNamed(g.items, "cork"));
  // Remembered now because the cork will have been pulled away by the time the oil flows;
  // handcuffed() starts the dripping oil from this place.
  if (ItemObject* c = cork.get()) corkHome = c->pos();
  garageDoor.set(Script::FirstNamed(g.doors, "vedrin_grandfather4"));
  cageDoor.set(Script::FirstNamed(g.boxes, "cagedoor"));
  // 3.
  UsableAnimated* machine = washingMachine.get();
  if (!machine) Exit(Will::MACHINE_MISSING);
  // He works within 1 unit of the machine, so his controller and its body must not push each other
  // apart.
  machine->actor().ignore(e.ctrl.actor);
  // 4.
  if (routine == AFTER_FIRE) routine = MACHINE;
  // These flags each let a scene run once, so clearing them together arms the breaking, the
  // switch, the hint and the oil again. `routine` is mostly kept: DEAD in particular survives, and
  // makes setState(2) leave him alone.
  acOn = driverDone = machineBroken = oiled = breaking = acHintShown = dustMade = false;
  propellerTime = breakTime = 0;
  talkCounter = 0;
  // load() may have put any byte here. Only 1 counts as closed; a 7, for instance, becomes 0 and
  // the cage scene can run again.
  cageClosed = cageClosed == 1 ? 1 : 0;
  // 5.
  if (e.mesh) e.mesh->hide("cuffs");
  e.flammable = false;
  // 6.
  leftHand = e.skel.findPoint("HandPointL");
  rightHand = e.skel.findPoint("HandPointR");
}

// The steps run in order and later ones override earlier ones. Day 12 passes through both step 8,
// which hides the break powder, and step 9, which starts the machine routine; days 13 and 14 skip
// step 8 and bring the powder out. Days 6 and 15 return early, so nothing below them may be relied
// on there.
void Mechanic::setDay(Int day) {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  // 1. 2.
  talkCounter = 0;
  // setState(2) does the whole set-up of the handcuffed day, including making the cork answer rays
  // again, so it must not be followed by the step below that turns them off.
  if (day == 15) {
    setState(2);
    return;
  }
  // 3.
  if (ItemObject* c = cork.get()) c->actor().ray(false);
  if (const Vec* p = Script::WorldWaypointPoint("iron", 0))
    if (ItemObject* b = breakPowder.get()) b->pos(*p);
  // breakMachine() acts for as long as the trigger reads as triggered, so one left over from the
  // day before would break the machine at once.
  if (TriggerObject* t = maidTrigger.get()) t->triggered = false;
  // 4.
  if (day == 6) {
    routine = DAY6;
    Will::Hide(carb.get(), true);
    Will::Hide(ragOil.get(), true);
    return;
  }
  // 5.
  if (day > 2) {
    // This uses the waypoint he had before the call; the day's own waypoint is set only further
    // down.
    if (const Vec* p = Script::WaypointPoint(e.waypoint, 0)) e.teleport(*p);
    if (ItemObject* d = powerDrill.get()) Script::FreeBody(d->actor());
  } else if (ItemObject* d = powerDrill.get()) {
    Script::FreezeBody(d->actor());
  }
  // 6.
  if (StaticAnimated* a = acPropeller.get()) a->setAnimating(true);
  const auto idle = [&](const Str& path) {
    // With no skeleton or no animation file the idle animation becomes null, so the one from the
    // day before does not linger.
    e.idleAnim = e.skel.skeleton() && Animations.get(path) ? e.skel.findSkelAnim(path) : nullptr;
  };
  if (day == 10) {
    // 7. The night watch.
    e.setWaypoint("mechanicNight10");
    e.standingChoice = 0;
    idle("Anim/vedrin/global_idle.anim");
    e.state = Will::STATE_REST;
    // These stay hidden because think() leaves the hand props alone during NIGHT_WATCH.
    Will::Hide(ragOil.get(), true);
    Will::Hide(carb.get(), true);
    e.setInactive(false);
    e.noNightRest = true;
    createFlashlight();
    routine = NIGHT_WATCH;
    e.ignoreFloor = true;
  } else {
    // 8.
    if (day < 13) {
      e.setWaypoint("mechanic");
      // The night watch's flashlight is taken away on the next day that comes through here, such
      // as day 11.
      if (ItemObject* f = flashlight.get()) f->markUsed();
      idle("Anim/mechanic/idle.anim");
      e.standingChoice = 0;
      Will::HideAndFreeze(breakPowder.get());
    }
    // 9. The washing machine's days.
    if (day >= 12 && day <= 14) {
      e.setWaypoint("mechanic");
      if (day >= 13)
        if (ItemObject* b = breakPowder.get()) {
          b->setHidden(false);
          Script::FreeBody(b->actor());
        }
      e.actionBreak();
      // Needed for washingMachineStep(), which picks point 6 only while he is STOPPED.
      e.state = Will::STATE_STOPPED;
      e.faceTowards(e.pos() - Vec(1, 0, 0));
      routine = MACHINE;
      if (TriggerObject* t = maidTrigger.get()) t->findItem();
      // breakMachine() freezes this body when the breaking starts; it is freed again for the new
      // day.
      if (UsableAnimated* m = washingMachine.get()) Script::FreeBody(m->actor());
    }
  }
  // 11. His corpse waits out of play.
  Script::EachNamed(g.statics, "willcorpse", [](StaticObject& s) {
    s.visible(false);
    Script::FreezeBody(s.actor());
  });
}

// --- the update ------------------------------------------------------------------------------

void Mechanic::update() {
  // Written on every update before the routine runs, so a value set elsewhere lasts only until the
  // next update.
  owner->setMindControllable(Will::Day() == 14);
  switch (routine) {
    case MACHINE: washingMachineStep(); break;
    case REPAIRING: repairing(); break;
    case HANDCUFFED: handcuffed(); break;
    case NIGHT_WATCH: nightWatch(); break;
    default: break; // 0, 4, 5, 6 and any number: nothing
  }
}

// --- the routines ----------------------------------------------------------------------------

void Mechanic::washingMachineStep() {
  // Until the machine is broken he is only kept aimed at point 6. After that he walks up, turns to
  // it, and either begins the repair if it is on or starts its closing animation and waits for a
  // later update to find it on.
  EnemyManager&   e = *owner;
  UsableAnimated* machine = washingMachine.get();
  // repairing() hides both props, so coming back to this routine has to show them again.
  Will::Hide(carb.get(), false);
  Will::Hide(ragOil.get(), false);
  if (e.action == Game::ACTION_NONE && machineBroken) {
    if (machine && Dist(e.pos(), machine->pos()) < Will::MACHINE_REACH) {
      if (e.rotateTowards(machine->pos())) {
        if (machine->on) {
          if (!acOn) e.setMindControllable(true);
          Script::PlayAction(e, 2, 1, 1, true);
          e.state = Will::STATE_STOPPED;
          routine = REPAIRING;
        } else if (!machine->animating) {
          // The check on `animating` lets a running animation, such as the breaking one, finish
          // first. The new animation must be set before use(1), which is to play it.
          machine->animBack = Will::MACHINE_CLOSE;
          machine->use(1);
        }
      }
    } else {
      walkToPoint6();
    }
  } else if (e.state == Will::STATE_STOPPED) {
    e.setWaypointIndex(Will::MACHINE_POINT);
  }
}

void Mechanic::repairing() {
  EnemyManager& e = *owner;
  // 1. 2.
  Will::Hide(carb.get(), true);
  Will::Hide(ragOil.get(), true);
  if (Will::Day() == 14) {
    const Flt p = GetProfileProgress(DRIVER_PROFILE);
    // Both bounds are exclusive: a progress of 0.2 is raised, while 0 (nothing known yet) and 0.3
    // are left alone.
    if (p > 0.1f && p < 0.3f) Script::RaiseProfile(DRIVER_PROFILE, 2);
  }
  // 3. Mind control has let him go: back to the machine.
  if (e.state == Will::STATE_ARRIVED && !Will::SpecialView()) {
    walkToPoint6();
    routine = MACHINE;
  }
  // 4. Sent to the switch: the air conditioning goes on.
  if (e.state == Will::STATE_ARRIVED && !acOn) {
    Script::ShowGameText(Will::AC_TEXT);
    if (ItemObject* s = acSwitch.get()) {
      s->setAnimating(true);
      s->mc = false;
      s->setAnimating(true);
    }
    // Shuts this step and the hint of step 8, and opens steps 5, 7 and 9.
    acOn = true;
    GetCameraControl().useCutsceneCamera(4, "ac_cam", nullptr, false);
  }
  // 5. Back at the machine.
  if (acOn && !Will::SpecialView()) {
    walkToPoint6();
    // facingMachine() fails while an action plays, so the repair action is started afresh each
    // time the last one has ended, not on every update.
    if (facingMachine()) {
      if (!washerSound.playing()) playRepairNoise();
      Script::PlayAction(e, 2, 1, 1, true);
      if (UsableAnimated* m = washingMachine.get()) m->use(1);
    }
  }
  // 6. The repair noise near the player.
  if (!washerSound.playing()) {
    if (e.state == Will::STATE_STOPPED && !Will::SpecialView() && e.distToPlayer < 5) playRepairNoise();
  } else if (e.state != Will::STATE_STOPPED) {
    washerSound.stop();
  }
  // 7. The propeller stops under the view on it.
  if (acOn && Will::SpecialView()) {
    // This counts updates, not seconds: at 0.1 each the propeller stops after about twenty
    // updates. The count stands still whenever no special view is on.
    propellerTime += 0.1f;
    if (propellerTime > 2)
      if (StaticAnimated* a = acPropeller.get()) a->setAnimating(false);
  }
  // 8. The hint once the Driver's engine runs.
  if (driverDone && !Will::SpecialView() && !acHintShown && !acOn) {
    Script::ShowGameText(Will::AC_HINT_TEXT);
    GetCameraControl().cutToMarker(3, "ac_cam", false, 4);
    acHintShown = true;
  }
  // 9. The garage shut on the running engine.
  DoorsObject* door = garageDoor.get();
  if (door && door->isClosed() && acOn && driverDone) {
    // GARAGE_DONE runs nothing in update(), so the Driver gets this event once, although the door
    // stays closed.
    if (EnemyManager* d = driver.get(); d && d->script) d->script->setState(1);
    routine = GARAGE_DONE;
  }
}

void Mechanic::handcuffed() {
  EnemyManager& e = *owner;
  // 1.
  Script::UseUp(carb);
  // 2. The cork pulled: the oil pours over him, once.
  if (ItemObject* c = cork.get(); c && Script::PowerHolds(c) && !oiled) {
    EffectsManager& fx = GetEffectsManager();
    // The cork is let go from the player's power here; `oiled`, set below, keeps the pouring from
    // starting again if it is picked up once more.
    c->dropped();
    fx.particlesOnSkinnedMesh(10, "bodyoil.particle", 10, e.mesh, &e.skel);
    Will::EachMaterial(e.mesh(), [](Material& m) {
      m.color = Vec4(0.5f, 0.5f, 0.5f, 1);
      m.specular = 5;
      // Changed material values take effect only after validate().
      m.validate();
    });
    if (StaticObject* o = oil.get()) o->visible(true);
    playVoice("/vo_will_oil.wav");
    // setup() made him not flammable, so he can burn only from here on; step 4 also asks for
    // `oiled`.
    e.flammable = true;
    oiled = true;
    Script::PlayAction(e, 4, 1, 1);
    fx.particlesAt(0, corkHome, "oil_dropping.particle", true, Vec(0, 0, 0), 6);
    fx.particlesAt(1, e.pos(), "oil_splashes.particle", true, Vec(0, 0, 0), 6);
  }
  // 3. Combustion being charged near him before the oil: he flinches.
  if (!oiled && GetSkillManager().phase == 7 && e.state != Will::STATE_ACTING && e.distToPlayer < 4) {
    // Random includes both ends, so the file is wow2, wow3 or wow4. The test for STATE_ACTING
    // above keeps the flinch from restarting on each update while he is still in it.
    playVoice(S + "/vo_deputy_wow" + Random(2, 4) + ".wav");
    e.playAction(4, 2, false, 5, false, Vec(0, 0, 0), 5);
    e.mainMotion.blend = Random.f(2, 5);
  }
  // 4. Oiled and burnt: the fire, and his death.
  if (oiled && e.burnStatCooldown) {
    if (Game::ObjParams* fire = Game::ObjParams::_Objs.get(Will::FIRE))
      Game::World.objCreate(*fire, Matrix(1, e.pos() + Vec(0, 0.3f, 0)));
    GetGameMusic().play(2);
    // The death line goes through the same voice, so a line still playing, such as the one about
    // the oil, is cut off first.
    if (e.voice.playing()) e.voice.stop();
    playVoice("/vo_will_dead.wav");
    if (EnemyManager* p = police01.get(); p && p->script) p->script->setState(4);
    // AFTER_FIRE runs nothing, so the fire, the music and the policeman's event come once even
    // though he goes on burning.
    routine = AFTER_FIRE;
    e.health = 0;
  }
}

void Mechanic::nightWatch() {
  EnemyManager& e = *owner;
  const Player* p = GetPlayer();
  const Bool    interrupted = p && p->powerInterrupted;
  // With the lights on he is put back to REST on each update and spots the player on sight. In a
  // blackout his state is left alone and he needs his flashlight to spot him. While the player's
  // power is interrupted neither branch runs.
  if (!GetEffectsManager().blackout && !interrupted && e.state != Will::STATE_SPOTTED) {
    e.state = Will::STATE_REST;
    if (e.playerInView) e.spotPlayer();
  } else if (!interrupted && e.state != Will::STATE_SPOTTED && flashlight.valid() && e.playerInView) {
    e.spotPlayer();
  }
  // Once he has spotted the player the line comes at most every 30 seconds, and not over a special
  // view or his own speech.
  if (e.state == Will::STATE_SPOTTED && !Will::SpecialView() && Time.time() > e.talkCooldown && !e.talking) {
    say(23, 8);
    e.talkCooldown = Time.time() + 30;
  }
  holdFlashlight();
}

// --- the frame -------------------------------------------------------------------------------

void Mechanic::think() {
  EnemyManager& e = *owner;
  // 1. Door noises at night.
  Script::HeedDoorNoise(e, 5);
  // 2. The flashlight carried and lit.
  Script::CarryFlashlight(e, flashlight.get(), e.handPoint, 5);
  // 3. The power drill taken: the cage door shut and locked.
  if (ItemObject* d = powerDrill.get(); d && d->inInventory && !cageClosed) {
    // Set before the scene so that it plays once, even when the cage is missing. It is the one
    // value saved, so loading with the drill in the inventory does not play the scene again.
    cageClosed = 1;
    GetCameraControl().cutToMarker(4.5f, "cagecam", false, 4);
    if (BoxObject* cage = cageDoor.get()) {
      // An open door has to be shut before it is locked.
      if (cage->isOpen()) cage->close(false);
      cage->lock();
    } else {
      GetStoryScreen().showNotice(Will::CAGE_NOTICE);
    }
  }
  // 4. The hand props.
  if (routine != REPAIRING && routine != NIGHT_WATCH) {
    // During REPAIRING and NIGHT_WATCH the props are hidden and stay where they are; in the other
    // routines they follow the hand points found in setup().
    Script::HoldAt(carb.get(), leftHand);
    if (ItemObject* r = ragOil.get(); r && Script::HoldAt(r, rightHand)) r->setHidden(false);
  }
  // 5. 6.
  if (routine == MACHINE) breakMachine();
}

// One clock, `breakTime`, drives the scene: it starts with the trigger while the machine is off,
// past 2 seconds the machine counts as broken, and just after 10 the dust cloud appears. think()
// calls this only under MACHINE, so the clock stands still in any other routine.
void Mechanic::breakMachine() {
  UsableAnimated*      machine = washingMachine.get();
  const TriggerObject* t = maidTrigger.get();
  if (t && t->triggered && machine && !machineBroken) {
    // Set on each frame until the machine is broken; `machineBroken` then shuts this block, which
    // leaves washingMachineStep() free to choose the closing animation.
    machine->animBack = Will::MACHINE_BREAKING;
    if (!machine->on) {
      // The freezing, the hiding of the powder and the noise belong to the first frame only; the
      // later frames just wait for the clock.
      if (!breaking) {
        Script::FreezeBody(machine->actor());
        breaking = true;
        Will::HideAndFreeze(breakPowder.get());
        SoundPlay(Will::WASHER_BREAK, machine->pos(), 2, 2, VOLUME_FX);
      }
      if (breakTime > Will::BREAK_SECONDS) {
        // Set before the event goes out, so that setState(1) is sent a single time.
        machineBroken = true;
        setState(1);
      }
    }
  }
  // The window would hold breakTime still once `breaking` is cleared: the
  // cloud is made once.
  if (machine && !dustMade && breakTime > Will::DUST_FROM && breakTime < Will::DUST_TO) {
    if (Game::ObjParams* dust = Game::ObjParams::_Objs.get(Will::DUST_CLOUD))
      Game::World.objCreate(*dust, Matrix(1, machine->pos() - Vec(0, 0.25f, 0)));
    breaking = false;
    dustMade = true;
  }
  if (breaking) breakTime += Time.d();
}

// --- events ----------------------------------------------------------------------------------

void Mechanic::setState(Int event) {
  // Events from other scripts and from his own: 1 the machine broke, 2 the arrest, 3 the Driver's
  // engine runs, 4 back to the machine, 5 the flashlight is used up. Other numbers do nothing.
  EnemyManager& e = *owner;
  switch (event) {
    case 1: {
      // The machine broke: the fixed view on him and the Driver's line.
      walkToPoint6();
      // Only the view depends on the camera object; without it the line and the Driver's event
      // still follow.
      if (CamCutscene* cam = driverCamera.get()) {
        const Matrix m = cam->matrix();
        GetCameraControl().setFixedView(m.x, m.y, m.z, m.pos, 5, Vec(0, 0, 0));
      }
      if (!e.talking) e.say(CUTSCENE_CATEGORY, 3, 4, 0);
      if (EnemyManager* d = GetGameGlobals().character(DRIVER); d && d->script) d->script->setState(4);
      break;
    }
    case 2: {
      // Arrested: handcuffed at his place, and the day becomes 15.
      if (routine == DEAD) return;
      // setDay() made the cork invisible to rays on the earlier days; from now on it can be aimed
      // at and pulled.
      if (ItemObject* c = cork.get()) c->actor().ray(true);
      e.canSpot = false;
      if (StaticObject* o = oil.get()) o->visible(false);
      oiled = false;
      routine = HANDCUFFED;
      // Goes with clearing `oiled` above: the flag and the tint have to be reset together, or he
      // would look oiled and yet be ready for a second pouring.
      reloadMaterials();
      GetWorldTime().day = 15;
      // Brings back the cuffs that setup() hid.
      if (e.mesh) e.mesh->showAll();
      e.standingChoice = 1;
      if (!police01.valid()) police01.set(Script::LastNamed(GetGameGlobals().enemies, "Police01"));
      if (EnemyManager* p = police01.get(); p && p->script) p->script->setState(1);
      if (Game::Waypoint* w = Game::World.findWaypoint("MechanicHandcuffs")) {
        e.state = Will::STATE_STOPPED;
        e.setWaypoint("MechanicHandcuffs");
        // Point 0 is where he stands and point 1 what he faces. He is moved first, because the
        // direction depends on where he stands.
        if (const Vec* p = Script::WaypointPoint(w, 0)) e.teleport(*p);
        if (const Vec* p = Script::WaypointPoint(w, 1)) e.faceTowards(*p);
      }
      break;
    }
    // Opens steps 8 and 9 of repairing(): the hint about the air conditioning and the check of the
    // garage door.
    case 3: driverDone = true; break;
    case 4:
      routine = MACHINE;
      e.state = Will::STATE_STOPPED;
      break;
    case 5:
      Script::UseUp(flashlight);
      break;
    default: break;
  }
}

void Mechanic::seeCharacter(EnemyManager& other) {
  EnemyManager& e = *owner;
  if (&other != GetGameGlobals().character(MOTHER)) return;
  // The wait is as long as the line, 6 seconds, after which he goes back to REST.
  e.setWaitState(6, Will::STATE_REST);
  say(17, 6, MOTHER);
  e.talkCooldown = Time.time() + Flt(Random(30, 40));
}

// --- talk ------------------------------------------------------------------------------------

void Mechanic::use() {
  EnemyManager& e = *owner;
  // 1.
  if (Will::Night()) {
    // At night a use counts as being caught. The return below comes even when he is already
    // talking, so the drill cannot be handed back and no idle line is said.
    if (!e.talking) {
      e.spotPlayer();
      say(23, 8);
    }
    return;
  }
  // 2.
  if (GetEffectsManager().blackout) return;
  // 3. The power drill handed back.
  Inventory&  inv = GetInventory();
  ItemObject* held = inv.heldItem();
  // `held` is tested before the comparison because an empty hand and a missing drill are both null
  // and would otherwise match.
  if (Will::Day() <= 14 && held && held == powerDrill.get()) {
    GetChores().add(Will::DRILL_CHORE, Will::DRILL_CHORE_TEXT);
    // The drill leaves the player's hand before it is marked used; `held` still points to it for
    // that.
    inv.dropHeldItem();
    held->markUsed();
    SoundPlay("sound/sfx/ui_item_get.ogg", 0.5f, VOLUME_FX);
    if (!e.talking) say(8, 1);
    return;
  }
  // 4.
  if (!e.talking) idleTalk(Will::Day());
}

void Mechanic::idleTalk(Int day) {
  EnemyManager& e = *owner;
  if (day >= 15 || Will::Day() == 6) return;
  if (EnemyManager* d = GetGameGlobals().character(DRIVER); d && d->talking) return;
  if (powerDrill.valid() && Random(0, 1) == 1) {
    GetJournal().unlockClue(Will::DRILL_CLUE);
    if (Random(0, 1) == 0) say(12, 3);
    else say(19, 5);
    e.talkCooldown = Time.time() + RandomF(25, 35);
    return;
  }
  const Will::IdleRow* row = &Will::IDLE[sizeof(Will::IDLE) / sizeof(Will::IDLE[0]) - 1];
  for (const Will::IdleRow& r : Will::IDLE)
    if (r.day == day) row = &r;
  // The counter wraps within the row: with three lines it runs 0, 1, 2, 0 and says 6, 7, 9, 6. A
  // counter too large for a shorter row also wraps, so 2 in a row of two gives 0; a negative one
  // starts over.
  const Int at = talkCounter >= 0 ? talkCounter % row->count : 0;
  say(row->lines[at].number, row->lines[at].seconds);
  talkCounter = (at + 1) % row->count;
  e.talkCooldown = Time.time() + RandomF(row->cooldownMin, row->cooldownMax);
}

void Mechanic::hearNoise() { say(22, 4); }

// --- death -----------------------------------------------------------------------------------

void Mechanic::die() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  // 1. 2.
  if (CSteamAchievements* a = g.achievements) a->SetAchievement("ACH_KILL_15");
  GetEffectsManager().particlesAt(1, e.pos(), "oil_splashes.particle", false, Vec(0, 0, 0), 1);
  // 3. The car back in view, its exhaust off.
  Script::EachNamed(g.items, "car", [](ItemObject& c) { c.setHidden(false); });
  for (Int i = g.particles.elms() - 1; i >= 0; i--)
    if (Equal(g.particles[i].nameCopy(), "exhaustgas")) g.particles[i].setEnabled(false);
  // 4.
  Script::EachNamed(g.enemies, "Police01", [](EnemyManager& p) {
    if (p.script) p.script->setState(1);
  });
  // 5.
  e.skel.clear();
  // The ragdoll has to be made before it can take over the skeleton's pose.
  e.ragdollValidate();
  e.ragdoll.fromSkel(e.skel, Vec(0, 0, 0));
  e.ragdollEnable();
  // Kinematic bodies are not moved by gravity or pushes, so he keeps the pose he died in instead
  // of dropping from his place.
  e.ragdoll.kinematic(true);
  // 6. 7.
  Script::RaiseProfile(PROFILE, 4);
  // Stops every routine and makes a later setState(2) return at once, so the arrest cannot set him
  // up alive again.
  routine = DEAD;
  e.state = Will::STATE_DEAD;
}

// --- save ------------------------------------------------------------------------------------

void Mechanic::save(File& f) { f.putByte(cageClosed); }

// When the byte cannot be read `cageClosed` keeps its value, and the load still counts as good.
// The materials are reloaded because a tint from before the load would otherwise stay on them.
Bool Mechanic::load(File& f) {
  Byte b = 0;
  if (f.get(&b, 1)) cageClosed = b; // setup keeps only a 1
  reloadMaterials();
  return true;
}
