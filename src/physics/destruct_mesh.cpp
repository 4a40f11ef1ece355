#include "physics/destruct_mesh.h"

#include "base/cache_loader.h"

namespace MV {
Bool DestructMesh::load(const Str& name) { return LoadResource(*this, name); }

Cache<DestructMesh> DestructMeshes;
} // namespace MV
