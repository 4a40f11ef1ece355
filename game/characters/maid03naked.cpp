// Susan's undressed double: the day-7 watch with Tom, the bath of day 13,
// the electrocution when the tub fires and her death.
//
// Index: helpers · set-up and day · update · the day-7 watch · the bath and
// the electrocution · death
#include "characters/maid03naked.h"

#include "base/app.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/camera_control.h"
#include "frame/game_music.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "math/scalar.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/obj_light_cone.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "objects/wire_object.h"
#include "objects/world_time.h"
#include "physics/physics_world.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"

using namespace MV;

namespace {
constexpr CChar*  WATCH_WAYPOINT = u"maid03_day7";
constexpr CChar*  AWAY_WAYPOINT = u"nakedmaid";
constexpr CChar8* SPOTTED_SOUND = "sound/sfx/ui_spotted.ogg";
constexpr CChar8* SHOCK_SOUND = "sound/sfx/effect_electricity.ogg";
constexpr Int     TOM = 8;              // Tom's character entry, and his listener number
constexpr Int     TOM_CATEGORY = 12;    // his lines
constexpr Int     SUSAN_LISTENER = 13;  // Tom answers the dressed Susan's entry
constexpr Int     PHOTO_PROFILE = 7, PHOTO_LEVEL = 2;
constexpr Int     PEEK_PROFILE = 13, PEEK_LEVEL = 4;
constexpr Int     CHARACTERS_GROUP = 9; // her sight ray passes the characters
constexpr Flt     REMARK_REACH = 3, SIGHT_REACH = 2, EYE_HEIGHT = 1.7f;
constexpr Flt     REMARK_PAUSE = 6.2f, ANSWER_PAUSE = 30;

// The particles of each burst: the update after the tub fired, the effect
// slot, the file, the rise above her position, the shift along z, the
// source's radius and the kept-rebirth flag.
const struct {
  Int     update;
  Int     slot;
  CChar8* file;
  Flt     rise, dz, radius;
  Bool    flag;
} SPLASHES[] = {
    {Maid03naked::FIRST_BURST, 1, "water_splash.particle", 0.8f, 0, 2, false},
    {Maid03naked::FIRST_BURST, 4, "water_splashing.particle", 0.8f, 0, 2, true},
    {Maid03naked::FIRST_BURST, 5, "water_splash.particle", 0.7f, 0, 2, false},
    {Maid03naked::FIRST_BURST, 6, "water_splash.particle", 0.8f, 0.05f, 2, false},
    {Maid03naked::SECOND_BURST, 2, "water_splash.particle", 0.7f, 0, 2, false},
    {Maid03naked::SECOND_BURST, 8, "water_splashing.particle", 0.8f, 0, 2, true},
    {Maid03naked::SECOND_BURST, 8, "water_splashing.particle", 0.8f, 0, 4, true},
    {Maid03naked::COLLAPSE, 3, "water_splash.particle", 0.7f, 0, 2, false},
    {Maid03naked::COLLAPSE, 5, "water_splash.particle", 0.7f, 0, 2, false},
    {Maid03naked::COLLAPSE, 6, "water_splash.particle", 0.8f, 0.05f, 2, false},
};

// Action n at blend-out 1, the animation's own length, kinematic.
void Act(EnemyManager& e, Int n, Bool hold, Flt blendIn) {
  e.playAction(n, 0, hold, blendIn, true, Vec(0, 0, 0), 1);
}

// The player caught: the spotted sound, her line 9, the story screen's
// timer, the black fade and the camera held.
void Caught(EnemyManager& e, Player& p, Bool soundFirst, Flt in, Flt hold, Flt out) {
  StoryScreen& s = GetStoryScreen();
  if (soundFirst) SoundPlay(SPOTTED_SOUND, 0.5f, VOLUME_FX);
  e.say(Maid03naked::CATEGORY, 9, 4, 0);
  if (!soundFirst) SoundPlay(SPOTTED_SOUND, 0.5f, VOLUME_FX);
  s.setTimer(1);
  s.fade(in, hold, out);
  p.closeMap();
}
} // namespace

Maid03naked::Maid03naked(EnemyManager& owner) : EnemyScript(owner) { shockSound.stop(); }

// --- set-up and day --------------------------------------------------------------------------

