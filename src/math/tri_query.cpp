// Distances, containment, plane cuts, clipping and sweeps of triangles and
// quads. The 2D and 3D, Flt and Dbl forms share their bodies: the shapes are
// handed over as a corner array and, in 3D, the face normal.
#include "math/quad.h"

#include <type_traits>

namespace MV {
namespace {
// Gives each vector type its component type and tolerance. The general form has no body, so any
// other vector type fails to compile.
template <typename V> struct Scalar;
template <> struct Scalar<Vec2> { using T = Flt; static constexpr Flt tol = EPS; };
template <> struct Scalar<VecD2> { using T = Dbl; static constexpr Dbl tol = EPSD; };
template <> struct Scalar<Vec> { using T = Flt; static constexpr Flt tol = EPS; };
template <> struct Scalar<VecD> { using T = Dbl; static constexpr Dbl tol = EPSD; };
template <typename V> constexpr Bool Is3D = sizeof(V) == 3 * sizeof(typename Scalar<V>::T);

// The outward normal of a side along d = p[i] - p[i+1] (n: the face normal, 3D only).
inline Vec2 SideNrm(const Vec2& d, const Vec2*) { return Perp(d); }
inline VecD2 SideNrm(const VecD2& d, const VecD2*) { return Perp(d); }
// With n = +z and a side from (0, 0, 0) to (1, 0, 0), d is (-1, 0, 0) and the result (0, -1, 0),
// away from a counter-clockwise face. It is as long as d when n is a unit vector.
inline Vec SideNrm(const Vec& d, const Vec* n) { return Cross(*n, d); }
inline VecD SideNrm(const VecD& d, const VecD* n) { return Cross(*n, d); }

constexpr Int Next(Int i, Int corners) { return i + 1 == corners ? 0 : i + 1; }

// Algorithm of the point distance: the nearest of the sides the point lies
// outside of (the earlier side on ties), else the face.
template <Int N, typename V> typename Scalar<V>::T DistT(const V& point, const V* p, const V* n, DIST_TYPE* type) {
  using T = typename Scalar<V>::T;
  T best = 0;
  Int best_type = DIST_FACE;
  Bool found = false;
  for (Int i = 0; i < N; i++) {
    Int j = Next(i, N);
    // Only the sign matters here, so the side normal need not be a unit vector. A point exactly on
    // the side's line does not count as outside.
    if (!(Dot(point - p[i], SideNrm(p[i] - p[j], n)) > 0)) continue;
    DIST_TYPE t;
    T d = DistPointEdge(point, p[i], p[j], &t);
    // A point beyond a corner can be outside two sides, so the loop goes on after the first find
    // and keeps the smaller distance.
    if (found && !(d < best)) continue;
    found = true;
    best = d;
    // The edge's own ends become corners i and j: for side 2 of a triangle, end 1 is corner 0.
    // This needs the DIST_VERTEX and DIST_SIDE values to be consecutive.
    best_type = t == DIST_VERTEX0 ? DIST_VERTEX0 + i : t == DIST_VERTEX1 ? DIST_VERTEX0 + j : DIST_SIDE0 + i;
  }
  // Outside no side: in 2D the distance stays 0, in 3D it is the height over or under the face.
  if (!found) {
    if constexpr (Is3D<V>) best = Abs(DistPointPlane(point, p[0], *n));
  }
  if (type) *type = DIST_TYPE(best_type);
  return best;
}

// Relies on the winding the shapes promise, since a reversed one turns every side normal inward.
template <Int N, typename V> Bool CutsT(const V& point, const V* p, const V* n) {
  for (Int i = 0; i < N; i++)
    if (Dot(point - p[i], SideNrm(p[i] - p[Next(i, N)], n)) > 0) return false;
  return true;
}

// Grown by the tolerance: the sides moved out, the corners cut square to
// their outward bisectors.
template <Int N, typename V> Bool CutsEpsT(const V& point, const V* p, const V* n) {
  const auto tol = Scalar<V>::tol;
  V e[N];
  for (Int i = 0; i < N; i++) {
    // Made unit length so that the dot product below is a true distance to compare with tol; in 3D
    // this also needs n to be a unit vector. All of e must be filled before the corner loop, as
    // corner 0 uses the last side.
    e[i] = !(p[i] - p[Next(i, N)]);
    if (Dot(point - p[i], SideNrm(e[i], n)) > tol) return false;
  }
  // Moved-out sides alone would meet far beyond a sharp corner. At a right angle, a point tol
  // outside both sides lies 1.41 tol along the bisector and is rejected here.
  for (Int k = 0; k < N; k++)
    if (Dot(point - p[k], !(e[k] - e[k ? k - 1 : N - 1])) > tol) return false;
  return true;
}

// Sign of a corner's distance, with a dead zone of tol.
template <typename T> Int SideSign(T d, T tol) { return d > tol ? 1 : d < -tol ? -1 : 0; }

template <typename Tr, typename P, typename E> Int CutsTriPlaneT(const Tr& t, const P& plane, E& out, Bool eps) {
  using V = std::remove_cvref_t<decltype(t.p[0])>;
  using T = typename Scalar<V>::T;
  const T tol = eps ? T(Scalar<V>::tol) : T(0);
  T d[3];
  Int s[3], zeros = 0, zero = -1;
  for (Int i = 0; i < 3; i++) {
    d[i] = DistPointPlane(t.p[i], plane.pos, plane.normal);
    s[i] = SideSign(d[i], tol);
    // zero keeps the last such corner, so it names the touching corner only when zeros is 1.
    if (!s[i]) { zeros++; zero = i; }
  }
  if (zeros == 3) return -1;
  if (!zeros && s[0] == s[1] && s[1] == s[2]) return 0;
  if (zeros == 2) { // a side lies in the plane
    // The one corner off the plane picks the side opposite it: signs (0, 1, 0) give the side from
    // p[2] to p[0].
    if (s[0]) out.set(t.p[1], t.p[2]);
    else if (s[2]) out.set(t.p[0], t.p[1]);
    else out.set(t.p[2], t.p[0]);
    return 2;
  }
  // The other two corners are on the same side of the plane here. If their signs differ, the plane
  // runs through this corner and cuts the opposite side, which the code below handles.
  if (zeros == 1 && s[Next(zero, 3)] == s[Next(Next(zero, 3), 3)]) { // touches at a corner
    out.p[0] = t.p[zero];
    return 1;
  }
  V pts[2];
  Int found = 0;
  auto add = [&](const V& v) { if (found < 2) pts[found++] = v; };
  if (zeros) add(t.p[zero]);
  // A zero sum with a nonzero sign means opposite signs, so the two distances differ and the
  // crossing is well defined. Distances (2, -1, -3) cut side 0 and side 2 but not side 1.
  if (s[0] + s[1] == 0 && s[0]) add(PointOnPlane(t.p[0], t.p[1], d[0], d[1]));
  if (s[2] == -s[1] && s[1]) add(PointOnPlane(t.p[1], t.p[2], d[1], d[2]));
  if (s[2] + s[0] == 0 && s[2]) add(PointOnPlane(t.p[2], t.p[0], d[2], d[0]));
  out.p[0] = pts[0];
  out.p[1] = pts[1];
  return 2;
}

// The edge clipped to the triangle's sides 2, 1, 0; each end may be replaced
// at most twice, so the clip never loops.
template <typename E, typename EI, typename Tr> Int ClipT(E& e, const Tr& t) {
  using V = std::remove_cvref_t<decltype(t.p[0])>;
  V m[3];
  for (Int i = 0; i < 3; i++) m[i] = PerpN(t.p[i] - t.p[Next(i, 3)]);
  // Strict, so an end lying on the side's line is not inside. m[i] points outward, hence the
  // negative sign.
  auto inside = [&](const V& end, Int i) { return Dot(end - t.p[i], m[i]) < 0; };
  Int uses[2] = {0, 0};
  Bool replaced = false;
  for (Int i = 2; i >= 0; i--) {
    // Built anew in each round because an earlier side may have moved an end of e.
    EI side(t.p[i], t.p[Next(i, 3)]), edge(e.p[0], e.p[1]);
    E c;
    Int r = CutsEdgeEdge(side, edge, &c);
    if (r == 2) {
      if (++uses[0] > 2 || ++uses[1] > 2) return 0;
      // The edge runs along this side, so only the shared piece remains; taking the nearer end
      // first keeps the direction of e.
      Int near = NearestI(e.p[0], c.p[0], c.p[1]);
      e.p[0] = c.p[near];
      e.p[1] = c.p[near ^ 1];
      replaced = true;
    } else if (r == 1) {
      const V& x = c.p[0];
      Int end = -1; // the end to replace, -1 when the edge only touches
      if (!Equal(x, e.p[0])) {
        // The end inside this side's line stays and the other moves to the crossing. For the
        // triangle (0, 0), (0, 4), (4, 0), the edge from (-1, 1) to (1, 1) meets side 0 at (0, 1),
        // which replaces end 0.
        if (inside(e.p[0], i)) end = 1;
        else if (!Equal(x, e.p[1]) && inside(e.p[1], i)) end = 0;
      } else if (inside(e.p[1], i)) {
        end = 0;
      }
      if (end < 0) {
        e.p[0] = x;
        return 1;
      }
      if (++uses[end] > 2) return 0;
      e.p[end] = x;
      replaced = true;
    }
  }
  // Without a replacement the edge met no side, so it is wholly inside or wholly outside and
  // testing one end settles it.
  if (replaced || (inside(e.p[0], 0) && inside(e.p[0], 1) && inside(e.p[0], 2))) return 2;
  return 0;
}

// Quad distance as its two triangles: the diagonal is reported as the face.
DIST_TYPE FromTri013(DIST_TYPE t) {
  // Corners 0, 1, 2 of this triangle are quad corners 0, 1, 3, so its side 1 is the diagonal and
  // its side 2 the quad's side 3.
  switch (t) {
    case DIST_VERTEX2: return DIST_VERTEX3;
    case DIST_SIDE1: return DIST_FACE;
    case DIST_SIDE2: return DIST_SIDE3;
    default: return t;
  }
}
// Here corners 0, 1, 2 are quad corners 1, 2, 3, and side 2, from 3 back to 1, is the diagonal.
DIST_TYPE FromTri123(DIST_TYPE t) {
  switch (t) {
    case DIST_VERTEX0: return DIST_VERTEX1;
    case DIST_VERTEX1: return DIST_VERTEX2;
    case DIST_VERTEX2: return DIST_VERTEX3;
    case DIST_SIDE0: return DIST_SIDE1;
    case DIST_SIDE1: return DIST_SIDE2;
    case DIST_SIDE2: return DIST_FACE;
    default: return t;
  }
}

template <Bool Eps> Bool SweepPointTriT(const Vec& point, const Vec& move, const Tri& t, Flt* hit_frac, Vec* hit_pos) {
  Flt frac;
  Vec hit;
  // The results go to locals first, because a plane hit may still miss the triangle and the
  // caller's outputs must then stay untouched.
  if (!SweepPointPlane(point, move, t.plane(), &frac, &hit)) return false;
  if (!(Eps ? CutsEps(hit, t) : Cuts(hit, t))) return false;
  if (hit_frac) *hit_frac = frac;
  if (hit_pos) *hit_pos = hit;
  return true;
}

template <Bool Eps>
Bool SweepPointQuadT(const Vec& point, const Vec& move, const Quad& q, Flt* hit_frac, Vec* hit_pos, Bool one_plane) {
  // A miss on tri013 writes nothing, so tri123 can still fill the outputs; a hit on tri013 is
  // final and tri123 is not tried.
  if (!one_plane)
    return SweepPointTriT<Eps>(point, move, q.tri013(), hit_frac, hit_pos) ||
           SweepPointTriT<Eps>(point, move, q.tri123(), hit_frac, hit_pos);
  Flt frac;
  Vec hit;
  if (!SweepPointPlane(point, move, Plane(q.p[0], q.n), &frac, &hit)) return false;
  // The true selects the triangle pair test, so even with one plane the hit counts when either
  // triangle holds it.
  if (!(Eps ? CutsEps(hit, q, true) : Cuts(hit, q, true))) return false;
  if (hit_frac) *hit_frac = frac;
  if (hit_pos) *hit_pos = hit;
  return true;
}
} // namespace

// --- distances -------------------------------------------------------------------------------------------
Flt Dist(const Vec2& point, const Tri2& t, DIST_TYPE* type) { return DistT<3>(point, t.p, (const Vec2*)null, type); }
Flt Dist(const Vec& point, const Tri& t, DIST_TYPE* type) { return DistT<3>(point, t.p, &t.n, type); }
// The cast gives the null a pointer type matching V for the template; the 2D SideNrm never reads
// it.
Flt Dist(const Vec2& point, const Quad2& q, DIST_TYPE* type) { return DistT<4>(point, q.p, (const Vec2*)null, type); }

Flt Dist(const Vec& point, const Quad& q, DIST_TYPE* type, Bool tri_pair) {
  if (!tri_pair) return DistT<4>(point, q.p, &q.n, type);
  DIST_TYPE t1, t2;
  Flt d1 = Dist(point, q.tri013(), &t1), d2 = Dist(point, q.tri123(), &t2);
  // On equal distances tri013 decides the reported type.
  if (d2 < d1) {
    if (type) *type = FromTri123(t2);
    return d2;
  }
  if (type) *type = FromTri013(t1);
  return d1;
}

Flt Dist(const Edge& e, const Tri& t) {
  if (Cuts(e, t)) return 0;
  // If the edge does not pass through, the nearest pair involves either a side of the triangle or
  // an end of the edge over the face, so these five distances suffice.
  return Min(Min(Dist(e, t.edge0()), Dist(e, t.edge1()), Dist(e, t.edge2())),
             Min(Dist(e.p[0], t), Dist(e.p[1], t)));
}

Flt Dist(const Tri& a, const Tri& b) {
  // Triangles that meet have a side of one touching the other, and for separate ones some nearest
  // pair lies on a side, so testing the sides both ways is enough.
  return Min(Min(Dist(b.edge0(), a), Dist(b.edge1(), a), Dist(b.edge2(), a)),
             Min(Dist(a.edge0(), b), Dist(a.edge1(), b), Dist(a.edge2(), b)));
}

// --- containment -----------------------------------------------------------------------------------------
Bool Cuts(const Vec2& point, const Tri2& t) { return CutsT<3>(point, t.p, (const Vec2*)null); }
Bool Cuts(const VecD2& point, const TriD2& t) { return CutsT<3>(point, t.p, (const VecD2*)null); }
Bool Cuts(const Vec& point, const Tri& t) { return CutsT<3>(point, t.p, &t.n); }
Bool Cuts(const VecD& point, const TriD& t) { return CutsT<3>(point, t.p, &t.n); }
Bool Cuts(const Vec2& point, const Quad2& q) { return CutsT<4>(point, q.p, (const Vec2*)null); }
Bool Cuts(const Vec& point, const Quad& q, Bool tri_pair) {
  // Both triangles include their boundary, so a point on the shared diagonal is held.
  if (tri_pair) return Cuts(point, q.tri013()) || Cuts(point, q.tri123());
  return CutsT<4>(point, q.p, &q.n);
}

Bool CutsEps(const Vec2& point, const Tri2& t) { return CutsEpsT<3>(point, t.p, (const Vec2*)null); }
Bool CutsEps(const VecD2& point, const TriD2& t) { return CutsEpsT<3>(point, t.p, (const VecD2*)null); }
Bool CutsEps(const Vec& point, const Tri& t) { return CutsEpsT<3>(point, t.p, &t.n); }
Bool CutsEps(const VecD& point, const TriD& t) { return CutsEpsT<3>(point, t.p, &t.n); }
Bool CutsEps(const Vec2& point, const Quad2& q) { return CutsEpsT<4>(point, q.p, (const Vec2*)null); }
Bool CutsEps(const Vec& point, const Quad& q, Bool tri_pair) {
  if (tri_pair) return CutsEps(point, q.tri013()) || CutsEps(point, q.tri123());
  return CutsEpsT<4>(point, q.p, &q.n);
}

Bool Cuts(const Edge& e, const Tri& t) {
  Vec c;
  // c is read only after the plane test succeeds, so the order of the two calls matters.
  return Cuts(e, t.plane(), &c) && Cuts(c, t);
}

// --- plane cuts and clipping -----------------------------------------------------------------------------
Int CutsTriPlane(const Tri& t, const Plane& plane, Edge& out) { return CutsTriPlaneT(t, plane, out, false); }
Int CutsTriPlane(const TriD& t, const PlaneD& plane, EdgeD& out) { return CutsTriPlaneT(t, plane, out, false); }
Int CutsTriPlaneEps(const Tri& t, const Plane& plane, Edge& out) { return CutsTriPlaneT(t, plane, out, true); }
Int CutsTriPlaneEps(const TriD& t, const PlaneD& plane, EdgeD& out) { return CutsTriPlaneT(t, plane, out, true); }

Int Clip(Edge2& e, const Tri2& t) { return ClipT<Edge2, Edge2_I>(e, t); }
Int Clip(EdgeD2& e, const TriD2& t) { return ClipT<EdgeD2, EdgeD2_I>(e, t); }

// --- sweeps ----------------------------------------------------------------------------------------------
Bool SweepPointTri(const Vec& point, const Vec& move, const Tri& t, Flt* hit_frac, Vec* hit_pos) {
  return SweepPointTriT<false>(point, move, t, hit_frac, hit_pos);
}
Bool SweepPointTriEps(const Vec& point, const Vec& move, const Tri& t, Flt* hit_frac, Vec* hit_pos) {
  // The tolerance widens only the containment test; the plane, the hit point and the fraction are
  // found as in SweepPointTri.
  return SweepPointTriT<true>(point, move, t, hit_frac, hit_pos);
}
Bool SweepPointQuad(const Vec& point, const Vec& move, const Quad& q, Flt* hit_frac, Vec* hit_pos, Bool one_plane) {
  return SweepPointQuadT<false>(point, move, q, hit_frac, hit_pos, one_plane);
}
Bool SweepPointQuadEps(const Vec& point, const Vec& move, const Quad& q, Flt* hit_frac, Vec* hit_pos,
                       Bool one_plane) {
  return SweepPointQuadT<true>(point, move, q, hit_frac, hit_pos, one_plane);
}
} // namespace MV
