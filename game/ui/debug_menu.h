// DebugMenu: the developer's menu. The debug menu's work fills it; nothing before that calls it.
#pragma once

struct DebugMenu {};

inline DebugMenu& GetDebugMenu() {
  static DebugMenu v;
  return v;
}
