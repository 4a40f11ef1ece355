// ObjectGrass: a grass patch over the engine's static object, hidden while
// it snows and in autumn. The game keeps a container for it without a type
// number, so no world creates one.
//
// Saved: the engine's static state, then the 12 bytes of grass values as
// they stand.
//
// Index: fields · virtual slots
#pragma once
#include "base/types.h"
#include "game/game_static.h"
#include "game/obj_params.h"
#include "graphics/image.h"

struct ObjectGrass : MV::Game::Static {
  static constexpr MV::Int VALUES = 12;

  // --- fields ---
  MV::Byte  values[VALUES] = {}; // three 4-byte values, kept for the record
  MV::Image image;               // released with the patch
  MV::Bool  flag = false;        // cleared on creation and on load

  // --- virtual slots ---
  void     create(MV::Game::ObjParams& p) override;
  MV::Bool update() override { return true; }
  // Nothing in snow and fall; otherwise the static object's drawing.
  MV::UInt drawPrepare() override;
  MV::Bool save(MV::File& f) override;
  // A record cut short fails.
  MV::Bool load(MV::File& f) override;
};
