// Cones: the solid between the base disk of radius r_low at pos and the top
// disk of radius r_high at pos + up*h, both perpendicular to the unit axis
// up. Either radius may be 0 (a pointed cone); equal radii make a cylinder.
#pragma once
#include "math/vec.h"

namespace MV {
struct Color;
struct File;
struct Matrix3;
struct Matrix;
struct Str;

struct Cone {
  Flt r_low, r_high, h;
  Vec pos, up;

  Cone() = default;
  constexpr Cone(Flt r_low, Flt r_high, Flt h, const Vec& pos, const Vec& up)
      : r_low(r_low), r_high(r_high), h(h), pos(pos), up(up) {}

  Cone& set(Flt r_low, Flt r_high, Flt h, const Vec& pos, const Vec& up) {
    this->r_low = r_low; this->r_high = r_high; this->h = h; this->pos = pos; this->up = up;
    return *this;
  }

  Flt area() const;   // both disks and the side
  Flt volume() const;

  Cone& operator+=(const Vec& v) { pos += v; return *this; }
  Cone& operator-=(const Vec& v) { pos -= v; return *this; }
  // Radii, height and position scale; up stays.
  Cone& operator*=(Flt s) { r_low *= s; r_high *= s; h *= s; pos *= s; return *this; }
  Cone& operator/=(Flt s) { return *this *= 1 / s; }
  // up turns with the matrix and is normalised again; h scales by the length
  // it had, the radii by the matrix's largest axis scale.
  Cone& operator*=(const Matrix3& m);
  Cone& operator*=(const Matrix& m);

  // "LowerRadius: " r_low ", HigherRadius: " r_high ", Height: " h ", Pos: " pos ", Up: " up
  Str asText() const;

  // The 36-byte raw form: the fields in order as little-endian floats.
  Bool save(File& f) const;
  Bool load(File& f);

  // Through the batcher (graphics library): res segments around the axis
  // (below 0: 24, at least 3); fill draws the side (no caps), otherwise the
  // slant lines and both rims.
  void draw(const Color& color, Bool fill = false, Int res = -1) const;
};

inline Cone operator+(const Cone& c, const Vec& v) { Cone r = c; return r += v; }
inline Cone operator*(const Cone& c, const Flt s) { Cone r = c; return r *= s; }
inline Cone operator*(const Cone& c, const Matrix3& m) { Cone r = c; return r *= m; }
inline Cone operator*(const Cone& c, const Matrix& m) { Cone r = c; return r *= m; }

// Inclusive; a cone without height holds nothing.
Bool Cuts(const Vec& p, const Cone& c);
} // namespace MV
