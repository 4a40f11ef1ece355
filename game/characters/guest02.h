// Guest02: the script of the second guest, Wayne, the target of day 11.
// Out of play before day 10; on day 10 he waits at "Cutscene10b". On day
// 11 (or in the test arena) he confronts the player in the cellar: the
// game is saved as chapter 11, the chamber door is locked, he turns the
// three crosses in the order of "crosses" (points 0, 2, 1), then hunts the
// player and kills him with Fabius's knife on contact. Only fire kills him;
// his death is told to the deputy, the father, the mother, Susan and Will.
// He has no saved bytes of his own (setup makes his state again).
#pragma once
#include "characters/enemy_script.h"
#include "objects/obj_ref.h"

struct ItemObject;
struct UsableAnimated;
namespace MV {
struct OrientP;
namespace Game {
struct Waypoint;
}
} // namespace MV

struct Guest02 : EnemyScript {
  // What `routine` holds.
  enum Routine : MV::Int { FINAL_PLACE = 0, WAITING = 1, CONFRONTATION = 2, PLAYER_KILLED = 3 };
  static constexpr MV::Int PROFILE = 11;       // his journal profile
  static constexpr MV::Int BEHAVIOR = 22;      // the state he takes once spawned
  static constexpr MV::Int CROSSES = 3;

  MV::Bool               started = false;      // the day-11 confrontation has been set up
  MV::Bool               deathVoicePlayed = false;
  MV::Bool               notifyOnDeath = true; // the others are still to be told of his death
  MV::OrientP*           handPoint = nullptr;  // "HandPoint": where the knife is held
  MV::Int                crossIndex = 0;       // the cross being turned: 1, 2 or 3
  MV::Bool               hunting = false;      // every cross turned (or one missing)
  ObjRef<UsableAnimated> cross1, cross2, cross3;
  ObjRef<ItemObject>     knife;                // "GrandfatherKnife"
  MV::Game::Waypoint*    crosses = nullptr;    // the places before the crosses
  MV::Int                routine = WAITING;

  using EnemyScript::EnemyScript;

  void update() override;
  void setup() override;
  void think() override;
  void setState(MV::Int event) override;
  void die() override;
  void setDay(MV::Int day) override;

 private:
  void startConfrontation(); // the day-11 set-up, once
  void crossesStep();
  void knifeHit();
  void daySet11();
  // Cross n (1..3); null when it is not valid.
  UsableAnimated* cross(MV::Int n);
};
