// Whether a template read from a saved game (the user's file) can place its
// object: a finite final matrix and a finite, positive scale. The engine's
// creation of an actor or a character controller ends the program for a
// placement it cannot take, so such a record fails its load instead.
#pragma once
#include <cmath>

#include "game/obj_params.h"

inline bool SavedTemplatePlaceable(const MV::Game::ObjParams& p) {
  const MV::Matrix m = p.matrixFinal();
  for (const MV::Vec& v : {m.x, m.y, m.z, m.pos})
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  const MV::Flt s = p.scale();
  return std::isfinite(s) && s > 0;
}
