#include "graphics/particles.h"

#include "base/cache_loader.h"

namespace MV {
Bool Particles::load(const Str& name) { return LoadResource(*this, name); }

Cache<Particles> ParticlesCache;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("particle", ReloadCached<Particles, ParticlesCache>);
} // namespace MV
