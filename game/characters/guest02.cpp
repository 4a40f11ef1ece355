// Wayne's days: out of play before day 10, his wait on day 10, and the
// cellar of day 11 - the set-up with its saves, the three crosses, the hunt,
// the knife, the fire that kills him and the notice of his death.
//
// Index: tables · set-up and days · the routines · every frame · events and death
#include "characters/guest02.h"

#include "animation/cskeleton.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "frame/game_music.h"
#include "frame/game_states.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/usable_animated.h"
#include "objects/world_time.h"
#include "physics/phys_hit.h"
#include "physics/ragdoll.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/game_menu.h"

using namespace MV;

// Inside a namespace of its own: the scripts are built together in one
// translation unit, where every file's unnamed namespace is the same.
namespace wayne {
namespace {
// --- tables ----------------------------------------------------------------------------------

// The characters told of his death (their entries), in this order: the
// deputy, the father, the mother, Susan, Will.
constexpr Int DEATH_NOTICE[] = {17, 20, 16, 13, 15};
constexpr Int DEATH_EVENT = 5;

// The place before each cross: point n of "crosses" for cross 1, 2 and 3.
constexpr Int CROSS_POINT[Guest02::CROSSES] = {0, 2, 1};

constexpr CChar8* CUTSCENE_WAY = "Cutscene10b";
constexpr CChar8* FINAL_WAY = "grandfather_final";
constexpr CChar8* CHAMBER_DOOR = "chamberdoor";
constexpr Int     DAY = 11;
constexpr Int     ARENA_MUSIC = 5, DEATH_MUSIC = 2;
constexpr Flt     WALK_SPEED = 3.2f, DAY_TITLE_SECONDS = 12;
constexpr Flt     ATTACK_RANGE = 1, CROSS_RANGE = 1, VOICE_RANGE = 5;

// Physics groups his contacts test: the capsule controllers (the player)
// and the fire balls.
constexpr UInt CONTROLLERS = 1u << 28, FIRE_BALLS = 1u << 5;

// The AI states his routines read (the characters' numbering).
constexpr Int STATE_DEAD = 1, STATE_STOPPED = 2, STATE_ACTING = 9, STATE_ACTED = 10, STATE_RECOIL = 19,
              STATE_STEP_BACK = 20, STATE_DYING = 21, STATE_CUTSCENE = 23, STATE_BURNING = 24;

// His actions: the wait of day 10, the knife swing, turning a cross.
constexpr Int WAIT_ACTION = 1, SWING_ACTION = 2, CROSS_ACTION = 3;

// The knife's push on the killed player's head, by axis.
const Vec  HEAD_PUSH(-0.5f, 0.5f, 0.5f);
const Color BLOOD(50, 10, 10, 50);

Str Voice(const Str& file) { return Str("Sound/VoiceOvers_") + GetLocalization().voiceLanguage + file; }
void PlayVoice(EnemyManager& e, const Str& file) { e.voice.play(Voice(file), e.pos(), VOICE_RANGE, false, 1, VOLUME_VOICE); }
void SwingSound(EnemyManager& e) {
  SoundPlay(S + "Sound/sfx/action_wayne_knife_swing_0" + Random(1, 3) + ".wav", e.pos(), 0, 1, VOLUME_FX);
}
// A capsule controller other than his own touches the actor: the blade in
// his hand lies inside his own capsule, which is of the same group.
Bool TouchesOtherController(const Actor& a, const Game::Obj* self) {
  struct Other final : PhysCutsCallback {
    const Game::Obj* self;
    Bool             found = false;
    explicit Other(const Game::Obj* s) : self(s) {}
    Bool hit(Int, Ptr, Game::Obj* obj) override {
      found = obj != self;
      return !found;
    }
  } other(self);
  a.cuts(other, CONTROLLERS);
  return other.found;
}
Str SavePath(CChar8* file) { return GetGameGlobals().saveFolder + GetGameMenu().mainWindow.profileName + file; }
void TeleportTo(EnemyManager& e, CChar8* way, Int n) {
  if (const Vec* p = Script::WorldWaypointPoint(Str(way), n)) e.teleport(*p);
}
void HideJacket(EnemyManager& e) {
  if (e.mesh) e.mesh->hide("Jacket");
}
} // namespace
} // namespace wayne

// --- set-up and days -------------------------------------------------------------------------

void Guest02::setup() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  started = deathVoicePlayed = hunting = false;
  notifyOnDeath = true;
  crossIndex = 0;
  handPoint = e.skel.findPoint("HandPoint");
  knife.set(Script::FirstNamed(g.items, "GrandfatherKnife"));
  cross1.set(Script::FirstNamed(g.usableAnimated, "cross01"));
  cross2.set(Script::FirstNamed(g.usableAnimated, "cross02"));
  cross3.set(Script::FirstNamed(g.usableAnimated, "cross03"));
  crosses = Game::World.findWaypoint("crosses");
  e.behaviorType = BEHAVIOR;
  if (Saves.mode == GameSaves::TEST_ARENA) {
    routine = CONFRONTATION;
    GetGameMusic().play(wayne::ARENA_MUSIC);
  } else if (GetWorldTime().day == wayne::DAY) {
    wayne::TeleportTo(e, wayne::FINAL_WAY, 1);
    routine = FINAL_PLACE;
  } else {
    routine = WAITING;
  }
  e.canSpot = false;
}

