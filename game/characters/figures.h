// The two figures without a story of their own: Devil, Lucifer standing in
// the scenes of the parallel world, whose set-up is all he does, and Dummy,
// a figure that burns when a fire ball touches it.
#pragma once
#include "characters/enemy_script.h"

struct Devil : EnemyScript {
  using EnemyScript::EnemyScript;
  // Idle, a cutscene's actor, kept in the parallel world and at night, and
  // never a day's target (day -1).
  void setup() override;
};

struct Dummy : EnemyScript {
  using EnemyScript::EnemyScript;
  // Every frame its body touches the fire balls' group: it burns.
  void think() override;
};
