// CamCutscene: an invisible world object that marks a named camera position.
// Its matrix is the camera's position and orientation (x side, y up, z the
// view direction); its name is how scripts ask for it; MoveDir chooses the
// direction in which a shot from it drifts (CameraControl). Registered under
// object-type number 17; its objects live in GameGlobals::cutsceneCams.
//
// Saved state: the object parameters it was created from (the engine's
// object-parameter record); a load creates it again from them.
#pragma once
#include "base/str.h"
#include "game/game_static.h"
#include "game/obj_params.h"

struct CamCutscene : MV::Game::Static {
  // The drift directions of MoveDir.
  enum MOVE_DIR : MV::Int { FORWARD = 0, LEFT = 1, RIGHT = 2, BACK = 3 };

  MV::Str              name;         // "name"
  MV::Game::ObjParams  params;       // a copy of the parameters it was created from
  MV::Int              moveType = 0; // "MoveType" (kept; nothing reads it)
  MV::Int              moveDir = 0;  // "MoveDir", a MOVE_DIR

  CamCutscene();
  // The base's creation, then the parameters kept and the mesh dropped (a
  // marker is never drawn); "name", "MoveType" and "MoveDir" where present
  // (a missing one keeps the field).
  void     create(MV::Game::ObjParams& params) override;
  MV::Bool save(MV::File& f) override;
  // False when the parameter record does not load.
  MV::Bool load(MV::File& f) override;
};
