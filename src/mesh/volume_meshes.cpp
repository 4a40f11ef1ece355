// The light-volume meshes: the box and the cube sphere, quads split.
#include "mesh/volume_meshes.h"

#include "math/ball.h"
#include "math/box.h"
#include "mesh/mesh_base.h"

namespace MV {
namespace {
// Positions and triangles (quads split) of a generated shape.
void ToVolume(MeshBase& m, RendererClass::VolumeMesh& out) {
  m.quadToTri(2); // every quad
  out.pos.setNum(m.vtxs());
  for (Int i = 0; i < m.vtxs(); i++) out.pos[i] = m.vtx.pos(i);
  out.ind.setNum(m.tris() * 3);
  for (Int i = 0; i < m.tris(); i++)
    for (Int k = 0; k < 3; k++) out.ind[i * 3 + k] = UShort(m.tri.ind(i)[k]);
}
} // namespace

void VolumeMeshesMake(RendererClass::VolumeMesh& box, RendererClass::VolumeMesh& box_inside,
                      RendererClass::VolumeMesh& ball) {
  MeshBase m;
  m.create(Box(Vec(-1, -1, -1), Vec(1, 1, 1)));
  ToVolume(m, box);
  m.create(Box(Vec(-1, -1, -1), Vec(1, 1, 1))).reverse();
  ToVolume(m, box_inside);
  m.create(Ball(1, Vec(0, 0, 0)), 0, 12);
  ToVolume(m, ball);
}

} // namespace MV
