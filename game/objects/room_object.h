// RoomObject (world object type 31): a room of the house as a box. It links
// the static objects inside it to itself, and keeps a short-lived visible
// flag: static objects whose room is not visible neither update nor draw.
// A room names the rooms seen from it ("visible": ids split at ':'); the
// room the player stands in is revealed with them every update, and every
// room while the camera is detached from the player.
//
// Saved: the engine's static state, then the creation parameters ("OBJ\0"
// block); the neighbours and links are rebuilt by the first update.
#pragma once
#include "base/str.h"
#include "game/game_static.h"
#include "game/obj_params.h"
#include "objects/obj_ref.h"

struct RoomObject : MV::Game::Static {
  static constexpr MV::Flt SHOWN_FOR = 0.25f; // seconds a reveal keeps the room visible

  MV::Game::ObjParams params;
  MV::Int             roomId = 0;       // "roomid"
  MV::Memc<ObjRef<RoomObject>> visibleRooms; // once per id piece that names them
  MV::Flt             visibleTimer = 0; // since the last reveal
  MV::Bool            linked = false;   // the first update's set-up ran
  MV::Bool            visible = true;
  MV::Str             visibleText;      // "visible"

  RoomObject() = default;
  RoomObject(const RoomObject&) = delete;
  RoomObject& operator=(const RoomObject&) = delete;

  void     create(MV::Game::ObjParams& p) override;
  MV::Bool update() override;
  MV::UInt drawPrepare() override { return visible ? MV::Game::Static::drawPrepare() : 0; }
  void     drawShadow() override {
    if (visible) MV::Game::Static::drawShadow();
  }
  MV::Bool save(MV::File& f) override;
  // The engine's state and the parameter block, then create again; a short
  // or damaged record fails.
  MV::Bool load(MV::File& f) override;

  // Visible for the next quarter second; with neighbours, each room it
  // names too (without theirs).
  void reveal(MV::Bool withNeighbours);
  // The rooms its text names, then every static object overlapping its box
  // (corners scaled by 1.2 about the world origin) linked to it.
  void linkRooms();
};
