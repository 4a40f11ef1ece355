// MapBook: the map window. The map window's work fills it; here are the
// per-frame step the gameplay draw runs while the HUD shows, whether the
// window is shown (the game menu's map flag) and its closing.
#pragma once
#include "ui/game_menu.h"

struct MapBook {
  MV::Bool refresh = false; // its pages are rebuilt at the next opening
  void     update() {}
  MV::Bool shown() const { return GetGameMenu().mapVisible; }
  void     close() { GetGameMenu().mapVisible = false; }
};

inline MapBook& GetMapBook() {
  static MapBook v;
  return v;
}
