// GameHud: the main HUD. The HUD's work fills it; nothing before that calls it.
#pragma once

struct GameHud {};

inline GameHud& GetGameHud() {
  static GameHud v;
  return v;
}
