#include "mesh/mesh_base.h"

#include <utility>

#include "base/memc.h"
#include "base/memory.h"
#include "base/mems.h"
#include "math/quad.h"

namespace MV {
UInt MeshBase::flag() const {
  UInt f = 0;
  if (vtx._pos) f |= VTX_POS;
  if (vtx._matrix) f |= VTX_MATRIX;
  if (vtx._blend) f |= VTX_BLEND;
  if (edge._ind) f |= EDGE_IND;
  if (tri._ind) f |= TRI_IND;
  if (quad._ind) f |= QUAD_IND;
  return f;
}

// Each requested absent array gets its group's room (0 elements give none).
void MeshBase::include(UInt flag) {
  if ((flag & VTX_POS) && !vtx._pos) Alloc(vtx._pos, vtx._room);
  if ((flag & VTX_MATRIX) && !vtx._matrix) Alloc(vtx._matrix, vtx._room);
  if ((flag & VTX_BLEND) && !vtx._blend) Alloc(vtx._blend, vtx._room);
  if ((flag & EDGE_IND) && !edge._ind) Alloc(edge._ind, edge._room);
  if ((flag & TRI_IND) && !tri._ind) Alloc(tri._ind, tri._room);
  if ((flag & QUAD_IND) && !quad._ind) Alloc(quad._ind, quad._room);
}

MeshBase& MeshBase::create(Int vtxs, Int edges, Int tris, Int quads, UInt flag) {
  del();
  vtx._elms = vtx._room = Max(vtxs, 0);
  edge._elms = edge._room = Max(edges, 0);
  tri._elms = tri._room = Max(tris, 0);
  quad._elms = quad._room = Max(quads, 0);
  include(flag | VTX_POS | EDGE_IND | TRI_IND | QUAD_IND);
  return *this;
}

MeshBase& MeshBase::del() {
  Free(vtx._pos);
  Free(vtx._matrix);
  Free(vtx._blend);
  Free(edge._ind);
  Free(tri._ind);
  Free(quad._ind);
  vtx._elms = vtx._room = edge._elms = edge._room = tri._elms = tri._room = quad._elms = quad._room = 0;
  return *this;
}

void MeshBase::swap(MeshBase& other) {
  std::swap(vtx, other.vtx);
  std::swap(edge, other.edge);
  std::swap(tri, other.tri);
  std::swap(quad, other.quad);
}

MeshBase& MeshBase::weldVtx(UInt flag, Flt pos_eps, Bool remove_degenerate_faces) {
  if (!(pos_eps >= 0)) return *this;
  const Int n = vtxs();
  if (!vtx._pos) return *this;

  // Each vertex joins the nearest earlier vertex (by index) that still
  // stands for itself and matches it.
  const Bool by_matrix = (flag & VTX_MATRIX) && vtx._matrix, by_blend = (flag & VTX_BLEND) && vtx._blend;
  Mems<Int> rep;
  rep.setNum(n);
  Int merged = 0;
  for (Int v = 0; v < n; v++) {
    rep[v] = v;
    for (Int w = v - 1; w >= 0; w--)
      if (rep[w] == w && Equal(vtx._pos[v], vtx._pos[w], pos_eps) && (!by_matrix || vtx._matrix[v] == vtx._matrix[w]) &&
          (!by_blend || Equal(vtx._blend[v], vtx._blend[w], EPS))) {
        rep[v] = w;
        merged++;
        break;
      }
  }
  if (!merged) return *this;

  // Survivors keep their order; merged vertices take their group's index.
  Mems<Int> remap;
  remap.setNum(n);
  Int kept = 0;
  for (Int v = 0; v < n; v++) remap[v] = (rep[v] == v) ? kept++ : remap[rep[v]];
  // An index outside the vertices cannot be renumbered: its element is dropped.
  auto map = [&](Int i) { return UInt(i) < UInt(n) ? remap[i] : -1; };

  Memc<VecI4> quads_kept;
  Memc<VecI>  tris_kept, tris_from_quads;
  Memc<VecI2> edges_kept;
  for (Int i = 0; i < quads(); i++) {
    const VecI4& q = quad._ind[i];
    VecI4 r(map(q.x), map(q.y), map(q.z), map(q.w));
    if (r.x < 0 || r.y < 0 || r.z < 0 || r.w < 0) continue;
    if (r.allDifferent()) { quads_kept.New() = r; continue; }
    const VecI candidates[4] = {VecI(r.x, r.y, r.w), VecI(r.x, r.y, r.z), VecI(r.y, r.z, r.w), VecI(r.z, r.w, r.x)};
    for (const VecI& t : candidates)
      if (t.allDifferent()) { tris_from_quads.New() = t; break; }
  }
  for (Int i = 0; i < tris(); i++) {
    const VecI& t = tri._ind[i];
    VecI r(map(t.x), map(t.y), map(t.z));
    if (r.x >= 0 && r.y >= 0 && r.z >= 0 && r.allDifferent()) tris_kept.New() = r;
  }
  for (Int i = 0; i < edges(); i++) {
    const VecI2& e = edge._ind[i];
    VecI2 r(map(e.x), map(e.y));
    if (r.x >= 0 && r.y >= 0 && r.x != r.y) edges_kept.New() = r;
  }

  MeshBase out(kept, edges_kept.elms(), tris_kept.elms() + tris_from_quads.elms(), quads_kept.elms(), this->flag());
  for (Int v = 0, k = 0; v < n; v++)
    if (rep[v] == v) {
      out.vtx._pos[k] = vtx._pos[v];
      if (vtx._matrix) out.vtx._matrix[k] = vtx._matrix[v];
      if (vtx._blend) out.vtx._blend[k] = vtx._blend[v];
      k++;
    }
  for (Int i = 0; i < edges_kept.elms(); i++) out.edge._ind[i] = edges_kept[i];
  for (Int i = 0; i < tris_kept.elms(); i++) out.tri._ind[i] = tris_kept[i];
  for (Int i = 0; i < tris_from_quads.elms(); i++) out.tri._ind[tris_kept.elms() + i] = tris_from_quads[i];
  for (Int i = 0; i < quads_kept.elms(); i++) out.quad._ind[i] = quads_kept[i];
  swap(out);

  if (remove_degenerate_faces) removeDegenerateFaces();
  return *this;
}

// Every corner farther than EPS from the line through the other two (the
// diagonal joining its neighbours in a quad).
static Bool ValidTri(const Vec& a, const Vec& b, const Vec& c) { return Tri(a, b, c).valid(); }
static Bool ValidQuad(const Vec& a, const Vec& b, const Vec& c, const Vec& d) { return Quad(a, b, c, d).valid(); }

MeshBase& MeshBase::removeDegenerateFaces() {
  const Int n = vtxs();
  const Vec* pos = vtx._pos;
  auto valid = [n](Int i) { return UInt(i) < UInt(n); };
  Memc<VecI>  tris_kept, tris_salvaged;
  Memc<VecI4> quads_kept;
  Int removed = 0;
  for (Int i = 0; i < tris(); i++) {
    const VecI& t = tri._ind[i];
    if (pos && valid(t.x) && valid(t.y) && valid(t.z) && t.allDifferent() && ValidTri(pos[t.x], pos[t.y], pos[t.z]))
      tris_kept.New() = t;
    else removed++;
  }
  // From the last quad to the first, so the salvaged triangles come in that order.
  for (Int i = quads() - 1; i >= 0; i--) {
    const VecI4& q = quad._ind[i];
    if (!(pos && valid(q.x) && valid(q.y) && valid(q.z) && valid(q.w))) { removed++; continue; }
    if (ValidQuad(pos[q.x], pos[q.y], pos[q.z], pos[q.w])) { quads_kept.New() = q; continue; } // last first
    removed++;
    const VecI candidates[4] = {VecI(q.x, q.y, q.w), VecI(q.y, q.z, q.w), VecI(q.x, q.y, q.z), VecI(q.z, q.w, q.x)};
    for (const VecI& t : candidates)
      if (ValidTri(pos[t.x], pos[t.y], pos[t.z])) { tris_salvaged.New() = t; break; }
  }
  if (!removed) return *this;

  // Only the face groups change: they get new arrays, the vertices and edges stay.
  MeshBase faces(0, 0, tris_kept.elms() + tris_salvaged.elms(), quads_kept.elms(), 0);
  for (Int i = 0; i < tris_kept.elms(); i++) faces.tri._ind[i] = tris_kept[i];
  for (Int i = 0; i < tris_salvaged.elms(); i++) faces.tri._ind[tris_kept.elms() + i] = tris_salvaged[i];
  for (Int i = 0, k = quads_kept.elms(); i < k; i++) faces.quad._ind[i] = quads_kept[k - 1 - i];
  std::swap(tri, faces.tri);
  std::swap(quad, faces.quad);
  return *this;
}
} // namespace MV