void Guest02::daySet11() {
  EnemyManager& e = *owner;
  wayne::HideJacket(e);
  e.setInactive(false);
  e.noNightRest = true;
  GetWorldTime().setTime(1, 30, false, false);
  wayne::TeleportTo(e, wayne::CUTSCENE_WAY, 0);
  Script::RaiseProfile(PROFILE, 1);
  routine = CONFRONTATION;
}

void Guest02::setDay(Int day) {
  EnemyManager& e = *owner;
  if (day < 10) {
    e.setInactive(true);
    e.noNightRest = true;
  } else if (day == 10) {
    wayne::HideJacket(e);
    e.setInactive(false);
    e.noNightRest = true;
    routine = WAITING;
    e.actionBreak();
    if (const Vec* p = Script::WorldWaypointPoint(Str(wayne::CUTSCENE_WAY), 0)) {
      e.teleport(*p);
      e.faceTowards(*p - Vec(0, 0, 1));
    }
  } else if (day == wayne::DAY) {
    daySet11();
  }
  if (Saves.mode == GameSaves::OTHER) daySet11();
  e.canSpot = false;
  if (day > wayne::DAY) e.removeRequest = true;
}

// --- the routines ----------------------------------------------------------------------------

void Guest02::update() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  // 1. The others hear of his death once, in the house alone.
  if (e.state == wayne::STATE_DYING && notifyOnDeath && Saves.mode == GameSaves::MAIN) {
    notifyOnDeath = false;
    for (Int entry : wayne::DEATH_NOTICE)
      if (EnemyManager* c = g.character(entry); c && c->script) c->script->setState(wayne::DEATH_EVENT);
  }
  // 2.
  if (e.state == wayne::STATE_CUTSCENE || e.state == wayne::STATE_DEAD) return;
  // 3. His wait on day 10.
  if (routine == WAITING && GetWorldTime().day == 10) {
    e.cutsceneActor = true;
    if (e.state != wayne::STATE_ACTING) Script::PlayAction(e, wayne::WAIT_ACTION, 1, 1, true);
  }
  if (routine != CONFRONTATION) return;
  // 4.1 His dying cry.
  if (e.state == wayne::STATE_DYING && !deathVoicePlayed) {
    deathVoicePlayed = true;
    e.voice.stop();
    wayne::PlayVoice(e, "/vo_wayne_dead.wav");
    GetGameMusic().play(wayne::DEATH_MUSIC);
  }
  // 4.2
  if (!started) startConfrontation();
  // 4.3
  if (e.state != wayne::STATE_ACTING && e.state != wayne::STATE_RECOIL && e.state != wayne::STATE_STEP_BACK &&
      e.state != wayne::STATE_DYING)
    crossesStep();
  // 4.4 The hunt; where no path leads to the player he steps back.
  if (hunting) {
    if (Player* p = GetPlayer()) e.moveTo(p->pos(), true);
    if (e.action == Game::ACTION_NONE) e.moveTo(e.pos() - e.matrix().z, true);
  }
  // 4.5
  if (e.state == wayne::STATE_ACTED) e.state = wayne::STATE_STOPPED;
}

void Guest02::startConfrontation() {
  EnemyManager& e = *owner;
  e.noNightRest = true;
  e.setInactive(false);
  e.state = wayne::STATE_STOPPED;
  e.moveWalking = false;
  e.speed = wayne::WALK_SPEED;
  GetSkillManager().setAllLevels(5);
  GetWorldTime().day = wayne::DAY;
  // Each save is whole or reports its own failure; the confrontation goes on.
  Saves.save(wayne::SavePath("/autosave.sav"));
  Saves.save(wayne::SavePath("/Chapter 11.sav"));
  GetStoryScreen().showText(GetLocalization().dayTitle(wayne::DAY), wayne::DAY_TITLE_SECONDS, 0, 0, 1, false);
  started = true;
  Script::EachNamed(GetGameGlobals().doors, wayne::CHAMBER_DOOR, [](DoorsObject& d) {
    d.lock();
    d.shut(false);
  });
}

UsableAnimated* Guest02::cross(Int n) {
  return (n == 1 ? cross1 : n == 2 ? cross2 : cross3).get();
}

