#include "math/ball.h"

#include <cmath>
#include <type_traits>

#include "base/str.h"
#include "math/edge.h"
#include "math/matrix.h"

namespace MV {
Str Ball::asText() const { return S + "Radius: " + r + ", Pos: " + pos; }

Ball& Ball::operator*=(const Matrix3& m) { pos *= m; r *= m.maxScale(); return *this; }
Ball& Ball::operator*=(const Matrix& m) { pos *= m; r *= m.maxScale(); return *this; }

// --- tests and distances ------------------------------------------------------------------
Bool Cuts(const Edge& e, const Ball& b) { return Dist(b.pos, e) <= b.r; }

Flt Dist(const Vec& p, const Ball& b) { return Max(Dist(p, b.pos) - b.r, 0.0f); }
Flt Dist(const Edge& e, const Ball& b) { return Max(Dist(b.pos, e) - b.r, 0.0f); }
Flt Dist(const Ball& a, const Ball& b) { return Max(Dist(a.pos, b.pos) - a.r - b.r, 0.0f); }
Flt Dist(const Ball& b, const Plane& p) { return DistBallPlane(b, p.pos, p.normal); }
Flt DistBallPlane(const Ball& b, const Vec& plane_pos, const Vec& plane_normal) {
  return DistPointPlane(b.pos, plane_pos, plane_normal) - b.r;
}

// --- lines and segments -----------------------------------------------------------------------
Int CutsStrBall(const Vec& pos, const Vec& dir, const Ball& ball, Vec* a, Vec* b) {
  Vec p = PointOnPlane(pos, ball.pos, dir); // the point of the line nearest the centre
  Flt d = Dist(p, ball.pos), s = d / ball.r;
  if (s > 1) return 0;
  // d == r also takes a zero ball that the line passes through (s is 0/0 there).
  if (s == 1 || d == ball.r) {
    if (a) *a = p;
    return 1;
  }
  if (!a && !b) return 2;
  Vec w = dir * (ball.r * Sqrt(1 - s * s)); // half the chord
  if (a) *a = p - w;
  if (b) *b = p + w;
  return 2;
}

Int CutsEdgeBall(const Vec& p0, const Vec& p1, const Ball& ball, Vec* a, Vec* b) {
  Vec d = p1 - p0;
  if (!d.normalize()) {
    // A single point has no line through it: it crosses the surface only by lying on it.
    if (Dist(p0, ball.pos) != ball.r) return 0;
    if (a) *a = p0;
    return 1;
  }
  Vec pts[2];
  Int n = CutsStrBall(p0, d, ball, &pts[0], &pts[1]), kept = 0;
  for (Int i = 0; i < n; i++) // only the points between the planes through the ends
    if (DistPointPlane(pts[i], p0, d) >= 0 && DistPointPlane(pts[i], p1, d) <= 0) pts[kept++] = pts[i];
  if (kept && a) *a = pts[0];
  if (kept == 2 && b) *b = pts[1];
  return kept;
}

// --- sweeps ---------------------------------------------------------------------------------------
namespace {
template <typename T> struct SweepTol;
template <> struct SweepTol<Flt> { static constexpr Flt v = -0.0002f; };
template <> struct SweepTol<Dbl> { static constexpr Dbl v = -0.00019999999494757503; }; // 0.0002 as a float

// Whether the float test below can only say "no contact", found in float
// with no root and no division, before that test's three roots and three
// divisions: the path's line passes clearly beside the sphere, the sphere
// lies clearly behind the start, or the start lies clearly inside it.
//
// Both sides err by a few units of the last place of the magnitudes
// involved, |o| = |start - center|, |center| and r, whose sum squared is at
// most big (about 2e-5 of sqrt(big) in the test's entry distance, its root
// of 1 - s^2 included where the start lies well inside, less elsewhere).
// The margins are 1e-4 of big on the squared line distance and about 1.4e-4
// of sqrt(big) (and 0.00028 for the tolerance) on the distances along the
// path, so each answer is the float test's. The ranges keep every product
// here and there finite and of full precision; values out of them (also
// NaN) go to the float test.
Bool ClearMiss(const Vec& start, const Vec& move, const Vec& center, Flt r) {
  const Vec o = start - center;
  const Flt mm = Dot(move, move), oo = Dot(o, o), rr = r * r;
  const Flt big = 3 * (rr + oo + 4 * Dot(center, center));
  if (!((mm >= 1e-12f) & (mm <= 1e18f) & (r >= 1e-6f) & (big <= 1e18f))) return false; // one branch
  const Flt om = Dot(o, move);
  // The line's squared distance from the centre, times mm.
  if (oo * mm - om * om > (rr + 1e-4f * big) * mm) return true;
  // The point nearest the centre lies behind the start by more than the
  // tolerance (squared, times mm): so does the entry point, which comes
  // before it.
  const Flt behind2 = 8e-8f + 2e-8f * big;
  if (om > 0 && om * om > behind2 * mm) return true;
  // Inside by depth (r^2 - |o|^2) / (2 r) or more: the entry point lies at
  // least that far behind the start.
  const Flt depth = rr - oo;
  return depth > 0.01f * rr && depth * depth > 4 * rr * behind2;
}

// start moves by move against the sphere of radius r around center (or the
// sphere moves, when start is its centre and center the fixed point). The
// normal points from center to where start is at contact.
template <typename V, typename T>
Bool SweepPointSphere(const V& start, const V& move, const V& center, T r, T* hit_frac, V* hit_normal) {
  if constexpr (std::is_same_v<T, Flt>)
    if (ClearMiss(start, move, center, r)) return false;
  V dir = move;
  T len = dir.normalize();
  if (!len) return false;
  V p = PointOnPlane(start, center, dir); // the point of the path line nearest center
  T s = Dist(p, center) / r;
  // Also false for a zero sphere the line passes through (0/0): it has no normal.
  if (!(s <= 1)) return false;
  V h = p - dir * (r * Sqrt(1 - s * s)); // where the line enters the sphere
  T e = DistPointPlane(h, start, dir);   // the way travelled to h
  if (e < SweepTol<T>::v || e > len) return false;
  if (hit_frac) *hit_frac = Max(e / len, T(0));
  if (hit_normal) *hit_normal = (h - center) / r;
  return true;
}
} // namespace

Bool SweepPointBall(const Vec& point, const Vec& move, const Ball& ball, Flt* hit_frac, Vec* hit_normal) {
  return SweepPointSphere(point, move, ball.pos, ball.r, hit_frac, hit_normal);
}
Bool SweepPointBall(const VecD& point, const VecD& move, const BallD& ball, Dbl* hit_frac, VecD* hit_normal) {
  return SweepPointSphere(point, move, ball.pos, ball.r, hit_frac, hit_normal);
}
Bool SweepBallPoint(const Ball& ball, const Vec& move, const Vec& point, Flt* hit_frac, Vec* hit_normal) {
  return SweepPointSphere(ball.pos, move, point, ball.r, hit_frac, hit_normal);
}
Bool SweepBallPoint(const BallD& ball, const VecD& move, const VecD& point, Dbl* hit_frac, VecD* hit_normal) {
  return SweepPointSphere(ball.pos, move, point, ball.r, hit_frac, hit_normal);
}
} // namespace MV
