// Gardener: the script of Antonio, the target of day 9. Before day 5 he
// tends the flower bed at "Gardener_flower"; on day 9 (and every day of an
// extra level) he mows the lawn along "gardener", pushing the lawnmower at
// his skeleton point "LawnMower" with the grass emitter in front of it. The
// three rocks laid in the lawn break the mower at point 1; while he kneels
// at it the player can take it with telekinesis, after which he can be
// steered to it by mind control, where cutscene 21 starts; his death leaves
// five rounds of blood from "HeadPoint". On other days he is out of play.
// Nothing of his is saved: setup and setDay find his props again.
#pragma once
#include "animation/cskeleton.h"
#include "characters/enemy_script.h"
#include "objects/obj_ref.h"
#include "sound/sound.h"

struct ItemObject;
struct ParticleObject;
struct UsableTrigger;

struct Gardener : EnemyScript {
  // What `routine` holds.
  enum Routine : MV::Int { MOWING = 0, FLOWER_BED = 1, MOWER_BROKEN = 2, CONTROLLED = 3 };
  static constexpr MV::Int CATEGORY = 14; // his lines' text category ("Antonio")
  static constexpr MV::Int PROFILE = 9;   // the day-9 target's journal profile
  // Blood after death: a round every BLOOD_UPDATES updates (half a second
  // at the 0.1 s step), BLOOD_ROUNDS of them.
  static constexpr MV::Int BLOOD_UPDATES = 5, BLOOD_ROUNDS = 5;

  MV::Int                routine = MOWING;
  ObjRef<ItemObject>     mower;    // "lawnmower"
  ObjRef<ItemObject>     jerryCan; // "jerry_can"
  ObjRef<ParticleObject> grass;    // "gardgrass", or the one made on day 9
  ObjRef<UsableTrigger>  rock1, rock2, rock3; // taking "rock", "rock2", "rock3"
  MV::OrientP*           mowerPoint = nullptr; // his "LawnMower"
  MV::OrientP*           headPoint = nullptr;  // his "HeadPoint"
  MV::Sound              mowerSound;
  MV::Bool               walkStarted = false;  // the controlled walk to the mower ordered
  MV::Bool               mowerTaken = false;   // telekinesis took the broken mower
  MV::Bool               pushingMower = true;  // the mower follows his hands
  MV::Bool               bleeding = true;
  MV::Int                bloodTime = 0;        // updates since the last blood round
  MV::Int                bloodCount = 0;       // blood rounds so far
  MV::Bool               greeted = false;

  using EnemyScript::EnemyScript;

  void update() override;
  void setup() override;
  // In routines 0 and 1: the jerry can taken (a chore), else a line.
  void use() override;
  // Every frame while near: the rocks, the mower in his hands, the dust of
  // his fall at the mower, and the actions at the broken mower.
  void think() override;
  // The statistic and achievements, the damped ragdoll, the mower removed 9 s on.
  void die() override;
  void setDay(MV::Int day) override;

 private:
  void whistle();
  void mowing();       // routine 0
  void flowerBed();    // routine 1
  void mowerBroken();  // routine 2
  void controlled();   // routine 3
  void bleed();
  void rocks();        // think 1
  void pushMower();    // think 2
  void putMowerAway();
  void say(MV::Int line, MV::Flt seconds);
};
