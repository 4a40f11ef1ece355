// GameHud: the main HUD. The HUD's work fills it; here are the two draws
// the gameplay draw calls.
#pragma once

struct GameHud {
  void draw() {}
  void drawCursor() {}
};

inline GameHud& GetGameHud() {
  static GameHud v;
  return v;
}
