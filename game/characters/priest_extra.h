// PriestExtra: the script of the priests the extra levels spawn in waves
// (each named "PriestExtra", entry 18, lines in category 29). They hunt the
// player as the final scene's priests do, but in the third extra level
// only while he is within 10. The fire ball scores 25 each frame it
// burns one; a heavy item striking one (weight class 3 and above) fells
// him for 100 points, and he dies 3 s later; each death scores 100, raises
// the combustion power by a level below 5 and takes him out of the world.
// Nothing is saved: setup makes him again.
#pragma once
#include "characters/enemy_script.h"

struct PriestExtra : EnemyScript {
  // What `state` holds.
  enum State : MV::Int { HUNTING = 0, DONE = 4, STRUCK = 6 };
  static constexpr MV::Int CATEGORY = 29;          // "Priest01"
  static constexpr MV::Int VOICE1_LINES = 3, VOICE2_LINES = 4;
  static constexpr MV::Int STRIKE_POINTS = 100, DEATH_POINTS = 100;
  static constexpr MV::Flt STRUCK_SECONDS = 3;     // from the blow to his death
  static constexpr MV::Flt FALL_DEPTH = -20;       // below this height he dies
  static constexpr MV::Flt AWAKE_RANGE = 10;       // the third level's priests hunt only this close
  static constexpr MV::Flt CHASE_PERIOD = 2;

  MV::Flt  waitTime = 0;     // waited before the hunt; once struck, since the blow
  MV::Int  voice = 1;        // 1 or 2: his line range
  MV::Int  heartbeatTime = 0;
  MV::Int  state = HUNTING;
  MV::Bool started = false;
  MV::Flt  chaseTime = 0;    // game time of the next chase order
  // The burn's death calls die on every frame after its delay, and a blow
  // could still strike the fallen body: the score and removal run once.
  MV::Bool died = false;

  using EnemyScript::EnemyScript;

  void update() override;
  void setup() override;
  void think() override;
  void die() override;

  // Hunting: the start wait is over; in the third level and above instead
  // exactly while the player is within 10.
  MV::Bool awake();
  // A heavy item's blow: dust, the sound and his cry, the fall, 100 points.
  void     hitByObject();
};
