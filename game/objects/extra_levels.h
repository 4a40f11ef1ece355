// ExtraLevels: the scores and logic of the two extra levels. The world
// objects' work fills the levels' logic and their HUD; here are the best
// scores and the operations the frame and the saved games call.
#pragma once
#include "base/types.h"
#include "math/vec.h"

struct ExtraLevels {
  MV::Int best1 = 0, best2 = 0; // the best score of extra level 1 and 2
  MV::Int score = 0;            // this run's score
  MV::Int level = 0;            // 1..3 in an extra level's world, 0 elsewhere (the extra priests read it)

  void addScore(MV::Int points) { score += points; }
  // Points scored at a place in the world (where the floating number rises).
  void addScore(MV::Int points, const MV::Vec& /*position*/) { score += points; }
  // Reads the best scores again; the world objects' work keeps them in a file.
  void loadScores() {}
  void update() {}
  void draw() {}
};

inline ExtraLevels& GetExtraLevels() {
  static ExtraLevels e;
  return e;
}
