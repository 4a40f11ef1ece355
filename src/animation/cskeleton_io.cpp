// CSkeleton: its save data (version 0: scale, root matrix, skeleton file
// name, fur parameters) and the hand-over of its matrices to the renderer.
#include "animation/cskeleton.h"

#include "animation/skeletons.h"
#include "base/str.h"
#include "file/file.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"

namespace MV {
namespace {
Bool GetMatrix(File& f, Matrix& m) {
  for (Vec* v : {&m.x, &m.y, &m.z, &m.pos})
    if (!f.get(&v->x, 4) || !f.get(&v->y, 4) || !f.get(&v->z, 4)) return false;
  return true;
}
void PutMatrix(File& f, const Matrix& m) {
  for (const Vec* v : {&m.x, &m.y, &m.z, &m.pos}) f.putFlt(v->x).putFlt(v->y).putFlt(v->z);
}
} // namespace

Bool CSkeleton::save(File& f) const {
  f.cmpUIntV(0);
  f.putFlt(_scale);
  PutMatrix(f, matrix());
  f.putStr(_skeleton ? Skeletons.name(_skeleton) : null);
  f.putFlt(furStiffness).putFlt(furGravity).putFlt(furVelScale);
  return f.writeOK();
}

Bool CSkeleton::load(File& f) {
  const I64 start = f.pos();
  UInt      ver = f.decUIntV();
  Flt       scale;
  Matrix    m;
  Str       name;
  Flt       fur[3];
  if (f.pos() == start || ver != 0 || !f.get(&scale, 4) || !GetMatrix(f, m)) return del(), false;
  f.getStr(name);
  for (Flt& x : fur)
    if (!f.get(&x, 4)) return del(), false;
  // A save naming a skeleton that is gone is refused rather than fatal.
  Skeleton* skel = null;
  if (name.is() && !(skel = Skeletons.get(name()))) return del(), false;
  create(skel, scale, m);
  furStiffness = fur[0], furGravity = fur[1], furVelScale = fur[2];
  return true;
}

void CSkeleton::setMatrix() const {
  const Int n = _skeleton ? Min(_bones.elms(), 255) : 0;
  const Int mode = Renderer();
  if (mode == RM_SOLID) {
    SetBoneVel(0, matrix(), root.vel());
    for (Int i = 0; i < n; i++) SetBoneVel(Byte(i + 1), _bones[i].matrix(), _bones[i].vel());
  } else if (mode == RM_BLEND) {
    SetBoneAngVel(0, matrix(), root.furVel);
    for (Int i = 0; i < n; i++) SetBoneAngVel(Byte(i + 1), _bones[i].matrix(), _bones[i].furVel);
  } else {
    SetBoneMatrix(0, matrix());
    for (Int i = 0; i < n; i++) SetBoneMatrix(Byte(i + 1), _bones[i].matrix());
  }
  ObjMatrix = matrix();
  SetMatrixCount(Byte(Min(n + 1, 255))); // the count is a Byte: 255 bones and the root saturate it
  SetObjAngVelocity(Vec(0, 0, 0));
}
} // namespace MV
