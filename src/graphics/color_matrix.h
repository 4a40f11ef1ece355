// ColorMatrix: a Matrix used as a colour transform. Output channel i (red,
// green, blue for i = 0, 1, 2) is the dot product of row i (x, y, z) with
// the input colour, plus pos[i]. The setters give position 0 and return the
// matrix for chaining.
#pragma once
#include "math/matrix.h"

namespace MV {
struct ColorMatrix : Matrix {
  // Every channel unchanged: the identity, position 0.
  ColorMatrix& setRGB() { identity(); return *this; }
  ColorMatrix& setRBG() { return rows(Vec(1, 0, 0), Vec(0, 0, 1), Vec(0, 1, 0)); } // (r, b, g)
  ColorMatrix& setGRB() { return rows(Vec(0, 1, 0), Vec(1, 0, 0), Vec(0, 0, 1)); } // (g, r, b)
  ColorMatrix& setGBR() { return rows(Vec(0, 1, 0), Vec(0, 0, 1), Vec(1, 0, 0)); } // (g, b, r)
  ColorMatrix& setBRG() { return rows(Vec(0, 0, 1), Vec(1, 0, 0), Vec(0, 1, 0)); } // (b, r, g)
  ColorMatrix& setBGR() { return rows(Vec(0, 0, 1), Vec(0, 1, 0), Vec(1, 0, 0)); } // (b, g, r)
  // The mean of the three channels in each.
  ColorMatrix& setMono() {
    const Flt t = 0.33333334f;
    return rows(Vec(t, t, t), Vec(t, t, t), Vec(t, t, t));
  }
  // Hue rotation by h turns (taken modulo 1): 0 is the identity, 1/3 gives (g, b, r).
  ColorMatrix& setHue(Flt hue);
  // "ColTrans" from the last frame's copy with this matrix, mixed by power
  // (screen_effects.cpp); nothing for a power that is not positive.
  void draw(Flt power) const;

 private:
  ColorMatrix& rows(const Vec& rx, const Vec& ry, const Vec& rz) {
    x = rx;
    y = ry;
    z = rz;
    pos.set(0, 0, 0);
    return *this;
  }
};
} // namespace MV