void Maid03naked::setup() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  // 1. The first "tub" and "hairdryer" in container order (every dryer
  // frozen on the way), the last switches and lamp.
  tub.set(Script::FirstNamed(g.triggers, "tub"));
  hairdryer.clear();
  Script::EachNamed(g.items, "hairdryer", [&](ItemObject& it) {
    Script::FreezeBody(it.actor());
    hairdryer.set(&it);
  });
  bathLights.set(Script::LastNamed(g.usableAnimated, "2fbr"));
  lightSwitch.set(Script::LastNamed(g.usableAnimated, "maid3naked"));
  lamp.set(Script::LastNamed(g.coneLights, "maid03"));
  // 2.
  if (!lamp.valid()) Exit("LightMissing");
  // 3.
  watchOver = 1;
  shockTime = 0;
  musicStarted = false;
  cameraRemark = 0;
  peeking = false;
  e.canSpot = false;
  // 4.
  if (ItemObject* d = hairdryer.get()) {
    dryerHome = d->pos();
    dryerMatrix = d->matrixScaled();
  }
}

void Maid03naked::setDay(Int day) {
  EnemyManager& e = *owner;
  if (day == 7) {
    if (UsableAnimated* s = lightSwitch.get()) s->lightsOff();
    if (Game::Waypoint* w = Game::World.findWaypoint(WATCH_WAYPOINT)) {
      e.setInactive(false);
      watchOver = 0;
      if (const Vec* p = Script::WaypointPoint(w, 0)) e.teleport(*p);
      e.faceTowards(e.pos() + Vec(1, 0, 0));
      return;
    }
    // Without her place the watch is off and she stays out of play, as
    // on any other day.
  }
  if (day == 13) peeking = true;
  watchOver = 1;
  if (const Vec* p = Script::WorldWaypointPoint(AWAY_WAYPOINT, 0))
    e.teleport(*p - Vec(0.1f, 0, 0));
  e.setInactive(true);
  e.noNightRest = true;
}

// --- update ----------------------------------------------------------------------------------

void Maid03naked::update() {
  EnemyManager& e = *owner;
  // 1. On day 7 the switch follows the lamp: lit while the lamp is not, it
  // goes off.
  if (GetWorldTime().day == 7)
    if (UsableAnimated* s = lightSwitch.get()) {
      const ObjLightCone* l = lamp.get();
      if (l && s->lightsLit != l->switchedOn) s->lightsOff();
    }
  if (watchOver == 0) {
    // 2. Pointing at her or at Tom fills in the day-7 target's profile.
    const EnemyManager* tom = GetGameGlobals().character(TOM);
    if (e.outline || (tom && tom->outline)) Script::RaiseProfile(PHOTO_PROFILE, PHOTO_LEVEL);
    return;
  }
  if (watchOver != 1) return;
  // 3.1 and 3.2: looking through a marker camera, then the dryer put back.
  if (GetCameraControl().peekView) {
    Script::RaiseProfile(PEEK_PROFILE, PEEK_LEVEL);
    peeking = true;
  } else if (peeking) {
    peeking = false;
    if (ItemObject* d = hairdryer.get()) {
      d->pos(dryerHome);
      d->matrix(dryerMatrix);
    }
  }
  if (e.state == 9) {
    // 3.3 In the bath.
    if (const TriggerObject* t = tub.get(); t && t->triggered) electrocute();
  } else if (Elms(e.ragdoll) > 0 && shockTime < DEATH) {
    // 3.4 Collapsed: the count goes on to her death.
    if (++shockTime == DEATH) die();
  }
}

// --- the day-7 watch -------------------------------------------------------------------------

