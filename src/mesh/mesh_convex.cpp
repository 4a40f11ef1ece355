// createConvex: the convex hull of a point cloud, grown from the extremes
// along the eight diagonals by adding points one at a time. A point more than
// EPS in front of some face is added: it removes the faces it sees (in front
// at all, not only by more than EPS, so that no face it nearly sees stays to
// make a dent in the hull) and joins their horizon. Points within EPS of the
// hull add nothing; a hull vertex that a later point leaves inside stays in
// the mesh, unused by its faces.
//
// Finding those faces: every point still outside the hull is listed on one
// face it is in front of, and the faces a point removes are found by walking
// from that face across neighbours. A point in front of a removed face is
// either in front of one of the new faces or inside the hull, so it moves to
// a new face's list or is dropped: each point meets only the faces near it.
#include <cfloat>
#include <cmath>
#include <vector>

#include "math/tri.h"
#include "mesh/mesh_base.h"

namespace MV {
namespace {
struct HullFace {
  Int  v[3];   // hull vertices, GetNormal order
  Int  adj[3]; // face across side k (v[k] to v[k + 1])
  Vec  o, n;   // the plane: its first vertex and its normal
  Int  outside = -1; // first point of its list
  UInt mark = 0;
  Bool alive = true;
};

struct Hull {
  const Vec*            pts;
  std::vector<Vec>      vtx;
  std::vector<HullFace> faces;
  std::vector<Int>      free;          // slots of removed faces
  std::vector<Int>      next, on;      // per input point: list link, face (-1 none)
  std::vector<Int>      byStart, byEnd; // per hull vertex, while new faces are linked
  std::vector<Int>      stack, visible, made;
  struct Side { Int a, b, face, side; };
  std::vector<Side>     horizon;
  UInt                  stamp = 0;

  static Flt Dist(const HullFace& f, const Vec& p) { return Dot(p - f.o, f.n); }

  Int newFace(Int a, Int b, Int c) {
    Int i;
    if (free.empty()) {
      i = Int(faces.size());
      faces.emplace_back();
    } else {
      i = free.back();
      free.pop_back();
      faces[i] = HullFace();
    }
    HullFace& f = faces[i];
    f.v[0] = a, f.v[1] = b, f.v[2] = c;
    f.o = vtx[a];
    f.n = GetNormal(vtx[a], vtx[b], vtx[c]);
    return i;
  }

  // Neighbours of a few faces by matching their sides.
  void link(const std::vector<Int>& list) {
    for (Int f : list)
      for (Int k = 0; k < 3; k++) {
        Int a = faces[f].v[k], b = faces[f].v[(k + 1) % 3];
        for (Int g : list)
          for (Int j = 0; j < 3; j++)
            if (faces[g].v[j] == b && faces[g].v[(j + 1) % 3] == a) faces[f].adj[k] = g;
      }
  }

  void listOn(Int point, Int face) {
    on[point] = face;
    next[point] = faces[face].outside;
    faces[face].outside = point;
  }

