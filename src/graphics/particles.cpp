#include "graphics/particles.h"

namespace MV {
Cache<Particles> ParticlesCache;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("particle", ReloadCached<Particles, ParticlesCache>);
} // namespace MV
