// LightTrigger: a box over the engine's static object that keeps the point
// lights inside it lit while the player is in it, under the debug menu's
// lighting option (outside such boxes the option puts point lights out).
// The game keeps a container for it without a type number, so no world
// creates one.
//
// Saved: the engine's static state; the box is made at creation.
#pragma once
#include "game/game_static.h"
#include "game/obj_params.h"
#include "math/box.h"

struct LightTrigger : MV::Game::Static {
  static constexpr MV::Int PLAYER_TYPE = 8, POINT_LIGHT_TYPE = 12;

  MV::Box box; // centred on the template's final centre, its final axes' lengths wide

  void     create(MV::Game::ObjParams& p) override;
  // Under the lighting option, with a player in the box: every point light
  // of the game's class in the box is kept this frame. True.
  MV::Bool update() override;
  MV::UInt drawPrepare() override { return 0; }
};
