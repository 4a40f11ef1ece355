// Reloading a cached resource by its file's extension. Lives with the caches
// but reaches every subsystem that owns a cached type.
#include "animation/animation.h"
#include "animation/cloth_mesh.h"
#include "animation/skeletons.h"
#include "base/cache.h"
#include "base/enum.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "game/obj_params.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/particles.h"
#include "graphics/water_params.h"
#include "gui/gui_style.h"
#include "gui/text_ds.h"
#include "mesh/material.h"
#include "mesh/meshes.h"
#include "physics/destruct_mesh.h"
#include "physics/phys_body.h"

namespace MV {
namespace {
// Counted caches: the pointer's reference is released again afterwards.
template <typename T, Cache<T>& C> void Reload(const Str& file) {
  CachePtr<T, C> p;
  if (p.find(file)) p->load(file);
}
template <typename T> void Reload(Cache<T>& cache, const Str& file) {
  if (T* data = cache.find(file)) data->load(file);
}
} // namespace

void ReloadResource(const Str& file) {
  if (!file.is()) return;
  Str ext = GetExt(file);
  if (Equal(ext, "gfx")) Reload<Image, _Images>(file);
  else if (Equal(ext, "mtrl")) Reload<Material, _Materials>(file);
  else if (Equal(ext, "mesh")) Reload<Mesh, _Meshes>(file);
  else if (Equal(ext, "skel")) Reload(Skeletons, file);
  else if (Equal(ext, "anim")) Reload(Animations, file);
  else if (Equal(ext, "phys")) Reload<PhysBody, _PhysBodies>(file);
  else if (Equal(ext, "obj")) Reload<Game::ObjParams, Game::ObjParams::_Objs>(file);
  else if (Equal(ext, "particle")) Reload(ParticlesCache, file);
  else if (Equal(ext, "clothmesh")) Reload(ClothMeshes, file);
  else if (Equal(ext, "destruct")) Reload(DestructMeshes, file);
  else if (Equal(ext, "water")) Reload(WaterParamsCache, file);
  else if (Equal(ext, "enum")) Reload(Enums, file);
  else if (Equal(ext, "font")) Reload(Fonts, file);
  else if (Equal(ext, "txds")) Reload(TextDSs, file);
  else if (Equal(ext, "gstl")) Reload(GuiStyles, file);
}
} // namespace MV
