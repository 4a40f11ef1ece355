#include "mesh/meshes.h"

#include "base/cache_loader.h"
#include "base/global_order.h"
#include "graphics/display_hooks.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::MESHES) Cache<Mesh> _Meshes;
CountedCache<Mesh, _Meshes> Meshes;
void DelMeshesCache() { _Meshes.del(); }
// Released with the renderer's resources.
[[maybe_unused]] static const Bool DelRegistered = [] {
  GraphicsDisplayHooks.delMeshesCache = DelMeshesCache;
  return true;
}();
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("mesh", ReloadCounted<Mesh, _Meshes>);
} // namespace MV
