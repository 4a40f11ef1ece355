// edgeToDepth: every outline polygon raised into a wall of quads, each
// vertex by its size (1 without sizes), with u running along the wall.
#include "base/meml.h"
#include "math/polygon.h"
#include "mesh/mesh_base.h"

namespace MV {
// Sizes a separate mesh from the loops of edgeToPoly, fills it with one pair of vertices per
// column, raised then original, and swaps it in for the source mesh.
MeshBase& MeshBase::edgeToDepth(Bool tile) {
  Meml<Poly> polys;
  edgeToPoly(polys);
  // Null without edge flags, but edgeToPoly then yields no polygons, so it is never read.
  const Byte*  eflag = edge.flag();
  const VecI2* eid = edge.id();
  Int          vtx_count = 0, quad_count = 0;
  for (MemlNode* n = polys.first(); n; n = n->next()) {
    const Poly& p = *static_cast<Poly*>(n->data());
    // One column more than corners: the last corner also opens the wall at u = 0, so the seam
    // doesn't share texture coordinates.
    vtx_count += 2 * (p.corners.elms() + 1);
    for (const MemlNode* c = p.corners.first(); c; c = c->next())
      if (!(eflag[Poly::Of(c).user] & 4)) quad_count++;
  }
  MeshBase out(vtx_count, 0, 0, quad_count, VTX_TEX0 | (eid ? UInt(QUAD_ID) : 0u));
  const Vec* pos = vtx.pos();
  const Flt* size = vtx.size();
  Int        v = 0, q = 0;
  for (MemlNode* n = polys.first(); n; n = n->next()) {
    const Poly& p = *static_cast<Poly*>(n->data());
    Flt         scale = 1;
    if (tile) {
      Flt length = p.perimeter();
      // A length of 7.6 gives 8 / 7.6; one of 0.3 gives 1 / 0.3, never zero repeats.
      if (length > 0) scale = Max(Round(length), 1) / length; // a loop without length has nothing to scale
    }
    Flt             u = 0;
    const MemlNode* prev = p.corners.last();
    auto add = [&](const MemlNode* c) {
      Int        i = Poly::Of(c).index;
      const Vec& at = pos[i];
      Flt        h = size ? size[i] : 1;
      if (c != prev) u += Dist(at.xy(), pos[Poly::Of(prev).index].xy()) * scale;
      out.vtx.pos(v).set(at.x, at.y, at.z + h);
      out.vtx.tex0(v).set(u, 0);
      out.vtx.pos(v + 1) = at;
      out.vtx.tex0(v + 1).set(u, h);
      v += 2;
    };
    add(prev);
    for (const MemlNode* c = p.corners.first(); c; c = c->next()) {
      // A corner's user is the edge leaving it, here the one from prev to c.
      Int e = Int(Poly::Of(prev).user);
      add(c);
      prev = c;
      // Leaves a gap, though u has advanced; the counting loop skips the same edges.
      if (eflag[e] & 4) continue;
      out.quad.ind(q).set(v - 4, v - 2, v - 1, v - 3);
      if (eid) out.quad.id(q).set(Max(eid[e].x, eid[e].y), -1);
      q++;
    }
  }
  swap(out);
  return *this;
}
} // namespace MV
