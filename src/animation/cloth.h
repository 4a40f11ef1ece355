// Cloth: a simulated cloth as the renderer's lists draw it. The simulation
// comes with the physics layer; until then a cloth only counts the draws
// the lists ask of it.
#pragma once
#include "base/types.h"

namespace MV {
struct Cloth {
  Cloth(); // (with the lists' hook to drawUP)
  // Draws the current vertices from memory with the declaration the list
  // has set.
  void drawUP() const;
  Int  drawUPCalls() const { return _drawUPCalls; }

 private:
  mutable Int _drawUPCalls = 0;
};
} // namespace MV
