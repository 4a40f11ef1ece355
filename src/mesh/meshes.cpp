#include "mesh/meshes.h"

#include "base/cache_loader.h"

namespace MV {
Bool Mesh::load(const Str& name) { return LoadResource(*this, name); }

Cache<Mesh>                _Meshes;
CountedCache<Mesh, _Meshes> Meshes;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("mesh", ReloadCounted<Mesh, _Meshes>);
} // namespace MV
