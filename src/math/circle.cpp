#include "math/circle.h"

#include "base/str.h"
#include "math/edge.h"
#include "math/rect.h"

namespace MV {
Str Circle::asText() const { return S + "Radius: " + r + ", Pos: " + pos; }

Rect::Rect(const Circle& c) : min(c.pos - c.r), max(c.pos + c.r) {}

Flt Dist(const Rect& rc, const Circle& c) {
  Flt d = Sqrt(Dist2(c.pos, rc)) - c.r;
  return d > 0 ? d : 0;
}
Bool Cuts(const Rect& rc, const Circle& c) { return Dist2(c.pos, rc) <= c.r * c.r; }

Int CutsStrCircle(const Vec2& pos, const Vec2& normal, const Circle& c, Vec2* a, Vec2* b, Flt* half) {
  Flt s = Dot(pos - c.pos, normal), q = Abs(s);
  Vec2 t = Perp(normal); // along the line
  if (q == 0) {
    if (a) *a = c.pos + t * c.r;
    if (b) *b = c.pos - t * c.r;
    if (half) *half = c.r;
    return 2;
  }
  if (q == c.r) {
    if (a) *a = c.pos + normal * s;
    if (half) *half = 0;
    return 1;
  }
  if (!(q < c.r)) return 0; // apart (or an undefined offset)
  Flt w = Sqrt(c.r * c.r - q * q);
  Vec2 m = c.pos + normal * s; // the chord's middle
  if (a) *a = m + t * w;
  if (b) *b = m - t * w;
  if (half) *half = w;
  return 2;
}

Int CutsCircleCircle(const Circle& c1, const Circle& c2, Vec2* a, Vec2* b, Flt* half) {
  Vec2 D = c2.pos - c1.pos;
  Flt d = D.length();
  if (d == 0) return c1.r == c2.r ? -1 : 0;
  Flt big = Max(c1.r, c2.r), small = Min(c1.r, c2.r);
  if (big > small + d || d > c1.r + c2.r) return 0;
  if (d == c1.r + c2.r) { // touching from outside: the point lies towards c2
    if (a) *a = c1.pos + D * (c1.r / d);
    return 1;
  }
  if (big == small + d) { // touching from inside: towards c2 when c1 is the larger one, away from it otherwise
    if (a) *a = c1.r >= c2.r ? c1.pos + D * (c1.r / d) : c1.pos - D * (c1.r / d);
    return 1;
  }
  // The common chord lies on the line Dot(x, n) = k.
  Vec2 n = D / d;
  Flt k = (c1.r * c1.r - c2.r * c2.r + Dot(c2.pos, c2.pos) - Dot(c1.pos, c1.pos)) / (2 * d);
  return CutsStrCircle(n * k, n, c1, a, b, half);
}

// --- sweeps --------------------------------------------------------------------------------------------
namespace {
// The Flt and Dbl forms share their bodies; only the tolerance differs (the
// Dbl form uses 0.0002 rounded to single precision).
template <typename T> struct SweepTypes;
template <> struct SweepTypes<Flt> {
  using V = Vec2; using C = Circle; using E = Edge2; using P = Plane2;
  static constexpr Flt BEHIND = -0.0002f;
};
template <> struct SweepTypes<Dbl> {
  using V = VecD2; using C = CircleD; using E = EdgeD2; using P = PlaneD2;
  static constexpr Dbl BEHIND = -0.00019999999494757503;
};

template <typename T, typename V = typename SweepTypes<T>::V, typename C = typename SweepTypes<T>::C>
Bool PointCircle(const V& point, const V& move, const C& c, T* hit_frac, V* hit_normal) {
  T len = move.length();
  if (!(len > 0)) return false;
  V dir = move / len, p = Perp(dir);
  T s = Dot(c.pos - point, p) / c.r; // the centre's offset from the path, in radii
  if (!(Abs(s) <= 1)) return false;
  T w = Sqrt(1 - s * s);
  V n = -p * s - dir * w; // the surface normal where the path enters
  T e = Dot(c.pos + n * c.r - point, dir);
  if (!(e >= SweepTypes<T>::BEHIND) || e > len) return false; // behind the start (or inside), or out of reach
  if (hit_frac) *hit_frac = e > 0 ? e / len : 0;
  if (hit_normal) *hit_normal = n;
  return true;
}

template <typename T, typename V = typename SweepTypes<T>::V, typename C = typename SweepTypes<T>::C>
Bool CirclePoint(const C& c, const V& move, const V& point, T* hit_frac, V* hit_normal) {
  if (!PointCircle<T>(point, -move, c, hit_frac, hit_normal)) return false;
  if (hit_normal) hit_normal->chs();
  return true;
}

template <typename T, typename V = typename SweepTypes<T>::V, typename C = typename SweepTypes<T>::C,
          typename E = typename SweepTypes<T>::E, typename P = typename SweepTypes<T>::P>
Bool CircleEdge(const C& c, const V& move, const E& e, T* hit_frac, V* hit_normal) {
  V d = e.p[1] - e.p[0], n = PerpN(d);
  Int end;
  if (Dot(move, n) != 0) {
    V q = c.pos - n * c.r, contact;
    T f;
    if (SweepPointPlane(q, move, P(e.p[0], n), &f, &contact)) {
      if (Dot(contact - e.p[0], d) < 0) end = 0;
      else if (Dot(contact - e.p[1], d) > 0) end = 1;
      else {
        if (hit_frac) *hit_frac = f;
        if (hit_normal) *hit_normal = n;
        return true;
      }
    } else end = NearestI(c.pos, e.p[0], e.p[1]);
  } else end = Dot(move, d) < 0 ? 1 : 0; // the end the circle runs into
  return CirclePoint<T>(c, move, e.p[end], hit_frac, hit_normal);
}

// The edge moving against the circle is the circle moving back against the
// edge, met from the other side.
template <typename T, typename V = typename SweepTypes<T>::V, typename C = typename SweepTypes<T>::C,
          typename E = typename SweepTypes<T>::E>
Bool EdgeCircle(const E& e, const V& move, const C& c, T* hit_frac, V* hit_normal) {
  if (!CircleEdge<T>(c, -move, e, hit_frac, hit_normal)) return false;
  if (hit_normal) hit_normal->chs();
  return true;
}

template <typename T, typename V = typename SweepTypes<T>::V, typename C = typename SweepTypes<T>::C>
Bool CircleCircle(const C& c1, const V& move, const C& c2, T* hit_frac, V* hit_normal) {
  T len = move.length();
  if (!(len > 0)) return false;
  V dir = move / len, D = c2.pos - c1.pos;
  // The distances along dir at which the centres are r1 + r2 apart.
  T t0, t1;
  if (Polynominal2(T(1), -2 * Dot(D, dir), Dot(D, D) - Sqr(c1.r + c2.r), t0, t1) <= 0) return false;
  if (!(t0 >= SweepTypes<T>::BEHIND) || t0 > len) return false; // overlapping already, or out of reach
  T frac = t0 > 0 ? t0 / len : 0;
  if (hit_frac) *hit_frac = frac;
  if (hit_normal) *hit_normal = !(c1.pos + move * frac - c2.pos);
  return true;
}
} // namespace

Bool SweepPointCircle(const Vec2& point, const Vec2& move, const Circle& c, Flt* hit_frac, Vec2* hit_normal) {
  return PointCircle<Flt>(point, move, c, hit_frac, hit_normal);
}
Bool SweepCirclePoint(const Circle& c, const Vec2& move, const Vec2& point, Flt* hit_frac, Vec2* hit_normal) {
  return CirclePoint<Flt>(c, move, point, hit_frac, hit_normal);
}
Bool SweepEdgeCircle(const Edge2& e, const Vec2& move, const Circle& c, Flt* hit_frac, Vec2* hit_normal) {
  return EdgeCircle<Flt>(e, move, c, hit_frac, hit_normal);
}
Bool SweepCircleEdge(const Circle& c, const Vec2& move, const Edge2& e, Flt* hit_frac, Vec2* hit_normal) {
  return CircleEdge<Flt>(c, move, e, hit_frac, hit_normal);
}
Bool SweepCircleCircle(const Circle& c1, const Vec2& move, const Circle& c2, Flt* hit_frac, Vec2* hit_normal) {
  return CircleCircle<Flt>(c1, move, c2, hit_frac, hit_normal);
}

Bool SweepPointCircle(const VecD2& point, const VecD2& move, const CircleD& c, Dbl* hit_frac, VecD2* hit_normal) {
  return PointCircle<Dbl>(point, move, c, hit_frac, hit_normal);
}
Bool SweepCirclePoint(const CircleD& c, const VecD2& move, const VecD2& point, Dbl* hit_frac, VecD2* hit_normal) {
  return CirclePoint<Dbl>(c, move, point, hit_frac, hit_normal);
}
Bool SweepEdgeCircle(const EdgeD2& e, const VecD2& move, const CircleD& c, Dbl* hit_frac, VecD2* hit_normal) {
  return EdgeCircle<Dbl>(e, move, c, hit_frac, hit_normal);
}
Bool SweepCircleEdge(const CircleD& c, const VecD2& move, const EdgeD2& e, Dbl* hit_frac, VecD2* hit_normal) {
  return CircleEdge<Dbl>(c, move, e, hit_frac, hit_normal);
}
Bool SweepCircleCircle(const CircleD& c1, const VecD2& move, const CircleD& c2, Dbl* hit_frac,
                       VecD2* hit_normal) {
  return CircleCircle<Dbl>(c1, move, c2, hit_frac, hit_normal);
}
} // namespace MV
