// Mechanic: the script of Will, the house's mechanic, the target of day
// 15. He works at his waypoint "mechanic" on most days and does nothing on
// day 6; on the night of day 10 he walks "mechanicNight10" with a flashlight
// and catches the player in the blackout. On days 12 to 14 a thing put into
// the trigger "maid03" breaks the washing machine and he goes to repair it;
// on day 14 mind control can send him to the air-conditioning switch, which
// together with the Driver's script ends in the Driver's death in the
// garage. Taking the power drill closes and locks the cage door. Arrested
// (setState 2, the end of his arrest and day 15) he stands handcuffed at
// "MechanicHandcuffs": the cork pulled by telekinesis covers him in oil, and
// fire then burns him to death.
//
// Saved: the cageClosed byte (1 byte); a short block leaves him as setup
// makes him. Loading reloads his materials from their files (the oil tints
// them).
#pragma once
#include "characters/enemy_script.h"
#include "math/vec.h"
#include "objects/obj_ref.h"
#include "sound/sound.h"

struct BoxObject;
struct CamCutscene;
struct DoorsObject;
struct EnemyManager;
struct ItemObject;
struct StaticAnimated;
struct StaticObject;
struct TriggerObject;
struct UsableAnimated;
namespace MV {
struct OrientP;
}

struct Mechanic : EnemyScript {
  // What `routine` holds; another number runs nothing.
  enum Routine : MV::Int {
    AFTER_FIRE = 0, MACHINE = 1, REPAIRING = 2, HANDCUFFED = 3, GARAGE_DONE = 4, DEAD = 5, DAY6 = 6,
    NIGHT_WATCH = 7
  };
  static constexpr MV::Int CATEGORY = 21;         // his lines ("Will")
  static constexpr MV::Int CUTSCENE_CATEGORY = 22; // his cutscene lines ("WillCut")
  static constexpr MV::Int PROFILE = 15;          // his journal profile
  static constexpr MV::Int DRIVER_PROFILE = 14;   // the Driver's, raised while he repairs on day 14
  // Character table entries: the Driver, the Mother.
  static constexpr MV::Int DRIVER = 14, MOTHER = 16;

  MV::Int routine = AFTER_FIRE; // setup makes 0 into 1
  ObjRef<StaticObject>   oil;            // the oil pool "oil"
  ObjRef<EnemyManager>   driver, police01;
  ObjRef<CamCutscene>    driverCamera;   // "driver_mechanic"
  ObjRef<UsableAnimated> washingMachine; // "washingmachine"
  ObjRef<ItemObject>     acSwitch, cork;
  ObjRef<DoorsObject>    garageDoor;     // "vedrin_grandfather4"
  ObjRef<BoxObject>      cageDoor;       // "cagedoor"
  ObjRef<StaticAnimated> acPropeller;    // "ac_propel"
  ObjRef<ItemObject>     powerDrill, breakPowder, carb, ragOil;
  ObjRef<ItemObject>     flashlight;     // made on day 10 (no id saved)
  ObjRef<TriggerObject>  maidTrigger;    // "maid03", at the machine
  MV::Sound washerSound;                 // the repair noise at the machine
  MV::Vec   corkHome{0, 0, 0};           // the cork's place when setup ran
  MV::Bool  acOn = false;                // he switched the air conditioning on
  MV::Bool  driverDone = false;          // the Driver's engine runs (setState 3)
  MV::Flt   propellerTime = 0;           // 0.1 an update under a special view after acOn
  MV::Bool  machineBroken = false;       // broken, and setState(1) sent
  MV::Bool  oiled = false;               // the oil covers him
  MV::Byte  cageClosed = 0;              // the cage door was closed; the only saved field (setup: 1 or 0)
  MV::Flt   breakTime = 0;               // seconds since the machine started breaking
  MV::Bool  breaking = false;            // the machine's breaking runs
  MV::Bool  acHintShown = false;
  MV::Bool  dustMade = false;            // the breaking's dust cloud was made (once)
  MV::OrientP *leftHand = nullptr, *rightHand = nullptr; // "HandPointL", "HandPointR"
  MV::Int   talkCounter = 0;             // position in the day's idle lines

  using EnemyScript::EnemyScript;

  // A perception step: mind control only on day 14, then the routine.
  void     update() override;
  // Finds his props; a missing washing machine ends the program.
  void     setup() override;
  void     use() override;
  // Every frame while near: door noises at night, the flashlight, the cage
  // door, the hand props, the machine's breaking.
  void     think() override;
  // 1 the machine broken, 2 arrested, 3 the Driver's engine, 4 back to the
  // machine, 5 the flashlight used up.
  void     setState(MV::Int event) override;
  void     die() override;
  void     setDay(MV::Int day) override;
  void     idleTalk(MV::Int day) override;
  void     hearNoise() override;
  // Only the Mother gets a remark.
  void     seeCharacter(EnemyManager& other) override;
  void     save(MV::File& f) override;
  // Always true; a short block changes nothing.
  MV::Bool load(MV::File& f) override;

 private:
  void washingMachineStep();
  void repairing();
  void handcuffed();
  void nightWatch();
  void breakMachine();
  void say(MV::Int line, MV::Flt seconds, MV::Int listener = 0);
  void playVoice(const MV::Str& file); // a voice-over at his position (range 5, volume 5)
  void playRepairNoise();
  // Turns toward the machine when within 1; true once he faces it.
  MV::Bool facingMachine();
  void walkToPoint6();
  void holdFlashlight();
  void createFlashlight();
  void reloadMaterials();
};
