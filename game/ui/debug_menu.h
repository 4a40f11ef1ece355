// DebugMenu: the developer's menu. The debug menu's work fills it; here are
// the window's visibility and the per-frame update the gameplay calls.
#pragma once
#include "base/types.h"

struct DebugMenu {
  MV::Bool visible = false;
  MV::Bool renderMirrors = true; // its "Render Mirrors" check box

  void update() {}
};

inline DebugMenu& GetDebugMenu() {
  static DebugMenu v;
  return v;
}
