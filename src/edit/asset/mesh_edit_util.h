// Helpers of the mesh mode's commands: vertex components created zeroed,
// and the connected groups of a mesh's faces.
#pragma once
#include <cstring>

#include "base/memc.h"
#include "mesh/mesh_base.h"

namespace MV::Edit {
// The vertex components of flag that the mesh lacks, created with every
// value zero (the mesh's own include leaves them undefined).
inline void IncludeZeroed(MeshBase& b, UInt flag) {
  MeshGroupView g = MeshGroupOf(b, 0);
  UInt          missing = 0;
  for (Int a = 0; a < g.arrays; a++)
    if ((flag & g.bits[a]) && !g.array[a]) missing |= g.bits[a];
  b.include(missing);
  for (Int a = 0; a < g.arrays; a++)
    if ((missing & g.bits[a]) && g.array[a]) std::memset(g.array[a], 0, UIntPtr(UInt(*g.elms)) * UIntPtr(g.sizes[a]));
}

// The faces connected to `start` (a face code: a triangle, or a quad with
// the top bit) through the face adjacencies (MeshBase::setAdjacencies
// first), appended to `group` in the order they are reached; `seen` holds
// one flag per triangle, then per quad, and a face already seen is not
// reached again. `stack` is scratch.
inline void FloodFaces(const MeshBase& b, Int start, Memc<Bool>& seen, Memc<Int>& stack, Memc<Int>& group) {
  const Int tris = b.tris(), quads = b.quads();
  auto      visit = [&](Int code) {
    if (code == -1) return;
    const Int slot = code < 0 ? tris + (code & 0x7FFFFFFF) : code;
    if (slot >= tris + quads || seen[slot]) return;
    seen[slot] = true;
    stack.New() = code;
  };
  visit(start);
  while (stack.elms()) {
    const Int f = stack.last();
    stack.remove(stack.elms() - 1);
    group.New() = f;
    if (f >= 0) {
      if (const VecI* a = b.tri.adjFace()) visit(a[f].x), visit(a[f].y), visit(a[f].z);
    } else if (const VecI4* a = b.quad.adjFace()) {
      const VecI4& n = a[f & 0x7FFFFFFF];
      visit(n.x), visit(n.y), visit(n.z), visit(n.w);
    }
  }
}

// Connected groups of a mesh's faces, found by flood fill over the face
// adjacencies (MeshBase::setAdjacencies first): the leaf tools give every
// group one value. Groups start from every unvisited triangle, last to
// first, then every unvisited quad likewise; a group lists its faces (face
// codes, quads with the top bit) in the order they were reached.
template <typename F> void ForEachFaceGroup(const MeshBase& b, F each) {
  const Int  tris = b.tris(), quads = b.quads();
  Memc<Bool> seen;
  seen.setNumZero(tris + quads);
  Memc<Int> stack, group;
  auto      fill = [&](Int start) {
    group.clear();
    FloodFaces(b, start, seen, stack, group);
    each(static_cast<const Memc<Int>&>(group));
  };
  for (Int i = tris - 1; i >= 0; i--)
    if (!seen[i]) fill(i);
  for (Int i = quads - 1; i >= 0; i--)
    if (!seen[tris + i]) fill(Int(UInt(i) | SIGN_BIT));
}

// Every corner of the group's faces (a vertex shared by several faces comes
// once per face).
template <typename F> void ForEachGroupVtx(const MeshBase& b, const Memc<Int>& group, F f) {
  for (Int i = 0; i < group.elms(); i++) {
    const Int code = group[i];
    if (code >= 0) {
      const VecI& t = b.tri.ind(code);
      f(t.x), f(t.y), f(t.z);
    } else {
      const VecI4& q = b.quad.ind(code & 0x7FFFFFFF);
      f(q.x), f(q.y), f(q.z), f(q.w);
    }
  }
}
} // namespace MV::Edit
