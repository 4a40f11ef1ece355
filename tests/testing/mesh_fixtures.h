// Small hand-built meshes for the mesh tests: closed solids wound outwards
// (tetrahedron, octahedron, cube of 6 quads over 8 shared corners) and a
// cube whose faces have their own 4 corners each.
#pragma once
#include <initializer_list>

#include "math/tri.h"
#include "mesh/mesh_base.h"

namespace MVTest {
inline void MeshSetPositions(MV::MeshBase& m, std::initializer_list<MV::Vec> pos) {
  MV::Int i = 0;
  for (const MV::Vec& p : pos) m.vtx.pos(i++) = p;
}

inline void MeshTetrahedron(MV::MeshBase& m) {
  m.create(4, 0, 4, 0, 0);
  MeshSetPositions(m, {MV::Vec(0, 0, 0), MV::Vec(1, 0, 0), MV::Vec(0, 1, 0), MV::Vec(0, 0, 1)});
  m.tri.ind(0).set(0, 2, 1);
  m.tri.ind(1).set(0, 1, 3);
  m.tri.ind(2).set(0, 3, 2);
  m.tri.ind(3).set(1, 2, 3);
}

// Corners +x, -x, +y, -y, +z, -z; one triangle per octant.
inline void MeshOctahedron(MV::MeshBase& m) {
  m.create(6, 0, 8, 0, 0);
  MeshSetPositions(m, {MV::Vec(1, 0, 0), MV::Vec(-1, 0, 0), MV::Vec(0, 1, 0), MV::Vec(0, -1, 0), MV::Vec(0, 0, 1),
                       MV::Vec(0, 0, -1)});
  for (MV::Int o = 0; o < 8; o++) {
    MV::VecI t((o & 1) ? 1 : 0, (o & 2) ? 3 : 2, (o & 4) ? 5 : 4);
    const MV::Vec* p = m.vtx.pos();
    if (MV::Dot(MV::GetNormal(p[t.x], p[t.y], p[t.z]), p[t.x] + p[t.y] + p[t.z]) < 0) t.set(t.x, t.z, t.y);
    m.tri.ind(o) = t;
  }
}

// Corner i at (i & 1, (i >> 1) & 1, (i >> 2) & 1); faces -z, +z, -y, +y, -x, +x.
inline void MeshQuadCube(MV::MeshBase& m) {
  m.create(8, 0, 0, 6, 0);
  for (MV::Int i = 0; i < 8; i++) m.vtx.pos(i).set(MV::Flt(i & 1), MV::Flt((i >> 1) & 1), MV::Flt((i >> 2) & 1));
  const MV::VecI4 faces[6] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (MV::Int i = 0; i < 6; i++) m.quad.ind(i) = faces[i];
}

// The same cube with 24 vertices: quad i uses vertices 4i .. 4i+3.
inline void MeshFlatCube24(MV::MeshBase& m) {
  MV::MeshBase cube;
  MeshQuadCube(cube);
  m.create(24, 0, 0, 6, 0);
  for (MV::Int q = 0; q < 6; q++) {
    const MV::VecI4& c = cube.quad.ind(q);
    for (MV::Int k = 0; k < 4; k++) m.vtx.pos(4 * q + k) = cube.vtx.pos(c[k]);
    m.quad.ind(q).set(4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 3);
  }
}
} // namespace MVTest
