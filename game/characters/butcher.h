// Butcher: the script of Jed, the butcher, the target of day 4. From day 4
// he cuts meat at the circular saw in the butchery; when the player breaks
// the butchery lamp he is scared and asks for a new bulb, goes to fix the
// lamp with it, and dies when the player pulls the saw button with
// telekinesis while he works on the lamp (cutscene 10, whose end runs his
// die). Meat dropped on the meat spot counts toward the chores. Nothing of
// his is saved (setup makes his state again).
#pragma once
#include "characters/enemy_script.h"
#include "math/vec.h"
#include "objects/obj_ref.h"
#include "sound/sound.h"

namespace MV {
struct OrientP;
}
struct DestructObject;
struct ItemObject;
struct ObjLightCone;
struct TriggerObject;
struct UsableAnimated;

struct Butcher : EnemyScript {
  // What `routine` holds.
  enum Routine : MV::Int { WORKING = 0, LAMP_BROKEN = 1, FIXING = 2, DYING = 3 };
  static constexpr MV::Int CATEGORY = 6;  // his lines' text category ("Jed")
  static constexpr MV::Int PROFILE = 4;   // the journal profile of the day-4 target
  static constexpr MV::Int FIRST_DAY = 4; // out of play before it
  static constexpr MV::Int MEAT_PIECES = 4, MEAT_CLUE = 5;

  MV::Int                routine = WORKING;
  MV::Int                meatDelivered = 0;
  ObjRef<ItemObject>     cleaver, sawButton;
  ObjRef<UsableAnimated> pigPieces, circularSaw, freezer;
  ObjRef<DestructObject> lamp;
  ObjRef<ObjLightCone>   lampLight;
  ObjRef<TriggerObject>  meatSpot;
  MV::Vec                lampPosition{0, 0, 0};
  MV::OrientP*           handPoint = nullptr; // "RightHandPoint"
  MV::Sound              hitSound;            // the meat's hit at the saw
  MV::Bool               musicStarted = false;
  MV::Int                talkStep = 0;
  MV::Flt                flickerEnd = 0;      // game clock of the lamp's next flicker
  MV::Bool               flickerSound = true; // the current flicker's sound has played

  using EnemyScript::EnemyScript;

  void update() override;
  void setup() override;
  void use() override;
  void think() override;
  void die() override;
  void setDay(MV::Int day) override;
  void idleTalk(MV::Int day) override;

 private:
  void work();
  void fix();
  void flicker();
  void cutEvents();
  void deliveries();
  void findMeatSpot();
  void showWhole();
};
