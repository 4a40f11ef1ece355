// Driver: the script of Michael, the chauffeur, the target of day 14. He
// waits for the player at the trigger "driver", chats with the mechanic,
// wants a cassette for the car radio and walks to the car; on day 14 he
// works at the car with his rag. The rag made wet lets mind control send him
// to it, telekinesis on the car starts the engine, and the death sequence
// (started by the mechanic's script, setState 1) shows the exhaust. On day 6
// he goes without his hat, on day 8 he stands at "grandfather3", on day 12
// the father's setState 3 starts their talk; from day 15 the corpse
// "drivercorpse" takes his place.
//
// Saved: Int routine (4 bytes); a short block leaves him as setup makes
// him. setup keeps a nonzero routine, so a loaded one survives the spawn.
#pragma once
#include "characters/enemy_script.h"
#include "objects/obj_ref.h"
#include "sound/sound.h"

struct CamCutscene;
struct EnemyManager;
struct ItemObject;
struct ParticleObject;
struct TriggerObject;
namespace MV {
struct OrientP;
}

struct Driver : EnemyScript {
  // What `routine` holds; another number runs nothing.
  enum Routine : MV::Int {
    TALK = 0, AT_CAR = 1, CAR = 2, WAITING = 3, TO_CAR = 4, DYING = 5, DEAD = 6, DAY8 = 7, WITH_FATHER = 8,
    DAY6 = 9
  };
  static constexpr MV::Int CATEGORY = 20;          // his lines ("Michael")
  static constexpr MV::Int MECHANIC_CATEGORY = 21; // the mechanic's ("Will")
  static constexpr MV::Int FATHER_CATEGORY = 32;   // the father's
  static constexpr MV::Int PROFILE = 14;           // his journal profile (the day-14 target)
  // Character table entries: himself, the mechanic, the father, the third maid.
  static constexpr MV::Int SELF = 14, MECHANIC = 15, FATHER = 20, MAID03 = 13;

  MV::Sound radio;                 // the car radio
  MV::Sound engine;                // the running engine, once started
  MV::Int   routine = WAITING;     // the only saved field
  MV::Int   talkStep = 0;          // the mechanic's talk, and the death sequence's step
  MV::Int   idleStep = 0;          // position in the idle lines
  MV::Int   chatStep = 0;          // the talks at the car and with the father
  MV::Bool  ragWet = false;        // his rag has become the wet rag
  MV::Bool  remarked = false;      // the first remark at the car was made
  MV::Bool  carStarted = false;    // the engine was started
  MV::Bool  cassetteGiven = false; // the player handed over a cassette
  ObjRef<ItemObject>     thinner, car, rag, cassette;
  ObjRef<TriggerObject>  meetTrigger;  // where he waits for the player
  ObjRef<CamCutscene>    deathCamera;  // the marker "driverdeath"
  ObjRef<EnemyManager>   mechanic;
  ObjRef<ParticleObject> exhaustGas, exhaustIn;
  MV::OrientP*           handPoint = nullptr; // where the rag is held

  using EnemyScript::EnemyScript;

  void     update() override;
  void     setup() override;
  void     use() override;
  void     think() override;
  void     setState(MV::Int event) override;
  void     die() override;
  void     setDay(MV::Int day) override;
  void     idleTalk(MV::Int day) override;
  void     hearNoise() override;
  void     save(MV::File& f) override;
  MV::Bool load(MV::File& f) override;

 private:
  // The AI states the routines read and set (the characters' numbering).
  static constexpr MV::Int STATE_REST = 0, STATE_DEAD = 1, STATE_STOPPED = 2, STATE_ARRIVED = 17;

  void talkWithMechanic();
  void atCar();
  void carRunning();
  void waiting();
  void toCar();
  void deathStep();
  void talkWithFather();
  void playRadio();
  void say(MV::Int line, MV::Flt seconds, MV::Int listener = 0);
};
