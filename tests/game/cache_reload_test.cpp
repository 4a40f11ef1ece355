/*
 * Checks that reloading by file name reaches the cache of the matching resource kind, and how the
 * accessor objects count, keep and refuse resources. Counting hooks stand in for the real loaders,
 * so the named files need not exist, and the shared counter tells how often a cache went to load.
 * One template runs the same steps for each kind and compares reference counts, where -1 marks an
 * element kept without counting. The hooks and caches are global, so the tests empty the caches
 * and take the hooks out again at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "animation/animation.h"
#include "animation/cloth_mesh.h"
#include "animation/skeletons.h"
#include "base/app.h"
#include "base/cache.h"
#include "base/cache_loader.h"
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

using namespace MV;

namespace {
int loads = 0; // by every hook below

// Counts before it looks at the name, so a refused load counts too. The object is left as
// constructed; the result alone decides whether the cache takes the load as a success.
template <typename T> Bool CountingLoad(T&, const Str& name) {
  loads++;
  return !Ends(name, u"fails.x");
}

// Returns -2 when the file is not in the cache, which differs from -1, a permanent element, and
// from a real count. The lock is held over the whole scan, as lockedElm() is read by index.
Int Refs(_Cache& cache, CChar* file) {
  Int refs = -2;
  cache.lock();
  for (Int i = 0; i < cache.elms(); i++)
    if (Equal(cache.lockedElm(i).file(), file)) refs = cache.lockedElm(i).refs;
  cache.unlock();
  return refs;
}

// Reloading the cached a.<ext> loads it again in place; another name of the
// same kind and a differently cased extension of another kind do nothing.
template <typename T> void CheckReload(Cache<T>& cache, const char* ext, bool counted, T* (*get)(const Str&)) {
  SCOPED_TRACE(ext);
  EXPECT_FALSE(T().load("fails.x")); // without a loader nothing loads
  ResourceLoader<T> = CountingLoad<T>;
  // Reset after the hook is in place, so the exact counts below belong to this kind alone.
  loads = 0;
  Str name = S + "Dir\\a." + ext;
  T* data = get(name);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(loads, 1);
  Int refs = Refs(cache, name);
  EXPECT_EQ(refs, counted ? 1 : -1);
  // The upper-case name has to find the element cached as Dir\a.<ext>, so the lookup ignores case.
  // The count going from 1 to 2 shows that it really loaded again.
  ReloadResource(CaseUp(name));
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(Refs(cache, name), refs); // a counted reload gives its reference back
  ReloadResource(S + "Dir\\b." + ext);
  ReloadResource(S + "Dir\\a.unknown");
  ReloadResource(S + "Dir\\a");
  ReloadResource(S);
  // Still 2 after a name not in the cache, an unknown extension, no extension and an empty name.
  // The single element also shows that reloading an uncached name does not add it.
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(cache.elms(), 1);
  ResourceLoader<T> = nullptr;
}

template <typename T> T* Uncounted(Cache<T>& cache, const Str& name) { return cache.get(name); }

// Counted caches hold their element through a pointer that outlives the check.
ImagePtr               image;
// These are globals because CheckReload takes a plain function pointer, and only a lambda without
// captures converts to one.
MaterialPtr            material;
MeshPtr                mesh;
PhysBodyPtr            body;
Game::ObjParams::ObjParamsPtr obj;

TEST(CacheReloadTest, EveryExtensionReachesItsCache) {
  _Cache* caches[] = {&_Images,       &_Materials,  &_Meshes,       &_PhysBodies,      &Game::ObjParams::_Objs,
                      &Skeletons,     &Animations,  &ParticlesCache, &ClothMeshes,     &DestructMeshes,
                      &WaterParamsCache, &Fonts,    &TextDSs,       &GuiStyles};
  // Emptied first: the memory an earlier test left in them is not this test's.
  for (_Cache* c : caches) c->del();
  // Taken after the caches are emptied and before the first load, so the comparison at the end
  // covers just what this test allocated.
  Int blocks = App.memBlocks;
  CheckReload<Image>(_Images, "gfx", true, [](const Str& n) { return image.get(n)(); });
  CheckReload<Material>(_Materials, "mtrl", true, [](const Str& n) { return material.get(n)(); });
  CheckReload<Mesh>(_Meshes, "MESH", true, [](const Str& n) { return mesh.get(n)(); });
  CheckReload<Skeleton>(Skeletons, "skel", false, [](const Str& n) { return Uncounted(Skeletons, n); });
  CheckReload<Animation>(Animations, "anim", false, [](const Str& n) { return Uncounted(Animations, n); });
  CheckReload<PhysBody>(_PhysBodies, "phys", true, [](const Str& n) { return body.get(n)(); });
  CheckReload<Game::ObjParams>(Game::ObjParams::_Objs, "obj", true, [](const Str& n) { return obj.get(n)(); });
  CheckReload<Particles>(ParticlesCache, "particle", false, [](const Str& n) { return Uncounted(ParticlesCache, n); });
  CheckReload<ClothMesh>(ClothMeshes, "clothmesh", false, [](const Str& n) { return Uncounted(ClothMeshes, n); });
  CheckReload<DestructMesh>(DestructMeshes, "destruct", false,
                            [](const Str& n) { return Uncounted(DestructMeshes, n); });
  CheckReload<WaterParams>(WaterParamsCache, "water", false,
                           [](const Str& n) { return Uncounted(WaterParamsCache, n); });
  CheckReload<Font>(Fonts, "font", false, [](const Str& n) { return Uncounted(Fonts, n); });
  CheckReload<TextDS>(TextDSs, "txds", false, [](const Str& n) { return Uncounted(TextDSs, n); });
  CheckReload<GuiStyle>(GuiStyles, "gstl", false, [](const Str& n) { return Uncounted(GuiStyles, n); });

  image.clear(), material.clear(), mesh.clear(), body.clear(), obj.clear();
  // Clearing the pointers drops each count from 1 to 0, which removes the element. Counts can't be
  // negative, so a sum of 0 means that all five caches are empty.
  EXPECT_EQ(_Images.elms() + _Materials.elms() + _Meshes.elms() + _PhysBodies.elms() + Game::ObjParams::_Objs.elms(), 0);
  for (_Cache* c : caches) c->del(); // also the memory of the emptied ones
  EXPECT_EQ(App.memBlocks, blocks);
}

TEST(CacheReloadTest, Accessors) {
  ResourceLoader<Image> = CountingLoad<Image>;
  ResourceLoader<Material> = CountingLoad<Material>;
  ResourceLoader<Game::ObjParams> = CountingLoad<Game::ObjParams>;
  {
    // Images(file) and Game::Objs(file) give the data and make it permanent.
    Image* i = Images(u"a.gfx");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(Refs(_Images, u"a.gfx"), -1);
    EXPECT_EQ(Images.find(u"A.GFX")(), i);
    Game::ObjParams* o = Game::Objs(u"o.obj");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(Refs(Game::ObjParams::_Objs, u"o.obj"), -1);

    // Materials(file) is counted: the material goes with its last pointer.
    MaterialPtr m = Materials(u"m.mtrl");
    ASSERT_NE(m(), nullptr);
    EXPECT_EQ(Refs(_Materials, u"m.mtrl"), 1);
    MaterialPtr again = Materials.get(u"m.mtrl");
    EXPECT_EQ(Refs(_Materials, u"m.mtrl"), 2);
    EXPECT_EQ(Materials.find(u"missing.mtrl")(), nullptr);
    EXPECT_EQ(_Materials.elms(), 1);
  }
  // The block above ended the life of both pointers, taking the count from 2 to 0, so the material
  // is gone without a del().
  EXPECT_EQ(_Materials.elms(), 0);
  // In this mode a failed load gives a null pointer. The exit mode has to be back before the next
  // check, which expects the same failure to end the program.
  _Materials.mode(CACHE_NULL);
  EXPECT_EQ(Materials.require(u"fails.x")(), nullptr);
  _Materials.mode(CACHE_EXIT);
  // EXPECT_EXIT runs the call in a child process, so the test itself goes on after the exit.
  EXPECT_EXIT(Materials(u"fails.x"), testing::ExitedWithCode(255), "Error: Can't load \"fails.x\"");
  EXPECT_EXIT(Images(u"fails.x", u"Dir"), testing::ExitedWithCode(255),
              "Error: Can't load \"fails.x\"\nAdditional path \"Dir\"");
  // Images and object parameters were made permanent above, so no pointer going away removes them;
  // they have to be deleted here.
  _Images.del();
  Game::ObjParams::_Objs.del();
  ResourceLoader<Image> = nullptr;
  ResourceLoader<Material> = nullptr;
  ResourceLoader<Game::ObjParams> = nullptr;
}
} // namespace