void Guest02::crossesStep() {
  EnemyManager& e = *owner;
  e.moveWalking = false;
  if (!cross(1) || !cross(2) || !cross(3)) {
    hunting = true;
    return;
  }
  for (Int n = 1; n <= CROSSES; n++) {
    UsableAnimated* c = cross(n);
    if (c->on) continue;
    hunting = false;
    const Vec* at = Script::WaypointPoint(crosses, wayne::CROSS_POINT[n - 1]);
    if (!at) return; // no place before it: the step is skipped
    if (Dist(e.pos(), *at) < wayne::CROSS_RANGE) {
      if (!e.voice.playing()) wayne::PlayVoice(e, "/vo_wayne_random1.wav");
      e.faceTowards(c->pos());
      Script::PlayAction(e, wayne::CROSS_ACTION, 5, 1);
      crossIndex = n;
    } else if (e.action == Game::ACTION_NONE) {
      e.moveTo(*at, true);
    }
    return;
  }
  hunting = true;
}

// --- every frame -----------------------------------------------------------------------------

void Guest02::think() {
  EnemyManager& e = *owner;
  Player*       p = GetPlayer();
  ItemObject*   k = knife.get();
  const Int     s = e.state;
  // 1. The swing at a player within reach.
  if (s != wayne::STATE_BURNING && s != wayne::STATE_DYING && s != wayne::STATE_DEAD && s != wayne::STATE_ACTING &&
      routine != PLAYER_KILLED && p && Dist(e.pos(), p->pos()) < wayne::ATTACK_RANGE) {
    Script::PlayAction(e, wayne::SWING_ACTION, 2, 2);
    wayne::SwingSound(e);
  }
  // 2. The knife in his hand.
  if ((routine == CONFRONTATION || routine == PLAYER_KILLED) && e.state != wayne::STATE_DYING && e.hasHandPoint &&
      handPoint && k)
    k->matrix(Matrix().setPosDir(handPoint->pos, handPoint->dir, handPoint->perp));
  // 3. The swing.
  if (e.currentAction() == wayne::SWING_ACTION && e.action == Game::ACTION_NONE) {
    if (p) e.faceTowards(p->pos());
    if (e.mainMotion.eventOccured("start")) wayne::SwingSound(e);
    if (e.mainMotion.eventOccured("yell")) wayne::PlayVoice(e, S + "/vo_wayne_random" + Random(3, 4) + ".wav");
    // One kill: the blade stays on the fallen player for the rest of the swing.
    if (routine != PLAYER_KILLED && k && p && wayne::TouchesOtherController(k->actor(), &e) &&
        e.mainMotion.eventBetween("start", "end"))
      knifeHit();
  }
  // 4.
  if (e.state != wayne::STATE_CUTSCENE && e.state != wayne::STATE_DEAD) {
    if (k && routine == CONFRONTATION) {
      k->actor().ignore(e.ctrl.actor);
      if (p && p->ctrl.actor.is()) e.ctrl.actor.ignore(p->ctrl.actor, false);
    }
    if (routine == CONFRONTATION && e.state != wayne::STATE_DYING && e.ctrl.actor.cuts(wayne::FIRE_BALLS))
      e.burn(e.matrix().z * -0.25f, 20);
    if (e.currentAction() == wayne::CROSS_ACTION) {
      Script::RaiseProfile(PROFILE, 3);
      if (e.mainMotion.eventOccured("turn"))
        if (UsableAnimated* c = cross(crossIndex)) c->use(1);
    }
  }
  // 5. The knife falls from the dying hand.
  if (e.state == wayne::STATE_DYING && k && k->actor().kinematic()) k->actor().kinematic(false);
}

void Guest02::knifeHit() {
  Player*     p = GetPlayer();
  ItemObject* k = knife.get();
  p->ragdollPush(Vec(0, 0, 0));
  if (const OrientP* face = p->skel.findPoint("face"))
    GetEffectsManager().drops(3, face->pos, 0.5f, face->dir, wayne::BLOOD, 500, 0.1f);
  GetStoryScreen().slowMotion(3000, 0.2f);
  if (Ragdoll::Bone* head = p->ragdoll.findBone("Head")) head->actor.addForce(k->actor().vel() * wayne::HEAD_PUSH);
  routine = PLAYER_KILLED;
}

// --- events and death ------------------------------------------------------------------------

void Guest02::setState(Int event) {
  EnemyManager& e = *owner;
  if (event == 1) {
    routine = FINAL_PLACE;
    wayne::TeleportTo(e, wayne::FINAL_WAY, 1);
  } else if (event == 2) {
    routine = CONFRONTATION;
    if (ItemObject* k = knife.get()) k->weight = 5; // the player cannot take it now
    e.state = 0;
  }
}

void Guest02::die() {
  EnemyManager& e = *owner;
  if (CSteamAchievements* a = GetGameGlobals().achievements) a->SetAchievement("ACH_KILL_11");
  e.skel.clear();
  e.ragdollValidate();
  e.ragdoll.fromSkel(e.skel, Vec(0, 0, 0));
  e.ragdollEnable();
  GetEffectsManager().blackout = false;
  e.state = 1;
  Script::RaiseProfile(PROFILE, 4);
}
