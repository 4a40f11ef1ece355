// Game::Animatable: a world object whose skinned mesh plays one looping
// animation as a function of the global time (clocks, birds, machinery),
// optionally with an immovable actor like a static object (group 30).
// Two objects of one animation therefore always show the same pose.
//
// Saved state, after the base's: variable-length 0, Flt scale, the unit
// matrix (48 bytes), the names of the mesh, the material, the skeleton, the
// played animation's file and the physical body (strings, empty for none),
// and with a body the actor's state.
#pragma once
#include "animation/cskeleton.h"
#include "game/game_obj.h"
#include "mesh/material.h"
#include "mesh/meshes.h"
#include "physics/actor.h"
#include "physics/phys_body.h"

namespace MV {
struct SkelAnim;
namespace Game {
struct Animatable : Obj {
  void   create(ObjParams& params) override;
  // The actor moves at once; the drawn skeleton follows at the next update.
  void   pos(const Vec& pos) override;
  Vec    pos() override { return _matrix.pos; }
  void   matrix(const Matrix& matrix) override;
  Matrix matrix() override { return _matrix; }
  void   memoryAddressChanged() override { _actor.obj(this); }
  Bool   update() override; // the pose at the global time; true
  UInt   drawPrepare() override; // draws the mesh itself: 0
  void   drawShadow() override;
  Bool   save(File& f) override;
  // Names that do not load fail the load (saved games are user data).
  Bool   load(File& f) override;

  Flt                scale() const { return _scale; }
  const MeshPtr&     mesh() const { return _mesh; }
  const MaterialPtr& material() const { return _material; }
  const PhysBodyPtr& phys() const { return _phys; }
  CSkeleton&         skel() { return _skel; }
  const SkelAnim*    animation() const { return _anim; }
  Actor&             actor() { return _actor; }

 protected:
  Flt         _scale = 0;
  MeshPtr     _mesh;
  MaterialPtr _material;
  CSkeleton   _skel;
  SkelAnim*   _anim = null; // of _skel's skeleton; null: the bind pose
  PhysBodyPtr _phys;
  Actor       _actor;
  Matrix      _matrix{Vec(0, 0, 0), Vec(0, 0, 0)};

  void makeActor();
};
} // namespace Game
} // namespace MV
