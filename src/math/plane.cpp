#include "math/plane.h"

#include "base/str.h"

namespace MV {
Str Plane::asText() const { return S + "Pos: " + pos + ", Normal: " + normal; }

namespace {
// How far a start may lie behind the plane and still hit (the double forms
// use the same single-precision value).
constexpr Flt SWEEP_BEHIND = -0.0002f;
// Normals whose dot product reaches this are taken as the same wall.
constexpr Flt SAME_WALL = 0.9998f;

template <typename V, typename T>
Bool SweepPoint(const V& point, const V& move, T a, T b, T* hit_frac, V* hit_pos) {
  if (a >= 0) return false;                          // away from the front or along the plane
  if (b < T(SWEEP_BEHIND) || b + a > 0) return false; // far behind, or the end is still in front
  if (hit_frac || hit_pos) {
    T s = -b / a;
    if (!(s > 0)) s = 0;
    if (hit_frac) *hit_frac = s;
    if (hit_pos) *hit_pos = point + move * s;
  }
  return true;
}
} // namespace

Bool SweepPointPlane(const Vec2& point, const Vec2& move, const Plane2& plane, Flt* hit_frac, Vec2* hit_pos) {
  return SweepPoint(point, move, Dot(move, plane.normal), Dist(point, plane), hit_frac, hit_pos);
}
Bool SweepPointPlane(const Vec& point, const Vec& move, const Plane& plane, Flt* hit_frac, Vec* hit_pos) {
  return SweepPoint(point, move, Dot(move, plane.normal), Dist(point, plane), hit_frac, hit_pos);
}
// The start's distance goes through Dist, which gives it in Flt.
Bool SweepPointPlane(const VecD2& point, const VecD2& move, const PlaneD2& plane, Dbl* hit_frac, VecD2* hit_pos) {
  return SweepPoint(point, move, Dot(move, plane.normal), Dbl(Dist(point, plane)), hit_frac, hit_pos);
}
Bool SweepPointPlane(const VecD& point, const VecD& move, const PlaneD& plane, Dbl* hit_frac, VecD* hit_pos) {
  return SweepPoint(point, move, Dot(move, plane.normal), Dbl(Dist(point, plane)), hit_frac, hit_pos);
}

void SlideMovement(Vec2& move, const Vec2* normals, Int count) {
  if (!normals) return;
  Int best = -1;
  Flt best_dot = 0;
  for (Int i = count - 1; i >= 0; i--) {
    Flt d = Dot(normals[i], move);
    if (d < 0 && (best < 0 || d < best_dot)) { best = i; best_dot = d; }
  }
  if (best < 0) return;
  const Vec2& n = normals[best];
  move -= n * (best_dot - EPS);
  // Two walls that are not practically the same form a corner with no way along.
  for (Int i = count - 1; i >= 0; i--) {
    if (i == best) continue;
    if (Dot(move, normals[i]) < 0 && Dot(n, normals[i]) < SAME_WALL) { move.zero(); return; }
  }
}

void SlideMovement(Vec& move, const Vec* normals, Int count) {
  if (!normals) return;
  Bool blocked = false, have = false;
  Vec best(0, 0, 0);
  Flt best_len2 = 0;
  auto candidate = [&](const Vec& c) {
    Flt l2 = Dot(c, c);
    if (!have || l2 > best_len2) { best = c; best_len2 = l2; have = true; }
  };
  for (Int a = count - 1; a >= 0; a--) {
    const Vec& na = normals[a];
    Flt da = Dot(na, move);
    if (!(da < 0)) continue;
    blocked = true;
    Vec s = move - na * (da - EPS);
    Bool rejected = false;
    for (Int i = count - 1; i >= 0; i--) {
      if (i == a) continue;
      const Vec& ni = normals[i];
      if (!(Dot(ni, s) < 0 && Dot(na, ni) < SAME_WALL)) continue;
      // s runs into plane i: try the crease of the two planes instead.
      rejected = true;
      Vec c = CrossN(na, ni), crease = c * Dot(move, c);
      Bool stopped = false;
      for (Int j = count - 1; j >= 0 && !stopped; j--) {
        if (j == a || j == i) continue;
        const Vec& nj = normals[j];
        stopped = Dot(nj, crease) < 0 && Dot(na, nj) < SAME_WALL && Dot(ni, nj) < SAME_WALL;
      }
      if (!stopped) candidate(crease);
    }
    if (!rejected) candidate(s);
  }
  if (blocked) move = have ? best : Vec(0, 0, 0);
}
} // namespace MV
