// Agnes's meal: waiting, eating with the bread and the pen, poisoned or back
// to waiting; her lines and her death.
#include "characters/agnes.h"

#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/camera_control.h"
#include "frame/game_music.h"
#include "frame/steam_achievements.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "player/effects_manager.h"

using namespace MV;

namespace {
constexpr CChar8* BREAD = "Bread"; // her mesh parts shown in turn while she eats
constexpr CChar8* PEN = "Pen";
constexpr Int     MEAL_ACTION = 1;
constexpr Int     POISON_MUSIC = 2; // the music's situation once the poisoned meal is eaten
} // namespace

void Agnes::setup() {
  EnemyManager& e = *owner;
  poisoned = false;
  phase = WAITING;
  e.decalKind = 3;
  e.standingChoice = 1;
  Script::FreezeBody(e.ctrl.actor);
  introduced = false;
  if (e.mesh) e.mesh->hide(BREAD);
}

// Poison may arrive before the serving or during the meal, since update reads the flag when the
// meal ends, and serving does not clear it. A second serving while she eats returns at once, so it
// neither repeats the line nor sets the phase again.
void Agnes::setState(Int event) {
  EnemyManager& e = *owner;
  if (event == 1) {
    if (phase == EATING) return;
    if (!GetCameraControl().cinematic && !e.talking) e.say(CATEGORY, 2, 5, 0);
    phase = EATING;
  } else if (event == 2) {
    poisoned = true;
  }
}

// With the phase at EATING, state 2 starts the meal and state 10 is taken as its end, where the
// poisoned flag picks the next phase.
void Agnes::update() {
  EnemyManager& e = *owner;
  if (phase != EATING) return;
  if (e.state == 2) Script::PlayAction(e, MEAL_ACTION, 3, 1);
  else if (e.state == 10) {
    if (poisoned) {
      phase = POISONED;
      GetGameMusic().play(POISON_MUSIC);
    } else {
      phase = WAITING;
      // Without this the state would stay 10, and the next serving would be read as a meal already
      // over.
      e.state = 2;
    }
  }
}

void Agnes::think() {
  EnemyManager& e = *owner;
  // The mesh may be null, here as in setup, so it is tested before the props are swapped.
  if (phase != EATING || !e.mesh) return;
  if (e.mainMotion.eventOccured("bread")) e.mesh->show(BREAD), e.mesh->hide(PEN);
  if (e.mainMotion.eventOccured("pen")) e.mesh->hide(BREAD), e.mesh->show(PEN);
}

void Agnes::idleTalk(Int /*day*/) {
  EnemyManager& e = *owner;
  if (!introduced) {
    e.say(CATEGORY, 1, 5, 0);
    Script::RaiseProfile(PROFILE, 1);
    introduced = true;
  } else {
    e.say(CATEGORY, 3, 5, 0);
  }
  // The next wait is drawn from 15 to 30 seconds after either line.
  e.talkCooldown = Time.time() + Random.f(15, 30);
}

void Agnes::die() {
  EnemyManager& e = *owner;
  if (CSteamAchievements* a = GetGameGlobals().achievements) a->SetAchievement("ACH_KILL_5");
  phase = DEAD;
  GetEffectsManager().fade(0, 6, 1);
  e.state = 1;
}
