// BoxObject (world object type 11): a drawer, or any part of furniture that
// slides straight out along its z axis and back in. The player opens and
// closes it with the use button; a locked one opens with the carried key
// item of its key number. Scripts lock and close drawers. An open drawer is
// a path obstacle, closes by itself when the viewer has gone, and with
// "autoClose" 2 s after it came fully open.
//
// Saved: the creation parameters alone; a loaded drawer is closed, and
// locked as its parameters say.
//
// Index: fields · virtual slots · operations
#pragma once
#include "base/str.h"
#include "game/game_static.h"
#include "game/obj_params.h"
#include "game/path_world.h"
#include "sound/sound.h"

struct BoxObject : MV::Game::Kinematic {
  static constexpr MV::Flt CHECK_STEP = 0.5f, CLOSE_RANGE = 7.5f, NEAR_RANGE = 25, SOUND_RANGE = 5;
  static constexpr MV::Flt TRAVEL = 0.9f;     // of the mesh's depth
  static constexpr MV::Flt AUTO_CLOSE_DELAY = 2;
  static constexpr MV::Int JAIL_KEY = 2;       // the key whose use is an achievement
  enum STATE : MV::Int { CLOSED = 0, OPEN = 1, MOVING = 2 };

  // --- fields ---
  MV::Str   name;                 // "name"
  MV::Bool  locked = false;       // "locked"
  MV::Int   key = 0;              // "key": the key item's number that opens it; 0 none
  MV::Flt   openSpeed = 1, closeSpeed = 1; // "openSpeed", "closeSpeed"
  MV::Bool  autoClose = false;    // "autoClose" given (its value is the close speed)
  MV::Flt   autoCloseTime = 0;    // the game time it closes by itself
  MV::Str   openSound = "sound/sfx/object_drawer_open.ogg";   // "OpenSound"
  MV::Str   closeSound = "sound/sfx/object_drawer_close.ogg"; // "CloseSound"
  MV::Sound sound;
  MV::Bool  opened = false;       // meant to be open
  MV::Int   state = CLOSED;
  MV::Vec   start{0, 0, 0};       // where the current movement began
  MV::Flt   offset = 0;           // travelled along z since then
  MV::Int   floor = 0;            // the house floor it stands on
  MV::Bool  onFloor = false;      // on the player's floor (or "disableHeight")
  MV::Bool  ignoreHeight = false; // "disableHeight"
  MV::Bool  near = false;         // within 25 of the viewer
  MV::Bool  openingCounted = false; // its first opening went to the statistics
  MV::Flt   checkTimer = 0;
  MV::PathObstacle    obstacle;   // while open
  MV::Game::ObjParams params;     // the creation parameters, saved

  BoxObject() = default;
  BoxObject(const BoxObject&) = delete;
  BoxObject& operator=(const BoxObject&) = delete;

  // --- virtual slots ---
  void     create(MV::Game::ObjParams& p) override;
  MV::Bool update() override; // always true
  MV::UInt drawPrepare() override;
  void     drawShadow() override {} // casts none
  void     drawOutline() override;
  MV::Bool save(MV::File& f) override;
  // The parameter block, then creation; a block that cannot be read fails.
  MV::Bool load(MV::File& f) override;

  // --- operations ---
  void     lock() { locked = true; }
  void     unlock() { locked = false; }
  MV::Bool isOpen() const { return opened; }
  // Each does nothing while the drawer moves or when it already stands
  // where the call would take it.
  void open();
  void close(MV::Bool withSound);
  void toggle(); // shut without sound when open, else open

 private:
  void useByPlayer();
  void move();
  void startMove(MV::Bool opening);
  MV::Bool cameraNear() const; // the camera's look-at point within 5
};
