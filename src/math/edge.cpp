/*
 * Measures, intersects, clips and sweeps line segments in 2D and 3D. Bodies shared between
 * precisions or dimensions are templates, and the public overloads pick their types. The contact
 * test first tries the ends of both edges with CutsPointEdge and looks for a crossing only when
 * none of them touches, so the crossing code can compare without a tolerance. Precomputed edges
 * must have been filled by set(), because dir, len and, in 2D, nrm are read as they stand.
 * Clipping changes the caller's edge in place.
 */
#include "math/edge.h"

#include <type_traits>

#include "base/str.h"

namespace MV {
namespace {
// The Flt and Dbl forms share their bodies: Scalar gives the component type T
// and the tolerance of the precision (EPS or EPSD).
template <typename V> struct Scalar;
template <> struct Scalar<Vec2> { using T = Flt; static constexpr Flt tol = EPS; };
template <> struct Scalar<Vec> { using T = Flt; static constexpr Flt tol = EPS; };
template <> struct Scalar<VecD2> { using T = Dbl; static constexpr Dbl tol = EPSD; };
template <> struct Scalar<VecD> { using T = Dbl; static constexpr Dbl tol = EPSD; };

// The signs of two projections pick the nearest feature. With a = (0,0), b = (4,0) and point (1,3)
// they are 4 and -12, so the inside is nearest, at distance 3. A zero-length edge gives 0 in the
// first test and ends as DIST_VERTEX0, so normalize() does not see a zero vector.
template <typename V> typename Scalar<V>::T DistPointEdgeT(const V& point, const V& a, const V& b, DIST_TYPE* type) {
  V d = b - a;
  if (Dot(point - a, d) <= 0) { if (type) *type = DIST_VERTEX0; return Dist(point, a); }
  if (Dot(point - b, d) >= 0) { if (type) *type = DIST_VERTEX1; return Dist(point, b); }
  if (type) *type = DIST_SIDE0;
  d.normalize();
  return DistPointStr(point, a, d);
}

template <typename V> V NearestPointOnEdgeT(const V& point, const V& a, const V& b) {
  V d = b - a;
  if (Dot(point - a, d) <= 0) return a;
  if (Dot(point - b, d) >= 0) return b;
  d.normalize();
  return a + d * Dot(point - a, d);
}

// A proper crossing of two segments whose ends do not touch.
template <typename V, typename E> Bool Crossing2(const E& a, const E& b, V& x) {
  using T = typename Scalar<V>::T;
  // Signed distances of b's ends from the line of a. Strictly opposite signs are required, which
  // also keeps the interpolation below from dividing by zero.
  T d0 = Dot(b.p[0] - a.p[0], a.nrm), d1 = Dot(b.p[1] - a.p[0], a.nrm);
  Int s0 = Sign(d0);
  if (s0 == 0 || s0 != -Sign(d1)) return false;
  x = PointOnPlane(b.p[0], b.p[1], d0, d1);
  T t = Dot(x - a.p[0], a.dir);
  return t >= 0 && t <= a.len;
}
template <typename V, typename E> Bool Crossing3(const E& a, const E& b, V& x) {
  using T = typename Scalar<V>::T;
  // The common perpendicular of both lines. It is zero for parallel lines and also when either
  // edge has no length, since its dir is then zero.
  V n = Cross(a.dir, b.dir);
  if (n.normalize() == 0) return false; // parallel
  if (Abs(Dot(b.p[0] - a.p[0], n)) > Scalar<V>::tol) return false; // the lines pass each other
  // The plane through b.p[0] with this normal contains line b and n, so line a meets it where the
  // two lines come together.
  x = PointOnPlaneRay(a.p[0], b.p[0], CrossN(n, b.dir), a.dir);
  T tb = Dot(x - b.p[0], b.dir), ta = Dot(x - a.p[0], a.dir);
  return tb >= 0 && tb <= b.len && ta >= 0 && ta <= a.len;
}

// The choice must be made at compile time: Crossing2 reads nrm, which the 3D edges do not have.
template <typename V, typename E, Bool D3> Bool Crossing(const E& a, const E& b, V& x) {
  if constexpr (D3) return Crossing3<V>(a, b, x);
  else return Crossing2<V>(a, b, x);
}

template <typename V, typename E, typename O, Bool D3> Int CutsEdgeEdgeT(const E& a, const E& b, O* out) {
  auto on = [](const V& point, const E& e, V* snapped) { return CutsPointEdge(point, e, snapped); };
  V x;
  // Without out the answer is only yes or no: a common piece also returns 1 here, not 2.
  if (!out) {
    if (on(a.p[0], b, null) || on(a.p[1], b, null) || on(b.p[0], a, null) || on(b.p[1], a, null)) return 1;
    return Crossing<V, E, D3>(a, b, x) ? 1 : 0;
  }
  V pts[2];
  Int n = 0;
  // Two hits here mean that b lies within a. If neither end of b is on a, both ends of a may still
  // lie on b. One hit is either a mere touch or a partial overlap: for a from 0 to 4 and b from 3
  // to 6 on one line, b gives 3 and a gives 4, so the result is 2 with the piece 3 to 4. Were b to
  // start at 4, both would give 4 and the result would be 1.
  if (on(b.p[0], a, &x)) pts[n++] = x;
  if (on(b.p[1], a, &x)) pts[n++] = x;
  if (n == 0) {
    if (on(a.p[0], b, &x)) pts[n++] = x;
    if (on(a.p[1], b, &x)) pts[n++] = x;
  } else if (n == 1) {
    // A second point only where it is not the first one again.
    if (on(a.p[0], b, &x) && !Equal(x, pts[0])) pts[n++] = x;
    else if (on(a.p[1], b, &x) && !Equal(x, pts[0])) pts[n++] = x;
  }
  if (n) {
    // With a single contact out->p[1] keeps its old value, so callers must look at the count
    // before reading it.
    out->p[0] = pts[0];
    if (n > 1) out->p[1] = pts[1];
    return n;
  }
  if (!Crossing<V, E, D3>(a, b, x)) return 0;
  out->p[0] = x;
  return 1;
}

// Signs of the end distances: exact for Clip, with a dead zone for ClipEps.
template <typename T> Int ClipSign(T d, T tol) { return d > tol ? 1 : d < -tol ? -1 : 0; }
template <typename E, typename P> Bool ClipT(E& e, const P& plane, Bool eps) {
  using V = std::remove_reference_t<decltype(e.p[0])>;
  using T = typename Scalar<V>::T;
  T d0 = DistPointPlane(e.p[0], plane.pos, plane.normal), d1 = DistPointPlane(e.p[1], plane.pos, plane.normal);
  T tol = eps ? Scalar<V>::tol : T(0);
  Int s0 = ClipSign(d0, tol), s1 = ClipSign(d1, tol);
  // Nothing is in front, so the edge stays whole. With eps an end may therefore remain in front of
  // the plane by up to the tolerance.
  if (s0 <= 0 && s1 <= 0) return true;
  // The front end moves to the plane and the direction of the edge is kept. Distances -1 and 3 put
  // the new p[1] a quarter of the way from p[0].
  if (s0 < 0 && s1 > 0) { e.p[1] = PointOnPlane(e.p[0], e.p[1], d0, d1); return true; }
  if (s0 > 0 && s1 < 0) { e.p[0] = PointOnPlane(e.p[0], e.p[1], d0, d1); return true; }
  // Neither end is behind and at least one is in front: at most a point on the plane would remain.
  return false;
}

template <typename V, typename E, typename P, typename T>
Bool SweepPointEdgeT(const V& point, const V& move, const E& e, T* hit_frac, V* hit_pos) {
  V hit;
  // hit_frac is handed straight on, so it may already be written when the range test below fails;
  // hit_pos is set only on success.
  if (!SweepPointPlane(point, move, P(e.p[0], e.nrm), hit_frac, &hit)) return false;
  T t = Dot(hit - e.p[0], e.dir);
  // Written as a negated range so that a NaN is rejected too.
  if (!(t >= 0 && t <= e.len)) return false;
  if (hit_pos) *hit_pos = hit;
  return true;
}
} // namespace

Str Edge2::asText() const { return S + "Point0: " + p[0] + ", Point1: " + p[1]; }
Str Edge::asText() const { return S + "Point0: " + p[0] + ", Point1: " + p[1]; }

// --- lines -----------------------------------------------------------------------------------------------
Flt DistStrStr(const Vec& pos_a, const Vec& dir_a, const Vec& pos_b, const Vec& dir_b) {
  Vec n = Cross(dir_a, dir_b);
  // For lines that are not parallel, the gap is the part of any connecting vector that runs along
  // the common perpendicular.
  if (n.normalize() != 0) return Abs(Dot(pos_b - pos_a, n));
  Flt t = Dot(pos_a - pos_b, dir_b); // parallel
  return Dist(pos_a, pos_b + dir_b * t);
}
Bool NearestPointOnStr(const Vec& pos_a, const Vec& dir_a, const Vec& pos_b, const Vec& dir_b, Edge& out) {
  Vec n = Cross(dir_a, dir_b);
  // This has to come before out is touched, as parallel lines have no single nearest pair.
  if (n.normalize() == 0) return false;
  // Line a meets the plane that holds line b and n, and the other way round.
  out.p[0] = PointOnPlaneRay(pos_a, pos_b, CrossN(n, dir_b), dir_a);
  out.p[1] = PointOnPlaneRay(pos_b, pos_a, CrossN(n, dir_a), dir_b);
  return true;
}

// --- segments ------------------------------------------------------------------------------------------
Flt DistPointEdge(const Vec2& point, const Vec2& a, const Vec2& b, DIST_TYPE* type) {
  return DistPointEdgeT(point, a, b, type);
}
Flt DistPointEdge(const Vec& point, const Vec& a, const Vec& b, DIST_TYPE* type) {
  return DistPointEdgeT(point, a, b, type);
}
Dbl DistPointEdge(const VecD2& point, const VecD2& a, const VecD2& b, DIST_TYPE* type) {
  return DistPointEdgeT(point, a, b, type);
}
Dbl DistPointEdge(const VecD& point, const VecD& a, const VecD& b, DIST_TYPE* type) {
  return DistPointEdgeT(point, a, b, type);
}
Vec2 NearestPointOnEdge(const Vec2& point, const Vec2& a, const Vec2& b) { return NearestPointOnEdgeT(point, a, b); }
Vec NearestPointOnEdge(const Vec& point, const Vec& a, const Vec& b) { return NearestPointOnEdgeT(point, a, b); }

namespace {
// Enough only for segments in a plane that do not cross, where some end belongs to a nearest pair.
// In 3D two segments can be nearest at inner points of both.
template <typename E> Flt EndsDist(const E& a, const E& b) {
  return Min(Min(Dist(b.p[0], a), Dist(b.p[1], a)), Min(Dist(a.p[0], b), Dist(a.p[1], b)));
}
} // namespace
Flt Dist(const Edge2& a, const Edge2& b) {
  Vec2 dir = a.delta();
  Flt len = dir.normalize();
  Vec2 nrm = Perp(dir);
  Flt d0 = Dot(b.p[0] - a.p[0], nrm), d1 = Dot(b.p[1] - a.p[0], nrm);
  Int s0 = Sign(d0);
  // Touching ends and overlaps on one line fail this test and get their 0 from EndsDist. If a is a
  // point, nrm is zero and so is d0, which leads there as well.
  if (s0 != 0 && s0 == -Sign(d1)) {
    Flt t = Dot(PointOnPlane(b.p[0], b.p[1], d0, d1) - a.p[0], dir);
    if (t >= 0 && t <= len) return 0; // they cross
  }
  return EndsDist(a, b);
}
Flt Dist(const Edge& a, const Edge& b) {
  // The nearest pair by the segments' line parameters (s along a, t along b),
  // each clamped to its segment and the other one found again for the clamped
  // value: no normalisation, and a point segment is handled on the way.
  Vec da = a.delta(), db = b.delta(), r = a.p[0] - b.p[0];
  Flt aa = Dot(da, da), bb = Dot(db, db), f = Dot(db, r);
  constexpr Flt kTiny = 1e-12f;
  // a is a point, so only t is left to find. kTiny is compared with squared lengths, so it stands
  // for a length of 1e-6.
  if (aa <= kTiny) return Dist(a.p[0], bb <= kTiny ? b.p[0] : b.p[0] + db * Sat(f / bb));
  Flt c = Dot(da, r), s, t;
  if (bb <= kTiny) {
    s = Sat(-c / aa);
    t = 0;
  } else {
    Flt ab = Dot(da, db), den = aa * bb - ab * ab;
    // Parallel within rounding (den is then noise): any s does, the clamps
    // below find the nearest pair from a's start.
    s = den > aa * bb * 1e-6f ? Sat((ab * f - c * bb) / den) : 0;
    t = (ab * s + f) / bb;
    // Once t is clamped, s no longer fits and is solved again for that end of b. For a from
    // (0,0,0) to (4,0,0) and b from (6,1,0) to (6,5,0), s is 1.5 cut to 1 and t is -0.25 cut to 0;
    // s comes out as 1 again, and the distance is the square root of 5.
    if (t < 0) {
      t = 0;
      s = Sat(-c / aa);
    } else if (t > 1) {
      t = 1;
      s = Sat((ab - c) / aa);
    }
  }
  return Dist(a.p[0] + da * s, b.p[0] + db * t);
}

// --- contact and crossing ------------------------------------------------------------------------------
Int CutsEdgeEdge(const Edge2_I& a, const Edge2_I& b, Edge2* out) {
  return CutsEdgeEdgeT<Vec2, Edge2_I, Edge2, false>(a, b, out);
}
Int CutsEdgeEdge(const Edge_I& a, const Edge_I& b, Edge* out) { return CutsEdgeEdgeT<Vec, Edge_I, Edge, true>(a, b, out); }
Int CutsEdgeEdge(const EdgeD2_I& a, const EdgeD2_I& b, EdgeD2* out) {
  return CutsEdgeEdgeT<VecD2, EdgeD2_I, EdgeD2, false>(a, b, out);
}
Int CutsEdgeEdge(const EdgeD_I& a, const EdgeD_I& b, EdgeD* out) {
  return CutsEdgeEdgeT<VecD, EdgeD_I, EdgeD, true>(a, b, out);
}

Bool Cuts(const Edge& e, const Plane& plane, Vec* contact) {
  Flt d0 = Dist(e.p[0], plane), d1 = Dist(e.p[1], plane);
  Vec c;
  if (Sign(d0) == Sign(d1)) { // one side, or both ends exactly on the plane
    // p[0] wins when both ends are within EPS, so an edge lying along the plane reports just its
    // first end.
    if (Abs(d0) <= EPS) c = e.p[0];
    else if (Abs(d1) <= EPS) c = e.p[1];
    else return false;
  } else {
    // Different signs mean different distances, so the interpolation has a nonzero divisor; an end
    // exactly on the plane comes back as the contact.
    c = PointOnPlane(e.p[0], e.p[1], d0, d1);
  }
  if (contact) *contact = c;
  return true;
}

// --- clipping ------------------------------------------------------------------------------------------
Bool Clip(Edge2& e, const Plane2& plane) { return ClipT(e, plane, false); }
Bool Clip(EdgeD2& e, const PlaneD2& plane) { return ClipT(e, plane, false); }
Bool Clip(Edge& e, const Plane& plane) { return ClipT(e, plane, false); }
Bool Clip(EdgeD& e, const PlaneD& plane) { return ClipT(e, plane, false); }
Bool ClipEps(Edge2& e, const Plane2& plane) { return ClipT(e, plane, true); }
Bool ClipEps(EdgeD2& e, const PlaneD2& plane) { return ClipT(e, plane, true); }
Bool ClipEps(Edge& e, const Plane& plane) { return ClipT(e, plane, true); }
Bool ClipEps(EdgeD& e, const PlaneD& plane) { return ClipT(e, plane, true); }

// --- sweeps --------------------------------------------------------------------------------------------
Bool SweepPointEdge(const Vec2& point, const Vec2& move, const Edge2_I& e, Flt* hit_frac, Vec2* hit_pos) {
  // The plane type appears in no parameter and cannot be deduced, so it is named here.
  return SweepPointEdgeT<Vec2, Edge2_I, Plane2>(point, move, e, hit_frac, hit_pos);
}
Bool SweepPointEdge(const VecD2& point, const VecD2& move, const EdgeD2_I& e, Dbl* hit_frac, VecD2* hit_pos) {
  return SweepPointEdgeT<VecD2, EdgeD2_I, PlaneD2>(point, move, e, hit_frac, hit_pos);
}

// --- matrices ------------------------------------------------------------------------------------------
EdgeD2 MatrixD::convert(const EdgeD& e, Bool normalized) const {
  // Defined here because edge.h includes math/matrix_d.h, and building the result needs the
  // complete edge types.
  return EdgeD2(convert(e.p[0], normalized), convert(e.p[1], normalized));
}
} // namespace MV
