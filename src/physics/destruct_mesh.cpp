#include "physics/destruct_mesh.h"

#include "base/cache_loader.h"
#include "base/global_order.h"

namespace MV {
Bool DestructMesh::load(const Str& name) { return LoadResource(*this, name); }

MV_GLOBAL_ORDER(GlobalOrder::DESTRUCT_MESHES) Cache<DestructMesh> DestructMeshes;
[[maybe_unused]] static const Bool DestructMeshReloadRegistered = SetReloadHandler("destruct", ReloadCached<DestructMesh, DestructMeshes>);
} // namespace MV
