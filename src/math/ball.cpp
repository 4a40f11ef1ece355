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

// Whether the line of a float path passes the sphere so clearly that the
// float test below can only say "miss": found in double with one division and
// no root, before that test's three roots and divisions. The float test's
// distance of the line from the centre errs by a few units of the last place
// of the magnitudes involved (a few 1e-7 of their sum); the margin here is
// 1e-4 of it, so the answer stays the one the float test gives. Values out
// of the checked ranges (also NaN) go to the float test.
Bool ClearMiss(const Vec& start, const Vec& move, const Vec& center, Flt r) {
  const Dbl ox = Dbl(start.x) - center.x, oy = Dbl(start.y) - center.y, oz = Dbl(start.z) - center.z;
  const Dbl mx = move.x, my = move.y, mz = move.z;
  const Dbl mm = mx * mx + my * my + mz * mz;
  const Dbl size = std::fabs(Dbl(start.x)) + std::fabs(Dbl(start.y)) + std::fabs(Dbl(start.z)) +
                   std::fabs(Dbl(center.x)) + std::fabs(Dbl(center.y)) + std::fabs(Dbl(center.z));
  if (!(mm >= 1e-30 && mm <= 1e30 && r > 0 && r <= 1e15 && size <= 1e15)) return false;
  const Dbl om = ox * mx + oy * my + oz * mz, oo = ox * ox + oy * oy + oz * oz;
  const Dbl line2 = oo - om * om / mm; // squared distance of the line from the centre
  const Dbl reach = Dbl(r) + 1e-4 * (Dbl(r) + size);
  return line2 > reach * reach;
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
