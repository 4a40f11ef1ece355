// Csg on editable meshes. The steps:
//   loading     - both meshes as triangles of shared vertices with double
//                 positions; faces near the common box become candidates,
//                 the rest are final at once
//   cutting     - each candidate against the candidates of the other mesh
//                 in its grid cells (double precision, 5e-7 tolerances),
//                 split along the segments where they cross it
//   coplanar    - overlapping coplanar pieces of the two meshes merge into
//                 one face that carries both meshes' side bits
//   classifying - cut pieces by their centroids, the result mesh's other
//                 faces by flooding the side bits over their neighbours
//   selecting   - the faces bounding the requested solid stay, reversed
//                 where the solid lies on their front; then a weld
#include "mesh/mesh_csg.h"

#include <utility>

#include "base/mems.h"
#include "math/box_partition.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_csg_work.h"
#include "mesh/mesh_point_inside.h"

namespace MV {
namespace {
Bool HasAll(UInt side, UInt bits) { return (side & bits) == bits; }

struct CsgWork {
  Memb<CsgVtx>  vtxs;
  Memb<CsgFace> candidates, coplanar, final;
  Memc<TriD>    candidateTri; // the candidates' double triangles
  BoxPartition  grid;
  Mems<Memc<Int>> cells; // candidate indices per grid cell
  Box           common;
  Bool          haveCommon = false;

  TriD triOf(const CsgFace& f) const { return TriD(vtxs[f.ind.x].pos, vtxs[f.ind.y].pos, vtxs[f.ind.z].pos); }
  Box boxOf(const CsgFace& f) const {
    Box b(vtxs[f.ind.x].vtx.pos);
    return b.include(vtxs[f.ind.y].vtx.pos).include(vtxs[f.ind.z].vtx.pos);
  }
  Memc<Int>& cell(Int x, Int y, Int z) { return cells[x + grid.cells.x * (y + grid.cells.y * z)]; }

  void load(const MeshBase& m, UInt side) {
    const Int first = vtxs.elms();
    for (Int i = 0; i < m.vtxs(); i++) {
      CsgVtx& v = vtxs.New();
      v.vtx.from(m, i);
      v.pos = VecD(v.vtx.pos);
    }
    auto add = [&](const VecI& ind, const VecI2* id) {
      CsgFace f;
      f.ind.set(ind.x + first, ind.y + first, ind.z + first);
      f.id = id ? *id : VecI2(-1, -1);
      f.side = side;
      f.cells = BoxI(VecI(0, 0, 0));
      f.stamp = -1;
      (haveCommon && CutsEps(boxOf(f), common) ? candidates : final).New() = f;
    };
    for (Int i = 0; i < m.tris(); i++) add(m.tri.ind(i), m.tri.id() ? &m.tri.id(i) : null);
    for (Int i = 0; i < m.quads(); i++) {
      const VecI4& q = m.quad.ind(i);
      const VecI2* id = m.quad.id() ? &m.quad.id(i) : null;
      add(VecI(q.x, q.y, q.w), id);
      add(VecI(q.w, q.y, q.z), id);
    }
  }

  void buildGrid() {
    Box b = common; // a box touched only within the tolerance may be inverted: no axis runs backwards
    for (Int a = 0; a < 3; a++)
      if (b.max[a] < b.min[a]) b.max[a] = b.min[a];
    grid.create(b, candidates.elms());
    cells.setNum(grid.cells.x * grid.cells.y * grid.cells.z);
    candidateTri.setNum(candidates.elms());
    for (Int i = candidates.elms() - 1; i >= 0; i--) {
      CsgFace& f = candidates[i];
      candidateTri[i] = triOf(f);
      grid.coords(f.cells, boxOf(f).extend(EPS));
      for (Int z = f.cells.min.z; z <= f.cells.max.z; z++)
        for (Int y = f.cells.min.y; y <= f.cells.max.y; y++)
          for (Int x = f.cells.min.x; x <= f.cells.max.x; x++) cell(x, y, z).New() = i;
    }
  }

