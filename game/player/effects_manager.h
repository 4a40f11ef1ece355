// EffectsManager: the game's screen and particle effects. The player's work fills it; nothing before that calls it.
#pragma once

struct EffectsManager {};

inline EffectsManager& GetEffectsManager() {
  static EffectsManager v;
  return v;
}
