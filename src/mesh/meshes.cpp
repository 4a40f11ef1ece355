#include "mesh/meshes.h"

#include "base/cache_loader.h"
#include "base/global_order.h"
#include "graphics/display_hooks.h"
#include "graphics/scene_hooks.h"
#include "mesh/volume_meshes.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::MESHES) Cache<Mesh> _Meshes;
CountedCache<Mesh, _Meshes> Meshes;
void DelMeshesCache() { _Meshes.del(); }
// A setting that changes techniques re-chooses them on every loaded mesh,
// last first, under the cache's lock.
static void MeshesSetShader() {
  _Meshes.lock();
  for (Int i = _Meshes.elms(); i-- > 0;) _Meshes.lockedData(i).setShader();
  _Meshes.unlock();
}
// Released with the renderer's resources; the renderer's light volumes are
// made by the shape generators.
[[maybe_unused]] static const Bool DelRegistered = [] {
  GraphicsDisplayHooks.delMeshesCache = DelMeshesCache;
  GraphicsDisplayHooks.meshesSetShader = MeshesSetShader;
  GraphicsSceneHooks.volumeMeshes = VolumeMeshesMake;
  return true;
}();
[[maybe_unused]] static const Bool MeshReloadRegistered = SetReloadHandler("mesh", ReloadCounted<Mesh, _Meshes>);
} // namespace MV
