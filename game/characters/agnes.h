// Agnes: the script of the member of the household who stays in one place,
// the target of day 5. She waits for the food the second maid brings on a
// tray (setState 1) and eats it with her bread and pen props; food the
// player has poisoned (setState 2, once the basket for her is complete)
// leaves her poisoned, with the music's situation 2, for cutscene 12, which
// ends with her die. Nothing of her is saved.
#pragma once
#include "characters/enemy_script.h"

struct Agnes : EnemyScript {
  // What `phase` holds.
  enum Phase : MV::Int { EATING = 0, POISONED = 1, WAITING = 2, DEAD = 3 };
  static constexpr MV::Int CATEGORY = 8; // her lines' text category ("Agnes")
  static constexpr MV::Int PROFILE = 5;  // the journal profile of day 5's target

  MV::Int  phase = WAITING;
  MV::Bool poisoned = false;   // the food she will eat is poisoned
  MV::Bool introduced = false; // her first idle line was said

  using EnemyScript::EnemyScript;

  // A perception step: while eating, the meal as action 1 and its end.
  void update() override;
  // Waiting, out of the physics, the bread hidden.
  void setup() override;
  // Every frame while eating: the "bread" and "pen" events swap the props.
  void think() override;
  // 1 the food served, 2 the food poisoned; other events do nothing.
  void setState(MV::Int event) override;
  void die() override;
  void idleTalk(MV::Int day) override;
};
