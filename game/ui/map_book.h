// MapBook: the map window. The map window's work fills it; here is the
// per-frame step the gameplay draw runs while the HUD shows.
#pragma once

struct MapBook {
  void update() {}
};

inline MapBook& GetMapBook() {
  static MapBook v;
  return v;
}
