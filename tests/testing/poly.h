// A polygon as its corners, for the polygon tests.
#pragma once
#include <initializer_list>

#include "base/memc.h"
#include "math/vec.h"

namespace MVTest {
inline MV::Memc<MV::Vec> Poly3(std::initializer_list<MV::Vec> corners) {
  MV::Memc<MV::Vec> m;
  for (const MV::Vec& v : corners) m.New() = v;
  return m;
}
} // namespace MVTest
