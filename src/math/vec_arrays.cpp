/*
 * Applies the single-vector operations to whole arrays in place and finds the bounds of point
 * sets. The bounds share one template, which takes the number of components from Elms, while the
 * other functions are plain loops over the element's own method or member. A null pointer or a
 * count of zero or less leaves everything untouched, and only MinMax reports that to its caller.
 */
#include "math/vec_arrays.h"

namespace MV {
template <typename V> static Bool MinMaxT(const V* points, Int num, V& min, V& max) {
  if (!points || num <= 0) return false;
  // Starting from the first point avoids artificial limits and keeps lo <= hi.
  V lo = points[0], hi = points[0];
  for (Int i = 1; i < num; i++) {
    const V& p = points[i];
    for (Int c = 0; c < Elms(p); c++) {
      // With lo <= hi, a value above hi cannot also be below lo, so one branch suffices.
      if (p[c] > hi[c]) hi[c] = p[c];
      else if (p[c] < lo[c]) lo[c] = p[c];
    }
  }
  // Written only after the scan, so min or max may even refer to one of the points.
  min = lo;
  max = hi;
  return true;
}
Bool MinMax(const Vec2* points, Int num, Vec2& min, Vec2& max) { return MinMaxT(points, num, min, max); }
Bool MinMax(const Vec* points, Int num, Vec& min, Vec& max) { return MinMaxT(points, num, min, max); }
Bool MinMax(const VecD* points, Int num, VecD& min, VecD& max) { return MinMaxT(points, num, min, max); }

// A local copy of the matrix: the stores into v could otherwise alias it, and
// it would be reloaded for every element.
void Transform(Vec* v, const Matrix3& m, Int num) {
  const Matrix3 t = m;
  if (v) for (Int i = 0; i < num; i++) v[i] *= t;
}
void Transform(Vec* v, const Matrix& m, Int num) {
  const Matrix t = m;
  if (v) for (Int i = 0; i < num; i++) v[i] *= t;
}
void Normalize(Vec* v, Int num) {
  if (v) for (Int i = 0; i < num; i++) v[i].normalize();
}
void Chs(Vec* v, Int num) {
  if (v) for (Int i = 0; i < num; i++) v[i].chs();
}
void ChsX(Vec2* v, Int num) {
  if (v) for (Int i = 0; i < num; i++) v[i].x = -v[i].x;
}
void ChsX(Vec* v, Int num) {
  if (v) for (Int i = 0; i < num; i++) v[i].x = -v[i].x;
}
void ChsY(Vec* v, Int num) {
  if (v) for (Int i = 0; i < num; i++) v[i].y = -v[i].y;
}
void ChsZ(Vec* v, Int num) {
  if (v) for (Int i = 0; i < num; i++) v[i].z = -v[i].z;
}
void Reverse(VecI2* v, Int num) {
  if (v) for (Int i = 0; i < num; i++) v[i].reverse();
}
void Reverse(VecI* v, Int num) {
  if (v) for (Int i = 0; i < num; i++) v[i].reverse();
}
void Reverse(VecI4* v, Int num) {
  if (v) for (Int i = 0; i < num; i++) v[i].reverse();
}
void FromZUpRightHanded(Vec* v, Int num) {
  if (v) for (Int i = 0; i < num; i++) v[i].fromZUpRightHanded();
}
} // namespace MV
