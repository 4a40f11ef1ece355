// EffectsManager: the game's screen and particle effects. The player's work
// fills it; here are the parallel-world switch and the black fade the frame
// and the world changes use.
#pragma once
#include "base/types.h"
#include "frame/story_screen.h"

struct EffectsManager {
  MV::Bool parallelWorld = false;

  void setParallelWorld(MV::Bool on) { parallelWorld = on; }
  // The black-screen fade: forwarded to the story screen's fade.
  void fade(MV::Flt in, MV::Flt out, MV::Flt hold) { GetStoryScreen().fade(in, hold, out); }
  MV::Bool tintOn = false; // its own colour effect (the spotted tint) is drawn

  // The per-frame effects, the world part in every render pass and the
  // screen part after the world.
  void update() {}
  void drawScreenEffects() {}
};

// The effects manager's world part, in every render pass.
inline void DrawPowerEffects() {}

inline EffectsManager& GetEffectsManager() {
  static EffectsManager v;
  return v;
}
