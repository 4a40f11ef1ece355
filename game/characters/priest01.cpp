// Lagel's and Dicosimo's final scene: the set-up and the scene's start, the
// hunt's update with the stuck check, the frame (fire, heartbeat, catch)
// and the death reported to the Father.
//
// Index: set-up and days · the update · the frame · death
#include "characters/priest01.h"

#include "base/text_compare.h"
#include "characters/enemy_manager.h"
#include "characters/priest_hunt.h"
#include "characters/script_helpers.h"
#include "cutscenes/cutscene_director.h"
#include "game/world_manager.h"
#include "math/box.h"
#include "math/matrix.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/journal.h"

using namespace MV;

extern GameSaves Saves;

namespace Lagel {
constexpr Int SCENE_START = 39; // the final scene's opening cutscene
constexpr Int COMBUSTION = 4;   // the player's power of the hunt

// The point may show on screen (a cutscene camera's or the player's view).
Bool OnScreen(const Vec& at) { return GetGameGlobals().inFrustum(Box(Vec(0, 0, 0), Vec(0, 0, 0)), Matrix(at)); }

// Every power at its top; the player turned at once toward `facing`, with
// combustion chosen.
void ArmPlayer(Player* p, const Vec& facing) {
  GetSkillManager().setAllLevels(5);
  if (!p) return;
  ChrFaceTowards(*p, facing);
  p->power = COMBUSTION;
}
} // namespace Lagel

// --- set-up and days -------------------------------------------------------------------------

void Priest01::setup() {
  EnemyManager& e = *owner;
  PriestHunt::Setup(e);
  started = false;
  priestNumber = Equal(e.name(), "priest01") ? 1 : 2;
  waitTime = 0;
  const Vec* end = Script::WorldWaypointPoint(END_POINT, 0);
  endPoint = end ? *end : Vec(0, 0, 0);
  stuckTime = 0;
  died = false;
}

void Priest01::setDay(Int /*day*/) {
  EnemyManager& e = *owner;
  Player*       p = GetPlayer();
  if (Saves.mode == GameSaves::FINAL_SCENE && GetProfileProgress(PROFILE) < 1) {
    e.noNightRest = true;
    e.setInactive(false);
    Lagel::ArmPlayer(p, p ? p->pos() - Vec(0, 0, 1) : Vec(0, 0, 0));
    e.canSpot = false;
    if (priestNumber == 1) {
      GetCutsceneDirector().start(Lagel::SCENE_START, 7, 30, false);
      Script::RaiseProfile(PROFILE, 4);
    }
    if (e.mesh) e.mesh->showAll();
  } else if (Saves.mode == GameSaves::OTHER) {
    Lagel::ArmPlayer(p, e.pos());
    e.canSpot = false;
  }
}

// --- the update ------------------------------------------------------------------------------

void Priest01::update() {
  EnemyManager& e = *owner;
  if (e.state == PriestHunt::STATE_DYING || !PriestHunt::HuntingMode()) return;
  if (!PriestHunt::WaitOver(started, waitTime)) return;
  if (e.state == PriestHunt::STATE_CUTSCENE) return;
  PriestHunt::CombustionReaction(e);
  PriestHunt::Chase(e, priestNumber == 1 ? LAGEL_CATEGORY : DICOSIMO_CATEGORY,
                    priestNumber == 1 ? LAGEL_LINES : DICOSIMO_LINES);
  stuckCheck();
}

void Priest01::stuckCheck() {
  EnemyManager& e = *owner;
  const Vec     at = e.pos();
  if (Game::World.pathWalkable(at) || endPoint == Vec(0, 0, 0)) {
    stuckTime = 0;
    return;
  }
  stuckTime += PriestHunt::STEP;
  if (stuckTime > STUCK_SECONDS && !Lagel::OnScreen(at) && !Lagel::OnScreen(endPoint)) e.teleport(endPoint);
}

// --- the frame -------------------------------------------------------------------------------

void Priest01::think() {
  EnemyManager& e = *owner;
  if (!PriestHunt::HuntingMode() || e.state == PriestHunt::STATE_CUTSCENE || caught == CAUGHT) return;
  PriestHunt::FireContact(e);
  PriestHunt::Heartbeat(e, heartbeatTime);
  if (PriestHunt::Catch(e)) caught = CAUGHT;
}

// --- death -----------------------------------------------------------------------------------

void Priest01::die() {
  if (died) return;
  died = true;
  EnemyManager& e = *owner;
  PriestHunt::Ragdoll(e);
  if (EnemyManager* father = Script::LastNamed(GetGameGlobals().enemies, "father"); father && father->script)
    father->script->setState(FATHER_DEATH_EVENT);
  caught = CAUGHT;
}
