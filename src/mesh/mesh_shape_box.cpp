// Grid planes and boxes: the unit grid every box and cube-based sphere is
// made of, the eight-corner box, and the box whose faces are grids.
#include "math/box.h"
#include "math/matrix.h"
#include "math/obox.h"
#include "mesh/mesh_shape_util.h"

namespace MV {
using namespace ShapeUtil;

MeshBase& MeshBase::createPlane(Int x, Int y, UInt flags) {
  x = Res(x, 2);
  y = Res(y, 2);
  flags &= FRAME_TEX;
  create(x * y, 0, 0, (x - 1) * (y - 1), flags & ~VTX_TEX0);
  for (Int i = 0; i < y; i++)
    for (Int j = 0; j < x; j++) vtx.pos(i * x + j).set(Flt(j) / (x - 1), Flt(i) / (y - 1), 0);
  VecI4* q = quad.ind();
  for (Int i = 0; i + 1 < y; i++)
    for (Int j = 0; j + 1 < x; j++) {
      Int v = i * x + j;
      *q++ = VecI4(v + x, v + x + 1, v + 1, v);
    }
  for (Int i = 0; i < vtxs(); i++) {
    if (vtx.nrm()) vtx.nrm(i).set(0, 0, -1);
    if (vtx.tan()) vtx.tan(i).set(1, 0, 0);
    if (vtx.bin()) vtx.bin(i).set(0, -1, 0);
  }
  if (flags & VTX_TEX0) texMap(1, 0);
  return *this;
}

MeshBase& MeshBase::create(const Box& box) {
  create(8, 0, 0, 6, 0);
  for (Int k = 0; k < 8; k++)
    vtx.pos(k).set((k & 1) ? box.max.x : box.min.x, (k & 2) ? box.max.y : box.min.y, (k & 4) ? box.max.z : box.min.z);
  static const VecI4 QUADS[6] = {VecI4(3, 7, 5, 1), VecI4(0, 4, 6, 2), VecI4(6, 7, 3, 2),
                                 VecI4(0, 1, 5, 4), VecI4(7, 6, 4, 5), VecI4(1, 0, 2, 3)};
  for (Int i = 0; i < 6; i++) quad.ind(i) = QUADS[i];
  return *this;
}

namespace {
// Grid plane number `dir` on the face of the unit cube that faces along
// VecDir[dir]: turned about the cube's centre.
void CubeFace(MeshBase& m, Int dir, Int res, UInt flags) {
  m.createPlane(res, res, flags);
  Matrix3 orn;
  orn.setOrient(DIR_ENUM(dir));
  m.transform(Matrix(orn, Vec(0.5f, 0.5f, 0.5f) - Vec(0.5f, 0.5f, 0.5f) * orn));
}
} // namespace

MeshBase& MeshBase::create(const Box& box, UInt flags, Int res) {
  res = Res(res, 2);
  MeshBase faces[DIR_NUM];
  for (Int d = 0; d < DIR_NUM; d++) CubeFace(faces[d], d, res, flags);
  create(faces, DIR_NUM, ~0u, false);
  return scaleMove(box.size(), box.min);
}

MeshBase& MeshBase::create(const OBox& obox, UInt flags, Int res) {
  create(obox.box, flags, res);
  return transform(obox.matrix);
}
} // namespace MV
