// Small navigation fixtures: floors of level rectangles (a quad each, with
// its area id in the quad flag byte), made into path meshes.
#pragma once
#include <initializer_list>

#include "file/file.h"
#include "game/path_mesh.h"
#include "game/path_settings.h"
#include "math/vec.h"
#include "mesh/mesh_base.h"

namespace MVTest {
struct FloorRect {
  MV::Flt x0, z0, x1, z1, y = 0;
  MV::Byte id = 1;
};

// One quad per rectangle, wound so that its face looks up (+y).
inline void MeshFloor(MV::MeshBase& m, std::initializer_list<FloorRect> rects) {
  m.create(MV::Int(rects.size()) * 4, 0, 0, MV::Int(rects.size()), MV::QUAD_FLAG);
  MV::Int q = 0;
  for (const FloorRect& r : rects) {
    m.vtx.pos(q * 4 + 0) = MV::Vec(r.x0, r.y, r.z0);
    m.vtx.pos(q * 4 + 1) = MV::Vec(r.x0, r.y, r.z1);
    m.vtx.pos(q * 4 + 2) = MV::Vec(r.x1, r.y, r.z1);
    m.vtx.pos(q * 4 + 3) = MV::Vec(r.x1, r.y, r.z0);
    m.quad.ind(q) = MV::VecI4(q * 4, q * 4 + 1, q * 4 + 2, q * 4 + 3);
    m.quad.flag(q) = r.id;
    q++;
  }
}

// The path mesh of area xy over the rectangles (in world coordinates).
inline bool PathMeshOf(MV::PathMesh& out, const MV::VecI2& xy, std::initializer_list<FloorRect> rects,
                       const MV::PathSettings& s = MV::PathSettings()) {
  MV::MeshBase m;
  MeshFloor(m, rects);
  return out.create(m, xy, s);
}
} // namespace MVTest
