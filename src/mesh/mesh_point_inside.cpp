// CutsPointMesh and its face grid. The nearest faces (all within EPS of the
// nearest) are gathered first; then the nearest feature's kind decides: a
// face interior by its plane, else an edge by the face whose interior lies
// angularly closest to the point, else a corner by the angle-weighted mean
// plane of the faces meeting there.
//
// The grid search grows a box of cells around the point's cell one shell at
// a time and stops only once every cell it has not visited lies farther
// from the point than the best distance plus EPS: a face listed only in a
// farther cell (or in a clamped border row once the box passes the grid's
// edge) can then not be nearer, and the answer matches the full search.
#include "mesh/mesh_point_inside.h"

#include <cfloat>

#include "base/memc.h"
#include "math/matrix.h"
#include "math/quad.h"
#include "math/tri.h"
#include "mesh/mesh_base.h"

namespace MV {
// --- the grid -----------------------------------------------------------------------------------
MeshFaceGrid& MeshFaceGrid::del() {
  _cells.del();
  part = BoxPartition();
  box = Box(Vec(0, 0, 0), Vec(0, 0, 0));
  return *this;
}

MeshFaceGrid& MeshFaceGrid::create(const MeshBase& mesh) {
  del();
  if (!mesh.getBox(box)) box = Box(Vec(0, 0, 0), Vec(0, 0, 0));
  part.create(box, mesh.tris() + mesh.quads());
  _cells.setNum(part.cells.x * part.cells.y * part.cells.z);
  const Vec* pos = mesh.vtx.pos();
  if (!pos) return *this;
  auto list = [&](const Box& b, Int code) {
    BoxI r;
    part.coords(r, Box(b).extend(EPS));
    for (Int z = r.min.z; z <= r.max.z; z++)
      for (Int y = r.min.y; y <= r.max.y; y++)
        for (Int x = r.min.x; x <= r.max.x; x++)
          _cells[x + part.cells.x * (y + part.cells.y * z)].New() = code;
  };
  for (Int i = mesh.tris() - 1; i >= 0; i--) {
    const VecI& t = mesh.tri.ind(i);
    Box         b(pos[t.x]);
    b.include(pos[t.y]).include(pos[t.z]);
    list(b, i);
  }
  for (Int i = mesh.quads() - 1; i >= 0; i--) {
    const VecI4& q = mesh.quad.ind(i);
    Box          b(pos[q.x]);
    b.include(pos[q.y]).include(pos[q.z]).include(pos[q.w]);
    list(b, Int(UInt(i) | SIGN_BIT));
  }
  return *this;
}

// --- the nearest faces --------------------------------------------------------------------------
namespace {
struct InsideCandidate {
  Int kind; // DIST_TYPE
  Int face; // face code
  Flt dist;
  Vec nrm;
};

struct InsideSearch {
  const Vec&             point;
  const MeshBase&        mesh;
  Memc<InsideCandidate>& list;
  Flt                    best = 0;

  // The face's shape, built with its stored normal when there is one.
  Tri tri(Int i) const {
    const VecI& t = mesh.tri.ind(i);
    return Tri(mesh.vtx.pos(t.x), mesh.vtx.pos(t.y), mesh.vtx.pos(t.z), mesh.tri.nrm() ? &mesh.tri.nrm(i) : null);
  }
  Quad quad(Int i) const {
    const VecI4& q = mesh.quad.ind(i);
    return Quad(mesh.vtx.pos(q.x), mesh.vtx.pos(q.y), mesh.vtx.pos(q.z), mesh.vtx.pos(q.w),
                mesh.quad.nrm() ? &mesh.quad.nrm(i) : null);
  }