  void cut(Bool selfIntersections) {
    CsgScratch scratch;
    for (Int ti = candidates.elms() - 1; ti >= 0; ti--) {
      CsgFace&    t = candidates[ti];
      const TriD& tri = candidateTri[ti];
      PlaneD      plane(tri.p[0], tri.n), sides[3];
      MatrixD     frame;
      frame.setPosDir(tri.p[0], -tri.n);
      for (Int k = 0; k < 3; k++) {
        const VecD &p = tri.p[k], &q = tri.p[(k + 1) % 3];
        sides[k].set(p, CrossN(tri.n, p - q));
      }
      auto addSegment = [&](EdgeD e) {
        for (const PlaneD& s : sides)
          if (!ClipEps(e, s)) return;
        CsgSegment& seg = scratch.segments.New();
        seg.flag = 0;
        seg.edge = e;
        seg.flat.set(frame.convert(e.p[0], true), frame.convert(e.p[1], true));
      };
      Bool marked = false;
      for (Int z = t.cells.min.z; z <= t.cells.max.z; z++)
        for (Int y = t.cells.min.y; y <= t.cells.max.y; y++)
          for (Int x = t.cells.min.x; x <= t.cells.max.x; x++) {
            const Memc<Int>& list = cell(x, y, z);
            for (Int c = list.elms() - 1; c >= 0; c--) {
              Int      ui = list[c];
              CsgFace& u = candidates[ui];
              if (ui == ti) continue;
              UInt both = t.side | u.side;
              if (!selfIntersections && !((both & CSG_A) && (both & CSG_B))) continue;
              if (u.stamp == ti) continue;
              u.stamp = ti;
              const TriD& ut = candidateTri[ui];
              EdgeD       cross;
              Int         r = CutsTriPlaneEps(ut, plane, cross);
              if (r == -1) {
                marked = true;
                for (Int k = 2; k >= 0; k--) addSegment(EdgeD(ut.p[k], ut.p[(k + 1) % 3]));
              } else if (r == 2) addSegment(cross);
            }
          }
      Memb<CsgFace>& to = marked ? coplanar : final;
      if (!scratch.segments.elms()) to.New() = t;
      else CsgSplitFace(vtxs, t, tri, frame, scratch, to);
    }
  }

  void mergeCoplanar() {
    for (Int i = 0; i < coplanar.elms(); i++) {
      CsgFace& f = coplanar[i];
      if (grid.cells.x) grid.coords(f.cells, boxOf(f).extend(EPS));
    }
    for (Int qi = coplanar.elms() - 1; qi >= 0; qi--) {
      const CsgFace& q = coplanar[qi];
      Bool           absorbed = false;
      TriD           qt = triOf(q);
      for (Int ri = qi - 1; ri >= 0; ri--) {
        CsgFace& r = coplanar[ri];
        if (Bool(q.side & CSG_A) == Bool(r.side & CSG_A) || !Cuts(q.cells, r.cells)) continue;
        TriD rt = triOf(r);
        if (!CsgCoplanarOverlap(qt, rt)) continue;
        r.side |= Dot(qt.n, rt.n) > 0 ? q.side : CsgSwapSides(q.side);
        r.cells.min = Min(r.cells.min, q.cells.min);
        r.cells.max = Max(r.cells.max, q.cells.max);
        absorbed = true;
        break;
      }
      if (!absorbed) final.New() = q;
      coplanar.removeLast();
    }
  }

