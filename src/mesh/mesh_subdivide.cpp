// subdivide: one smoothing step that replaces every triangle by three quads
// and every quad by four, through a face point per face and an edge point
// per edge. Output vertices: the old ones, the face points of the triangles,
// of the quads, then the edge points. Only positions are smoothed; the other
// values of a new point average those of its sources.
//
// With VTX_DUP the adjacency through the duplicates is kept aside: it decides
// which edges have two faces and which vertices gather together, so seams
// smooth as one surface while the new edges (and the edge points' values)
// still follow the vertex indices.
#include <cstring>

#include "base/mems.h"
#include "mesh/mesh_arrays.h"

namespace MV {
namespace {
// Writes vertex `to` of out from n (2, 3 or 4) vertices of m: plain averages,
// normalised direction sums, the largest bone bytes, rounded byte averages
// and the OR of the flags.
struct VtxAverager {
  const MeshBase& m;
  MeshBase&       o;

  template <typename T> static T Sum(const T* a, const Int* from, Int n) {
    T s = a[from[0]];
    for (Int i = 1; i < n; i++) s += a[from[i]];
    return s;
  }
  static Byte ByteAvg(Int sum, Int n) { return Byte((sum + (n >> 1)) / n); }

  void set(Int to, const Int* from, Int n) const {
    const Flt   w = n == 2 ? 0.5f : n == 3 ? 0.33333334f : 0.25f;
    const auto& v = m.vtx;
    const auto& d = o.vtx;
    if (d.pos() && v.pos()) d.pos(to) = Sum(v.pos(), from, n) * w;
    if (d.hlp()) d.hlp(to) = Sum(v.hlp(), from, n) * w;
    if (d.tex0()) d.tex0(to) = Sum(v.tex0(), from, n) * w;
    if (d.tex1()) d.tex1(to) = Sum(v.tex1(), from, n) * w;
    if (d.tex2()) d.tex2(to) = Sum(v.tex2(), from, n) * w;
    if (d.blend()) d.blend(to) = Sum(v.blend(), from, n) * w;
    if (d.size()) d.size(to) = Sum(v.size(), from, n) * w;
    if (d.nrm()) d.nrm(to) = !Sum(v.nrm(), from, n);
    if (d.tan()) d.tan(to) = !Sum(v.tan(), from, n);
    if (d.bin()) d.bin(to) = !Sum(v.bin(), from, n);
    if (d.matrix()) {
      VecB4 b = v.matrix(from[0]);
      for (Int i = 1; i < n; i++) b = Max(b, v.matrix(from[i]));
      d.matrix(to) = b;
    }
    if (d.material()) {
      Int s[4] = {};
      for (Int i = 0; i < n; i++)
        for (Int c = 0; c < 4; c++) s[c] += v.material(from[i])[c];
      d.material(to).set(ByteAvg(s[0], n), ByteAvg(s[1], n), ByteAvg(s[2], n), ByteAvg(s[3], n));
    }
    if (d.color()) {
      Int s[4] = {};
      for (Int i = 0; i < n; i++) {
        const Color& c = v.color(from[i]);
        s[0] += c.r, s[1] += c.g, s[2] += c.b, s[3] += c.a;
      }
      d.color(to) = Color(ByteAvg(s[0], n), ByteAvg(s[1], n), ByteAvg(s[2], n), ByteAvg(s[3], n));
    }
    if (d.flag()) {
      Byte f = 0;
      for (Int i = 0; i < n; i++) f |= v.flag(from[i]);
      d.flag(to) = f;
    }
  }
};

// The side of a face whose edge (by its adjacency) is e; -1 when none.
Int SideOfEdge(const MeshBase& m, Int face, Int e) {
  const Int* s = face >= 0 ? &m.tri.adjEdge(face).x : &m.quad.adjEdge(face & 0x7FFFFFFF).x;
  for (Int k = 0, n = face >= 0 ? 3 : 4; k < n; k++)
    if (s[k] == e) return k;
  return -1;
}
} // namespace

MeshBase& MeshBase::subdivide() {
  setAdjacencies();
  const Int V = vtxs(), T = tris(), Q = quads();

  // The adjacency through the duplicates, set aside.
  const Bool   dup = vtx.dup() != null;
  Mems<VecI2>  aside_sides;
  Mems<VecI>   aside_tri_edge;
  Mems<VecI4>  aside_quad_edge;
  Mems<Int>    rep;
  if (dup) {
    aside_sides.setNum(edges());
    aside_tri_edge.setNum(T);
    aside_quad_edge.setNum(Q);
    rep.setNum(V);
    if (edges()) std::memcpy(aside_sides.data(), edge.adjFace(), UIntPtr(edges()) * sizeof(VecI2));
    if (T) std::memcpy(aside_tri_edge.data(), tri.adjEdge(), UIntPtr(T) * sizeof(VecI));
    if (Q) std::memcpy(aside_quad_edge.data(), quad.adjEdge(), UIntPtr(Q) * sizeof(VecI4));
    if (V) std::memcpy(rep.data(), vtx.dup(), UIntPtr(V) * sizeof(Int));
    exclude(EDGE_ALL | ADJ_ALL | VTX_DUP);
    setAdjacencies();
  }
  const Int E = edges();
  auto      R = [&](Int v) { return dup ? rep[v] : v; };

  // Each new edge's edge through the duplicates (itself without them), and
  // whether it is the first new edge of that one, so that it counts once.
  Mems<Int>  key;
  Mems<Bool> counts;
  key.setNum(E);
  counts.setNum(E);
  {
    Mems<Int> first;
    first.setNum(dup ? aside_sides.elms() : 0);
    for (Int i = 0; i < first.elms(); i++) first[i] = -1;
    for (Int e = 0; e < E; e++) {
      Int k = e;
      if (dup) {
        const VecI2& f = edge.adjFace(e);
        const Int    face = f.y != -1 ? f.y : f.x, side = SideOfEdge(*this, face, e);
        k = side < 0 ? -1 : face >= 0 ? aside_tri_edge[face][side] : aside_quad_edge[face & 0x7FFFFFFF][side];
      }
      key[e] = k;
      counts[e] = !dup || k < 0 || first[k] < 0;
      if (dup && k >= 0 && first[k] < 0) first[k] = e;
    }
  }
  auto sides = [&](Int e) { return dup && key[e] >= 0 ? aside_sides[key[e]] : edge.adjFace(e); };

  MeshBase out(V + T + Q + E, 0, 0, 3 * T + 4 * Q, (flag() & VTX_ALL & ~VTX_DUP) | QUAD_IND);
  {
    MeshGroupView d = MeshGroupOf(out, 0), s = MeshGroupOf(*this, 0);
    for (Int a = 0; a < d.arrays; a++)
      if (d.array[a] && V) {
        if (s.array[a]) std::memcpy(d.array[a], s.array[a], UIntPtr(V) * UIntPtr(d.sizes[a]));
        else std::memset(d.array[a], 0, UIntPtr(V) * UIntPtr(d.sizes[a])); // positions the input lacked
      }
    if (!vtx.pos()) std::memset(out.vtx.pos(), 0, UIntPtr(out.vtxs()) * sizeof(Vec));
  }
  const VtxAverager avg{*this, out};
  const Int         FT = V, FQ = V + T, FE = V + T + Q; // first face and edge points
  for (Int t = 0; t < T; t++) avg.set(FT + t, &tri.ind(t).x, 3);
  for (Int q = 0; q < Q; q++) avg.set(FQ + q, &quad.ind(q).x, 4);
  auto face_point = [&](Int face) -> const Vec& {
    return out.vtx.pos(face >= 0 ? FT + face : FQ + (face & 0x7FFFFFFF));
  };
  for (Int e = 0; e < E; e++) {
    avg.set(FE + e, &edge.ind(e).x, 2);
    const VecI2 f = sides(e);
    if (f.x != -1 && f.y != -1) {
      Vec& p = out.vtx.pos(FE + e);
      p = (p + (face_point(f.x) + face_point(f.y)) * 0.5f) * 0.5f;
    }
  }

  // Vertex points, gathered on the representatives.
  Mems<Int> n, f;
  Mems<Vec> edge_sum, face_sum;
  n.setNum(V), f.setNum(V), edge_sum.setNum(V), face_sum.setNum(V);
  for (Int v = 0; v < V; v++) n[v] = f[v] = 0, edge_sum[v].set(0, 0, 0), face_sum[v].set(0, 0, 0);
  for (Int t = 0; t < T; t++)
    for (Int k = 0; k < 3; k++) {
      const Int r = R(tri.ind(t)[k]);
      f[r]++, face_sum[r] += out.vtx.pos(FT + t);
    }
  for (Int q = 0; q < Q; q++)
    for (Int k = 0; k < 4; k++) {
      const Int r = R(quad.ind(q)[k]);
      f[r]++, face_sum[r] += out.vtx.pos(FQ + q);
    }
  for (Int e = 0; e < E; e++) {
    if (!counts[e]) continue;
    const VecI2 s = sides(e);
    const Bool  both = s.x != -1 && s.y != -1;
    for (Int end = 0; end < 2; end++) {
      const Int r = R(edge.ind(e)[end]);
      n[r]++;
      if (both) edge_sum[r] += out.vtx.pos(FE + e);
    }
  }
  for (Int v = 0; v < V; v++) {
    if (R(v) != v || !n[v] || n[v] != f[v]) continue; // borders and non-manifold vertices stay
    const Flt k = Flt(n[v]);
    out.vtx.pos(v) = (out.vtx.pos(v) * (k - 2) + (edge_sum[v] + face_sum[v]) / k) / k;
  }

  for (Int t = 0, o = 0; t < T; t++) {
    const VecI& c = tri.ind(t);
    const VecI& s = tri.adjEdge(t);
    const Int   F = FT + t, E0 = FE + s.x, E1 = FE + s.y, E2 = FE + s.z;
    out.quad.ind(o++).set(c.x, E0, F, E2);
    out.quad.ind(o++).set(c.y, E1, F, E0);
    out.quad.ind(o++).set(c.z, E2, F, E1);
  }
  for (Int q = 0, o = 3 * T; q < Q; q++) {
    const VecI4& c = quad.ind(q);
    const VecI4& s = quad.adjEdge(q);
    const Int    F = FQ + q, E0 = FE + s.x, E1 = FE + s.y, E2 = FE + s.z, E3 = FE + s.w;
    out.quad.ind(o++).set(c.x, E0, F, E3);
    out.quad.ind(o++).set(c.y, E1, F, E0);
    out.quad.ind(o++).set(c.z, E2, F, E1);
    out.quad.ind(o++).set(c.w, E3, F, E2);
  }

  if (dup) {
    for (Int v = 0; v < V; v++) out.vtx.pos(v) = out.vtx.pos(rep[v]);
    out.setVtxDup(0, EPS);
  }
  swap(out);
  return *this;
}
} // namespace MV