  // Adds input point `point`, which is more than EPS in front of face `seed`.
  void add(Int point, Int seed) {
    const Vec& p = pts[point];
    Int pv = Int(vtx.size());
    vtx.push_back(p);
    byStart.push_back(-1);
    byEnd.push_back(-1);
    UInt vis = stamp += 2, hidden = vis + 1;
    visible.clear();
    horizon.clear();
    stack.assign(1, seed);
    faces[seed].mark = vis;
    while (!stack.empty()) {
      Int f = stack.back();
      stack.pop_back();
      visible.push_back(f);
      for (Int k = 0; k < 3; k++) {
        Int g = faces[f].adj[k];
        if (g < 0 || faces[g].mark == vis) continue;
        if (faces[g].mark != hidden) {
          if (Dist(faces[g], p) > 0) {
            faces[g].mark = vis;
            stack.push_back(g);
            continue;
          }
          faces[g].mark = hidden;
        }
        Int side = 0;
        while (side < 3 && faces[g].adj[side] != f) side++;
        if (side == 3) continue; // never on a consistent hull
        horizon.push_back({faces[f].v[k], faces[f].v[(k + 1) % 3], g, side});
      }
    }
    for (Int f : visible) faces[f].alive = false;
    made.clear();
    for (const Side& s : horizon) {
      Int f = newFace(pv, s.a, s.b);
      faces[f].adj[1] = s.face;
      faces[s.face].adj[s.side] = f;
      byStart[s.a] = f;
      byEnd[s.b] = f;
      made.push_back(f);
    }
    for (Int f : made) {
      HullFace& h = faces[f];
      h.adj[0] = byEnd[h.v[1]];
      h.adj[2] = byStart[h.v[2]];
    }
    for (const Side& s : horizon) byStart[s.a] = byEnd[s.b] = -1;
    // The removed faces' points move to a new face they are in front of.
    for (Int f : visible)
      for (Int q = faces[f].outside; q >= 0;) {
        Int after = next[q];
        if (q != point && on[q] == f) {
          on[q] = -1;
          for (Int g : made)
            if (Dist(faces[g], pts[q]) > EPS) {
              listOn(q, g);
              break;
            }
        }
        q = after;
      }
    for (Int f : visible) free.push_back(f); // only now: their lists were still needed
    on[point] = -1;
  }

