// Shared by the object classes' target and its seeds: the stand-in
// animation and destruct mesh loaders. Names beginning with "ok" load: an
// animation of one key moving "Bone", a destruct mesh of three 1 m boxes in
// a row joined 0-1, 1-2 and 2 to the world.
#pragma once
#include "animation/animation.h"
#include "math/box.h"
#include "obj_params_check.h"
#include "physics/destruct_mesh.h"

namespace MVFuzz {
inline MV::Bool ClassesAnimation(MV::Animation& a, const MV::Str& name) {
  if (!ObjNameLoads(name)) return false;
  a._length = 1;
  MV::AnimKeys& k = a.getBone("Bone");
  k.poss.setNum(1);
  k.poss[0] = {0, MV::Vec(1, 0, 0), MV::Vec(0, 0, 0)};
  return true;
}
inline MV::Bool ClassesDestruct(MV::DestructMesh& d, const MV::Str& name) {
  using namespace MV;
  if (!ObjNameLoads(name)) return false;
  d._parts.setNum(3);
  for (Int i = 0; i < 3; i++) d._parts[i].phys.create(Box(Vec(i - 0.5f, -0.5f, -0.5f), Vec(i + 0.5f, 0.5f, 0.5f)));
  d._joints.setNum(3);
  d._joints[0] = {0, 1}, d._joints[1] = {1, 2}, d._joints[2] = {2, 3};
  return true;
}
} // namespace MVFuzz
