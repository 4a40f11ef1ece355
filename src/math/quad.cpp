#include "math/quad.h"

#include "math/rect.h"
#include "math/vec_arrays.h"

namespace MV {
namespace {
template <typename V> Bool FarFromLine(const V& a, const V& b, const V& c) {
  return DistPointStr(a, b, !(c - b)) > EPS;
}

// Each corner against the diagonal from its next corner to its previous one.
template <typename Q> Bool ValidT(const Q& q) {
  return FarFromLine(q.p[0], q.p[1], q.p[3]) && FarFromLine(q.p[1], q.p[2], q.p[0]) &&
         FarFromLine(q.p[2], q.p[3], q.p[1]) && FarFromLine(q.p[3], q.p[0], q.p[2]);
}
} // namespace

Bool Quad2::valid() const { return ValidT(*this); }
Bool Quad::valid() const { return ValidT(*this); }

Bool Quad::coplanar(const Quad& q) const {
  for (const Vec& c : p)
    if (!(Abs(DistPointPlane(c, q.p[0], q.n)) <= EPS)) return false;
  return true;
}

Rect::Rect(const Quad2& q) { MinMax(q.p, 4, min, max); }
} // namespace MV