  // The first live face that has p more than EPS in front, or -1.
  Int seeing(const Vec& p) const {
    for (Int f = 0; f < Int(faces.size()); f++)
      if (faces[f].alive && Dist(faces[f], p) > EPS) return f;
    return -1;
  }
  // The largest distance of p in front of a live face, and that face.
  Flt farthest(const Vec& p, Int& face) const {
    Flt best = -FLT_MAX;
    face = -1;
    for (Int f = 0; f < Int(faces.size()); f++)
      if (faces[f].alive) {
        Flt d = Dist(faces[f], p);
        if (d > best) best = d, face = f;
      }
    return best;
  }
};

Bool Finite(const Vec& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Four points spanning a solid, found over the whole cloud: used when the
// extremes alone lie in one plane.
Bool SpanningFour(const Vec* pts, const std::vector<Int>& use, Int first, Int (&out)[4]) {
  const Vec& p0 = pts[first];
  Int i1 = -1, i2 = -1, i3 = -1;
  Flt best = 0;
  for (Int i : use)
    if (Flt d = Dist2(pts[i], p0); d > best) best = d, i1 = i;
  if (i1 < 0) return false;
  Vec dir = !(pts[i1] - p0);
  best = 0;
  for (Int i : use)
    if (Flt d = Cross(pts[i] - p0, dir).length(); d > best) best = d, i2 = i;
  if (i2 < 0 || best <= EPS) return false;
  Vec n = GetNormal(p0, pts[i1], pts[i2]);
  best = 0;
  for (Int i : use)
    if (Flt d = Abs(Dot(pts[i] - p0, n)); d > best) best = d, i3 = i;
  if (i3 < 0 || best <= EPS) return false;
  out[0] = first, out[1] = i1, out[2] = i2, out[3] = i3;
  return true;
}
} // namespace

MeshBase& MeshBase::createConvex(const Vec* points, Int points_count, Int max_vtxs) {
  if (!points || points_count <= 3) return del();
  std::vector<Int> use; // the finite points
  use.reserve(points_count);
  Dbl cx = 0, cy = 0, cz = 0;
  for (Int i = 0; i < points_count; i++)
    if (Finite(points[i])) {
      use.push_back(i);
      cx += points[i].x, cy += points[i].y, cz += points[i].z;
    }
  if (use.size() <= 3) return del();
  Vec c(Flt(cx / use.size()), Flt(cy / use.size()), Flt(cz / use.size()));

  // Extremes along (+,+,+), (+,+,-), ... (-,-,-); the lowest index wins ties.
  std::vector<Int> ext;
  for (Int d = 0; d < 8; d++) {
    Vec dir((d & 4) ? -1 : 1, (d & 2) ? -1 : 1, (d & 1) ? -1 : 1);
    Int best = -1;
    Flt bestDot = 0;
    for (Int i : use)
      if (Flt dot = Dot(points[i] - c, dir); best < 0 || dot > bestDot) best = i, bestDot = dot;
    Bool dup = false;
    for (Int e : ext) dup |= (points[e] == points[best]);
    if (!dup) ext.push_back(best);
  }
  if (ext.size() < 4) return del();

  // The first three make a triangle; the farthest other extreme from its plane completes it.
  Int four[4] = {ext[0], ext[1], ext[2], -1};
  Vec n = GetNormal(points[ext[0]], points[ext[1]], points[ext[2]]);
  Flt far = -1, side = 0;
  for (size_t i = 3; i < ext.size(); i++)
    if (Flt d = Dot(points[ext[i]] - points[ext[0]], n); Abs(d) > far) far = Abs(d), side = d, four[3] = ext[i];
  if (!(far > EPS)) { // the extremes lie in one plane (or the first three on a line)
    if (!SpanningFour(points, use, ext[0], four)) return del();
    side = Dot(points[four[3]] - points[four[0]], GetNormal(points[four[0]], points[four[1]], points[four[2]]));
  }
  if (side > 0) std::swap(four[0], four[2]);

  Hull h;
  h.pts = points;
  h.next.assign(points_count, -1);
  h.on.assign(points_count, -1);
  for (Int i = 0; i < 4; i++) {
    h.vtx.push_back(points[four[i]]);
    h.byStart.push_back(-1);
    h.byEnd.push_back(-1);
  }
  std::vector<Int> tetra = {h.newFace(0, 1, 2), h.newFace(1, 0, 3), h.newFace(2, 1, 3), h.newFace(0, 2, 3)};
  h.link(tetra);

  std::vector<Bool> taken(points_count, false);
  for (Int i : four) taken[i] = true;
  for (Int e : ext)
    if (!taken[e]) {
      taken[e] = true;
      if (Int f = h.seeing(points[e]); f >= 0) h.add(e, f);
    }

  if (max_vtxs <= 0) {
    for (Int i : use)
      if (!taken[i])
        if (Int f = h.seeing(points[i]); f >= 0) h.listOn(i, f);
    for (Int k = Int(use.size()) - 1; k >= 0; k--)
      if (Int i = use[k]; h.on[i] >= 0) h.add(i, h.on[i]);
  } else {
    // The farthest point first, until none is outside or the hull is full.
    struct Rem { Int i, face; Flt dist; };
    std::vector<Rem> rem;
    for (Int k = Int(use.size()) - 1; k >= 0; k--)
      if (!taken[use[k]]) {
        Rem r{use[k], -1, 0};
        r.dist = h.farthest(points[r.i], r.face);
        if (r.dist > EPS) rem.push_back(r);
      }
    while (!rem.empty() && Int(h.vtx.size()) < max_vtxs) {
      size_t best = 0;
      for (size_t k = 1; k < rem.size(); k++)
        if (rem[k].dist > rem[best].dist) best = k;
      h.add(rem[best].i, rem[best].face);
      rem.erase(rem.begin() + best);
      size_t keep = 0;
      for (Rem r : rem) {
        if (h.faces[r.face].alive) {
          for (Int g : h.made)
            if (Flt d = Hull::Dist(h.faces[g], points[r.i]); d > r.dist) r.dist = d, r.face = g;
        } else {
          r.dist = h.farthest(points[r.i], r.face);
        }
        if (r.dist > EPS) rem[keep++] = r;
      }
      rem.resize(keep);
    }
  }

  Int faces = 0;
  for (const HullFace& f : h.faces) faces += f.alive;
  create(Int(h.vtx.size()), 0, faces, 0, 0);
  for (Int i = 0; i < vtxs(); i++) vtx.pos(i) = h.vtx[i];
  VecI* t = tri.ind();
  for (const HullFace& f : h.faces)
    if (f.alive) *t++ = VecI(f.v[0], f.v[1], f.v[2]);
  return *this;
}
} // namespace MV
