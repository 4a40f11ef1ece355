// Maid03naked: the script of Susan's undressed double "maid03n". On day 7
// she is with Tom at "maid03_day7": the player may photograph the two but is
// caught when the light of the switch "maid3naked" comes on or when she sees
// him close by; a camera shown to her draws a remark and Tom's answer. On
// day 13 the dressed Susan's bath hand-over brings her into the bath
// (setState 1); when the trigger "tub" fires (the hair dryer knocked into
// the water) she is electrocuted, collapses, and her death removes the
// dressed Susan. On every other day she stays out of play at "nakedmaid".
//
// Saved: nothing; setup and setDay rebuild everything each day.
#pragma once
#include "characters/enemy_script.h"
#include "math/matrix.h"
#include "math/vec.h"
#include "objects/obj_ref.h"
#include "sound/sound.h"

struct ItemObject;
struct ObjLightCone;
struct TriggerObject;
struct UsableAnimated;

struct Maid03naked : EnemyScript {
  static constexpr MV::Int CATEGORY = 19; // her lines' text category ("Susan")
  // Updates after the tub fired: the three bursts (the last one with the
  // collapse) and her death.
  static constexpr MV::Int FIRST_BURST = 1, SECOND_BURST = 10, COLLAPSE = 14, DEATH = 51;

  MV::Bool                musicStarted = false; // the electrocution music was started
  MV::Int                 watchOver = 1;        // 0 while the day-7 watch runs
  MV::Int                 cameraRemark = 0;     // 1 after her camera remark until Tom answers
  // Updates counted since the tub fired (a whole count, so that each step
  // falls on exactly one update).
  MV::Int                 shockTime = 0;
  MV::Sound               shockSound;           // the electricity
  ObjRef<TriggerObject>   tub;                  // "tub"
  ObjRef<UsableAnimated>  bathLights;           // the light switch "2fbr"
  ObjRef<ItemObject>      hairdryer;            // "hairdryer"
  MV::Bool                peeking = false;      // a marker view was seen on (or day 13 began)
  MV::Vec                 dryerHome{0, 0, 0};   // the dryer's place when setup ran
  MV::Matrix              dryerMatrix{MV::Vec(0, 0, 0), MV::Vec(0, 0, 0)};
  ObjRef<UsableAnimated>  lightSwitch;          // "maid3naked"
  ObjRef<ObjLightCone>    lamp;                 // the cone light "maid03"

  explicit Maid03naked(EnemyManager& owner);

  // A perception step: the day-7 light and photo pointing, the peeking, the
  // electrocution and the count to her death.
  void update() override;
  // The props by name; a missing lamp "maid03" ends the program; the dryer
  // frozen where it lies.
  void setup() override;
  // Every frame of the day-7 watch: the camera remark, Tom's answer, her
  // pose, and the player caught by the light or by her sight.
  void think() override;
  // 1: into the bath (the dryer freed); other events do nothing.
  void setState(MV::Int event) override;
  // Every "Maid03" removed, the lights back, the dryer used, the player
  // released, the achievement, the dryer's wire removed.
  void die() override;
  void setDay(MV::Int day) override;
  void save(MV::File&) override {}
  MV::Bool load(MV::File&) override { return true; }

 private:
  void electrocute();
  void burst(MV::Int update);
  void collapse();
};
