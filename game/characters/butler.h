// Butler: the script of Alastair, the target of day 6. On day 4 he talks
// about the bottle and takes it when it is handed to him (a chore); on day 5
// he stands by the rat poison, remarks on it, and the beds open once his
// profile has passed its first step; on day 6 the broken light socket sends
// him along "butlerLights" to repair the bulbs. Water poured into the cup's
// trigger leaves an ice field on his way: he stops on it at point 2, and
// the ice stick pulled by telekinesis while he stands there starts his fall
// (cutscene 15). Nothing of his is saved: setup finds his props again.
#pragma once
#include "characters/enemy_script.h"
#include "objects/obj_ref.h"

struct ItemObject;
struct StaticObject;
struct UsableAnimated;
struct UsableTrigger;

struct Butler : EnemyScript {
  // What `routine` holds.
  enum Routine : MV::Int { LIGHTS = 0, DAY5_POST = 1, ON_ICE = 3, FALLING = 4, IDLE = 5 };
  static constexpr MV::Int CATEGORY = 9; // his lines' text category ("Alastair")
  static constexpr MV::Int PROFILE = 6;  // his journal profile

  MV::Int  routine = IDLE;
  MV::Int  talkStep = 0;         // the next line of the running sequence
  MV::Bool bedsEnabled = false;  // day 5: the "bed" triggers were enabled
  MV::Bool fixingLights = false; // on his way to the bulbs
  ObjRef<ItemObject>     bottle, iceStick, waterCup;
  ObjRef<StaticObject>   bulbs, iceField;
  ObjRef<UsableAnimated> lightSocket;
  ObjRef<UsableTrigger>  waterCupTrigger;

  using EnemyScript::EnemyScript;

  void update() override;
  void setup() override;
  void use() override;
  void think() override;
  void die() override;
  void setDay(MV::Int day) override;
  void idleTalk(MV::Int day) override;
  void hearNoise() override;

 private:
  void     post();   // routine 1
  void     lights(); // routine 0
  void     onIce();  // routine 3
  // The remark on the bottle; false when it was not made (no bottle, or
  // already speaking).
  MV::Bool bottleTalk();
  void     say(MV::Int line, MV::Flt seconds, MV::Int listener = 0);
};
