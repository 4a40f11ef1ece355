// Whether a template read from a saved game (the user's file) can place its
// object: a finite final matrix and a finite, positive scale. The engine's
// creation of an actor or a character controller ends the program for a
// placement it cannot take, so such a record fails its load instead.
#pragma once
#include <cmath>

#include "file/file.h"
#include "game/obj_params.h"

inline bool SavedTemplatePlaceable(const MV::Game::ObjParams& p) {
  const MV::Matrix m = p.matrixFinal();
  for (const MV::Vec& v : {m.x, m.y, m.z, m.pos})
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  const MV::Flt s = p.scale();
  return std::isfinite(s) && s > 0;
}

// A parameter block of a saved game: the "OBJ\0" tag, then the body. Names
// that do not load fail (a saved game is the user's file), and so does a
// placement the engine could not take.
inline bool ReadSavedTemplate(MV::File& f, MV::Game::ObjParams& p) {
  MV::Char8 tag[4];
  if (!f.get(tag, 4) || tag[0] != 'O' || tag[1] != 'B' || tag[2] != 'J' || tag[3] != 0) return false;
  return p.loadData(f, MV::null, MV::Game::OBJ_NAMES_FAIL) && SavedTemplatePlaceable(p);
}
