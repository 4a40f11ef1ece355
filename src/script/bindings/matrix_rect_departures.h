// Second-series forms over matrices and rectangles.
// The lists name these with via=; a method's object comes first.
#pragma once
#include "graphics/image.h"
#include "gui/gui_image.h"
#include "math/matrix.h"
#include "math/matrix3.h"
#include "math/rect.h"
#include "math/vec.h"

namespace MV::Departure {
inline GuiImage& GuiImageCreateCopy(GuiImage& o, const Rect& a0, ImagePtr a1) { return o.create(a0, a1); }

// --- angles: the direction built here, then the engine's three-vector form ------------------
inline Flt AngleOfPoints(const Vec& a, const Vec& b, const Vec& x, const Vec& y, Bool fast) {
  return Angle(Vec(a.x - b.x, a.y - b.y, a.z - b.z), x, y, fast);
}
// A point seen from a matrix: its offset from the matrix's position.
inline Flt AngleOfPoint(const Vec& p, const Matrix& m, Bool fast) {
  return Angle(Vec(p.x - m.pos.x, p.y - m.pos.y, p.z - m.pos.z), m.x, m.y, fast);
}
inline Flt AngleXZOfPoint(const Vec& p, const Matrix& m, Bool fast) {
  return Angle(Vec(p.x - m.pos.x, p.y - m.pos.y, p.z - m.pos.z), m.x, m.z, fast);
}
} // namespace MV::Departure
