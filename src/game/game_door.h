// Game::Door: a door leaf on a hinge joint at its edge (positive local x),
// limited to a quarter turn each way. Resting (closed or open) its actor is
// kinematic and the door is a fixed path obstacle; opened or closed, the
// actor is dynamic and a unit torque about the hinge drives it each frame
// until it reaches a limit (open) or crosses its closed position (closed),
// where it is frozen again and its obstacle rebuilt. Group 29.
//
// Saved state, after the base's: variable-length 0, Flt scale, opened and
// state (bytes), last angle and hinge offset (Flts), the hinge matrix (48
// bytes), the mesh's, material's and physical body's names (strings), and
// with a body the actor's state and the hinge joint.
#pragma once
#include "game/game_obj.h"
#include "game/path_world.h"
#include "math/scalar.h"
#include "mesh/material.h"
#include "mesh/meshes.h"
#include "physics/actor.h"
#include "physics/joint.h"
#include "physics/phys_body.h"

namespace MV::Game {
enum DOOR_STATE : Byte {
  DOOR_CLOSED,   // resting closed, kinematic
  DOOR_OPEN,     // resting open at a quarter turn, kinematic
  DOOR_SWINGING, // dynamic, driven by the torque
};

struct Door : Obj {
  void   create(ObjParams& params) override;
  void   pos(const Vec&) override {} // a door is not moved by the world
  Vec    pos() override { return _actor.pos(); }
  void   matrix(const Matrix&) override {}
  Matrix matrix() override { return _actor.matrix(); }
  void   memoryAddressChanged() override { _actor.obj(this); }
  Bool   update() override; // drives a swinging door; true
  UInt   drawPrepare() override; // draws the mesh itself: 0
  void   drawShadow() override;
  void   disable() override { _actor.kinematic(true); }
  void   enable() override; // kinematic again unless swinging
  Bool   save(File& f) override;
  // Names that do not load, and a failing actor or joint state, fail.
  Bool   load(File& f) override;
  virtual void open();   // when not opened: swinging open
  virtual void close();  // when opened: swinging closed
  virtual void toggle(); // through open and close, so overrides apply

  Bool          opened() const { return _opened; }
  DOOR_STATE    state() const { return DOOR_STATE(_state); }
  Flt           lastAngle() const { return _lastAngle; }
  Flt           hingeOffset() const { return _hingeOffset; }
  const Matrix& hingeMatrix() const { return _hinge; }
  Actor&        actor() { return _actor; }
  Joint&        joint() { return _joint; }
  PathObstacle& obstacle() { return _obstacle; }
  Flt           scale() const { return _scale; }
  // The leaf's angle from its closed placement (0 there, -pi..pi).
  Flt           angle() const;

 protected:
  Flt          _scale = 0;
  MeshPtr      _mesh;
  MaterialPtr  _material;
  PhysBodyPtr  _phys;
  Actor        _actor;
  Joint        _joint;
  PathObstacle _obstacle;
  Bool         _opened = false;
  Byte         _state = DOOR_CLOSED;
  Flt          _lastAngle = PI;
  Flt          _hingeOffset = 0;
  Matrix       _hinge{Vec(0, 0, 0), Vec(0, 0, 0)};

  void   updatePathObstacle();
  Matrix drawMatrix() const; // the actor's matrix, axes times the scale
  void   rest(DOOR_STATE state, const Matrix& target);
};
} // namespace MV::Game
