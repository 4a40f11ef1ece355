// MirrorObject (world object type 28): a mirror surface. Its mesh's first
// part shows the camera controller's mirror image; each frame the mirror is
// near and in view it asks the controller for the reflected view and sets
// the mirror camera with its fields of view (the gameplay draw renders it).
// A render distance of 20 or more marks a mirror whose surface the world
// draws some other way: it asks for reflections but draws nothing itself.
//
// Saved: the engine's static state, then the render distance.
//
// Index: fields · virtual slots
#pragma once
#include "game/game_static.h"
#include "game/obj_params.h"

struct MirrorObject : MV::Game::Static {
  static constexpr MV::Flt CHECK_STEP = 0.5f, SELF_DRAW_BELOW = 20;

  // --- fields ---
  MV::Flt  checkTimer = 0; // since the last range check
  MV::Bool near = false;   // within the render distance, on the viewer's storey band
  MV::Flt  renderDist = 6; // "renderDist"

  // --- virtual slots ---
  void     create(MV::Game::ObjParams& p) override;
  MV::Bool update() override; // true
  // The reflection request and camera while near and in view; 1 when the
  // mirror draws its mesh.
  MV::UInt drawPrepare() override;
  MV::Bool save(MV::File& f) override;
  // The engine's static state and the render distance; a short record
  // fails. The first part shows the mirror image again.
  MV::Bool load(MV::File& f) override;

 private:
  void showMirrorImage();
};
