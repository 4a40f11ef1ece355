// Tori: a ring of radius R around pos in the plane across up (a unit normal),
// thickened to a tube of radius r.
#pragma once
#include "math/vec.h"

namespace MV {
struct Color;
struct Str;

struct Torus {
  Flt R, r;    // main radius (centre to the tube's centre circle); tube radius
  Vec pos, up; // centre; unit normal of the ring's plane

  Torus() = default;
  Torus(Flt R, Flt r, const Vec& pos, const Vec& up) : R(R), r(r), pos(pos), up(up) {}

  Torus& set(Flt R, Flt r, const Vec& pos, const Vec& up) {
    this->R = R; this->r = r; this->pos = pos; this->up = up;
    return *this;
  }

  Flt area() const { return R * r * 39.47842f; }       // 4 pi^2
  Flt volume() const { return R * r * r * 19.73921f; } // 2 pi^2

  Torus& operator+=(const Vec& v) { pos += v; return *this; }
  Torus& operator-=(const Vec& v) { pos -= v; return *this; }
  Torus& extend(Flt e) { r += e; return *this; } // the tube thickens
  Torus& operator*=(Flt s) { R *= s; r *= s; pos *= s; return *this; }
  Torus& operator/=(Flt s) { return *this *= 1 / s; }
  // up stays a unit vector; both radii scale with the largest axis scale.
  Torus& operator*=(const Matrix3& m);
  Torus& operator*=(const Matrix& m);

  Str asText() const; // "MainRadius: " R ", TubeRadius: " r ", Pos: " pos ", Up: " up

  // Through the batcher (graphics library): res.x segments around the ring,
  // res.y around the tube (each below 0: 12, at least 3); quads when fill,
  // else the ring and tube circles.
  void draw(const Color& color, Bool fill = false, const VecI2& res = VecI2(-1, -1)) const;
};

inline Torus operator+(const Torus& t, const Vec& v) { Torus r = t; return r += v; }
inline Torus operator-(const Torus& t, const Vec& v) { Torus r = t; return r -= v; }
inline Torus operator*(const Torus& t, const Flt s) { Torus r = t; return r *= s; }
inline Torus operator/(const Torus& t, const Flt s) { Torus r = t; return r /= s; }
inline Torus operator*(const Torus& t, const Matrix3& m) { Torus r = t; return r *= m; }
inline Torus operator*(const Torus& t, const Matrix& m) { Torus r = t; return r *= m; }
} // namespace MV
