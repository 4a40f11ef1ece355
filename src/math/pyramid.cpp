/*
 * Measures a square pyramid, lists its corners, transforms it and tests points against it, with
 * every width derived from scale times a depth along dir.
 */
#include "math/pyramid.h"

#include "base/str.h"

namespace MV {
Str Pyramid::asText() const { return S + "Scale: " + scale + ", Height: " + h + ", Pos: " + pos + ", Dir: " + dir; }

Flt Pyramid::area() const {
  Flt b = scale * h * 2, slant = Sqrt(Sqr(b * 0.5f) + Sqr(h));
  // Four triangles of b * slant / 2 plus the base: scale 1 and h 1 give b = 2 and about 9.66.
  return b * (2 * slant + b);
}

Flt Pyramid::volume() const {
  Flt b = scale * h * 2;
  return b * b * h * 0.33333334f;
}

void Pyramid::toCorners(Vec (&out)[5]) const {
  Vec c = pos + dir * h, x = cross() * (scale * h), y = perp * (scale * h);
  out[0] = pos;
  out[1] = c - x + y;
  out[2] = c + x + y;
  out[3] = c + x - y;
  out[4] = c - x - y;
}

Pyramid& Pyramid::operator*=(const Matrix3& m) {
  Flt s = m.maxScale();
  OrientP::operator*=(m);
  fix();
  // scale is a ratio of width to depth, so only h takes the factor.
  h *= s;
  return *this;
}

// The axes, then the translation: a point times a matrix adds m.pos last.
Pyramid& Pyramid::operator*=(const Matrix& m) {
  *this *= m.orn();
  pos += m.pos;
  return *this;
}

Bool Cuts(const Vec& point, const Pyramid& pyr) {
  Vec d = point - pyr.pos;
  Flt t = Dot(d, pyr.dir);
  // The negated form also rejects a NaN depth.
  if (!(t >= 0 && t <= pyr.h)) return false;
  Flt r = pyr.scale * t;
  return r >= Abs(Dot(d, pyr.cross())) && r >= Abs(Dot(d, pyr.perp));
}
} // namespace MV
