// Game::Item: a loose world object with a dynamic actor (density 1,
// angular damping 5, continuous collision) that characters pick up, carry
// in their item containers, hold in their grab and drop again. Picked up,
// its actor is frozen and hidden from collisions and rays; dropped, it is
// free again and tumbles (a random spin of 30 to 50 radians per second).
// While its area is inactive its actor is kinematic.
//
// Saved state, after the base's: variable-length 0, Flt scale, the mesh's,
// material's and physical body's names (strings, empty for none), and with
// a body the actor's state.
#pragma once
#include "game/game_obj.h"
#include "mesh/material.h"
#include "mesh/meshes.h"
#include "physics/actor.h"
#include "physics/phys_body.h"

namespace MV::Game {
// What holds an item in its grab (a character): told to let go when the
// item leaves the world or is destroyed. The holder sets and clears the
// item's grabber.
struct ItemGrabber {
  virtual void grabStop() = 0;

 protected:
  ~ItemGrabber() = default;
};

struct Item : Obj {
  Item() = default;
  ~Item() override; // the grabber lets go first
  Item(Item&&) = delete;
  // The containers' typed move: every field, the actor included.
  void swapBody(Item& other) noexcept;

  void   create(ObjParams& params) override;
  void   pos(const Vec& pos) override { _actor.pos(pos); }
  Vec    pos() override { return _actor.pos(); }
  void   matrix(const Matrix& matrix) override { _actor.matrix(matrix); }
  Matrix matrix() override { return _actor.matrix(); }
  void   memoryAddressChanged() override { _actor.obj(this); }
  void   pickedUp() override;
  void   droppedDown() override;
  Bool   update() override; // the drawing velocities from the actor; true
  UInt   drawPrepare() override; // draws the mesh itself: 0; needs an actor
  void   drawShadow() override;
  void   disable() override { _actor.kinematic(true); }
  void   enable() override;
  Bool   save(File& f) override;
  // Names that do not load fail the load (saved games are user data).
  Bool   load(File& f) override;
  virtual Matrix matrixScaled(); // the actor's matrix, axes times the scale

  void setDrawingVelocities(const Vec& vel, const Vec& ang_vel) { _drawVel = vel, _drawAngVel = ang_vel; }

  Flt                scale() const { return _scale; }
  const MeshPtr&     mesh() const { return _mesh; }
  const MaterialPtr& material() const { return _material; }
  const PhysBodyPtr& phys() const { return _phys; }
  Actor&             actor() { return _actor; }
  ItemGrabber*       grabber = null;

 protected:
  Flt         _scale = 0;
  MeshPtr     _mesh;
  MaterialPtr _material;
  PhysBodyPtr _phys;
  Actor       _actor;
  Vec         _drawVel{0, 0, 0}, _drawAngVel{0, 0, 0};
};
} // namespace MV::Game