void Maid03naked::think() {
  if (watchOver != 0) return;
  EnemyManager& e = *owner;
  Player*       p = GetPlayer();
  const Flt     now = Time.time();
  const Flt     dist = p ? Dist(e.pos(), p->pos()) : 1e9f;
  // 1. The camera remark.
  const ItemObject* held = GetInventory().heldItem();
  if (p && dist < REMARK_REACH && held && held->camera && KeyPushed(p->keyUse) && now > e.talkCooldown) {
    if (cameraRemark == 0) {
      if (!e.talking) e.say(CATEGORY, 8, 6, TOM);
      cameraRemark = 1;
    }
    e.talkCooldown = now + REMARK_PAUSE;
  }
  // 2. Tom's answer.
  if (cameraRemark > 0 && now > e.talkCooldown) {
    if (EnemyManager* tom = GetGameGlobals().character(TOM)) tom->say(TOM_CATEGORY, 8, 8, SUSAN_LISTENER);
    cameraRemark = 0;
    e.talkCooldown = now + ANSWER_PAUSE;
  }
  // 3. Her pose at her place.
  if (e.state != 9)
    if (Game::Waypoint* w = Game::World.findWaypoint(WATCH_WAYPOINT)) {
      Act(e, 3, true, 1);
      if (const Vec* at = Script::WaypointPoint(w, 0)) e.teleport(*at + Vec(0, 0.25f, 0));
      e.faceTowards(e.pos() + Vec(0, 0, 1));
    }
  if (!p || GetCameraControl().cinematic) return; // nobody to catch, or the player is busy
  // 4. Caught by the light.
  if (const UsableAnimated* s = lightSwitch.get(); s && s->lightsLit) {
    watchOver = 1;
    Caught(e, *p, false, 1, 4, 1);
    return;
  }
  // 5. Caught by her sight.
  if (dist >= SIGHT_REACH) return;
  const Vec from = e.pos() + Vec(0, EYE_HEIGHT, 0);
  PhysHit   hit;
  if (!Physics.ray(from, p->headPoint() - from, &hit, ~(1u << CHARACTERS_GROUP)) || hit.obj != p) return;
  if (!GetGameHud().detect(0.5f)) return;
  watchOver = 1;
  Caught(e, *p, true, 0, 4, 0);
}

// --- the bath and the electrocution ----------------------------------------------------------

void Maid03naked::setState(Int event) {
  if (event != 1) return;
  EnemyManager& e = *owner;
  e.setEyelids(1);
  Act(e, 1, true, 100);
  if (ItemObject* d = hairdryer.get()) Script::FreeBody(d->actor());
}

void Maid03naked::electrocute() {
  // 1.
  if (!musicStarted) {
    GetGameMusic().play(2);
    musicStarted = true;
  }
  // 2. The bath's light flickers.
  UsableAnimated* lights = bathLights.get();
  if (lights && Sin(Time.curTime()) > 0.5f) lights->toggleLights();
  // 3. One more update since the tub fired.
  burst(++shockTime);
}

void Maid03naked::burst(Int update) {
  if (update != FIRST_BURST && update != SECOND_BURST && update != COLLAPSE) return;
  EnemyManager&   e = *owner;
  EffectsManager& fx = GetEffectsManager();
  const Vec       at = e.pos();
  if (update == FIRST_BURST) shockSound.play(SHOCK_SOUND, at, 0.2f, false, 1, VOLUME_FX);
  for (const auto& s : SPLASHES)
    if (s.update == update) fx.particlesAt(s.slot, at + Vec(0, s.rise, s.dz), s.file, s.flag, Vec(0, 0, 0), s.radius);
  if (UsableAnimated* l = bathLights.get()) l->toggleLights();
  if (update == SECOND_BURST) GetStoryScreen().slowMotion(3000, 0.2f);
  fx.electricArc(at + Vec(0, 0.7f, 0), 0.5f, 1);
  if (update == FIRST_BURST) Act(e, 2, false, 2);
  if (update == COLLAPSE) collapse();
}

void Maid03naked::collapse() {
  EnemyManager& e = *owner;
  e.skel.clear();
  // The ragdoll is made first: a damping given to a ragdoll not yet made
  // would be lost.
  e.ragdollValidate();
  e.ragdoll.damping(50);
  e.ragdoll.fromSkel(e.skel, Vec(0, 0, 0));
  e.ragdollEnable();
  e.state = 1;
}

// --- death -----------------------------------------------------------------------------------

void Maid03naked::die() {
  GameGlobals& g = GetGameGlobals();
  // 1. The dressed Susan leaves the world.
  Script::EachNamed(g.enemies, "Maid03", [](EnemyManager& m) { m.removeRequest = true; });
  // 2.
  if (UsableAnimated* l = bathLights.get(); l && !l->lightsLit) l->toggleLights();
  // 3.
  if (ItemObject* d = hairdryer.get()) d->markUsed();
  // 4.
  if (Player* p = GetPlayer()) p->freeze(false);
  GetCameraControl().peekView = false;
  // 5.
  if (CSteamAchievements* a = g.achievements) a->SetAchievement("ACH_KILL_13");
  // 6.
  Script::EachNamed(g.wires, "dryerWire", [](WireObject& w) { w.removalRequest = true; });
}
