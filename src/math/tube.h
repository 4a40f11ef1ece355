// Tubes: closed cylinders of radius r whose axis runs from pos - up*h/2 to
// pos + up*h/2 (up a unit vector). Tests count touching.
#pragma once
#include "math/edge.h"

namespace MV {
struct Tube {
  Flt r, h;    // radius; height
  Vec pos, up; // centre; unit axis direction

  Tube() = default;
  Tube(Flt r, Flt h, const Vec& pos, const Vec& up) : r(r), h(h), pos(pos), up(up) {}

  Tube& set(Flt r, Flt h, const Vec& pos, const Vec& up) {
    this->r = r; this->h = h; this->pos = pos; this->up = up;
    return *this;
  }

  // The centres of the bottom and top caps and the axis between them.
  Vec  pointD() const { return pos - up * (h * 0.5f); }
  Vec  pointU() const { return pos + up * (h * 0.5f); }
  Edge edge() const { return Edge(pointD(), pointU()); }

  // The side and both caps: the sum h + r in float, the rest in double.
  Flt area() const { return Flt(Dbl(h + r) * r * PI2D); }
  Flt volume() const { return Flt(Dbl(h) * r * r * PID); }

  Tube& operator+=(const Vec& v) { pos += v; return *this; }
  Tube& operator-=(const Vec& v) { pos -= v; return *this; }
  Tube& extend(Flt e) { r += e; h += 2 * e; return *this; }
  Tube& operator*=(Flt s) { r *= s; h *= s; pos *= s; return *this; }
  Tube& operator/=(Flt s) { return *this *= 1 / s; }
  // up stays a unit vector; h scales with the axis, r with the largest axis scale.
  Tube& operator*=(const Matrix3& m);
  Tube& operator*=(const Matrix& m);

  Str asText() const; // "Radius: " r ", Height: " h ", Pos: " pos ", Up: " up

  // The side through the batcher (graphics library), res segments around up
  // (below 0: 24, at least 3): quads when fill (no caps), else the side lines
  // and both rims.
  void draw(const Color& color, Bool fill = false, Int res = -1) const;
};

inline Tube operator+(const Tube& t, const Vec& v) { Tube r = t; return r += v; }
inline Tube operator-(const Tube& t, const Vec& v) { Tube r = t; return r -= v; }
inline Tube operator*(const Tube& t, Flt s) { Tube r = t; return r *= s; }
inline Tube operator/(const Tube& t, Flt s) { Tube r = t; return r /= s; }
inline Tube operator*(const Tube& t, const Matrix3& m) { Tube r = t; return r *= m; }
inline Tube operator*(const Tube& t, const Matrix& m) { Tube r = t; return r *= m; }

Bool Cuts(const Vec& p, const Tube& t);
Bool Cuts(const Edge& e, const Tube& t);

// A point moving against the tube: the top cap (normal up), the bottom cap
// (normal -up), then the side (normal across up). The outputs are written
// only on contact; a zero move makes none.
Bool SweepPointTube(const Vec& point, const Vec& move, const Tube& t, Flt* hit_frac = null, Vec* hit_normal = null);
} // namespace MV
