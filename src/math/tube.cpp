#include "math/tube.h"

#include "base/str.h"
#include "math/matrix.h"

namespace MV {
Str Tube::asText() const { return S + "Radius: " + r + ", Height: " + h + ", Pos: " + pos + ", Up: " + up; }

Tube& Tube::operator*=(const Matrix3& m) {
  pos *= m;
  up *= m;
  h *= up.normalize();
  r *= m.maxScale();
  return *this;
}
// The axes, then the translation: a point times a matrix adds m.pos last.
Tube& Tube::operator*=(const Matrix& m) {
  *this *= m.orn();
  pos += m.pos;
  return *this;
}

Bool Cuts(const Vec& p, const Tube& t) {
  Flt a = DistPointPlane(p, t.pos, t.up), half = t.h * 0.5f;
  return a >= -half && a <= half && DistPointStr(p, t.pos, t.up) <= t.r;
}

// The segment is clipped to the slab between the caps, then measured against the axis.
Bool Cuts(const Edge& e, const Tube& t) {
  Flt half = t.h * 0.5f, a = DistPointPlane(e.p[0], t.pos, t.up), b = DistPointPlane(e.p[1], t.pos, t.up);
  Bool swap = a > b;
  Vec first = e.p[swap], second = e.p[!swap];
  Flt c = swap ? b : a, d = swap ? a : b;
  if (c > half || d < -half) return false; // wholly above or below
  if (c != d) {
    if (c < -half) {
      first = PointOnPlane(first, second, c + half, d + half);
      c = -half;
    }
    if (d > half) second = PointOnPlane(first, second, c - half, d - half);
  }
  return Dist(Edge(first, second), t.edge()) <= t.r;
}
} // namespace MV
