// bloodObject (world object type 26): a pool or trail of blood placed
// beforehand, shown once a death lets it flow (the effects manager starts
// it by name). It is drawn blended while the "BloodFlow" shader value
// animates the flow, and fades out after its time.
//
// Saved: the creation parameters alone; a loaded blood object is still.
//
// "BloodFlow" is one global value: with several blood objects flowing, the
// last one updated in the frame sets it.
#pragma once
#include "base/str.h"
#include "game/game_static.h"
#include "game/obj_params.h"

struct bloodObject : MV::Game::Static {
  static constexpr MV::Int USER_TYPE = 5; // what footsteps and breakage read on its material

  MV::Str             name;     // "name"; empty without one
  MV::Game::ObjParams params;   // the creation parameters, saved
  MV::Flt             endTime = 0;  // game time the flow ends and the fade starts
  MV::Flt             flow = 1;     // 1 flowing, falling to 0 while it fades
  MV::Bool            active = false;
  MV::Flt             flowTimer = 0; // game seconds since the flow started

  void     create(MV::Game::ObjParams& p) override;
  MV::Bool update() override; // always true
  void     drawBlend() override; // only while active, in the blend pass
  MV::Bool save(MV::File& f) override;
  MV::Bool load(MV::File& f) override;

  // The blood runs for that many seconds, then fades.
  void startFlow(MV::Flt seconds);
};
