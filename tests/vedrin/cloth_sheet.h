// A square cloth sheet for the tests of the game's cloth: n × n vertices, 1
// wide and 1 high, hanging in the x-y plane below the origin; the top row
// (vertices 0 .. n-1) has flag bit 0 clear, so it holds the sheet up.
#pragma once
#include "animation/cloth_mesh.h"

namespace VedrinTest {
inline void MakeClothSheet(MV::ClothMesh& m, MV::Int n) {
  using namespace MV;
  MeshBase g;
  g.create(n * n, 0, (n - 1) * (n - 1) * 2, 0, VTX_TEX0 | VTX_FLAG);
  for (Int i = 0; i < n; i++)
    for (Int j = 0; j < n; j++) {
      g.vtx.pos(i * n + j) = Vec(Flt(j) / (n - 1) - 0.5f, -Flt(i) / (n - 1), 0);
      g.vtx.tex0(i * n + j) = Vec2(Flt(j) / (n - 1), Flt(i) / (n - 1));
      g.vtx.flag(i * n + j) = i == 0 ? 0 : 1;
    }
  Int t = 0;
  for (Int i = 0; i + 1 < n; i++)
    for (Int j = 0; j + 1 < n; j++) {
      const Int a = i * n + j, b = a + n;
      g.tri.ind(t++).set(a, a + 1, b);
      g.tri.ind(t++).set(b, a + 1, b + 1);
    }
  m.create(g, MaterialPtr(), null);
}
} // namespace VedrinTest
