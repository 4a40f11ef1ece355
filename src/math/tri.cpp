/*
 * Does the triangle work too long for the header: validity and coplanarity checks, the arrow and
 * fan builders, blend weights and a Tri2's bounding rectangle. Templates in the unnamed namespace
 * hold most of the bodies, and the functions below pick the 2D or 3D, Flt or Dbl types for them.
 * The 3D blend drops one axis and goes on to the 2D solve, so both treat degenerate triangles
 * alike.
 */
#include "math/tri.h"

#include "math/rect.h"
#include "math/vec_arrays.h"

namespace MV {
namespace {
// Corner a farther than EPS from the line through b towards c.
template <typename V> Bool FarFromLine(const V& a, const V& b, const V& c) {
  return DistPointStr(a, b, !(c - b)) > EPS;
}

// A sliver passes some of these tests, so all three are needed: with corners (0, 0), (0, tiny),
// (10, 0) the last is 10 from its line, the second only about tiny from its own.
template <typename T> Bool ValidT(const T& t) {
  return FarFromLine(t.p[0], t.p[1], t.p[2]) && FarFromLine(t.p[1], t.p[2], t.p[0]) &&
         FarFromLine(t.p[2], t.p[0], t.p[1]);
}

// The fan of circularLerp; the 3D triangles take the normal n.
template <typename T, typename V> void CircularLerpT(const T& t, T* out, Int count, const V* n) {
  if (count < 1) return;
  Flt l1 = Dist(t.p[0], t.p[1]), l2 = Dist(t.p[0], t.p[2]);
  V prev = t.p[1];
  for (Int k = 0; k < count; k++) {
    // The last outer corner is p[2] itself, so the fan closes without rounding error. For counts
    // above 1, out must not overlap t, which is read again in each round.
    V next = t.p[2];
    if (k + 1 < count) {
      Flt s = Flt(k + 1) / count;
      // The chord is split evenly, not the angle; with sides 2 and 4 and count 2, the middle
      // corner lies at distance 3.
      next = t.p[1] + (t.p[2] - t.p[1]) * s - t.p[0];
      next.setLength(l1 + (l2 - l1) * s);
      next += t.p[0];
    }
    out[k].p[0] = t.p[0];
    out[k].p[1] = prev;
    out[k].p[2] = next;
    if constexpr (requires(T& x) { x.n; }) out[k].n = *n;
    prev = next;
  }
}

// w0*(p0 - p2) + w1*(p1 - p2) = point - p2 in the coordinates given.
template <typename V2, typename V3> V3 Blend2(const V2& point, const V2& p0, const V2& p1, const V2& p2) {
  using T = decltype(point.x);
  T w0, w1;
  if (Solve(p0.x - p2.x, p0.y - p2.y, p1.x - p2.x, p1.y - p2.y, point.x - p2.x, point.y - p2.y, w0, w1) != 1)
    w0 = w1 = 0;
  return V3(w0, w1, 1 - w0 - w1);
}

// The two axes of the largest extents: xy when z is strictly the smallest,
// xz when y is, else yz.
template <typename V2, typename V3, typename Tr> V3 Blend3(const V3& point, const Tr& t) {
  V3 lo = Min(Min(t.p[0], t.p[1]), t.p[2]), hi = Max(Max(t.p[0], t.p[1]), t.p[2]), s = hi - lo;
  if (s.z < s.x && s.z < s.y) return Blend2<V2, V3>(point.xy(), t.p[0].xy(), t.p[1].xy(), t.p[2].xy());
  if (s.y < s.x && s.y < s.z) return Blend2<V2, V3>(point.xz(), t.p[0].xz(), t.p[1].xz(), t.p[2].xz());
  return Blend2<V2, V3>(point.yz(), t.p[0].yz(), t.p[1].yz(), t.p[2].yz());
}

template <typename Tr, typename T> Bool CoplanarT(const Tr& a, const Tr& b, T tol) {
  for (const auto& c : a.p)
    if (!(Abs(DistPointPlane(c, b.p[0], b.n)) <= tol)) return false;
  return true;
}
} // namespace

Bool Tri2::valid() const { return ValidT(*this); }
Bool Tri::valid() const { return ValidT(*this); }
Bool Tri::coplanar(const Tri& t) const { return CoplanarT(*this, t, EPS); }
Bool TriD::coplanar(const TriD& t) const { return CoplanarT(*this, t, EPSD); }

Tri2& Tri2::setArrow(Flt angle) {
  const Flt third = 2.0943952f; // 2*PI/3
  // Subtracting the third first keeps the corners clockwise: angle 0 gives (1, 0), (-0.5, -0.87),
  // (-0.5, 0.87).
  p[0].set(Cos(angle), Sin(angle));
  p[1].set(Cos(angle - third), Sin(angle - third));
  p[2].set(Cos(angle + third), Sin(angle + third));
  return *this;
}

void Tri2::circularLerp(Tri2* out, Int count) const { CircularLerpT<Tri2, Vec2>(*this, out, count, null); }
void Tri::circularLerp(Tri* out, Int count) const { CircularLerpT<Tri, Vec>(*this, out, count, &n); }

Vec TriBlend(const Vec2& point, const Tri2& t) { return Blend2<Vec2, Vec>(point, t.p[0], t.p[1], t.p[2]); }
VecD TriBlend(const VecD2& point, const TriD2& t) { return Blend2<VecD2, VecD>(point, t.p[0], t.p[1], t.p[2]); }
Vec TriBlend(const Vec& point, const Tri& t) { return Blend3<Vec2, Vec>(point, t); }
VecD TriBlend(const VecD& point, const TriD& t) { return Blend3<VecD2, VecD>(point, t); }

Vec4 TetraBlend(const Vec& point, const Vec& a, const Vec& b, const Vec& c, const Vec& d) {
  auto det = [](const Vec& u, const Vec& v, const Vec& w) { return Dot(u, Cross(v, w)); };
  Vec A = a - d, B = b - d, C = c - d, P = point - d;
  // Cramer's rule relative to d: P replaces one corner in each determinant. The sign of D cancels
  // in the division, so either winding gives the same weights.
  Flt x = det(P, B, C), y = det(A, P, C), z = det(A, B, P), D = det(A, B, C);
  if (D) {
    Flt r = 1 / D;
    x *= r; y *= r; z *= r;
  }
  return Vec4(x, y, z, 1 - x - y - z);
}

Rect::Rect(const Tri2& t) { MinMax(t.p, 3, min, max); }
} // namespace MV
