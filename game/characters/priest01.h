// Priest01: the script of the two priests of the final scene, Lagel (the
// character named "Priest01", lines in category 29) and Dicosimo
// ("Priest02", category 31). Once the player moves or uses something (or
// after 90 s) they hunt him: they rush him while a fire ball flies, drain
// his power energy while close with a quickening heartbeat and take him
// down when it is gone. One stuck off the walkable paths out of sight is
// put back at "CutEndStartB". Each death is reported to the Father
// (setState 3). The first priest's set-up of the scene starts cutscene 39.
// Nothing is saved: setup and setDay make him again.
#pragma once
#include "characters/enemy_script.h"
#include "math/vec.h"

struct Priest01 : EnemyScript {
  static constexpr MV::Int LAGEL_CATEGORY = 29, DICOSIMO_CATEGORY = 31; // "Priest01", "Priest02"
  static constexpr MV::Int LAGEL_LINES = 3, DICOSIMO_LINES = 4;         // his chase lines 1..n
  static constexpr MV::Int PROFILE = 18;   // the journal profile the scene's start raises
  static constexpr MV::Int CAUGHT = 4;     // `caught` once he has caught the player or died
  static constexpr MV::Int FATHER_DEATH_EVENT = 3;
  static constexpr MV::Flt STUCK_SECONDS = 3;
  static constexpr MV::CChar8* END_POINT = "CutEndStartB";

  MV::Flt  stuckTime = 0;            // off the walkable paths for so long
  MV::Vec  endPoint{0, 0, 0};        // point 0 of "CutEndStartB"; zero without it
  MV::Flt  waitTime = 0;             // waited before the hunt
  MV::Int  priestNumber = 1;         // 1 the character named "priest01", 2 any other
  MV::Int  heartbeatTime = 0;        // the whole second after which the next heartbeat may sound
  MV::Int  caught = 0;               // 0, or CAUGHT
  MV::Bool started = false;          // the hunt has begun
  // The burn's death calls die on every frame after its delay: the report
  // to the Father and the fall run once.
  MV::Bool died = false;

  using EnemyScript::EnemyScript;

  void update() override;
  void setup() override;
  void think() override;
  void die() override;
  void setDay(MV::Int day) override;

 private:
  void stuckCheck();
};
