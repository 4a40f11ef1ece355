// EnemyManager: the game's non-player character (world object type 9). The
// characters' work fills this class (its behaviour, its script, saving);
// here it holds what the voice lines, the cursor, the player's view ray and
// the revolver use, each operation doing the least they rely on.
#pragma once
#include "game/game_chr.h"
#include "physics/phys_hit.h"
#include "objects/obj_ref.h"
#include "sound/sound.h"

struct ItemObject;

// Turns a character's yaw toward a point (in x-z); also used on the player.
void ChrFaceTowards(MV::Game::Chr& chr, const MV::Vec& p);

struct EnemyManager : MV::Game::Chr {
  // Behaviour states the frame and the powers test.
  static constexpr MV::Int STATE_CUTSCENE = 23; // speaking in a cutscene: its voice plays in 2D
  // The states mind control tests: not to be taken, taken, walking to an
  // item on order, has spotted the player.
  static constexpr MV::Int STATE_UNTAKEABLE = 12, STATE_CONTROLLED = 15, STATE_ORDERED = 16, STATE_SPOTTED = 18;

  MV::Int    state = 0;             // behaviour (AI) state
  MV::Bool   canControl = false;    // may be taken over by mind control ("mc")
  MV::Bool   inactive = false;      // taken out of play
  MV::Bool   alert = false;         // reacts to a flashlight's light (its script sets it)
  MV::Str    name;                  // shown under the cursor
  MV::Sound  voice;                 // the line it speaks
  MV::Int    shots = 0;             // times shot (its script reacts)
  MV::Flt    waitTime = 0;          // seconds it waits before returning to waitState
  MV::Int    waitState = 0;
  MV::Flt    controlTime = 0;       // seconds of mind control left
  MV::Int    scriptDay = -1;        // the day its behaviour script was last started for
  MV::Bool   burning = false;       // set on fire by combustion
  MV::Flt    burnStrength = 0;
  ObjRef<ItemObject>     goal;     // the item it was ordered to
  MV::Str    goalName;

  // Its screen marker over the HUD; the characters' work draws it.
  void    drawMarker() {}
  MV::Str displayName() const { return name; }
  void    setInactive(MV::Bool on) { inactive = on; }
  // Shot by the player's revolver: its body takes the push.
  void    shot(const MV::Vec& force, const MV::PhysHit& /*hit*/) {
    shots++;
    ctrl.actor.addForce(force);
  }
  void    setWaitState(MV::Flt seconds, MV::Int s) {
    waitTime = seconds;
    waitState = s;
  }
  // The yaw toward a point (in x-z).
  void    turnTowards(const MV::Vec& p);
  void    faceTowards(const MV::Vec& p) { turnTowards(p); }
  // Forgets the player (which lifts the player's spotted state); false when
  // it refuses (taken out of play).
  MV::Bool eraseMemory();
  // Set on fire with a push on its body; the characters' work plays the burning.
  void    burn(const MV::Vec& push, MV::Flt strength) {
    burning = true;
    burnStrength = strength;
    ctrl.actor.addForce(push);
  }
  // Its behaviour script starts over for that day (the characters' work
  // runs the script of the day).
  void    restartScript(MV::Int day) {
    scriptDay = day;
    state = 0;
  }
  // Taken over for that many seconds: state 15, the dazed effect on it for
  // as long, the statistic counted.
  void    startMindControl(MV::Flt seconds);
  // Only while taken (state 15): walks to the item, which becomes its goal,
  // in state 16.
  void    controlledMoveTo(ItemObject& item);
  // Where its head is: the "Head" bone's middle, else a point 1.7 above its feet.
  MV::Vec headPos();
};
