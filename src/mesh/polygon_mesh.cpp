// The polygon operations that build meshes or carry full vertices (declared
// in math/polygon.h).
#include "math/polygon.h"
#include "math/polygon_split.h"
#include "math/tri.h"
#include "mesh/mesh_base.h"
#include "mesh/vtx_full.h"

namespace MV {
namespace {
// Ear clipping of the n corners at c, whose vertices are base + 0 .. n-1:
// appends to tris[count ...] and returns the new count. Each ear removes a
// corner, so at most n - 2 triangles are appended.
Int EarClip(const Vec* c, Int n, Int base, VecI* tris, Int count) {
  // The polygon's area vector (the fan of triangles from corner 0 summed):
  // its turn decides which corners are convex. The sum of the turns at the
  // corners does not do: long sides at sharp inward corners can outweigh the
  // rest and point it the wrong way, and the outside would be filled.
  Vec orientation(0);
  for (Int i = 1; i + 1 < n; i++) orientation += GetNormalU(c[0], c[i], c[i + 1]);
  Memc<Int> left;
  left.setNum(n);
  for (Int i = 0; i < n; i++) left[i] = i;
  while (left.elms() > 2) {
    Bool found = false;
    for (Int j = left.elms() - 2; j >= 1; j--) {
      Tri t(c[left[j - 1]], c[left[j]], c[left[j + 1]]);
      if (!(Dot(t.n, orientation) > 0)) continue;
      Vec side[3]; // outward normals of the candidate's sides
      for (Int k = 0; k < 3; k++) side[k] = Cross(t.n, t.p[k] - t.p[k == 2 ? 0 : k + 1]);
      Bool blocked = false;
      for (Int k = left.elms() - 1; k >= 0 && !blocked; k--) {
        if (k >= j - 1 && k <= j + 1) continue;
        const Vec& q = c[left[k]];
        blocked = Dot(q - t.p[0], side[0]) <= 0 && Dot(q - t.p[1], side[1]) <= 0 && Dot(q - t.p[2], side[2]) <= 0;
      }
      if (blocked) continue;
      tris[count++].set(base + left[j - 1], base + left[j], base + left[j + 1]);
      left.remove(j, true);
      found = true;
    }
    if (!found) break;
  }
  return count;
}

// The triangle count becomes the number written; the slots made for more
// (an ear clipping that stopped early) are cleared rather than left unset.
void FinishTris(MeshBase& mesh, Int count, Int made) {
  for (Int i = count; i < made; i++) mesh.tri.ind(i).zero();
  mesh.tri.setElms(count);
}

// The triangles of one polygon whose corners are vertices 0 .. n-1.
void FillOne(MeshBase& mesh, Int n, Bool convex) {
  VecI* tris = mesh.tri.ind();
  if (n == 3) tris[0].set(0, 1, 2);
  else if (convex)
    for (Int i = 0; i <= n - 3; i++) tris[i].set(i, i + 1, n - 1);
  else FinishTris(mesh, EarClip(mesh.vtx.pos(), n, 0, tris, 0), n - 2);
}

// Every polygon of 3 or more corners as consecutive vertices; set(vertex, polygon, corner) writes one.
template <typename T, typename Set>
void FillList(const Memb<Memc<T>>& polys, MeshBase& mesh, UInt flags, Flt weld_eps, Bool convex, Set set) {
  Int vtxs = 0, tris_made = 0;
  for (Int p = 0; p < polys.elms(); p++)
    if (Int n = polys[p].elms(); n >= 3) { vtxs += n; tris_made += n - 2; }
  mesh.create(vtxs, 0, tris_made, 0, flags);
  VecI* tris = mesh.tri.ind();
  Int count = 0, base = 0;
  for (Int p = 0; p < polys.elms(); p++) {
    const Memc<T>& poly = polys[p];
    const Int n = poly.elms();
    if (n < 3) continue;
    for (Int i = 0; i < n; i++) set(base + i, poly[i]);
    if (n == 3) tris[count++].set(base, base + 1, base + 2);
    else if (convex)
      for (Int i = n - 3; i >= 0; i--) tris[count++].set(base + i, base + i + 1, base + n - 1);
    else count = EarClip(mesh.vtx.pos() + base, n, base, tris, count);
    base += n;
  }
  FinishTris(mesh, count, tris_made);
  mesh.weldVtx(VTX_ALL, weld_eps, true);
}

const Vec& PosOf(const VtxFull& v) { return v.pos; }
VtxFull LerpOf(const VtxFull& a, const VtxFull& b, Flt s) {
  VtxFull v;
  v.lerp(a, b, s);
  return v;
}
} // namespace

void TriangulateSimple(const Memc<Vec>& poly, MeshBase& mesh, Bool convex) {
  const Int n = poly.elms();
  if (n < 3) { mesh.del(); return; }
  mesh.create(n, 0, n - 2, 0, 0);
  for (Int i = 0; i < n; i++) mesh.vtx.pos(i) = poly[i];
  FillOne(mesh, n, convex);
}

void Triangulate(const Memc<VtxFull>& poly, MeshBase& mesh, UInt flags, Bool convex) {
  const Int n = poly.elms();
  if (n < 3) { mesh.del(); return; }
  mesh.create(n, 0, n - 2, 0, flags);
  for (Int i = 0; i < n; i++) poly[i].to(mesh, i);
  FillOne(mesh, n, convex);
}

void TriangulateSimple(const Memb<Memc<Vec>>& polys, MeshBase& mesh, Flt weld_eps, Bool convex) {
  FillList(polys, mesh, 0, weld_eps, convex, [&](Int i, const Vec& v) { mesh.vtx.pos(i) = v; });
}

void Triangulate(const Memb<Memc<VtxFull>>& polys, MeshBase& mesh, UInt flags, Flt weld_eps, Bool convex) {
  FillList(polys, mesh, flags, weld_eps, convex, [&](Int i, const VtxFull& v) { v.to(mesh, i); });
}

void ClipPoly(const Memc<VtxFull>& poly, const Plane& plane, Memc<VtxFull>& out) {
  _SplitPoly(poly, plane, static_cast<Memc<VtxFull>*>(null), out, PosOf, LerpOf);
}
void SplitPoly(const Memc<VtxFull>& poly, const Plane& plane, Memc<VtxFull>& front, Memc<VtxFull>& back) {
  _SplitPoly(poly, plane, &front, back, PosOf, LerpOf);
}
} // namespace MV
