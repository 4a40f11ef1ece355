// GameMusic: the music of the game's situations and the ambience. The
// music's work fills it; here are the switches and volumes the settings set.
#pragma once
#include "base/types.h"

struct GameMusic {
  MV::Bool soundOn = true, musicOn = true;
  MV::Flt  musicVolume = 0.2f;
  MV::Flt  soundVolume = 0.5f; // the master volume
};

inline GameMusic& GetGameMusic() {
  static GameMusic m;
  return m;
}
