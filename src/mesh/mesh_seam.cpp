// texWrapSeams: after spherical or cylindrical mapping, the faces across the
// place where u wraps have corners near 0 and near 1. Every vertex whose
// faces span most of the u range gets a copy shifted by whole repeats, and
// each face corner takes whichever of the two lies nearer in u to the face's
// other corners.
#include <cmath>
#include <cstring>

#include "base/mems.h"
#include "mesh/mesh.h"
#include "mesh/mesh_arrays.h"

namespace MV {
namespace {
constexpr Flt SEAM_SPAN = 0.6666667f; // a u range of at least this lies on a seam

Vec2* TexSet(MeshBase& m, Byte set) { return set == 0 ? m.vtx.tex0() : set == 1 ? m.vtx.tex1() : m.vtx.tex2(); }

// Widens the u range of each corner of a face by the u of the others.
void Widen(const Vec2* tex, const Int* c, Int n, Flt* lo, Flt* hi) {
  for (Int i = 0; i < n; i++)
    for (Int j = 0; j < n; j++) {
      if (i == j) continue;
      const Flt u = tex[c[j]].x;
      if (u < lo[c[i]]) lo[c[i]] = u;
      else if (u > hi[c[i]]) hi[c[i]] = u;
    }
}

// Moves the corners of one face to the copies nearer in u to the face's
// first corner without a copy (judged by the indices before any moved).
void MoveCorners(const Vec2* tex, const Int* copy, Int* c, Int n) {
  Int old[4];
  std::memcpy(old, c, UIntPtr(n) * sizeof(Int));
  for (Int i = 0; i < n; i++) {
    if (copy[old[i]] < 0) continue;
    Int ref = -1;
    for (Int j = 0; j < n && ref < 0; j++)
      if (j != i && copy[old[j]] < 0) ref = j;
    if (ref < 0) continue;
    const Flt r = tex[old[ref]].x;
    if (std::abs(r - tex[copy[old[i]]].x) < std::abs(r - tex[old[i]].x)) c[i] = copy[old[i]];
  }
}
} // namespace

MeshPart& MeshPart::texWrapSeams(Byte set) {
  if (set > 2 || !TexSet(base, set)) return *this;
  const Int  V = base.vtxs();
  const Vec2* tex = TexSet(base, set);
  Mems<Flt>  lo, hi;
  lo.setNum(V), hi.setNum(V);
  for (Int v = 0; v < V; v++) lo[v] = hi[v] = tex[v].x;
  if (base.tri.ind())
    for (Int t = 0; t < base.tris(); t++) Widen(tex, &base.tri.ind(t).x, 3, lo.data(), hi.data());
  if (base.quad.ind())
    for (Int q = 0; q < base.quads(); q++) Widen(tex, &base.quad.ind(q).x, 4, lo.data(), hi.data());

  Mems<Int> copy; // each vertex's copy, -1 for none
  copy.setNum(V);
  Int seams = 0;
  for (Int v = 0; v < V; v++) copy[v] = hi[v] - lo[v] >= SEAM_SPAN ? V + seams++ : -1;
  if (!seams) return *this;

  // The vertices with the copies appended, every array alike.
  MeshBase out(V + seams, 0, 0, 0, base.flag() & VTX_ALL);
  {
    MeshGroupView d = MeshGroupOf(out, 0), s = MeshGroupOf(base, 0);
    for (Int a = 0; a < d.arrays; a++) {
      if (!d.array[a]) continue;
      const Int size = d.sizes[a];
      Byte*     to = static_cast<Byte*>(d.array[a]);
      if (!s.array[a]) {
        std::memset(to, 0, UIntPtr(out.vtxs()) * UIntPtr(size));
        continue;
      }
      const Byte* from = static_cast<const Byte*>(s.array[a]);
      std::memcpy(to, from, UIntPtr(V) * UIntPtr(size));
      for (Int v = 0; v < V; v++)
        if (copy[v] >= 0) std::memcpy(to + IntPtr(copy[v]) * size, from + IntPtr(v) * size, UIntPtr(size));
    }
  }
  std::swap(base.vtx, out.vtx);
  Vec2* t = TexSet(base, set);
  for (Int v = 0; v < V; v++) {
    if (copy[v] < 0) continue;
    const Flt w = t[v].x, n = Flt(Int(hi[v] - lo[v] + SEAM_SPAN));
    if (std::abs(w - hi[v]) < std::abs(w - lo[v])) t[v].x = w - n;
    else t[copy[v]].x = w + n;
  }
  if (base.tri.ind())
    for (Int i = 0; i < base.tris(); i++) MoveCorners(t, copy.data(), &base.tri.ind(i).x, 3);
  if (base.quad.ind())
    for (Int i = 0; i < base.quads(); i++) MoveCorners(t, copy.data(), &base.quad.ind(i).x, 4);
  return *this;
}
} // namespace MV
