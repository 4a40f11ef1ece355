// EnemyManager: the game's non-player character (world object type 9). The
// characters' work fills this class (its behaviour, powers acting on it,
// saving); here it holds what the localisation's voice lines use.
#pragma once
#include "game/game_chr.h"
#include "sound/sound.h"

struct EnemyManager : MV::Game::Chr {
  // Behaviour states the frame and the powers test.
  static constexpr MV::Int STATE_CUTSCENE = 23; // speaking in a cutscene: its voice plays in 2D

  MV::Int    state = 0;             // behaviour (AI) state
  MV::Bool   canControl = false;    // may be taken over by mind control ("mc")
  MV::Bool   inactive = false;
  MV::Sound  voice;                 // the line it speaks

  // Its screen marker over the HUD; the characters' work draws it.
  void drawMarker() {}
};
