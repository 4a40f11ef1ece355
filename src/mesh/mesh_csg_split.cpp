// Splitting one face of a CSG operation along its cut segments, and the
// overlap test of coplanar pieces.
//
// The face's own sides and the cut segments are broken at every crossing
// into edges between shared points. The face's sides are walked one way
// (flag 2), the cuts both ways (3), so the outline filler makes one polygon
// per region and each region becomes pieces of the face.
#include <algorithm>

#include "mesh/mesh_base.h"
#include "mesh/mesh_csg_work.h"

namespace MV {
namespace {
Int CsgFindPoint(Memc<CsgPoint>& points, const VecD& pos, const MatrixD& frame) {
  for (Int i = points.elms() - 1; i >= 0; i--)
    if (Equal(points[i].pos, pos)) return i;
  CsgPoint& p = points.New();
  p.pos = pos;
  p.flat = frame.convert(pos, true);
  return points.elms() - 1;
}

Int SwapWalks(Int flag) { return (flag & ~3) | ((flag & 1) << 1) | ((flag & 2) >> 1); }
} // namespace

void CsgSplitFace(Memb<CsgVtx>& vtxs, const CsgFace& t, const TriD& tri, const MatrixD& frame, CsgScratch& s,
                  Memb<CsgFace>& out) {
  for (Int k = 0; k < 3; k++) { // the face's own sides
    CsgSegment& seg = s.segments.New();
    seg.flag = 2;
    seg.edge.set(tri.p[k], tri.p[(k + 1) % 3]);
    seg.flat.set(frame.convert(seg.edge.p[0], true), frame.convert(seg.edge.p[1], true));
  }

  // Every segment broken at its crossings with the others.
  for (Int i = s.segments.elms() - 1; i >= 0; i--) {
    const CsgSegment& seg = s.segments[i];
    s.fractions.clear();
    if (seg.flat.len > 0)
      for (Int j = 0; j < s.segments.elms(); j++) {
        if (j == i) continue;
        EdgeD2 hit;
        Int    n = CutsEdgeEdge(seg.flat, s.segments[j].flat, &hit);
        for (Int h = 0; h < n; h++) {
          Dbl d = Dot(hit.p[h] - seg.flat.p[0], seg.flat.dir);
          if (d > EPSD && d < seg.flat.len - EPSD) s.fractions.New() = d / seg.flat.len;
        }
      }
    std::sort(s.fractions.data(), s.fractions.data() + s.fractions.elms());
    Int prev = CsgFindPoint(s.points, seg.edge.p[0], frame);
    for (Int f = 0; f <= s.fractions.elms(); f++) {
      VecD at = f < s.fractions.elms() ? seg.edge.p[0] + (seg.edge.p[1] - seg.edge.p[0]) * s.fractions[f]
                                       : seg.edge.p[1];
      Int  p = CsgFindPoint(s.points, at, frame);
      if (p != prev) s.edges.New() = CsgEdge{VecI2(prev, p), seg.flag};
      prev = p;
    }
  }

  // Duplicate edges merged: their walk directions gather on the first.
  for (Int i = 0; i < s.edges.elms(); i++) {
    CsgEdge& e = s.edges[i];
    for (Int j = s.edges.elms() - 1; j > i; j--) {
      const CsgEdge& o = s.edges[j];
      if (o.ind == e.ind) e.flag |= o.flag;
      else if (o.ind.x == e.ind.y && o.ind.y == e.ind.x) e.flag |= SwapWalks(o.flag);
      else continue;
      s.edges.remove(j); // the last takes its place
    }
  }
  for (Int i = 0; i < s.edges.elms(); i++) {
    Int& f = s.edges[i].flag;
    if (!f) f = 3;                   // a cut inside the face: a border on both sides
    else if ((f & 3) == 3) f &= ~3; // walked both ways by the face's own sides: no border
  }

  MeshBase flat(s.points.elms(), s.edges.elms(), 0, 0, EDGE_FLAG);
  for (Int i = 0; i < s.points.elms(); i++) flat.vtx.pos(i).set(Flt(s.points[i].flat.x), Flt(s.points[i].flat.y), 0);
  for (Int i = 0; i < s.edges.elms(); i++) {
    flat.edge.ind(i) = s.edges[i].ind;
    flat.edge.flag(i) = Byte(s.edges[i].flag);
  }
  flat.edgeToTri(false);

  const Int      base = vtxs.elms();
  const VtxFull &c0 = vtxs[t.ind.x].vtx, &c1 = vtxs[t.ind.y].vtx, &c2 = vtxs[t.ind.z].vtx;
  for (Int i = 0; i < s.points.elms(); i++) {
    CsgVtx& v = vtxs.New();
    v.pos = s.points[i].pos;
    VecD w = TriBlend(v.pos, tri);
    v.vtx.lerp(c0, c1, c2, Vec(w));
    v.vtx.pos = Vec(v.pos);
  }
  for (Int i = 0; i < flat.tris(); i++) {
    CsgFace& f = out.New();
    const VecI& c = flat.tri.ind(i);
    f.ind.set(c.x + base, c.y + base, c.z + base);
    f.id = t.id;
    f.side = t.side | CSG_CUT;
    f.cells = t.cells;
    f.stamp = -1;
  }
  s.segments.clear();
  s.points.clear();
  s.edges.clear();
}

// --- coplanar overlap ---------------------------------------------------------------------------
// The smaller triangle against the larger: its sides crossing the larger's
// sides, or a side lying inside it, show an overlap in area; touching along
// a side or at a corner from outside does not.
Bool CsgCoplanarOverlap(const TriD& a, const TriD& b) {
  const Bool aSmaller = a.area() < b.area();
  const TriD &s = aSmaller ? a : b, &l = aSmaller ? b : a;
  if (!s.coplanar(l)) return false;
  PlaneD planes[3]; // the larger's sides, normals pointing out
  for (Int k = 0; k < 3; k++) {
    const VecD &p = l.p[k], &q = l.p[(k + 1) % 3];
    planes[k].set(p, CrossN(l.n, p - q));
  }
  auto dist = [&](const VecD& p, Int k) { return DistPointPlane(p, planes[k].pos, planes[k].normal); };
  for (Int k = 2; k >= 0; k--) {
    const VecD &s0 = s.p[k], &s1 = s.p[(k + 1) % 3], &third = s.p[(k + 2) % 3];
    EdgeD_I     se(s0, s1);
    Bool        crossed = false;
    for (Int m = 2; m >= 0; m--) {
      const VecD &l0 = l.p[m], &l1 = l.p[(m + 1) % 3];
      EdgeD_I     le(l0, l1);
      EdgeD       hit;
      Int         n = CutsEdgeEdge(se, le, &hit);
      if (!n) continue;
      crossed = true;
      if (n == 2) {
        if (dist(third, m) < 0) return true;
        continue;
      }
      const VecD& x = hit.p[0];
      Bool        atL0 = Equal(x, l0), atL1 = Equal(x, l1), atS0 = Equal(x, s0), atS1 = Equal(x, s1);
      if (atL0 || atL1) { // at a corner of the larger: the sides meeting there
        Int c = atL0 ? m : (m + 1) % 3, before = (c + 2) % 3;
        for (const VecD* end : {&s0, &s1}) {
          if (Equal(*end, x)) continue;
          if (dist(*end, c) < -EPSD && dist(*end, before) < -EPSD) return true;
        }
        continue;
      }
      if (!atS0 && !atS1) return true; // a proper crossing
      const VecD& other = atS0 ? s1 : s0;
      if (dist(other, m) < 0) return true;
    }
    if (!crossed && dist(s0, 0) < 0 && dist(s0, 1) < 0 && dist(s0, 2) < 0) return true;
  }
  return false;
}
} // namespace MV
