#include "animation/skeletons.h"

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "application/frame_hooks.h"
#include "base/cache_loader.h"
#include "base/global_order.h"
#include "mesh/mesh.h"
#include "mesh/mesh_file.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::SKELETONS) Cache<Skeleton> Skeletons;
[[maybe_unused]] static const Bool SkeletonReloadRegistered = SetReloadHandler("skel", ReloadCached<Skeleton, Skeletons>);

void DelAnimationsSkeletonsCache() {
  Animations.del();
  Skeletons.del();
}

// Shut-down of the application empties both caches.
[[maybe_unused]] static const Bool ShutDownRegistered = [] {
  AppHooks.animationsSkeletonsCacheDel = DelAnimationsSkeletonsCache;
  return true;
}();
} // namespace MV

// Skeletons of mesh files by name: the mesh reader asks this cache through
// these hooks, so that a name it cannot load fails the mesh load rather than
// ending the program.
namespace MV {
namespace {
Bool LoadSkeleton(Mesh& mesh, const Str& name, CChar* path) {
  Skeleton* s = Skeletons.get(name(), path);
  if (!s) return false;
  mesh.skeleton(s);
  return true;
}
Str SkeletonName(const Mesh& mesh, CChar* path) {
  CChar* n = Skeletons.name(mesh.skeleton(), path);
  return n ? Str(n) : Str();
}
[[maybe_unused]] const Bool Registered = [] {
  MeshSkeletonLoad = LoadSkeleton;
  MeshSkeletonName = SkeletonName;
  return true;
}();
} // namespace
} // namespace MV
