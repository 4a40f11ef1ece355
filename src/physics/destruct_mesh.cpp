#include "physics/destruct_mesh.h"

#include "base/cache_loader.h"

namespace MV {
Bool DestructMesh::load(const Str& name) { return LoadResource(*this, name); }

Cache<DestructMesh> DestructMeshes;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("destruct", ReloadCached<DestructMesh, DestructMeshes>);
} // namespace MV