  void offer(Int code, Flt d, DIST_TYPE kind, const Vec& nrm) {
    if (list.elms()) {
      if (!(d <= best + EPS)) return;
      // A face listed in several cells is met again: once is enough (the
      // corner rule would otherwise count its angle twice).
      for (Int i = 0; i < list.elms(); i++)
        if (list[i].face == code) return;
      if (d < best) best = d;
      for (Int i = list.elms() - 1; i >= 0; i--)
        if (list[i].dist > d + EPS) list.remove(i); // the last takes its place
    } else best = d;
    list.New() = InsideCandidate{kind, code, d, nrm};
  }
  // Whether the corners' box lies wholly farther than anything the list
  // could still take (with a margin for rounding): the face cannot count.
  template <Int N> Bool beyond(const Vec* const (&c)[N]) const {
    if (!list.elms()) return false;
    Vec lo = *c[0], hi = *c[0];
    for (Int k = 1; k < N; k++) lo = Min(lo, *c[k]), hi = Max(hi, *c[k]);
    Vec gap = Max(Max(lo - point, point - hi), Vec(0, 0, 0));
    Flt reach = best + 2 * EPS;
    return Dot(gap, gap) > reach * reach;
  }
  void test(Int code) {
    DIST_TYPE kind = DIST_FACE;
    if (code >= 0) {
      const VecI& f = mesh.tri.ind(code);
      const Vec* const c[3] = {&mesh.vtx.pos(f.x), &mesh.vtx.pos(f.y), &mesh.vtx.pos(f.z)};
      if (beyond(c)) return;
      Tri t = tri(code);
      Flt d = Dist(point, t, &kind);
      offer(code, d, kind, t.n);
    } else {
      const VecI4& f = mesh.quad.ind(Int(UInt(code) & ~SIGN_BIT));
      const Vec* const c[4] = {&mesh.vtx.pos(f.x), &mesh.vtx.pos(f.y), &mesh.vtx.pos(f.z), &mesh.vtx.pos(f.w)};
      if (beyond(c)) return;
      Quad q = quad(Int(UInt(code) & ~SIGN_BIT));
      Flt  d = Dist(point, q, &kind, true);
      offer(code, d, kind, q.n);
    }
  }
};

// Corner k of face code f.
Vec FaceCorner(const MeshBase& mesh, Int code, Int k, Int& corners) {
  if (code >= 0) {
    corners = 3;
    return mesh.vtx.pos(mesh.tri.ind(code)[Mod(k, 3)]);
  }
  corners = 4;
  return mesh.vtx.pos(mesh.quad.ind(Int(UInt(code) & ~SIGN_BIT))[Mod(k, 4)]);
}

void GridSearch(InsideSearch& s, const MeshFaceGrid& grid) {
  const BoxPartition& part = grid.part;
  const VecI          last = part.cells - 1;
  VecI                c;
  part.coords(c, s.point);
  auto visit = [&](Int x, Int y, Int z) {
    const Memb<Int>& cell = grid.cell(VecI(x, y, z));
    if (!cell.elms()) return;
    if (s.list.elms()) { // a cell wholly farther than the best (with the listing margin) holds nothing to take
      Vec lo = part.box.min + Vec(Flt(x), Flt(y), Flt(z)) * part.cellSize;
      if (Dist(s.point, Box(lo, lo + part.cellSize)) > s.best + 2 * EPS) return;
    }
    for (Int i = 0; i < cell.elms(); i++) s.test(cell[i]);
  };
  VecI lo = c, hi = c; // the visited (clamped) box
  visit(c.x, c.y, c.z);
  for (;;) {
    // The nearest any unvisited cell can be: the point's distance to the
    // part of the grid beyond each side the box can still grow past.
    Bool grow = false;
    Flt  reach = FLT_MAX;
    for (Int a = 0; a < 3; a++) {
      if (lo[a] > 0) {
        grow = true;
        Box beyond = part.box;
        beyond.max[a] = part.box.min[a] + lo[a] * part.cellSize[a];
        reach = Min(reach, Dist(s.point, beyond));
      }
      if (hi[a] < last[a]) {
        grow = true;
        Box beyond = part.box;
        beyond.min[a] = part.box.min[a] + (hi[a] + 1) * part.cellSize[a];
        reach = Min(reach, Dist(s.point, beyond));
      }
    }
    if (!grow) return;
    if (s.list.elms() && reach > s.best + EPS) return;
    VecI nlo(Max(lo.x - 1, 0), Max(lo.y - 1, 0), Max(lo.z - 1, 0)),
        nhi(Min(hi.x + 1, last.x), Min(hi.y + 1, last.y), Min(hi.z + 1, last.z));
    // Every cell of the new box outside the old one, border rows included.
    for (Int x = nlo.x; x <= nhi.x; x++)
      for (Int y = nlo.y; y <= nhi.y; y++) {
        if (x >= lo.x && x <= hi.x && y >= lo.y && y <= hi.y) {
          for (Int z = nlo.z; z < lo.z; z++) visit(x, y, z);
          for (Int z = hi.z + 1; z <= nhi.z; z++) visit(x, y, z);
        } else
          for (Int z = nlo.z; z <= nhi.z; z++) visit(x, y, z);
      }
    lo = nlo;
    hi = nhi;
  }
}

Bool Decide(const Vec& point, const MeshBase& mesh, const Memc<InsideCandidate>& list) {
  if (!list.elms()) return false;
  for (Int i = 0; i < list.elms(); i++) { // the first face-interior record
    const InsideCandidate& r = list[i];
    if (r.kind != DIST_FACE) continue;
    if (r.face >= 0) {
      const Vec& p0 = mesh.vtx.pos(mesh.tri.ind(r.face).x);
      return DistPointPlane(point, p0, r.nrm) <= 0;
    }
    const VecI4& q = mesh.quad.ind(Int(UInt(r.face) & ~SIGN_BIT));
    const Vec &c0 = mesh.vtx.pos(q.x), &c1 = mesh.vtx.pos(q.y), &c2 = mesh.vtx.pos(q.z), &c3 = mesh.vtx.pos(q.w);
    Vec  n1 = GetNormal(c0, c1, c3), n2 = GetNormal(c1, c2, c3);
    Bool b1 = DistPointPlane(point, c0, n1) <= 0, b2 = DistPointPlane(point, c1, n2) <= 0;
    return DistPointPlane(c2, c0, n1) <= 0 ? b1 && b2 : b1 || b2;
  }
  Int best = -1;
  Flt bestDelta = 0;
  for (Int i = 0; i < list.elms(); i++) { // edges: the angularly closest face
    const InsideCandidate& r = list[i];
    if (r.kind < DIST_SIDE0 || r.kind > DIST_SIDE3) continue;
    Int    k = r.kind - DIST_SIDE0, n;
    Vec    start = FaceCorner(mesh, r.face, k, n), end = FaceCorner(mesh, r.face, k + 1, n),
        after = FaceCorner(mesh, r.face, k + 2, n);
    Matrix m;
    m.setPosDir(start, !(end - start));
    Flt delta = AngleNormalize(Angle(point - start, m, true) - Angle(after - start, m, true));
    if (best < 0 || Abs(delta) < Abs(bestDelta)) best = i, bestDelta = delta;
  }
  if (best >= 0) return bestDelta <= 0;
  const InsideCandidate* first = null;
  Vec                    P, sum(0, 0, 0);
  for (Int i = 0; i < list.elms(); i++) { // corners: the angle-weighted mean plane
    const InsideCandidate& r = list[i];
    if (r.kind < DIST_VERTEX0 || r.kind > DIST_VERTEX3) continue;
    Int k = r.kind - DIST_VERTEX0, n;
    Vec at = FaceCorner(mesh, r.face, k, n);
    if (!first) first = &r, P = at;
    if (!Equal(at, P)) continue;
    Vec next = FaceCorner(mesh, r.face, k + 1, n), prev = FaceCorner(mesh, r.face, k + n - 1, n);
    sum += r.nrm * AbsAngleBetween(next - at, prev - at);
  }
  if (first) return DistPointPlane(point, P, sum) <= 0;
  return false;
}
} // namespace

Bool CutsPointMesh(const Vec& point, const MeshBase& mesh, Flt* dist, const MeshFaceGrid* grid) {
  Memc<InsideCandidate> list;
  InsideSearch          s{point, mesh, list};
  if (mesh.vtx.pos()) {
    if (grid && grid->cellCount()) GridSearch(s, *grid);
    else {
      for (Int i = 0; i < mesh.tris(); i++) s.test(i);
      for (Int i = 0; i < mesh.quads(); i++) s.test(Int(UInt(i) | SIGN_BIT));
    }
  }
  if (dist && list.elms()) *dist = s.best;
  return Decide(point, mesh, list);
}
} // namespace MV
