// Generator seeds with known first draws, for tests.
#pragma once
#include "math/random.h"

namespace MV {
// The first draw of these is 0 and 0xFFFFFFFF (found by a search over s2).
constexpr Randomizer FIRST_DRAW_ZERO(0, 0, 0xB06BA1F3u), FIRST_DRAW_ONES(0, 0, 0xE7D2FC47u);

inline Bool SameState(const Randomizer& a, const Randomizer& b) {
  return a.s0 == b.s0 && a.s1 == b.s1 && a.s2 == b.s2;
}
} // namespace MV
