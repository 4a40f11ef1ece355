// Police02: the script of the deputy, Terrence. He is away before day 5 and
// walks the waypoint "sheriff" on most days; on the night of day 10 he
// carries a flashlight and talks with the Mother, Susan and the Father; on
// day 16 he waits in the garden ("cops16dep"). On day 17 (or when cutscene
// 33 sends event 2) he holds the player in the tearoom: a speech, then he
// watches what telekinesis moves, startles, draws his gun and shoots at it.
// His bullets break the three crosses, one for each of three statues moved
// in turn; the fourth statue makes him shoot the fan switch, the lights go
// out and the ceiling fan breaks loose. Held spinning for 3 s, the fan
// starts cutscene 34, which ends with his death.
//
// Saved: Int routine (4 bytes); everything else is rebuilt by setup and
// setDay (the day-17 fields start over after a load).
//
// Index: constants · fields · operations · the routines' steps
#pragma once
#include "characters/enemy_script.h"
#include "math/vec.h"
#include "objects/obj_ref.h"

namespace MV {
struct OrientP;
}
struct CamCutscene;
struct DestructObject;
struct ItemObject;

struct Police02 : EnemyScript {
  // --- constants ---
  // What `routine` holds; another number runs nothing.
  enum Routine : MV::Int {
    IDLE = 0,      // setState 4
    PATROL = 1,    // the waypoint, whistling
    SPEECH = 2,    // the day-17 speech and the walkie-talkie
    CONFRONT = 3,  // the tearoom confrontation
    STOPPED = 6,   // setState 3
    SIDE_STEP = 7, // setState 1
    NIGHT10 = 9,   // the day-10 night: conversations, spotting, the flashlight
    AWAY = 10,     // before day 5, day 16, after the confrontation
  };
  static constexpr MV::Int CATEGORY = 27;  // his lines ("Deputy")
  static constexpr MV::Int PROFILE = 17;   // his journal profile, and his character entry
  static constexpr MV::Int SUSAN = 13, MOTHER = 16, FATHER = 20; // character entries
  static constexpr MV::Int MOTHER_CATEGORY = 23;

  // --- fields ---
  MV::Int routine = IDLE;       // the only saved field
  MV::Int conversation = 0;     // the partner's character entry: SUSAN, MOTHER, FATHER; 0 none
  MV::Int lineStep = 0;         // next line of the conversation or of the day-8 and day-9 talk
  MV::Int talkStep = 0;         // next step of the day-17 speech
  ObjRef<ItemObject>     gun;          // "copsGun"
  ObjRef<ItemObject>     fanSwitch;    // "fan_switch"
  ObjRef<ItemObject>     fan;          // "tearoom_fan"
  ObjRef<ItemObject>     walkieTalkie; // "walkietalkie"
  ObjRef<ItemObject>     flashlight;   // made on day 10 (saved by no id)
  ObjRef<CamCutscene>    fanCam;       // "fanCam"
  ObjRef<DestructObject> cross1, cross2, cross3; // "tea_cross1" .. "tea_cross3"
  ObjRef<ItemObject>     statue1, statue2, statue3, statue4; // "stat1" .. "stat4"
  MV::OrientP* handPoint = nullptr;  // his skeleton points "HandPoint"
  MV::OrientP* headPoint = nullptr;  // and "headPoint"

  // The day-17 confrontation (reset by setup, not saved).
  MV::Int  scareCount = 0;      // how often a moved object startled him
  MV::Bool armed = false;       // the gun is drawn
  MV::Bool objectNoticed = false; // a moved object at noticedPos has caught his eye
  MV::Bool fanBreaking = false; // the lights went out; the fan breaks loose after 1 s
  MV::Bool fanLoose = false;    // the fan is loose (set together with fanBreaking)
  MV::Flt  holdTime = 0;        // telekinesis holding unnoticed, later holding the loose fan
  MV::Flt  aimTime = 0;         // turning towards the noticed object
  MV::Flt  fanBreakTime = 0;    // since the lights went out
  MV::Vec  noticedPos{0, 0, 0};
  ObjRef<> target;              // the noticed object

  using EnemyScript::EnemyScript;

  // --- operations ---
  // A perception step: the hurt reaction, the routine's step, whistling.
  void     update() override;
  // His actions, props and points; the fields reset.
  void     setup() override;
  void     use() override;
  // Every frame while near: night door noises, the flashlight, the
  // walkie-talkie, the confrontation.
  void     think() override;
  // 1 side steps, 2 the confrontation, 3 and 4 stop him (4 out of play),
  // 5 the flashlight used up, 6 scared of fire.
  void     setState(MV::Int event) override;
  // Cutscene 34: the fan's blood, the player let go.
  void     die() override;
  void     setDay(MV::Int day) override;
  void     idleTalk(MV::Int day) override;
  void     seeCharacter(EnemyManager& other) override;
  void     save(MV::File& f) override;
  // A short block leaves the routine as it was (false).
  MV::Bool load(MV::File& f) override;

  // The shot animation for an object at `at` seen from the point 1.6 above
  // `from` with `up` his matrix's y axis: by the angle to `up`.
  static const char* ShotAnim(const MV::Vec& from, const MV::Vec& up, const MV::Vec& at);

 private:
  // --- the routines' steps ---
  void     setDayTearoom();
  void     startConfrontation(); // event 2
  MV::Bool hurtReaction(); // true: nothing else runs in this update
  void     night10Step();
  void     sideStep();
  void     speechStep();
  void     whistle();
  void     walkie();
  void     confront();
  void     confrontArmed();
  void     confrontUnarmed();
  void     shoot();
  void     lightsOut();
  void     fanStep();
  // The day-17 fields back to their start.
  void     resetConfrontation();
  // Action n at this Part's rates (blend in 5, out 1), the kinematic flag.
  void     act(MV::Int n, MV::Bool kinematic);
  // The four powers at the confrontation's levels.
  static void ConfrontationLevels();
};
