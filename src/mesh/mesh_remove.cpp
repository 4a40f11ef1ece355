// Removing elements: by keep-array, by list and by index, unused vertices,
// inner outline edges and degenerate faces.
#include <cstring>

#include "base/index_group.h"
#include "base/mems.h"
#include "math/quad.h"
#include "math/tri.h"
#include "mesh/mesh_arrays.h"

namespace MV {
namespace {
// A keep-array of n entries, true everywhere but at the listed indices
// inside 0 .. n-1.
void NotListed(Mems<Bool>& keep, const Memc<Int>& list, Int n) {
  keep.setNum(n);
  if (n > 0) std::memset(keep.data(), 1, UIntPtr(n));
  // The unsigned compare rejects negative and too large indices in one test, as -1 becomes
  // 4294967295. An index listed twice just clears the same entry again.
  for (Int i = 0; i < list.elms(); i++)
    if (UInt(list[i]) < UInt(n)) keep[list[i]] = false;
}
// An index outside 0 .. n-1 leaves every entry true, so no element is dropped.
void AllBut(Mems<Bool>& keep, Int i, Int n) {
  keep.setNum(n);
  if (n > 0) std::memset(keep.data(), 1, UIntPtr(n));
  if (UInt(i) < UInt(n)) keep[i] = false;
}

// Keeps the elements of the face and edge groups whose corners all stay,
// and renumbers their corners (remap of the vertices that stay).
void KeepByCorners(MeshBase& m, const Bool* vtx_keep, const Int* remap) {
  Mems<Bool> keep;
  for (Int gi = 1; gi < 4; gi++) {
    MeshGroupView g = MeshGroupOf(m, gi);
    // Array 0 of a group holds its corner indices, and its size is in bytes per element: 12 bytes
    // of 4-byte indices make 3 corners.
    const Int     n = *g.elms, corners = g.sizes[0] / 4;
    Int*          ind = static_cast<Int*>(g.array[0]);
    keep.setNum(n);
    for (Int i = 0; i < n; i++) {
      // A group without an index array cannot show that its corners stay, so all its elements go.
      Bool k = ind != null;
      for (Int c = 0; k && c < corners; c++) k = vtx_keep[ind[i * corners + c]];
      keep[i] = k;
    }
    // Elements are dropped before the renumbering, so Remap meets only corners whose vertex stays.
    // The index array is taken from the view again afterwards, not from ind.
    KeepGroupElms(g, keep.data());
    if (g.array[0]) Remap(remap, static_cast<Int*>(g.array[0]), *g.elms * corners);
  }
}

MeshBase& RemoveInGroup(MeshBase& m, Int group, const Bool* keep) {
  MeshGroupView g = MeshGroupOf(m, group);
  // When every element stays, the mesh is left untouched and keeps its adjacency. Otherwise
  // adjacency must go, since the element numbers it holds would shift.
  if (CountIs(keep, *g.elms) == *g.elms) return m;
  m.exclude(ADJ_ALL);
  KeepGroupElms(g, keep);
  return m;
}
} // namespace

// --- keep-arrays ------------------------------------------------------------------------------

MeshBase& MeshBase::removeVtx(const Bool* keep) {
  exclude(DUP_ADJ_ALL);
  const Int n = vtxs();
  Mems<Bool> kept;
  kept.setNum(n);
  // A null keep-array counts as all false and removes every vertex, together with the edges and
  // faces on them.
  for (Int i = 0; i < n; i++) kept[i] = keep && keep[i];
  Mems<Int> remap;
  remap.setNum(n);
  SetRemap(remap.data(), kept.data(), n);
  // Corners are tested and renumbered while the vertices still have their old numbers; the
  // vertices are compacted last. With vertices 0 and 2 of three kept, a corner 2 becomes 1.
  KeepByCorners(*this, kept.data(), remap.data());
  KeepGroupElms(MeshGroupOf(*this, 0), kept.data());
  return *this;
}
// Removing edges or faces leaves their vertices in place; removeUnusedVtxs drops those no longer
// named.
MeshBase& MeshBase::removeEdge(const Bool* keep) { return RemoveInGroup(*this, 1, keep); }
MeshBase& MeshBase::removeTri(const Bool* keep) { return RemoveInGroup(*this, 2, keep); }
MeshBase& MeshBase::removeQuad(const Bool* keep) { return RemoveInGroup(*this, 3, keep); }

// --- lists and single indices ---------------------------------------------------------------

MeshBase& MeshBase::removeVtx(const Memc<Int>& list) {
  if (!list.elms()) return *this;
  Mems<Bool> keep;
  NotListed(keep, list, vtxs());
  return removeVtx(keep.data());
}
MeshBase& MeshBase::removeEdge(const Memc<Int>& list) {
  if (!list.elms()) return *this;
  Mems<Bool> keep;
  NotListed(keep, list, edges());
  return removeEdge(keep.data());
}
MeshBase& MeshBase::removeFace(const Memc<Int>& list) {
  if (!list.elms()) return *this;
  Mems<Bool> tri_keep, quad_keep;
  // An empty list makes NotListed give arrays that are true throughout, to be cleared by face code
  // below.
  Memc<Int>  none;
  NotListed(tri_keep, none, tris());
  NotListed(quad_keep, none, quads());
  for (Int i = 0; i < list.elms(); i++) {
    Int f = list[i];
    // A negative code is a quad with its number in the low 31 bits: 0x80000003 is quad 3. Numbers
    // past the end are ignored.
    if (f < 0) {
      if ((f & 0x7FFFFFFF) < quads()) quad_keep[f & 0x7FFFFFFF] = false;
    } else if (f < tris()) {
      tri_keep[f] = false;
    }
  }
  // Triangles and quads are numbered apart, so removing triangles first does not disturb the quad
  // array.
  removeTri(tri_keep.data());
  return removeQuad(quad_keep.data());
}

MeshBase& MeshBase::removeVtx(Int i) {
  Mems<Bool> keep;
  AllBut(keep, i, vtxs());
  return removeVtx(keep.data());
}
MeshBase& MeshBase::removeEdge(Int i) {
  Mems<Bool> keep;
  AllBut(keep, i, edges());
  return removeEdge(keep.data());
}
MeshBase& MeshBase::removeTri(Int i) {
  Mems<Bool> keep;
  AllBut(keep, i, tris());
  return removeTri(keep.data());
}
MeshBase& MeshBase::removeQuad(Int i) {
  Mems<Bool> keep;
  AllBut(keep, i, quads());
  return removeQuad(keep.data());
}
MeshBase& MeshBase::removeFace(Int face) { return face < 0 ? removeQuad(face & 0x7FFFFFFF) : removeTri(face); }

// --- clean-up ---------------------------------------------------------------------------------

MeshBase& MeshBase::removeUnusedVtxs(Bool keepEdges) {
  const Int  n = vtxs();
  Mems<Bool> used;
  used.setNum(n);
  if (n) std::memset(used.data(), 0, UIntPtr(n));
  // Group 1 is the edges: with keepEdges their corners count as use, without it only face corners
  // do.
  for (Int gi = keepEdges ? 1 : 2; gi < 4; gi++) {
    MeshGroupView g = MeshGroupOf(*this, gi);
    const Int*    ind = static_cast<const Int*>(g.array[0]);
    if (ind)
      for (Int i = 0, c = *g.elms * (g.sizes[0] / 4); i < c; i++) used[ind[i]] = true;
  }
  // With no unused vertex the mesh stays as it is, and its edges remain even when keepEdges is
  // false.
  if (CountIs(used.data(), n) == n) return *this;
  // Without edges, the faces' edge references are gone too.
  if (!keepEdges) exclude(EDGE_ALL | TRI_ADJ_EDGE | QUAD_ADJ_EDGE);
  exclude(VTX_DUP);
  Mems<Int> remap;
  remap.setNum(n);
  SetRemap(remap.data(), used.data(), n);
  // Starts at the edges in both cases; if they were excluded above, their index array is null and
  // the group is skipped.
  for (Int gi = 1; gi < 4; gi++) {
    MeshGroupView g = MeshGroupOf(*this, gi);
    if (g.array[0]) Remap(remap.data(), static_cast<Int*>(g.array[0]), *g.elms * (g.sizes[0] / 4));
  }
  KeepGroupElms(MeshGroupOf(*this, 0), used.data());
  return *this;
}

MeshBase& MeshBase::removeInnerEdges() {
  if (!edge.flag()) return *this;
  Mems<Bool> keep;
  keep.setNum(edges());
  // An edge goes only when both low flag bits are set: 3 and 7 go, while 0, 1 and 2 stay.
  for (Int i = 0; i < edges(); i++) keep[i] = (edge.flag(i) & 3) != 3;
  removeEdge(keep.data());
  // Passing true keeps the remaining outline edges and their vertices, even where no face uses
  // them.
  return removeUnusedVtxs(true);
}

MeshBase& MeshBase::removeDegenerateFaces() {
  const Int  n = vtxs();
  const Vec* pos = vtx.pos();
  // Faces naming no vertex have no area either.
  auto is = [n](Int i) { return UInt(i) < UInt(n); };
  Mems<Bool> tri_keep, quad_keep;
  tri_keep.setNum(tris());
  quad_keep.setNum(quads());
  Int removed = 0;
  for (Int i = tris() - 1; i >= 0; i--) {
    const VecI& t = tri.ind(i);
    // The order of the tests matters: the positions must exist and the corners be in range before
    // any position is read.
    tri_keep[i] = pos && is(t.x) && is(t.y) && is(t.z) && t.allDifferent() && Tri(pos[t.x], pos[t.y], pos[t.z]).valid();
    removed += !tri_keep[i];
  }
  // One triangle won from a degenerate quad, with the quad's number so that its normal, flag and
  // id can be copied later.
  struct Salvaged {
    VecI ind;
    Int  quad;
  };
  Memc<Salvaged> salvaged;
  for (Int i = quads() - 1; i >= 0; i--) {
    const VecI4& q = quad.ind(i);
    Bool inside = pos && is(q.x) && is(q.y) && is(q.z) && is(q.w);
    quad_keep[i] = inside && Quad(pos[q.x], pos[q.y], pos[q.z], pos[q.w]).valid();
    if (quad_keep[i]) continue;
    removed++;
    // A quad naming a missing vertex is dropped whole, because the tries below read all four
    // positions.
    if (!inside) continue;
    // Each try leaves out one corner (z, x, w, then y) and keeps the quad's winding. The first
    // with a valid area is taken, so a quad yields at most one triangle: if x and y coincide, (x,
    // y, w) fails and (y, z, w) is tried next.
    const VecI tries[4] = {VecI(q.x, q.y, q.w), VecI(q.y, q.z, q.w), VecI(q.x, q.y, q.z), VecI(q.z, q.w, q.x)};
    for (const VecI& t : tries)
      if (Tri(pos[t.x], pos[t.y], pos[t.z]).valid()) {
        salvaged.New() = {t, i};
        break;
      }
  }
  if (!removed) return *this;
  exclude(ADJ_ALL);

  // The triangles: the kept ones, then the salvaged ones, with the arrays
  // the triangles have and, when any was salvaged, those the quads have.
  const Int kept = CountIs(tri_keep.data(), tris()), total = kept + salvaged.elms();
  UInt      from_quads = 0;
  if (salvaged.elms()) {
    if (quad.nrm()) from_quads |= TRI_NRM;
    if (quad.flag()) from_quads |= TRI_FLAG;
    if (quad.id()) from_quads |= TRI_ID;
  }
  // Remembers which arrays the triangles had before. The new ones may have more, taken over from
  // the quads, and those need default values for the old triangles.
  const UInt had = flag() & TRI_ALL;
  MeshBase   faces(0, 0, total, 0, had | from_quads);
  Int        k = 0;
  for (Int i = 0; i < tris(); i++) {
    if (!tri_keep[i]) continue;
    const VecI& t = tri.ind(i);
    faces.tri.ind(k) = t;
    // If only the quads had normals, a kept triangle gets one computed from its corners. pos is
    // not null here, since no triangle is kept without positions.
    if (faces.tri.nrm()) faces.tri.nrm(k) = (had & TRI_NRM) ? tri.nrm(i) : GetNormal(pos[t.x], pos[t.y], pos[t.z]);
    if (faces.tri.flag()) faces.tri.flag(k) = (had & TRI_FLAG) ? tri.flag(i) : 0;
    if (faces.tri.id()) faces.tri.id(k) = (had & TRI_ID) ? tri.id(i) : VecI2(0, 0);
    k++;
  }
  // k runs on, so the salvaged triangles follow the kept ones. The quads must still have their old
  // numbers here, which is why they are compacted only after the swap.
  for (Int s = 0; s < salvaged.elms(); s++, k++) {
    const VecI& t = salvaged[s].ind;
    const Int   q = salvaged[s].quad;
    faces.tri.ind(k) = t;
    if (faces.tri.nrm()) faces.tri.nrm(k) = quad.nrm() ? quad.nrm(q) : GetNormal(pos[t.x], pos[t.y], pos[t.z]);
    if (faces.tri.flag()) faces.tri.flag(k) = quad.flag() ? quad.flag(q) : 0;
    if (faces.tri.id()) faces.tri.id(k) = quad.id() ? quad.id(q) : VecI2(0, 0);
  }
  std::swap(tri, faces.tri);
  KeepGroupElms(MeshGroupOf(*this, 3), quad_keep.data());
  return *this;
}
} // namespace MV
