// Selections: moving chosen edges and faces into another record, by bone
// and by face id, and splitting a record into one part per id.
#include <cstring>

#include "base/mems.h"
#include "mesh/mesh.h"
#include "mesh/mesh_arrays.h"

namespace MV {
namespace {
// The inverse of a selection of n entries; null stays null.
const Bool* Inverted(Mems<Bool>& out, const Bool* is, Int n) {
  if (!is) return null;
  out.setNum(n);
  for (Int i = 0; i < n; i++) out[i] = !is[i];
  return out.data();
}

// Whether the record lies inside one of the level's parts (it would be freed
// while the level is rebuilt).
Bool InLevel(const MeshBase& m, const MeshLod& lod) {
  for (Int i = 0; i < lod.parts.elms(); i++)
    if (&lod.parts[i].base == &m) return true;
  return false;
}
} // namespace

MeshBase& MeshBase::split(MeshBase& dest, const Bool* edge_is, const Bool* tri_is, const Bool* quad_is, UInt flag) {
  if (&dest == this) {
    copySelected(dest, edge_is, tri_is, quad_is, flag);
    return *this;
  }
  copySelected(dest, edge_is, tri_is, quad_is, flag);
  Mems<Bool> keep;
  removeEdge(Inverted(keep, edge_is, edges()));
  removeTri(Inverted(keep, tri_is, tris()));
  removeQuad(Inverted(keep, quad_is, quads()));
  return removeUnusedVtxs(true);
}

MeshBase& MeshBase::splitBone(MeshBase& dest, Int bone, UInt flag) {
  if (!vtx.matrix()) {
    if (&dest != this) dest.del();
    return *this;
  }
  Mems<Bool> marked, tri_is, quad_is;
  marked.setNum(vtxs());
  for (Int i = 0; i < vtxs(); i++) marked[i] = Int(vtx.matrix(i).x) == bone + 1;
  tri_is.setNum(tris());
  quad_is.setNum(quads());
  for (Int i = 0; i < tris(); i++) {
    const VecI& t = tri.ind(i);
    tri_is[i] = marked[t.x] || marked[t.y] || marked[t.z];
  }
  for (Int i = 0; i < quads(); i++) {
    const VecI4& q = quad.ind(i);
    quad_is[i] = marked[q.x] || marked[q.y] || marked[q.z] || marked[q.w];
  }
  return split(dest, null, tri_is.data(), quad_is.data(), flag);
}

MeshBase& MeshBase::copyId(MeshBase& dest, Int id, UInt flag) {
  // The elements whose id names `id`; none without ids.
  Mems<Int>    list[4];
  const Int*   chosen[4] = {};
  Int          counts[4] = {};
  const VecI2* ids[4] = {null, edge.id(), tri.id(), quad.id()};
  const Int    n[4] = {0, edges(), tris(), quads()};
  for (Int g = 1; g < 4; g++) {
    const VecI2* of = ids[g];
    if (!of) continue;
    counts[g] = ListWhere(list[g], n[g], [of, id](Int i) { return of[i].x == id || of[i].y == id; });
    chosen[g] = list[g].data();
  }
  CopyChosen(*this, dest, chosen, counts, flag);
  if (dest.edge.flag() && dest.edge.id())
    for (Int i = 0; i < dest.edges(); i++) {
      const VecI2& e = dest.edge.id(i);
      dest.edge.flag(i) = Byte((dest.edge.flag(i) & ~3) | (e.x == id ? 2 : 0) | (e.y == id ? 1 : 0));
    }
  return *this;
}

MeshBase& MeshBase::splitById(MeshLod& lod, UInt flag) {
  if (InLevel(*this, lod)) { // the parts are about to be rebuilt: work from a copy
    MeshBase copy(*this);
    copy.splitById(lod, flag);
    return *this;
  }
  lod.del();
  lod.parts.setNum(maxId() + 1);
  for (Int n = lod.parts.elms() - 1; n >= 0; n--) copyId(lod.parts[n].base, n, flag);
  return *this;
}

MeshBase& MeshBase::splitById(Mesh& mesh, UInt flag) {
  for (Int l = 0; l < mesh.lods(); l++)
    if (InLevel(*this, mesh.lod(l))) {
      MeshBase copy(*this);
      copy.splitById(mesh, flag);
      return *this;
    }
  mesh.del();
  splitById(static_cast<MeshLod&>(mesh), flag);
  mesh.setBox();
  return *this;
}
} // namespace MV
