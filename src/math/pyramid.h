// Pyramid: a square pyramid with its apex at pos, its axis along dir (unit)
// and its sides along perp and Cross(perp, dir). At depth t (0..h) along dir
// the cross-section is a square of half size scale*t: scale is the tangent of
// the half opening angle, h the height. View and light volumes.
#pragma once
#include "math/orient.h"

namespace MV {
struct Str;

struct Pyramid : OrientP {
  Flt scale, h;

  Pyramid() = default;
  // dir is stored as given, perp = PerpN(dir).
  Pyramid(Flt scale, Flt h, const Vec& pos, const Vec& dir) { set(scale, h, pos, dir); }
  Pyramid& set(Flt scale, Flt h, const Vec& pos, const Vec& dir) {
    this->scale = scale;
    this->h = h;
    setPosDir(pos, dir);
    return *this;
  }

  Flt side() const { return h * scale * 2; }   // of the base
  Flt area() const;                             // the four sides and the base
  Flt volume() const;

  // "Scale: " scale ", Height: " h ", Pos: " pos ", Dir: " dir
  Str asText() const;

  // The apex, then the base corners.
  void toCorners(Vec (&out)[5]) const;

  // Scales move pos and change the height; the opening angle stays.
  Pyramid& operator*=(Flt s) { pos *= s; h *= s; return *this; }
  Pyramid& operator/=(Flt s) { return *this *= 1 / s; }
  // The orientation and position transformed (axes renormalised), the
  // height scaled by the matrix's largest axis scale.
  Pyramid& operator*=(const Matrix3& m);
  Pyramid& operator*=(const Matrix& m);

  // Graphics library: six triangles, or the eight edges.
  void draw(const Color& color, Bool fill = false) const;
};

inline Pyramid operator*(const Pyramid& p, Flt s) { Pyramid r = p; return r *= s; }
inline Pyramid operator/(const Pyramid& p, Flt s) { Pyramid r = p; return r /= s; }
inline Pyramid operator*(const Pyramid& p, const Matrix3& m) { Pyramid r = p; return r *= m; }
inline Pyramid operator*(const Pyramid& p, const Matrix& m) { Pyramid r = p; return r *= m; }

// Inside or on the pyramid.
Bool Cuts(const Vec& point, const Pyramid& pyr);
} // namespace MV
