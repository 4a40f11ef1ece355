// DebugMenu: the developer's menu. The debug menu's work fills it; here are
// the window's visibility and the per-frame update the gameplay calls.
#pragma once
#include "base/types.h"

struct DebugMenu {
  MV::Bool visible = false;
  MV::Bool renderMirrors = true; // its "Render Mirrors" check box

  void update() {}
  // Clears the environment presets' weather kind, ground flags and sun colour.
  void reset();
};

inline DebugMenu& GetDebugMenu() {
  static DebugMenu v;
  return v;
}
