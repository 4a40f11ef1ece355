// ObjectDepris (world object type 6): a short-lived physical piece - a
// shard of a broken item or a puff - that may carry a particle effect.
// Kind 7 shatters on contact: it leaves the world as soon as its actor
// touches another one or would hit something within two frames of its
// motion. Kind 8 drifts in bursts: while the sine of the game time is
// positive it gets small random pushes and twists. Every piece leaves the
// world 10 s after its creation.
//
// Saved state: the engine item's alone; a loaded piece is of kind 0 with
// no particles and lives 10 s from its load.
#pragma once
#include "game/game_item.h"
#include "graphics/particles.h"

struct ObjectDepris : MV::Game::Item {
  static constexpr MV::Byte KIND_SHATTER = 7, KIND_DRIFT = 8;
  static constexpr MV::Flt  LIFE = 10;     // seconds until it leaves the world
  static constexpr MV::Flt  DRIFT = 0.01f; // the bursts' impulse and torque scale

  MV::Bool      colDestroy = true; // "colDestroy": a kind-7 piece is removed on contact
  MV::Byte      kind = 0;          // "type": the element index of its enumeration
  MV::Bool      hasParticles = false; // "particle" named a particle file
  MV::Flt       age = 0;           // seconds since creation
  MV::Particles particles;

  // The containers' typed move: the engine item's body and every field.
  void swapBody(ObjectDepris& other) noexcept;

  void     create(MV::Game::ObjParams& params) override;
  // False once it is to leave the world (shattered or its life is over).
  MV::Bool update() override;
  // The render function's call for every piece: its particles, if any.
  void     drawParticles();
};
