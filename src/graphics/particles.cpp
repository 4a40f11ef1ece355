#include "graphics/particles.h"

#include "base/cache_loader.h"

namespace MV {
Bool Particles::load(const Str& name) { return LoadResource(*this, name); }

Cache<Particles> ParticlesCache;
} // namespace MV
