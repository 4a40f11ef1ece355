// Game::Static: the plainest world object - a mesh drawn at a matrix, with
// an optional override material and an optional physical body that becomes
// an immovable actor. Game::Kinematic: the same with a kinematic actor,
// moved by the game through kinematicMoveTo. The game derives many of its
// classes from them.
//
// Saved state, after the base's: variable-length 0, Flt scale, the unit
// matrix (48 bytes), the mesh's, material's and physical body's names
// (strings, empty for none), and with a body the actor's state.
#pragma once
#include "game/game_obj.h"
#include "mesh/material.h"
#include "mesh/meshes.h"
#include "physics/actor.h"
#include "physics/phys_body.h"

namespace MV::Game {
struct Static : Obj {
  void   create(ObjParams& params) override;
  void   pos(const Vec& pos) override;
  Vec    pos() override { return _matrix.pos; }
  void   matrix(const Matrix& matrix) override; // expected with unit axes
  Matrix matrix() override { return _matrix; }
  void   memoryAddressChanged() override { _actor.obj(this); }
  Bool   update() override { return true; }
  UInt   drawPrepare() override; // draws the mesh itself: 0
  void   drawShadow() override;
  Bool   save(File& f) override;
  // Names that do not load fail the load (saved games are user data).
  Bool   load(File& f) override;
  virtual Matrix matrixScaled() { return _matrixScaled; }

  Flt         scale() const { return _scale; }
  const MeshPtr&     mesh() const { return _mesh; }
  const MaterialPtr& material() const { return _material; }
  const PhysBodyPtr& phys() const { return _phys; }
  Actor&      actor() { return _actor; }

 protected:
  Flt         _scale = 0;
  MeshPtr     _mesh;
  MaterialPtr _material;
  PhysBodyPtr _phys;
  Actor       _actor;
  Matrix      _matrix{Vec(0, 0, 0), Vec(0, 0, 0)}; // zero axes and position
  Matrix      _matrixScaled{Vec(0, 0, 0), Vec(0, 0, 0)};

  void makeActor(); // kinematic for Game::Kinematic and its classes
  void placed(const Matrix& unit); // both matrices
};

struct Kinematic : Static {
  // The actor's kinematic move; pos() and matrix() report it at once.
  virtual void kinematicMoveTo(const Matrix& matrix);
  virtual void kinematicMoveTo(const Vec& pos);
};
} // namespace MV::Game
