// DestructObject (world object type 20): a breakable piece of the house (a
// pillar, a lamp, the yard light, a cross) over the engine's destructible.
// Broken pieces leave the world 10 s after breaking. A "cross" weakens the
// protagonist's telekinesis on day 17 when he comes within 7, glowing with a
// heartbeat, until it is broken.
//
// Saved: the engine destructible's state, then the creation parameters; a
// load runs the creation again, and a loaded piece becomes static.
//
// Index: fields · virtual slots · operations
#pragma once
#include "base/str.h"
#include "game/game_destructible.h"
#include "game/obj_params.h"
#include "mesh/material.h"
#include "sound/sound.h"

struct DestructObject : MV::Game::Destructible {
  static constexpr MV::Flt CHECK_STEP = 2, NEAR_RANGE = 20, CROSS_RANGE = 7, PIECES_LIFE = 10, GLOW_TIME = 1;
  static constexpr MV::Int CROSS_DAY = 17;

  // --- fields ---
  MV::Str             name;                 // "name"
  MV::Bool            cross = false;        // "cross"
  MV::Int             power = 3;            // "power": the telekinesis level that breaks it
  MV::Material        ownMaterial;          // drawn with while the cross glows
  MV::Bool            glowActive = false;
  MV::Flt             glowTimer = 0;
  MV::Bool            breakSound = true;
  MV::Sound           sound;                // the breaking
  MV::Bool            powerIntact = true;   // the telekinesis level is not lowered by it
  MV::Bool            broken = false;       // set by toPieces; scripts read it
  MV::Bool            near = false;         // the player within 20 (every 2 s)
  MV::Flt             checkTimer = 0;
  MV::Flt             removalTime = 0;      // game time the pieces leave
  MV::Bool            removalSet = false;
  MV::Game::ObjParams params;               // the creation parameters, saved

  DestructObject() = default;

  // --- virtual slots ---
  void     create(MV::Game::ObjParams& p) override;
  MV::Bool update() override; // false: the pieces' time is up
  MV::UInt drawPrepare() override;
  void     drawOutline() override;
  MV::Bool save(MV::File& f) override;
  MV::Bool load(MV::File& f) override;
  void     toPieces() override;

 private:
  void crossCheck(MV::Flt dist);
  void glow(MV::Flt dt);
};
