// DebugMenu: the developer's menu. The debug menu's work fills it; here are
// the window's visibility, the per-frame update the gameplay calls and the
// start of a new game it chooses.
#pragma once
#include "base/types.h"

struct DebugMenu {
  MV::Bool visible = false;
  MV::Bool renderMirrors = true; // its "Render Mirrors" check box
  // A new game starts with the intro (cutscene 1) until a chapter is chosen
  // in "Skip to chapter:" (0 the intro, n chapter n).
  MV::Bool introPending = true;
  MV::Int  chapter = 0;

  void update() {}
  // Builds its window (the main menu's start); the debug menu's work fills it.
  void build() {}
  // Clears the environment presets' weather kind, ground flags and sun colour.
  void reset();
};

inline DebugMenu& GetDebugMenu() {
  static DebugMenu v;
  return v;
}
