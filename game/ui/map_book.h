// MapBook: the map window. The map window's work fills it; here is the
// per-frame step the gameplay draw runs while the HUD shows.
#pragma once
#include "base/types.h"

struct MapBook {
  MV::Bool refresh = false; // its pages are rebuilt at the next opening
  void update() {}
};

inline MapBook& GetMapBook() {
  static MapBook v;
  return v;
}
