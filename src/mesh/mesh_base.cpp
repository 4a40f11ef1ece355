// MeshBase allocation, copies, joins and selections.
#include "mesh/mesh_base.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "base/memory.h"
#include "base/mems.h"
#include "mesh/mesh_arrays.h"

namespace MV {
namespace {
// The arrays of each group in table order: flag bit and element size.
constexpr UInt VTX_BITS[15] = {VTX_POS,   VTX_NRM,      VTX_TAN,    VTX_BIN,   VTX_HLP,
                               VTX_TEX0,  VTX_TEX1,     VTX_TEX2,   VTX_COLOR, VTX_MATERIAL,
                               VTX_MATRIX, VTX_BLEND,   VTX_SIZE,   VTX_FLAG,  VTX_DUP};
// Entry i is the element size of the array in slot i, so this list, VTX_BITS and the slot numbers
// of the MeshVtxs accessors must keep one order. Copies use these sizes as strides; a new array
// needs an entry in all three places.
constexpr Int  VTX_SIZES[15] = {12, 12, 12, 12, 12, 8, 8, 8, 4, 4, 4, 4, 4, 1, 4};
constexpr UInt EDGE_BITS[5] = {EDGE_IND, EDGE_ADJ_FACE, EDGE_NRM, EDGE_FLAG, EDGE_ID};
constexpr Int  EDGE_SIZES[5] = {8, 8, 12, 1, 8};
constexpr UInt TRI_BITS[6] = {TRI_IND, TRI_ADJ_FACE, TRI_ADJ_EDGE, TRI_NRM, TRI_FLAG, TRI_ID};
// Slot 0 holds the corners as 4-byte Ints, so sizes[0] / 4 is the corner count of a group: 12 / 4
// = 3 here, 2 for edges and 4 for quads. JoinMeshes and CopyChosen depend on this.
constexpr Int  TRI_SIZES[6] = {12, 12, 12, 12, 1, 8};
constexpr UInt QUAD_BITS[6] = {QUAD_IND, QUAD_ADJ_FACE, QUAD_ADJ_EDGE, QUAD_NRM, QUAD_FLAG, QUAD_ID};
constexpr Int  QUAD_SIZES[6] = {16, 16, 16, 12, 1, 8};

Ptr AllocArray(Int elms, Int size) { return Alloc(MulSize(UIntPtr(Max(elms, 0)), UIntPtr(size))); }
// The index is widened before the multiplication, so the byte offset is computed at pointer width
// and not in Int.
Byte* At(Ptr array, Int i, Int size) { return static_cast<Byte*>(array) + IntPtr(i) * size; }

// The positions of the true entries of is[0 .. n) (none when is is null),
// and their count; every array of a group is then copied through the same
// list.
Int TrueIndexes(Mems<Int>& out, const Bool* is, Int n) {
  // With a null selection `out` is left as it was, and the returned 0 keeps callers from reading
  // it.
  return is ? ListWhere(out, n, [is](Int i) { return is[i]; }) : 0;
}

// to[k] = from[index[k]] for elements of N bytes: a fixed size lets the
// copy be a plain move rather than a call per element.
template <Int N> void GatherFixed(Byte* to, const Byte* from, const Int* index, Int count) {
  // The two arrays must not overlap, because memcpy is used; callers gather into a newly allocated
  // array.
  for (Int k = 0; k < count; k++) std::memcpy(to + IntPtr(k) * N, from + IntPtr(index[k]) * N, N);
}
// The cases cover every size in the tables above. An element of another size still copies
// correctly through the default loop, only more slowly.
void GatherElms(Ptr to, CPtr from, Int size, const Int* index, Int count) {
  Byte*       t = static_cast<Byte*>(to);
  const Byte* f = static_cast<const Byte*>(from);
  switch (size) {
    case 1: GatherFixed<1>(t, f, index, count); break;
    case 4: GatherFixed<4>(t, f, index, count); break;
    case 8: GatherFixed<8>(t, f, index, count); break;
    case 12: GatherFixed<12>(t, f, index, count); break;
    case 16: GatherFixed<16>(t, f, index, count); break;
    default:
      for (Int k = 0; k < count; k++) std::memcpy(t + IntPtr(k) * size, f + IntPtr(index[k]) * size, UIntPtr(size));
  }
}
// Edges, triangles and quads have 2, 3 and 4 corners: a fixed count lets
// the per-element loops unroll.
template <typename F> void WithCorners(Int corners, F f) {
  switch (corners) {
    case 2: f(std::integral_constant<Int, 2>()); break;
    case 3: f(std::integral_constant<Int, 3>()); break;
    default: f(std::integral_constant<Int, 4>()); break;
  }
}

// used[v] = true for every corner v of the elements ind[index[k]].
void MarkCorners(Bool* used, const Int* ind, Int corners, const Int* index, Int count) {
  // Marks are only added, never cleared, so the caller zeroes `used` once and then gathers the
  // corners of several groups in it. Every corner must be a valid index into `used`.
  WithCorners(corners, [&](auto n) {
    for (Int k = 0; k < count; k++) {
      const Int* at = ind + IntPtr(index[k]) * n;
      for (Int c = 0; c < n; c++) used[at[c]] = true;
    }
  });
}

// to[k] = remap of each corner of from[index[k]].
void GatherRemapped(Int* to, const Int* from, Int corners, const Int* index, Int count, const Int* remap) {
  WithCorners(corners, [&](auto n) {
    for (Int k = 0; k < count; k++) {
      const Int* at = from + IntPtr(index[k]) * n;
      for (Int c = 0; c < n; c++) to[IntPtr(k) * n + c] = remap[at[c]];
    }
  });
}
} // namespace

// The view points into the mesh itself: writing through elms, room or array changes the mesh, and
// the view must not outlive it. Any group number other than 0, 1 or 2 gives the quads.
MeshGroupView MeshGroupOf(MeshBase& m, Int group) {
  switch (group) {
    case 0: return {&m.vtx._elms, &m.vtx._room, m.vtx._array, VTX_BITS, VTX_SIZES, 15, VTX_ALL};
    case 1: return {&m.edge._elms, &m.edge._room, m.edge._array, EDGE_BITS, EDGE_SIZES, 5, EDGE_ALL};
    case 2: return {&m.tri._elms, &m.tri._room, m.tri._array, TRI_BITS, TRI_SIZES, 6, TRI_ALL};
    default: return {&m.quad._elms, &m.quad._room, m.quad._array, QUAD_BITS, QUAD_SIZES, 6, QUAD_ALL};
  }
}

// --- type-erased group helpers ------------------------------------------------------------

Int GroupArray(const MeshGroupView& g, UInt bit) {
  // The comparison is for equality, so `bit` must be a single flag; a combination of flags finds
  // nothing.
  for (Int i = 0; i < g.arrays; i++)
    if (g.bits[i] == bit) return i;
  return -1;
}

void KeepGroupElms(const MeshGroupView& g, const Bool* keep) {
  const Int n = *g.elms;
  Mems<Int> kept_at;
  // The list is made once and used for every array, which keeps them parallel. Keeping {true,
  // false, true, true, false} gives positions 0, 2, 3 and a count of 3.
  const Int kept = TrueIndexes(kept_at, keep, n);
  for (Int a = 0; a < g.arrays; a++) {
    if (!g.array[a]) continue;
    Ptr out = AllocArray(kept, g.sizes[a]);
    GatherElms(out, g.array[a], g.sizes[a], kept_at.data(), kept);
    Free(g.array[a]);
    g.array[a] = out;
  }
  *g.elms = *g.room = kept;
  // An emptied group must own no arrays, since flag() reports an array by its pointer alone.
  if (!kept)
    for (Int a = 0; a < g.arrays; a++) Free(g.array[a]);
}

Int AddGroupElm(const MeshGroupView& g, UInt create) {
  // The sum is made in 64 bits, so adding one to the largest Int cannot wrap before _GrownCount
  // receives it.
  const Int n = *g.elms, grown = _GrownCount(I64(n) + 1, 16);
  for (Int a = 0; a < g.arrays; a++) {
    if (!g.array[a] && !(create & g.bits[a])) continue;
    // Every append reallocates each array of the group that is present or created, so pointers and
    // references into them taken earlier are invalid afterwards, and adding many elements singly
    // costs a full copy each time.
    Ptr out = AllocArray(grown, g.sizes[a]);
    if (g.array[a]) {
      // Only the n elements in use are copied; spare room left by setElms is not carried over.
      std::memcpy(out, g.array[a], UIntPtr(n) * UIntPtr(g.sizes[a]));
      std::memset(At(out, n, g.sizes[a]), 0, UIntPtr(g.sizes[a]));
    } else {
      std::memset(out, 0, UIntPtr(grown) * UIntPtr(g.sizes[a])); // elements it never had are zero
    }
    Free(g.array[a]);
    g.array[a] = out;
  }
  *g.elms = *g.room = grown;
  // The old count is the index of the new last element.
  return n;
}

// Dropping every array matters when the count changes: setAdjacencies replaces the edges this way,
// so no flags, normals or ids of the old length remain under the new count. A negative n counts as
// 0.
void ResetGroup(const MeshGroupView& g, Int n) {
  for (Int a = 0; a < g.arrays; a++) Free(g.array[a]);
  *g.elms = *g.room = Max(n, 0);
}

// --- allocation -----------------------------------------------------------------------------

UInt MeshBase::flag() const {
  UInt f = 0;
  // The cast is only needed because MeshGroupOf takes a mutable mesh; nothing is written here.
  MeshBase& self = const_cast<MeshBase&>(*this);
  for (Int gi = 0; gi < 4; gi++) {
    MeshGroupView g = MeshGroupOf(self, gi);
    for (Int a = 0; a < g.arrays; a++)
      if (g.array[a]) f |= g.bits[a];
  }
  return f;
}

// Arrays are sized by room, not by the count in use, so a late one is as long as its neighbours.
// Present arrays keep their contents, while new ones are not cleared and must be filled by the
// caller, as setAdjacencies does with 0xFF.
MeshBase& MeshBase::include(UInt flag) {
  for (Int gi = 0; gi < 4; gi++) {
    MeshGroupView g = MeshGroupOf(*this, gi);
    for (Int a = 0; a < g.arrays; a++)
      if ((flag & g.bits[a]) && !g.array[a]) g.array[a] = AllocArray(*g.room, g.sizes[a]);
  }
  return *this;
}

MeshBase& MeshBase::exclude(UInt flag) {
  for (Int gi = 0; gi < 4; gi++) {
    MeshGroupView g = MeshGroupOf(*this, gi);
    // The check covers all four groups, even those `flag` does not name. A group given a count by
    // ResetGroup but no arrays yet would therefore fall back to 0 here, so include has to come
    // first.
    Bool any = false;
    for (Int a = 0; a < g.arrays; a++) {
      if (flag & g.bits[a]) Free(g.array[a]);
      any |= g.array[a] != null;
    }
    if (!any) *g.elms = *g.room = 0;
  }
  return *this;
}

MeshBase& MeshBase::create(Int vtxs, Int edges, Int tris, Int quads, UInt flag) {
  // The old arrays must go first: include skips arrays that exist, so they would keep their old
  // length under the new counts.
  del();
  vtx._elms = vtx._room = Max(vtxs, 0);
  edge._elms = edge._room = Max(edges, 0);
  tri._elms = tri._room = Max(tris, 0);
  quad._elms = quad._room = Max(quads, 0);
  return include(flag | MESH_BASE_IND);
}

// Only counts and pointers change hands, so ownership moves without copying elements. The group
// structs have no destructor, so the temporaries of std::swap free nothing.
void MeshBase::swap(MeshBase& other) {
  std::swap(vtx, other.vtx);
  std::swap(edge, other.edge);
  std::swap(tri, other.tri);
  std::swap(quad, other.quad);
}

// --- copies ---------------------------------------------------------------------------------

MeshBase& MeshBase::create(const MeshBase& src, UInt flag) {
  // Copying onto itself would delete the source before it was read, so the unwanted arrays are
  // just dropped.
  if (&src == this) return keepOnly(flag);
  MeshBase& s = const_cast<MeshBase&>(src);
  create(src.vtxs(), src.edges(), src.tris(), src.quads(), flag & src.flag());
  for (Int gi = 0; gi < 4; gi++) {
    MeshGroupView d = MeshGroupOf(*this, gi), from = MeshGroupOf(s, gi);
    for (Int a = 0; a < d.arrays; a++) {
      if (!d.array[a]) continue;
      UIntPtr bytes = UIntPtr(*d.elms) * UIntPtr(d.sizes[a]);
      if (from.array[a]) std::memcpy(d.array[a], from.array[a], bytes);
      else std::memset(d.array[a], 0, bytes); // a forced array the source lacks
    }
  }
  return *this;
}

MeshBase& MeshBase::create(const MeshBase* src, Int num, UInt flag, Bool setIds) {
  Mems<const MeshBase*> list;
  list.setNum(num);
  for (Int k = 0; k < list.elms(); k++) list[k] = &src[k];
  return JoinMeshes(*this, list.data(), list.elms(), flag, setIds);
}

MeshBase& JoinMeshes(MeshBase& dest, const MeshBase* const* src, Int num, UInt flag, Bool setIds) {
  // The totals are 64-bit so that summing many sources cannot overflow before _GrownCount receives
  // them.
  I64  counts[4] = {};
  UInt u = 0;
  for (Int k = 0; k < num; k++) {
    counts[0] += src[k]->vtxs();
    counts[1] += src[k]->edges();
    counts[2] += src[k]->tris();
    counts[3] += src[k]->quads();
    u |= src[k]->flag();
  }
  // The result is built apart from dest, which may be a source. Duplicate and adjacency values are
  // indices within one source and would point at wrong elements after joining, so they are left
  // out.
  MeshBase out(_GrownCount(counts[0], 12), _GrownCount(counts[1], 8), _GrownCount(counts[2], 12),
               _GrownCount(counts[3], 16),
               (flag & u & ~DUP_ADJ_ALL) | (setIds ? UInt(EDGE_ID | TRI_ID | QUAD_ID) : 0));
  // done[gi] is where the next source's elements start in each group; base is the number of
  // vertices already placed. After a source of 4 vertices, a triangle (0, 1, 2) of the next one
  // becomes (4, 5, 6).
  Int done[4] = {}, base = 0;
  for (Int k = 0; k < num; k++) {
    MeshBase& s = const_cast<MeshBase&>(*src[k]);
    for (Int gi = 0; gi < 4; gi++) {
      MeshGroupView d = MeshGroupOf(out, gi), from = MeshGroupOf(s, gi);
      const Int n = *from.elms, at = done[gi];
      for (Int a = 0; a < d.arrays; a++) {
        if (!d.array[a] || !n) continue;
        Byte*       dst = At(d.array[a], at, d.sizes[a]);
        const UInt  bit = d.bits[a];
        const Bool  ids = bit == EDGE_ID || bit == TRI_ID || bit == QUAD_ID;
        if (ids && setIds) {
          VecI2* id = reinterpret_cast<VecI2*>(dst);
          for (Int i = 0; i < n; i++) id[i].set(k, k);
        } else if (from.array[a]) {
          std::memcpy(dst, from.array[a], UIntPtr(n) * UIntPtr(d.sizes[a]));
          // Slot 0 holds corners only in groups 1 to 3; in group 0 it holds positions, which must
          // not be offset.
          if (gi && a == 0) { // the index array: offset by the vertices before this source
            Int* ind = reinterpret_cast<Int*>(dst);
            for (Int i = 0, c = n * (d.sizes[0] / 4); i < c; i++) ind[i] += base;
          }
        } else {
          std::memset(dst, 0, UIntPtr(n) * UIntPtr(d.sizes[a]));
        }
      }
      done[gi] += n;
    }
    base += s.vtxs();
  }
  // The sources are no longer needed here; the former contents of dest are freed when `out` is
  // destroyed.
  dest.swap(out);
  return dest;
}

void CopyChosen(const MeshBase& src, MeshBase& dest, const Int* const* chosen, const Int* counts, UInt flag) {
  MeshBase& self = const_cast<MeshBase&>(src);
  const Int nv = src.vtxs();
  Mems<Bool> used;
  used.setNum(nv);
  if (nv) std::memset(used.data(), 0, UIntPtr(nv));
  // Starts at 1 because vertices are not chosen directly: they follow from the corners marked
  // here.
  for (Int gi = 1; gi < 4; gi++) {
    MeshGroupView g = MeshGroupOf(self, gi);
    if (const Int* ind = static_cast<const Int*>(g.array[0]))
      MarkCorners(used.data(), ind, g.sizes[0] / 4, chosen[gi], counts[gi]);
  }
  // The vertices: those the chosen elements' corners use, in order.
  Mems<Int> vertices, remap;
  const Int nu = TrueIndexes(vertices, used.data(), nv);
  // Only entries of used vertices are filled, and only those are read, since every chosen corner
  // was marked. With vertices 1, 3, 4 used, they become 0, 1, 2, and a triangle (4, 1, 3) becomes
  // (2, 0, 1).
  remap.setNum(nv);
  for (Int k = 0; k < nu; k++) remap[vertices[k]] = k;
  const Int* list[4] = {vertices.data(), chosen[1], chosen[2], chosen[3]};
  const Int  n[4] = {nu, counts[1], counts[2], counts[3]};

  MeshBase out(n[0], n[1], n[2], n[3], flag & src.flag() & ~DUP_ADJ_ALL);
  for (Int gi = 0; gi < 4; gi++) {
    MeshGroupView d = MeshGroupOf(out, gi), from = MeshGroupOf(self, gi);
    for (Int a = 0; a < d.arrays; a++) {
      if (!d.array[a]) continue;
      if (!from.array[a]) { // a forced array this record lacks
        std::memset(d.array[a], 0, UIntPtr(*d.elms) * UIntPtr(d.sizes[a]));
        continue;
      }
      // Corners are the only values rewritten; all other arrays, ids and flags included, are
      // copied unchanged.
      if (gi && !a) // the corners, renumbered to the copied vertices
        GatherRemapped(static_cast<Int*>(d.array[a]), static_cast<const Int*>(from.array[a]), d.sizes[a] / 4,
                       list[gi], n[gi], remap.data());
      else
        GatherElms(d.array[a], from.array[a], d.sizes[a], list[gi], n[gi]);
    }
  }
  // Swapping last lets dest be src, because everything has been read by now.
  dest.swap(out);
}

void MeshBase::copySelected(MeshBase& dest, const Bool* edge_is, const Bool* tri_is, const Bool* quad_is,
                            UInt flag) const {
  // The vertex slot stays null, as CopyChosen works the vertices out. Each selection given must
  // have an entry for every element of its group.
  const Bool* is[4] = {null, edge_is, tri_is, quad_is};
  Mems<Int>   picked[4];
  const Int*  chosen[4] = {};
  Int         counts[4] = {};
  for (Int gi = 1; gi < 4; gi++) {
    counts[gi] = TrueIndexes(picked[gi], is[gi], *MeshGroupOf(const_cast<MeshBase&>(*this), gi).elms);
    chosen[gi] = picked[gi].data();
  }
  CopyChosen(*this, dest, chosen, counts, flag);
}
} // namespace MV
