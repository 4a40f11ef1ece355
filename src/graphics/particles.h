// Particles: a particle emitter's parameters, and its resource cache ParticlesCache.
#pragma once
#include "base/cache.h"

namespace MV {
struct Particles {
  // Loads a particles file into this record; false on failure.
  Bool load(const Str& name);
};
extern Cache<Particles> ParticlesCache;
} // namespace MV
