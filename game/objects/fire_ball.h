// FireBall (world object type 30): the combustion power's projectile. It
// leaves the player's hand, flies straight on the real frame time (slow
// motion does not slow it), explodes once on its first contact with
// anything but the characters' controllers, drifts on and dies out. A
// script may stop it: it then drops its embers and dies out unexploded.
// Its actor is in physics group 5, which exploding barrels watch.
//
// Not saved beyond the kinematic base: a fire ball lives a few seconds.
//
// Index: fields · virtual slots · operations
#pragma once
#include "game/game_static.h"
#include "graphics/particles.h"

struct FireBall : MV::Game::Kinematic {
  static constexpr MV::Int GROUP = 5, SETS = 3, EMBERS = 5;
  static constexpr MV::UInt HITS = ~(1u << 28); // every group but the controllers'
  // The particle sets, in the order of `sets`.
  static constexpr const char16_t* SET_FILES[SETS] = {u"particle/firedie.particle",
                                                       u"particle/fire_sparks3.particle",
                                                       u"particle/fire_smoke.particle"};

  // --- fields ---
  MV::Bool      exploded = false, stopped = false, dying = false;
  MV::Vec       direction{0, 0, 1};
  MV::Flt       charge = 0;   // the blast radius; set by the combustion power
  MV::Particles sets[SETS];   // fire dying, sparks, smoke
  MV::Flt       age = 0;      // game seconds since creation

  // --- virtual slots ---
  void     create(MV::Game::ObjParams& p) override;
  MV::Bool update() override; // false once a particle set's life is over
  MV::UInt drawPrepare() override;

  // --- operations ---
  void aimAt(const MV::Vec& target); // the direction towards the target
  // The render callback's: the sets after the first tenth of a second.
  void drawParticles();
};
