// Publishing a saved element to the resource caches: only a file that some
// view holds is updated (looked up, never loaded); then the catalogue and
// the lists that offer elements for choice.
#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "base/path.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/element_files.h"
#include "file/data_path.h"
#include "game/obj_params.h"
#include "mesh/material.h"
#include "mesh/meshes.h"
#include "physics/phys_body.h"

namespace MV::Edit {
namespace {
// A counted look-up released at the end of the scope.
template <typename T> struct Found {
  Cache<T>& cache;
  T*        data;
  Found(Cache<T>& c, const Str& name) : cache(c), data(static_cast<T*>(c._Cache::find(name(), null, true))) {}
  ~Found() {
    if (data) cache.decRef(data);
  }
};
} // namespace

void UpdateCachedMesh(Mesh& mesh, const Str& name) {
  {
    Found<Mesh> f(_Meshes, name);
    if (f.data) {
      f.data->create(mesh);
      f.data->setShader();
    }
  }
  ElementChanged(name, true);
  Call(Editors.objProps.refreshMeshes);
}

void UpdateCachedMaterial(const Material& material, const Str& name) {
  {
    Found<Material> f(_Materials, name);
    if (f.data) *f.data = material;
  }
  ElementChanged(name, true);
  Call(Editors.objProps.refreshMaterials);
}

void UpdateCachedPhysBody(const PhysBody& body, const Str& name) {
  {
    Found<PhysBody> f(_PhysBodies, name);
    if (f.data) {
      f.data->density = body.density;
      f.data->parts = body.parts;
    }
  }
  ElementChanged(name, true);
  Call(Editors.objProps.refreshPhys);
}

void UpdateCachedSkeleton(const Skeleton& skeleton, const Str& name) {
  Found<Skeleton> f(Skeletons, name);
  if (f.data) *f.data = skeleton;
}

void UpdateCachedObjParams(const Game::ObjParams& params, const Str& name) {
  const Str rel = SkipStartPath(name, DataPath());
  Cache<Game::ObjParams>& cache = Game::ObjParams::_Objs;
  Bool found = false;
  cache.lock();
  for (Int i = cache.elms() - 1; i >= 0; i--) {
    if (!EqualPath(Str(cache.lockedElm(i).file()), rel)) continue;
    cache.lockedData(i).create(params);
    found = true;
    break;
  }
  if (found) {
    // Parameter sets inherit from one another: every one re-takes its bases.
    for (Int i = cache.elms() - 1; i >= 0; i--) cache.lockedData(i).updateBase().updateBaseAll();
    Call(Editors.objProps.worldObjsRefresh);
  }
  cache.unlock();
  if (!found) {
    ElementChanged(name, true);
    Call(Editors.objProps.refreshObjs);
  }
  Call(Editors.objProps.objListRefresh);
}

void FinalizeMesh(Mesh& mesh) {
  mesh.exclude(0x1C77E00);
  mesh.setRender(true);
  mesh.setBox();
  for (Int i = mesh.lods() - 1; i >= 0; i--) mesh.lod(i).delBase();
}
} // namespace MV::Edit
