// Maid01: the script of the first maid, Mary, the target of day 1. She
// mops the kitchen along her waypoint and keeps switching the thermostat
// back off; once the player has locked the fridge with its padlock while
// she works and then switches the thermostat on, cutscene 3 starts. When
// the next day begins she is found dead in the kitchen. Her script also
// drives the first hints of the day progression. She has no saved bytes of
// her own (setup makes her state again).
#pragma once
#include "characters/enemy_script.h"
#include "objects/obj_ref.h"
#include "sound/sound.h"

struct DoorsObject;
struct ItemObject;
struct UsableAnimated;

struct Maid01 : EnemyScript {
  // What `routine` holds.
  enum Routine : MV::Int { MOPPING = 0, FRIDGE_LOCKED = 1, CUTSCENE = 2, NEXT_DAY = 3, PADLOCK_AWAY = 4 };
  static constexpr MV::Int CATEGORY = 1; // her lines' text category ("Mary")
  static constexpr MV::Int PROFILE = 1;  // her journal profile

  MV::Sound                mopSound;
  MV::Int                  routine = MOPPING;
  ObjRef<UsableAnimated>   thermostat, gasOven;
  ObjRef<DoorsObject>      fridge;
  ObjRef<ItemObject>       padlock;
  MV::Bool                 padlockHinted = false;
  MV::Bool                 died = false;   // her die has run on the next day
  MV::Int                  lineCount = 0;  // her next idle line's index, 0..4

  using EnemyScript::EnemyScript;

  void update() override;
  void setup() override;
  void use() override;
  void think() override;
  void setState(MV::Int event) override;
  void die() override;
  void setDay(MV::Int day) override;
  void idleTalk(MV::Int day) override;
  void hearNoise() override;

 private:
  void mop();
  void waitForThermostat();
  void nextDay();
};
