// Tom: the script of Uncle Tom, the target of day 8. Before day 6 he stays
// in his room behind the locked door "sexroom"; day 6 leaves him idle; on
// day 7 he is with Susan (a loop sound while the player is on the upper
// floor); on day 8 he lies drunk on "tom_bed" with his television on,
// drinking from the "chuckbottle" in a loop. Once the player has put the
// poisoned bottle into the usable trigger "Poisonedbottle" (before day 8 it
// exists only in the parallel world), his next drink starts cutscene 19, in
// which he dies. From day 9 on he leaves the world.
//
// Saved: Int routine (4 bytes); everything else is rebuilt by setup and
// setDay.
#pragma once
#include "animation/cskeleton.h"
#include "characters/enemy_script.h"
#include "math/vec.h"
#include "objects/obj_ref.h"

struct DoorsObject;
struct ItemObject;
struct TriggerObject;
struct UsableTrigger;

struct Tom : EnemyScript {
  // What `routine` holds.
  enum Routine : MV::Int { ROOM = 0, DRINKING = 1, SUSAN = 2, POISONED = 4, IN_BED = 5, DAY6 = 6 };
  static constexpr MV::Int CATEGORY = 12; // his lines' text category ("Tom")
  static constexpr MV::Int PROFILE = 8;   // his journal profile

  MV::Int               routine = ROOM;
  ObjRef<EnemyManager>  maid;               // the character "Maid02"
  ObjRef<ItemObject>    poisonedBottle;     // the item "Poisonedbottle"
  ObjRef<UsableTrigger> bottleTrigger;      // where the player puts it
  ObjRef<ItemObject>    chuckBottle;        // the bottle he drinks from on day 8
  ObjRef<TriggerObject> grandfatherTrigger; // the trigger "Grandfather"
  MV::Bool              bottleSwapped = false; // at a drink he took the poisoned bottle
  MV::Vec               bottleSpot{0, 0, 0};   // where the chuck bottle was put on day 8
  ObjRef<DoorsObject>   roomDoor;           // "sexroom"
  MV::OrientP*          leftHand = nullptr; // his skeleton point "LHandPoint"
  MV::Int               lineStep = 0;       // the next of his answers and day-8 remarks

  using EnemyScript::EnemyScript;

  // A perception step: the routine's work, nothing while a cutscene runs.
  void update() override;
  // The references by name, the flags; the trigger made parallel-world only.
  void setup() override;
  // On day 8 while drinking: his answers in turn.
  void use() override;
  // Every frame while drinking: the bottle in his left hand and, at the
  // drinking animation's events, the swap and the poisoning.
  void think() override;
  // 1 puts him in bed; other events do nothing.
  void setState(MV::Int event) override;
  // Cutscene 19: the statistic and achievement, the poisoned bottle let go.
  void die() override;
  void setDay(MV::Int day) override;
  void idleTalk(MV::Int day) override;
  void hearNoise() override;
  void save(MV::File& f) override;
  // A short block leaves the routine as it was (false).
  MV::Bool load(MV::File& f) override;

 private:
  void room();
  void drinking();
  void withSusan();
  void setDayBed();
  // The bottle he holds now, null for none.
  ItemObject* bottleInHand() const;
  MV::Bool    poisonIn() const; // the poisoned bottle is there and put in
};
