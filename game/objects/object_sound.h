// ObjectSound (world object type 21): an invisible looping 3D sound placed
// in the world. Its volume falls off linearly with the viewer's distance
// inside its range; it is silent while the game loads or a story title
// shows (and for 1 s after), and it leaves the world for good from its
// removal day on.
//
// Saved: the engine's static state, Str sound file, Str name, Flt range,
// Int removal day.
#pragma once
#include "base/str.h"
#include "game/game_static.h"
#include "sound/sound.h"

struct ObjectSound : MV::Game::Static {
  MV::Str   name;             // "name"
  MV::Str   soundFile;        // "sound"
  MV::Sound sound;            // the playing sound
  MV::Bool  started = false;  // the first play was tried
  MV::Flt   range = 0;        // the template's scale: silent from here on
  MV::Flt   startDelay = 0;   // seconds before it updates again
  MV::Flt   checkTimer = 0;
  MV::Int   removalDay = -1;  // "delDay"; -1 never

  ObjectSound() = default;
  ObjectSound(const ObjectSound&) = delete;
  ObjectSound& operator=(const ObjectSound&) = delete;

  // Only its place; the engine's static creation does not run (no mesh, no body).
  void     create(MV::Game::ObjParams& p) override;
  MV::Bool update() override; // false from the removal day on
  MV::UInt drawPrepare() override { return 0; }
  MV::Bool save(MV::File& f) override;
  // False for a short or damaged record.
  MV::Bool load(MV::File& f) override;

  // The viewer's distance: the player, or the camera while it is detached.
  MV::Flt  viewerDistance();
  MV::Bool play(MV::Flt volume);
};
