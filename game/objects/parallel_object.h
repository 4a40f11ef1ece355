// ParellelObject (world object type 25): scenery seen only in the parallel
// world. While the effects manager's parallel world is on its mesh is
// drawn, otherwise it is invisible; its body (when the template has one)
// stands in both worlds.
//
// Saved: the engine's static state.
#pragma once
#include "game/game_static.h"

struct ParellelObject : MV::Game::Static {
  MV::Bool update() override { return true; }
  // 1 when drawn: only in the parallel world and in view.
  MV::UInt drawPrepare() override;
};
