#include "mesh/meshes.h"

#include "base/cache_loader.h"
#include "base/global_order.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::MESHES) Cache<Mesh> _Meshes;
CountedCache<Mesh, _Meshes> Meshes;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("mesh", ReloadCounted<Mesh, _Meshes>);
} // namespace MV
