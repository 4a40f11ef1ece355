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
  // The per-frame effects belong to the player's work.
  void update() {}
};

inline EffectsManager& GetEffectsManager() {
  static EffectsManager v;
  return v;
}
