#include "animation/cloth_mesh.h"

#include "base/cache_loader.h"
#include "base/global_order.h"

namespace MV {
Bool ClothMesh::load(const Str& name) { return LoadResource(*this, name); }

MV_GLOBAL_ORDER(GlobalOrder::CLOTH_MESHES) Cache<ClothMesh> ClothMeshes;
[[maybe_unused]] static const Bool ClothMeshReloadRegistered = SetReloadHandler("clothmesh", ReloadCached<ClothMesh, ClothMeshes>);
} // namespace MV
