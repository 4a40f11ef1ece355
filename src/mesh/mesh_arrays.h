// Work on the arrays of a mesh group without naming their types, for the
// operations that treat every array alike: allocation, copies, appending
// and removal keep each array's bytes as they are.
#pragma once
#include "base/mems.h"
#include "mesh/mesh_base.h"

namespace MV {
// The position of the array with that flag bit in the group, or -1.
Int GroupArray(const MeshGroupView& g, UInt bit);
// Every array of the group keeps, in order, the elements whose keep entry is
// true (null keeps none); the count becomes the number kept.
void KeepGroupElms(const MeshGroupView& g, const Bool* keep);
// Every present array, and every one named in create (made with zeroes for
// the elements it lacked), grows by one zeroed element; returns its index.
Int AddGroupElm(const MeshGroupView& g, UInt create = 0);
// Frees every array of the group and sets its count to n (arrays to come
// are allocated by include).
void ResetGroup(const MeshGroupView& g, Int n);

// The join of num records (see MeshBase::create(const MeshBase*, Int, UInt,
// Bool)) given by pointers; dest may be one of them.
MeshBase& JoinMeshes(MeshBase& dest, const MeshBase* const* src, Int num, UInt flag, Bool setIds);

// copySelected with the chosen elements of the edges, triangles and quads
// given as ascending lists (chosen[1 .. 3], counts[1 .. 3]; chosen[0] and
// counts[0] are not read).
void CopyChosen(const MeshBase& src, MeshBase& dest, const Int* const* chosen, const Int* counts, UInt flag);
// The positions i in [0, n) for which is(i) holds, ascending, into out;
// returns their count. One spare entry lets the loop store every position
// without a branch.
template <typename Is> Int ListWhere(Mems<Int>& out, Int n, Is is) {
  out.setNum(n + 1);
  Int* o = out.data();
  Int  k = 0;
  for (Int i = 0; i < n; i++) {
    o[k] = i;
    k += is(i) ? 1 : 0;
  }
  return k;
}

// The duplicate (VTX_DUP) of a vertex, or the vertex itself without one.
struct DupMap {
  const Int* dup;
  explicit DupMap(const MeshBase& m) : dup(m.vtx.dup()) {}
  Int operator()(Int i) const { return dup ? dup[i] : i; }
};
} // namespace MV
