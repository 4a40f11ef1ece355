// Maid03: the script of the third maid, Susan, the target of day 13. She
// stands at the start of her round "maid03c" on most days, at "Helper3" on
// day 6, leaves play on day 7 (her undressed double "maid03n" is in the
// house then), talks with the Driver on day 8, walks "susanNight10" with a
// flashlight on day 10 and walks her nine-step round on day 13. A thing put
// into the trigger "maid03" with the washing machine switched on sends her
// to the machine and then to the bath; once the tap "bathCross" is open she
// goes to the bathroom door "peepwc" and "maid03n" takes her place in the
// bath. From day 14 she leaves the world.
//
// Saved: the flashlight's 16-byte id (a short block leaves her as setup
// makes her).
#pragma once
#include "characters/enemy_script.h"
#include "objects/obj_ref.h"

struct DoorsObject;
struct EnemyManager;
struct ItemObject;
struct TriggerObject;
struct UsableAnimated;

struct Maid03 : EnemyScript {
  // What `routine` holds; another number runs nothing.
  enum Routine : MV::Int { PLAIN = 0, BATH = 1, STANDING = 2, NIGHT_WATCH = 3, TALK = 4, ROUTE = 5 };
  static constexpr MV::Int CATEGORY = 19;        // her lines' text category ("Susan")
  static constexpr MV::Int DRIVER_CATEGORY = 20; // the Driver's ("Michael")
  static constexpr MV::Int PROFILE = 13;         // her journal profile
  static constexpr MV::Int SELF = 13, DRIVER = 14; // her and the Driver's character entries

  ObjRef<ItemObject>     flashlight;     // made on day 10; the only saved field
  ObjRef<UsableAnimated> washingMachine; // "washingmachine"
  ObjRef<TriggerObject>  maidTrigger;    // "maid03", at the machine
  ObjRef<EnemyManager>   nakedSusan;     // "maid03n"
  ObjRef<DoorsObject>    peepDoor;       // "peepwc"
  ObjRef<UsableAnimated> bathCross;      // the bath tap
  MV::Bool nakedHidden = false; // the plain routine has taken "maid03n" out of play
  MV::Bool bathReady = false;   // the tap was found open: on to the bathroom door
  MV::Int  talkStep = 0;        // the day-8 talk's step, and the counter of her use and idle lines
  MV::Int  walkStep = 0;        // the day-13 round's step (0 to 8)
  MV::Flt  talkTime = 0;        // game time after which the next day-8 talk step may run
  MV::Int  routine = PLAIN;
  MV::Bool machineSeen = false; // the washing-machine scene has run

  using EnemyScript::EnemyScript;

  // A perception step: her routine, the humming, the washing-machine scene;
  // nothing in a cutscene pose or on day 6.
  void     update() override;
  void     setup() override;
  void     use() override;
  // Every frame while near: night door noises, the flashlight carried and lit.
  void     think() override;
  // 5 (the guest's death): the flashlight is used up.
  void     setState(MV::Int event) override;
  void     setDay(MV::Int day) override;
  void     idleTalk(MV::Int day) override;
  void     seeCharacter(EnemyManager& other) override;
  void     save(MV::File& f) override;
  // Always true; a short block changes nothing.
  MV::Bool load(MV::File& f) override;

 private:
  void plain();
  void standing();
  void talk();
  void nightWatch();
  void route();
  void bath();
  void bathroomDoor();
  void humming();
  void washingMachineScene();
  // The day-10 flashlight: the one already in the world under the saved id,
  // else a new one.
  void takeFlashlight();
  void holdFlashlight();
  void say(MV::Int line, MV::Flt seconds);
  // "Wait n s" (only in AI state 0 where the caller says so), then line n.
  void waitAndSay(MV::Flt wait, MV::Int line, MV::Flt seconds, MV::Bool onlyAtRest);
  // At point 0 of the waypoint of that name, when it exists: the action
  // broken off, placed there, facing -x.
  void placeAt(const MV::Str& waypoint, MV::Int point);
  void faceWest();
};
