// Seeded random numbers, points and boxes for the box tests.
#pragma once
#include <random>

#include "math/box.h"

namespace MVTest {
struct BoxRng {
  std::mt19937 g;
  explicit BoxRng(MV::UInt seed) : g(seed) {}
  MV::Flt f(MV::Flt lo, MV::Flt hi) { return std::uniform_real_distribution<MV::Flt>(lo, hi)(g); }
  MV::Vec v(MV::Flt lo, MV::Flt hi) { return MV::Vec(f(lo, hi), f(lo, hi), f(lo, hi)); }
  MV::Box box(MV::Flt lo, MV::Flt hi) { MV::Box b; return b.from(v(lo, hi), v(lo, hi)); }
};
} // namespace MVTest
