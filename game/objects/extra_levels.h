// ExtraLevels: the scores and logic of the two extra levels. The world
// objects' work fills the levels' logic and their HUD; here are the best
// scores and the operations the frame and the saved games call.
#pragma once
#include "base/types.h"

struct ExtraLevels {
  MV::Int best1 = 0, best2 = 0; // the best score of extra level 1 and 2
  MV::Int score = 0;            // this run's score

  void addScore(MV::Int points) { score += points; }
  // Reads the best scores again; the world objects' work keeps them in a file.
  void loadScores() {}
  void update() {}
  void draw() {}
};

inline ExtraLevels& GetExtraLevels() {
  static ExtraLevels e;
  return e;
}
