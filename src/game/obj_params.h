// Game::ObjParams: the parameters of a game object template, its resource
// cache ObjParams::_Objs, the counted pointer ObjParams::ObjParamsPtr and the
// accessor Game::Objs.
#pragma once
#include "base/cache.h"

namespace MV::Game {
struct ObjParams {
  static Cache<ObjParams> _Objs;
  typedef CachePtr<ObjParams, _Objs> ObjParamsPtr;

  // Loads an object parameters file into this record; false on failure.
  Bool load(const Str& name);
};

struct ObjsCache : CountedCache<ObjParams, ObjParams::_Objs> {
  // The parameters themselves from an uncounted require: they become permanent.
  ObjParams* operator()(CChar* file, CChar* path = null) const { return ObjParams::_Objs.require(file, path); }
};
extern ObjsCache Objs;
} // namespace MV::Game
