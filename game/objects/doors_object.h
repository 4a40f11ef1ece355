// DoorsObject: every hinged thing of the house - room and cupboard doors,
// the fridge (which the protagonist can lock with a padlock) and the safe
// (opened with a combination dial). It builds its hinge itself (the
// engine door's work, with the game's own parameters), swings by torque,
// closes by itself when the viewer has gone, answers the player's use with
// or without an item, locks (a locked door is a path obstacle) and draws
// the safe's dial over the HUD.
//
// Saved: the creation parameters alone; a loaded door is closed and locked
// as its parameters say.
//
// Index: fields · virtual operations · operations · the safe's dial
#pragma once
#include "animation/cskeleton.h"
#include "base/str.h"
#include "game/game_door.h"
#include "game/obj_params.h"
#include "objects/obj_ref.h"
#include "sound/sound.h"

struct ItemObject;

struct DoorsObject : MV::Game::Door {
  // The combination of every safe: four dial positions, entered in order.
  static constexpr MV::Int SAFE_COMBINATION[4] = {25, 70, 10, 55};

  // --- fields ---
  MV::Str   doorName;               // "name"
  MV::Bool  large = false;          // "Large"
  MV::Bool  oneway = false;         // "oneway" given: always swings onewayDir
  MV::Int   onewayDir = 0;
  MV::Bool  kinematicParam = false, disableHide = false; // kept
  MV::Bool  autoClose = true, nightClosed = false, safe = false, locked = false;
  MV::Bool  hidden = false;         // farther than 45 from the viewer
  MV::Bool  closingAuto = false, dialInUse = false, usedByPlayer = false;
  MV::Int   key = 0;                // the key item's number that opens it; 0 none
  MV::Str   openSound, closeSound;
  MV::Sound sound;
  MV::Int   swingDir = 1;
  MV::Flt   swingSpeed = 1;
  MV::Flt   useCooldown = 0, autoCloseTime = 0; // game times
  MV::Bool  lockedMessage = false;
  MV::CSkeleton  skel;              // with a skinned mesh
  MV::OrientP*   attachPoint = nullptr; // "AttachPoint"
  ObjRef<>       attached;          // the fridge's padlock
  MV::Flt   dial = 0;               // 0..90
  MV::Int   digits = 0;             // combination positions entered, 0..3
  MV::Flt   nextClick = 0;          // game time of the dial's next click sound
  MV::Game::ObjParams params;       // the creation parameters, saved
  MV::Matrix scaled{MV::Vec(0, 0, 0), MV::Vec(0, 0, 0)}; // the actor's matrix, axes times the scale
  MV::Flt   checkTime = 0;          // frame time since the last viewer check

  // --- virtual operations ---
  void     create(MV::Game::ObjParams& p) override;
  MV::Bool update() override; // always true
  MV::UInt drawPrepare() override;
  void     drawShadow() override;
  void     drawOutline() override;
  MV::Bool save(MV::File& f) override;
  // A parameter block that cannot be read fails; names in it that cannot be
  // loaded fail too (a saved game is the user's file).
  MV::Bool load(MV::File& f) override;
  void     open() override;   // the engine's swing, auto-close in 5 s, the sound near the player
  void     toggle() override; // shut when open, else away from the player; 0.5 s cooldown
  virtual void shut(MV::Bool withSound);
  virtual void blockPath();

  // --- operations ---
  void     lock();
  void     unlock();
  void     toggleLock();
  MV::Bool isOpened() const { return state() == MV::Game::DOOR_OPEN; }
  MV::Bool isClosed() const { return state() == MV::Game::DOOR_CLOSED; }
  // Swings away from the position at that speed.
  void     openFrom(MV::Flt x, MV::Flt y, MV::Flt z, MV::Flt speed);
  MV::Str  name() const { return doorName; }
  // The player uses the held item on the door (the inventory's use).
  void     use(ItemObject* held);
  // The safe's dial over the HUD while it is in use.
  void     drawTeleballIcon();

 private:
  void useBare();     // the player's use without an item
  void updateDial();  // the safe's dial
  void swing();       // the torque while moving
  void placeAttached(MV::Game::Obj& obj);
  void releaseBody(); // the joint and the actor go (before a second create)
};
