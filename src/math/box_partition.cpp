#include "math/box_partition.h"

#include <cmath>

#include "base/sort.h"

namespace MV {
BoxPartition& BoxPartition::set(const Box& box, const VecI& cells) {
  this->box = box;
  this->cells.set(Max(cells.x, 1), Max(cells.y, 1), Max(cells.z, 1));
  cellSize = box.size() / Vec(this->cells);
  return *this;
}

// The proportions alone choose the case, so no size is ever divided by
// when it may be zero.
BoxPartition& BoxPartition::create(const Box& box, Int elms) {
  Vec s = box.size();
  Flt sorted[3] = {s.x, s.y, s.z};
  Sort(sorted, 3);
  Flt s0 = sorted[0], s1 = sorted[1], s2 = sorted[2];
  VecI c(1, 1, 1);
  if (s2 >= 25 * s0 && s2 >= 25 * s1) { // a needle: one row along the strictly longest axis
    if (s.x > s.y && s.x > s.z) c.x = elms;
    else if (s.y > s.x && s.y > s.z) c.y = elms;
    else if (s.z > s.x && s.z > s.y) c.z = elms;
  } else if (s2 >= 25 * s0) { // flat: one layer across the strictly thinnest axis
    Flt k = Sqrt(Flt(elms) / (s2 * s1));
    if (s.y > s.x && s.z > s.x) c.set(1, Round(k * s.y), Round(k * s.z));
    else if (s.x > s.y && s.z > s.y) c.set(Round(k * s.x), 1, Round(k * s.z));
    else if (s.x > s.z && s.y > s.z) c.set(Round(k * s.x), Round(k * s.y), 1);
  } else if (s2 < 25 * s0) {
    Flt k = Cbrt(Flt(elms) / (s.x * s.y * s.z));
    c.set(Round(k * s.x), Round(k * s.y), Round(k * s.z));
  }
  c.set(Min(c.x, 255), Min(c.y, 255), Min(c.z, 255));
  return set(box, c);
}

VecI& BoxPartition::coords(VecI& out, const Vec& pos) const {
  for (Int i = 0; i < 3; i++) {
    Flt q = (pos[i] - box.min[i]) / cellSize[i];
    // A zero size gives an infinite or undefined quotient, which has no Int:
    // cell 0. The rest truncates toward zero (saturating) and is clamped.
    out[i] = std::isfinite(q) ? Mid(Trunc(q), 0, cells[i] - 1) : 0;
  }
  return out;
}

BoxI& BoxPartition::coords(BoxI& out, const Box& b) const {
  coords(out.min, b.min);
  coords(out.max, b.max);
  return out;
}
} // namespace MV