  void classifyCut(const MeshBase& a, const MeshFaceGrid& ga, const MeshBase& b, const MeshFaceGrid& gb) {
    for (Int i = 0; i < final.elms(); i++) {
      CsgFace& f = final[i];
      if (!(f.side & CSG_CUT)) continue;
      f.side &= ~CSG_CUT;
      if ((f.side & CSG_A) && (f.side & CSG_B)) continue;
      Vec centre = (vtxs[f.ind.x].vtx.pos + vtxs[f.ind.y].vtx.pos + vtxs[f.ind.z].vtx.pos) * 0.33333334f;
      if (!(f.side & CSG_A)) f.side |= CutsPointMesh(centre, a, null, &ga) ? 0x03u : 0x30u;
      if (!(f.side & CSG_B)) f.side |= CutsPointMesh(centre, b, null, &gb) ? 0x0Cu : 0xC0u;
    }
  }
};

// Spreads bits from triangle `from` over the neighbours lacking any bit of
// mask, depth first; a triangle that has bits of mask stops it.
void CsgFlood(MeshBase& m, Int from, UInt bits, UInt mask, Memc<Int>& stack) {
  Byte*       flag = m.tri.flag();
  const VecI* adj = m.tri.adjFace();
  stack.clear();
  for (Int k = 0; k < 3; k++) stack.New() = adj[from][k];
  while (stack.elms()) {
    Int t = stack.last();
    stack.removeLast();
    if (t < 0 || t >= m.tris() || (flag[t] & mask)) continue;
    flag[t] = Byte(flag[t] | bits);
    for (Int k = 0; k < 3; k++) stack.New() = adj[t][k];
  }
}

// 1 keep as is, -1 keep reversed, 0 remove.
Int CsgSelect(UInt op, UInt s) {
  auto boundsA = [&]() { return HasAll(s, 0x12) ? 1 : HasAll(s, 0x21) ? -1 : 0; };
  auto boundsB = [&]() { return HasAll(s, 0x48) ? 1 : HasAll(s, 0x84) ? -1 : 0; };
  auto both = [&]() { return HasAll(s, 0x5A) ? 1 : HasAll(s, 0xA5) ? -1 : 0; };
  switch (op) {
    case 1:
      if (HasAll(s, 0xC0)) return boundsA();
      if (HasAll(s, 0x03)) return -boundsB();
      return 0;
    case 2:
      if (HasAll(s, 0x30)) return boundsB();
      if (HasAll(s, 0x0C)) return -boundsA();
      return 0;
    case 3:
    case 7:
      if (HasAll(s, 0xC0)) return boundsA();
      if (HasAll(s, 0x30)) return boundsB();
      return both();
    case 4:
      if (HasAll(s, 0x0C)) return boundsA();
      if (HasAll(s, 0x03)) return boundsB();
      return both();
  }
  return 0;
}
} // namespace

void Csg(MeshBase& a, MeshBase& b, UInt operation, MeshBase* dest, Bool selfIntersections, Flt weldEps) {
  if (!dest) dest = &a;
  MeshFaceGrid ga(a), gb(b);
  CsgWork      w;
  Box          ba, bb;
  if (a.getBox(ba) && b.getBox(bb)) {
    w.common = ba & bb;
    w.haveCommon = true;
  }
  w.load(a, 0x12);
  w.load(b, 0x48);
  if (w.candidates.elms()) {
    w.buildGrid();
    w.cut(selfIntersections);
  } else w.grid.cells.set(0, 0, 0);
  w.mergeCoplanar();
  w.classifyCut(a, ga, b, gb);

  // The result: three vertices of its own per face.
  const UInt vtxFlag = (a.flag() | b.flag()) & VTX_ALL;
  const Bool ids = (a.flag() | b.flag()) & (TRI_ID | QUAD_ID);
  const Int  n = w.final.elms();
  MeshBase   r(3 * n, 0, n, 0, vtxFlag | TRI_FLAG | (ids ? UInt(TRI_ID | QUAD_ID) : 0u));
  for (Int j = 0; j < n; j++) {
    const CsgFace& f = w.final[j];
    for (Int k = 0; k < 3; k++) {
      const CsgVtx& v = w.vtxs[f.ind[k]];
      v.vtx.to(r, 3 * j + k);
      r.vtx.pos(3 * j + k) = Vec(v.pos);
    }
    r.tri.ind(j).set(3 * j, 3 * j + 1, 3 * j + 2);
    r.tri.flag(j) = Byte(f.side);
    if (ids) r.tri.id(j) = f.id;
  }

  // Faces not cut learn the other solid from their neighbours, or by their centroid.
  if (n) {
    r.setVtxDup(0, EPS).setAdjacencies();
    Memc<Int> stack;
    Byte*     flag = r.tri.flag();
    for (UInt mask : {UInt(CSG_B), UInt(CSG_A)})
      for (Int t = n - 1; t >= 0; t--)
        if (flag[t] & mask) CsgFlood(r, t, flag[t] & mask, mask, stack);
    for (Int pass = 0; pass < 2; pass++) {
      const UInt      mask = pass ? CSG_A : CSG_B;
      const MeshBase& solid = pass ? a : b;
      const MeshFaceGrid& g = pass ? ga : gb;
      for (Int t = n - 1; t >= 0; t--) {
        if (flag[t] & mask) continue;
        const VecI& c = r.tri.ind(t);
        Vec         centre = (r.vtx.pos(c.x) + r.vtx.pos(c.y) + r.vtx.pos(c.z)) * 0.33333334f;
        Bool        in = CutsPointMesh(centre, solid, null, &g);
        UInt        bits = pass ? (in ? 0x03u : 0x30u) : (in ? 0x0Cu : 0xC0u);
        flag[t] = Byte(flag[t] | bits);
        CsgFlood(r, t, bits, mask, stack);
      }
    }
  }

  // Selection; reversed faces get their normals, and without binormals
  // their tangents and u coordinates, negated.
  Memc<Bool> keep;
  keep.setNum(n);
  const Bool flipTan = r.vtx.tan() && !r.vtx.bin();
  for (Int t = n - 1; t >= 0; t--) {
    Int s = CsgSelect(operation, r.tri.flag(t));
    keep[t] = s != 0;
    if (s >= 0) continue;
    VecI& c = r.tri.ind(t);
    std::swap(c.x, c.z);
    r.tri.flag(t) = Byte(CsgSwapSides(r.tri.flag(t)));
    for (Int k = 0; k < 3; k++) {
      Int v = 3 * t + k;
      if (r.vtx.nrm()) r.vtx.nrm(v) = -r.vtx.nrm(v);
      if (flipTan) {
        r.vtx.tan(v) = -r.vtx.tan(v);
        if (r.vtx.tex0()) r.vtx.tex0(v).x = -r.vtx.tex0(v).x;
        if (r.vtx.tex1()) r.vtx.tex1(v).x = -r.vtx.tex1(v).x;
        if (r.vtx.tex2()) r.vtx.tex2(v).x = -r.vtx.tex2(v).x;
      }
    }
  }
  if (n) r.removeTri(keep.data());
  r.removeUnusedVtxs(false).weldVtxValues(VTX_POS, weldEps, false).weldVtx(VTX_ALL, 0, true);
  r.swap(*dest);
}
} // namespace MV
