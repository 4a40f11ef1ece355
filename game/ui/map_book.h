// MapBook: the map window. The map window's work fills it; here are the
// loading the game menu runs, the per-frame step the gameplay draw runs
// while the HUD shows, whether the window is shown and its closing.
#pragma once
#include "base/types.h"

struct MapBook {
  MV::Bool refresh = false; // its pages are rebuilt at the next opening
  MV::Bool visible = false; // its window is shown
  void     load() {}
  void     update() {}
  MV::Bool shown() const { return visible; }
  void     close() { visible = false; }
  void     hideWindow() { visible = false; } // the window only
};

inline MapBook& GetMapBook() {
  static MapBook v;
  return v;
}
