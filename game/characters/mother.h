// Mother: the script of the household's mother, Nancy (entry 16, never a
// day's target). By day she walks "mother_start" with three actions on it,
// hands out the household chores (toy box, toothbrush, trash can, earrings,
// laundry) and reminds the player of the open one. On the night of day 5
// she patrols "nightMom" and catches a player who comes close; on day 7 she
// talks with the tutor at "teacherDeath"; on day 10 she watches television
// until the antenna is pulled away, then fetches a flashlight and searches
// the dark house. On day 16 she sits on the park bench: once the compressor
// is plugged in and the nail gun laid ready the father walks to it and
// cutscene 33 ends in her death.
//
// Saved: choreStep, toysCount and clothesCount as three 4-byte Ints, then
// toothbrushOpen as one byte (13 bytes); setup resets values out of range.
#pragma once
#include "characters/enemy_script.h"
#include "objects/obj_ref.h"

struct EnemyManager;
struct ItemObject;
struct TriggerObject;
struct UsableAnimated;
struct UsableTrigger;
struct WireObject;

struct Mother : EnemyScript {
  // What `routine` holds; another number runs nothing.
  enum Routine : MV::Int {
    WALK = 0, BENCH = 1, AWAITING_DEATH = 6, NIGHT_PATROL = 7, DAY7 = 8, DAY6 = 9, DONE = 10, TELEVISION = 11,
    JANITOR = 12
  };
  // The open chore (choreStep).
  enum Chore : MV::Int { TOYS = 0, TOOTHBRUSH = 1, TRASH = 2, EARRINGS = 3, LAUNDRY = 4, ALL_DONE = 5 };
  static constexpr MV::Int CATEGORY = 23;       // her lines' text category ("Nancy")
  static constexpr MV::Int PROFILE = 16;        // her journal profile
  static constexpr MV::Int SELF = 16, JANITOR_ENTRY = 3, TUTOR_ENTRY = 12; // character entries
  static constexpr MV::Int TUTOR_CATEGORY = 18; // the tutor's lines ("James")
  static constexpr MV::Int REMINDER = 10;       // talkCounter: the next idle talk reminds of the chore
  static constexpr MV::Int TOYS_NEEDED = 5, CLOTHES_NEEDED = 10;

  MV::Int                choreStep = 0;
  MV::Int                routine = WALK;
  MV::Int                talkCounter = 0;
  ObjRef<ItemObject>     compressor;
  ObjRef<WireObject>     nailgunWire;
  ObjRef<ItemObject>     nailgun;
  ObjRef<ItemObject>     compPlugin;
  ObjRef<UsableTrigger>  fuse;
  ObjRef<ItemObject>     toothbrush;
  ObjRef<ItemObject>     antenna;
  ObjRef<ItemObject>     flashlight;   // made on day 10, not saved
  ObjRef<UsableAnimated> tv;
  ObjRef<UsableTrigger>  nailgunSwitch; // the place the nail gun is laid
  ObjRef<EnemyManager>   father;
  ObjRef<TriggerObject>  toybox, trashcan, whiteClothes, coloredClothes;
  ObjRef<ItemObject>     earings;
  MV::Bool               toothbrushOpen = false; // saved, read by nothing else
  MV::Int                toysCount = 0;
  MV::Int                clothesCount = 0;
  MV::Bool               wireAttached = false, benchSetUp = false, dead = false, doorUnlocked = false;
  MV::Bool               blackoutDone = false, chairSetUp = false, patrolActionDone = false, fuseDone = false;
  MV::Bool               plugged = false;
  MV::Flt                nailgunTime = 0;  // game time the day-16 nail-gun scene continues
  MV::Flt                autosaveTime = 0; // game time of the autosave setState(1) asks for
  MV::Flt                wireTime = 0;     // tenths counted after the wire was joined
  MV::Bool               autosavePending = false;
  MV::Int                pointCounter = 0; // the next point of "mother_start" with an action due

  using EnemyScript::EnemyScript;

  // A perception step: the voice stopped in cutscene 9, the hurt reaction,
  // the chores, her routine, the pending autosave.
  void     update() override;
  void     setup() override;
  void     use() override;
  // Every frame while near: night door noises, the flashlight carried and lit.
  void     think() override;
  // 1 the bench at "MotherSit" (with an autosave 3 s later), 2 the night
  // patrol, 3 back to her walk, 5 the flashlight used up, 6 to the janitor.
  void     setState(MV::Int event) override;
  void     die() override;
  void     setDay(MV::Int day) override;
  void     idleTalk(MV::Int day) override;
  void     hearNoise() override;
  void     save(MV::File& f) override;
  // All 13 bytes or nothing: a short block leaves her as setup makes her
  // (and answers false).
  MV::Bool load(MV::File& f) override;

 private:
  void choreCheck();
  void walk();
  void nightPatrol();
  void television();
  void flashlightWatch();
  void janitor();
  void bench();
  void benchHints();
  void fatherToNailgun();
  void day7Talk();
  void choreDone(MV::Flt amount, MV::Int text);
  void say(MV::Int line, MV::Flt seconds);
  void holdFlashlight();
  void sitDown();
};
