// The game's world objects per frame.
//
// BM_VedrinCharactersVersusChr: 25 characters walking their looping
// waypoints on a flat floor with the player among them (near, so each frame
// runs the whole update): EnemyManager::update, against Game::Chr::update
// alone for 25 characters of the same template walking the same points by
// the engine's move action (the walk a user of the engine's character would
// write). The ratio counter is ours / theirs; allocs/frame counts the heap
// blocks made during ours (it must stay 0).
//
// BM_VedrinItemsVersusItem: 500 items in range of the player (hand items
// lying still around him, in view, a tenth of them animated), each frame
// their ItemObject::update and drawPrepare, against the engine's
// Game::Item update and drawPrepare for 500 items of the same template,
// the animated tenth posed as a user of the engine's item would (a
// skeleton of its own animated, matched to the item and drawn skinned).
// Drawing submits into the draw lists without a device (cleared after each
// side, untimed). Same counters.
//
// BM_VedrinPropsVersusBases: 100 cone lights, 50 usable animated objects
// and 50 particle emitters in range of the player, in view, each frame
// their update and drawPrepare, against the engine bases' own for the same
// templates: Game::ObjLightCone's (its light added every frame),
// Game::Static's with a skeleton of its own posed and drawn skinned (the
// prop a user of the engine's static would animate) and Game::ObjParticles'.
// The frame's lights are emptied after each side, untimed. Same counters.
//
// BM_VedrinExtraLevelVersusChr: an extra level (game mode 4, level 1) with
// 40 extra priests chasing the player, who circles the arena faster than
// they walk: each frame the extra levels' update and the priests'
// EnemyManager::update (their script hunting him), against Game::Chr::update
// alone for 40 characters of the same template sent after him by the
// engine's move action as often as the priests renew their chase (every
// 2 s). Same counters.
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <string>

#include "animation/animation.h"
#include "animation/cskeleton.h"
#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "base/cache_loader.h"
#include "base/mem_count.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "bench_util.h"
#include "characters/enemy_manager.h"
#include "file/fs.h"
#include "game/obj_container.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/path_fixtures.h"
#include "game/path_mesh.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "graphics/image.h"
#include "graphics/shader.h"
#include "mesh/draw_lists.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "graphics/light.h"
#include "graphics/particles.h"
#include "objects/item_object.h"
#include "objects/obj_light_cone.h"
#include "objects/usable_animated.h"
#include "characters/priest_extra.h"
#include "frame/game_states.h"
#include "objects/extra_levels.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "physics/phys_body.h"
#include "physics/physics_world.h"
#include "platform/clock.h"
#include "platform/physx/harness.h"
#include "platform/win32/api_log.h"
#include "player/player.h"
#include "ui/game_hud.h"
#include "versus_clock.h"

using namespace MV;

namespace {
constexpr Int Walkers = 25;

Bool LoadWalkerRig(Skeleton& s, const Str&) {
  const struct {
    const char* name;
    Vec         from, to;
    Int         parent;
  } bones[] = {{"Body", Vec(0, 0.9f, 0), Vec(0, 1.2f, 0), -1},
               {"Spine2", Vec(0, 1.2f, 0), Vec(0, 1.45f, 0), 0},
               {"Head", Vec(0, 1.5f, 0), Vec(0, 1.75f, 0), 1}};
  for (Int i = 0; i < 3; i++) {
    SkelBone& b = s.getBoneNew(i);
    std::snprintf(b.name, sizeof(b.name), "%s", bones[i].name);
    b.setFromTo(bones[i].from, bones[i].to);
    b.parent = bones[i].parent < 0 ? Byte(255) : Byte(bones[i].parent);
  }
  return true;
}
Bool LoadWalkerClip(Animation& a, const Str&) {
  a._length = 1;
  a.loop(true);
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {0.5f, Vec(0, 0.03f, 0), Vec(0, 0, 0)};
  a.events.New().set("step", 0.5f);
  return true;
}
Bool LoadWalkerMesh(Mesh& m, const Str&) {
  m.box = Box(Vec(-0.25f, 0, -0.15f), Vec(0.25f, 1.75f, 0.15f));
  m.skeleton(Skeletons.require(u"walker.skel"));
  return true;
}
Bool LoadWalkerBody(PhysBody& b, const Str&) {
  b.parts.New().create(Shape(Capsule(0.3f, 1.75f, Vec(0, 0.875f, 0), Vec(0, 1, 0))));
  return true;
}

// Walker i's two points, 3 apart, in the row of its set.
Vec PointOf(Int set, Int i, Int which) {
  return Vec(2 + Flt(i % 5) * 2.5f, 0, 2 + Flt(set) * 20 + Flt(i / 5) * 3 + Flt(which) * 1.5f);
}

// The stars image the world clock requires when it is first reached, put
// into the image cache from the folder.
void LoadStars(const std::string& dir) {
  FCreateDirs(Str((dir + "/gfx/sky").c_str()));
  Image stars;
  if (!stars.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1) || !stars.save(Str((dir + "/gfx/sky/stars.gfx").c_str())))
    MVBench::Fail();
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  _Images.require(u"gfx/sky/stars.gfx");
  std::filesystem::current_path(cwd);
}

// The caches and loaders a scene used emptied, the physics and the clock
// as they were.
void EndScene(bool was_manual) {
  _Meshes.del();
  Skeletons.del();
  Animations.del();
  ResourceLoader<Mesh> = nullptr;
  ResourceLoader<Animation> = nullptr;
  ResourceLoader<Skeleton> = nullptr;
  ResourceLoader<PhysBody> = nullptr;
  ResourceLoader<Material> = nullptr;
  Physics.del();
  Platform::ClockManual(was_manual);
}

struct House {
  std::string                  dir = MVBench::UniqueTempPath("vedrin-walkers");
  PathMesh                     floor;
  Actor                        ground;
  Game::ObjMemx<EnemyManager>  theirs; // driven by Game::Chr::update alone
  Player*                      player = nullptr;
  Int                          target[Walkers] = {};

  House() {
    LoadStars(dir);
    Game::WorldSettings s;
    s.areaSize(64).path2DRes(64);
    Game::WorldManager::Create(Str(dir.c_str()), s);
    FCreateDirs(Str((dir + "/Game/Waypoint").c_str()));
    Game::World.init(Game::WORLD_FULL, 0);
    if (!Game::World.NewTry(Str(dir.c_str()))) MVBench::Fail();
    Game::World.update(Vec2(0, 0));
    if (!MVTest::PathMeshOf(floor, VecI2(0, 0), {{0, 0, 64, 64}}, PathSettings().areaSize(64)) ||
        !Game::World.path().set(&floor, VecI2(0, 0)))
      MVBench::Fail();
    ground.create(Plane(Vec(0, 0, 0), Vec(0, 1, 0)));
    GameGlobals& g = GetGameGlobals();
    player = &static_cast<Player&>(g.players.objNew());
    player->ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(0, 0.9f, 0), Vec(0, 1, 0)));
    player->pos(Vec(7, 0, 12));
    Game::ObjParams p;
    p.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
    p.mesh(true, MeshPtr().require(u"walker.mesh"));
    p.phys(true, PhysBodyPtr().require(u"walker.phys"));
    // A script of the table (its base behaviour), as every character of
    // the house has: the perception step then runs every 0.1 s.
    Param& name = p.params.New();
    name.name = u"name";
    name.type = PARAM_STR;
    name.text = u"Dummy";
    p.sortParams();
    for (Int set = 0; set < 2; set++)
      for (Int i = 0; i < Walkers; i++) {
        p.matrix = Matrix(1, PointOf(set, i, 0));
        EnemyManager& e = set ? theirs.New() : g.enemies.New();
        e.create(p);
        if (set) continue;
        Game::Waypoint w;
        w.New(PointOf(0, i, 0)).New(PointOf(0, i, 1));
        w.loopMode = Game::WAYPOINT_LOOP;
        w.updateTotalLengths();
        const std::string name = "walk" + std::to_string(i);
        if (!w.save(Str((dir + "/Game/Waypoint/" + name).c_str()))) MVBench::Fail();
        e.setWaypoint(Str(name.c_str()));
        e.behaviorType = 0;
      }
  }
  ~House() {
    GameGlobals& g = GetGameGlobals();
    g.enemies.clear();
    theirs.clear();
    g.players.objClear();
    Game::World.del();
    Game::World.init(Game::WORLD_STREAM, 0);
    floor.del();
    ground.del();
    Game::Waypoints.del();
    _Images.del();
  }
  void frame() {
    Platform::ClockAdvance(16666667);
    Time.update();
  }
  void ours() {
    GameGlobals& g = GetGameGlobals();
    for (Int i = 0; i < g.enemies.elms(); i++) g.enemies[i].update();
  }
  // The same walk by the engine's move action, the next point once there.
  void reference() {
    for (Int i = 0; i < Walkers; i++) {
      Game::Chr& c = theirs[i];
      if (c.action == Game::ACTION_NONE) {
        target[i] ^= 1;
        c.actionMoveTo(PointOf(1, i, target[i]));
      }
      c.Game::Chr::update();
    }
  }
  void physics() {
    Physics.startSimulation(Time.d());
    Physics.stopSimulation();
  }
};

// Ours against the engine character's update alone, frame by frame, in a
// scene of `count` characters: `warmup` frames first, so that the spawns,
// the first orders and the allocations of first use are made.
template <class Scene> void RunVersusChr(benchmark::State& state, Int warmup, Int count) {
  Platform::Win32::SetLogging(false);
  Platform::PhysX::Harness::Reset();
  const bool was_manual = Platform::ClockIsManual();
  Platform::ClockManual(true);
  Time.create();
  Time.update();
  if (!Physics.createTry(CSS_NONE, false, u"physx/")) MVBench::Fail();
  Physics.timestep(PHYS_TIMESTEP_VARIABLE);
  ResourceLoader<Skeleton> = LoadWalkerRig;
  ResourceLoader<Animation> = LoadWalkerClip;
  ResourceLoader<Mesh> = LoadWalkerMesh;
  ResourceLoader<PhysBody> = LoadWalkerBody;
  long allocs = 0, frames = 0;
  {
    Scene scene;
    for (Int i = 0; i < warmup; i++) scene.frame(), scene.ours(), scene.reference(), scene.physics();
    MVBench::VersusClock clock;
    for (auto _ : state) {
      scene.frame();
      MemCountBytes(true);
      clock.start();
      scene.ours();
      clock.oursDone();
      allocs += MemAllocs();
      MemCountBytes(false);
      frames++;
      scene.reference();
      clock.theirsDone(state);
      scene.physics();
    }
    clock.report(state, "ours/chr");
    state.counters["allocs/frame"] = frames ? Flt(allocs) / Flt(frames) : 0;
    state.SetItemsProcessed(state.iterations() * count);
  }
  EndScene(was_manual);
}

// The house's walkers spawned and into their walks.
void BM_VedrinCharactersVersusChr(benchmark::State& state) { RunVersusChr<House>(state, 120, Walkers); }
MV_BENCHMARK(BM_VedrinCharactersVersusChr)->UseManualTime();

// --- an extra level's priests --------------------------------------------------------------------

constexpr Int Priests = 40;
const Vec     ArenaCentre(32, 0, 32);

// Where the player is on his circle at time t (radius 14, 8 m a second).
Vec CirclePoint(Dbl t) {
  const Flt a = Flt(t * 8 / 14);
  return ArenaCentre + Vec(Cos(a) * 14, 0, Sin(a) * 14);
}

struct ExtraArena {
  std::string                 dir = MVBench::UniqueTempPath("vedrin-extra");
  PathMesh                    floor;
  Actor                       ground;
  Game::ObjMemx<EnemyManager> theirs; // driven by Game::Chr::update alone
  Player*                     player = nullptr;
  Flt                         chaseAt = 0; // the reference's next chase order
  Dbl                         clock = 0;

  ExtraArena() {
    LoadStars(dir);
    Game::WorldSettings s;
    s.areaSize(64).path2DRes(64);
    Game::WorldManager::Create(Str(dir.c_str()), s);
    Game::World.init(Game::WORLD_FULL, 0);
    if (!Game::World.NewTry(Str(dir.c_str()))) MVBench::Fail();
    Game::World.update(Vec2(0, 0));
    if (!MVTest::PathMeshOf(floor, VecI2(0, 0), {{0, 0, 64, 64}}, PathSettings().areaSize(64)) ||
        !Game::World.path().set(&floor, VecI2(0, 0)))
      MVBench::Fail();
    ground.create(Plane(Vec(0, 0, 0), Vec(0, 1, 0)));
    Saves.worldName = u"World/extra.world";
    Saves.mode = GameSaves::OTHER;
    GameGlobals& g = GetGameGlobals();
    player = &static_cast<Player&>(g.players.objNew());
    player->ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(0, 0.9f, 0), Vec(0, 1, 0)));
    player->pos(CirclePoint(0));
    Game::ObjParams p;
    p.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
    p.mesh(true, MeshPtr().require(u"walker.mesh"));
    p.phys(true, PhysBodyPtr().require(u"walker.phys"));
    Param& name = p.params.New();
    name.name = u"name";
    name.type = PARAM_STR;
    name.text = u"PriestExtra";
    p.sortParams();
    for (Int set = 0; set < 2; set++)
      for (Int i = 0; i < Priests; i++) {
        // In a ring around the centre, the player's circle inside it.
        const Flt a = Flt(i) * PI2 / Priests;
        p.matrix = Matrix(1, ArenaCentre + Vec(Cos(a) * 24, 0, Sin(a) * 24));
        EnemyManager& e = set ? theirs.New() : g.enemies.New();
        e.create(p);
        if (auto* s = dynamic_cast<PriestExtra*>(e.script)) s->started = true; // the hunt on from the start
      }
  }
  ~ExtraArena() {
    GameGlobals& g = GetGameGlobals();
    g.enemies.clear();
    theirs.clear();
    g.players.objClear();
    Saves.worldName.clear();
    Saves.mode = 0;
    Game::World.del();
    Game::World.init(Game::WORLD_STREAM, 0);
    floor.del();
    ground.del();
    Game::Waypoints.del();
    _Images.del();
  }
  // The clock a frame on; the player further along his circle, the energy
  // kept up so that no priest takes him down (untimed).
  void frame() {
    Platform::ClockAdvance(16666667);
    Time.update();
    clock += 1.0 / 60;
    player->pos(CirclePoint(clock));
    GetGameHud().energy = 100;
    player->power = 0;
  }
  void ours() {
    GetExtraLevels().update();
    GameGlobals& g = GetGameGlobals();
    for (Int i = 0; i < g.enemies.elms(); i++) g.enemies[i].update();
  }
  void reference() {
    const Bool order = Time.time() > chaseAt;
    if (order) chaseAt = Time.time() + 2;
    for (Int i = 0; i < Priests; i++) {
      Game::Chr& c = theirs[i];
      if (order) c.actionMoveTo(player->pos());
      c.Game::Chr::update();
    }
  }
  void physics() {
    Physics.startSimulation(Time.d());
    Physics.stopSimulation();
  }
};

// The arena set up and the first chase orders made.
void BM_VedrinExtraLevelVersusChr(benchmark::State& state) { RunVersusChr<ExtraArena>(state, 180, Priests); }
MV_BENCHMARK(BM_VedrinExtraLevelVersusChr)->UseManualTime();

// --- items -------------------------------------------------------------------------------------

constexpr Int ITEMS = 500;
ShaderTech    ItemsTech;

// A small box whose one part takes the solid pass, with a one-bone rig for
// the animated tenth.
Bool LoadItemMesh(Mesh& m, const Str& name) {
  m.create(1);
  m.parts[0].base.create(Box(Vec(-0.1f, 0, -0.1f), Vec(0.1f, 0.2f, 0.1f)));
  m.parts[0]._material[0] = Materials(u"items-bench");
  m.parts[0].shader[RM_SOLID] = &ItemsTech;
  m.setBox();
  if (Equal(name(), u"animated.mesh")) m.skeleton(Skeletons.require(u"walker.skel"));
  return true;
}
Bool LoadItemBody(PhysBody& b, const Str&) {
  b.parts.New().create(Shape(Box(Vec(-0.1f, 0, -0.1f), Vec(0.1f, 0.2f, 0.1f))));
  return true;
}

struct ItemsScene {
  std::string               dir = MVBench::UniqueTempPath("vedrin-items");
  Game::ObjMemx<Game::Item> engine;
  CSkeleton                 skels[ITEMS]; // the engine items' poses (animated ones only)
  Flt                       animTime = 0;
  const Str                 walk = u"walk.anim";

  ItemsScene() {
    LoadStars(dir);
    GameGlobals& g = GetGameGlobals();
    Player&      player = static_cast<Player&>(g.players.objNew());
    player.ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(0, 0.9f, 0), Vec(0, 1, 0)));
    for (Int i = 0; i < ITEMS; i++) {
      const Bool      animated = i % 10 == 0;
      Game::ObjParams p;
      p.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
      p.mesh(true, MeshPtr().require(animated ? u"animated.mesh" : u"item.mesh"));
      p.phys(true, PhysBodyPtr().require(u"item.phys"));
      if (animated) {
        Param& anim = p.params.New();
        anim.name = u"anim";
        anim.type = PARAM_STR;
        anim.text = u"walk.anim";
        p.sortParams();
      }
      p.matrix = Matrix(1, Vec(Flt(i % 25) - 12, 0, Flt(i / 25) + 2));
      ItemObject& ours = g.items.New();
      ours.create(p);
      ours.actor().kinematic(true);
      Game::Item& theirs = engine.New();
      theirs.create(p);
      theirs.actor().kinematic(true);
      if (animated) skels[i].create(theirs.mesh()->skeleton(), 1, theirs.matrixScaled());
    }
    Cam.setPosDir(Vec(0, 1.6f, -20), Vec(0, 0, 1)).set();
  }
  ~ItemsScene() {
    GameGlobals& g = GetGameGlobals();
    g.items.clear();
    engine.clear();
    g.players.objClear();
    _Images.del();
  }
  static void frame() {
    Platform::ClockAdvance(16666667);
    Time.update();
  }
  static void ours() {
    GameGlobals& g = GetGameGlobals();
    for (Int i = 0; i < g.items.elms(); i++) {
      ItemObject& it = g.items[i];
      it.update();
      benchmark::DoNotOptimize(it.drawPrepare());
    }
  }
  static void clearFrame() { DrawListsClear(); }
  void theirs() {
    animTime += Time.d();
    for (Int i = 0; i < engine.elms(); i++) {
      Game::Item& it = engine[i];
      it.update();
      CSkeleton& s = skels[i];
      if (!s.skeleton()) {
        benchmark::DoNotOptimize(it.drawPrepare());
        continue;
      }
      s.clear().animate(s.findSkelAnim(walk), animTime, 1).updateMatrix(it.matrixScaled()).updateVelocities();
      it.mesh()->draw(s);
    }
  }
};

// The drawing scenes' run: the engine set up headless (manual clock,
// physics, the loaders, the draw pools), `Scene` built, 60 frames of ours
// past the first range checks, then each iteration one frame of ours and of
// theirs, the frame's submissions emptied after each side.
template <typename Scene> void DrawnScene(benchmark::State& state, const char* counter, Int objects) {
  Platform::Win32::SetLogging(false);
  Platform::PhysX::Harness::Reset();
  const bool was_manual = Platform::ClockIsManual();
  Platform::ClockManual(true);
  Time.create();
  Time.update();
  if (!Physics.createTry(CSS_NONE, false, u"physx/")) MVBench::Fail();
  InitMaterial();
  ResourceLoader<Material> = [](Material& m, const Str&) {
    m.reset();
    return true;
  };
  ResourceLoader<Skeleton> = LoadWalkerRig;
  ResourceLoader<Animation> = LoadWalkerClip;
  ResourceLoader<Mesh> = LoadItemMesh;
  ResourceLoader<PhysBody> = LoadItemBody;
  Renderer.curType = RT_DEFERRED;
  Renderer.techEarlyZ = null;
  DrawPoolsPlain();
  long allocs = 0, frames = 0;
  {
    Scene scene;
    for (Int i = 0; i < 60; i++) ItemsScene::frame(), scene.ours(), Scene::clearFrame();
    MVBench::VersusClock clock;
    for (auto _ : state) {
      ItemsScene::frame();
      MemCountBytes(true);
      clock.start();
      scene.ours();
      clock.oursDone();
      allocs += MemAllocs();
      MemCountBytes(false);
      frames++;
      Scene::clearFrame();
      clock.theirsStart();
      scene.theirs();
      clock.theirsDone(state);
      Scene::clearFrame();
    }
    clock.report(state, counter);
    state.counters["allocs/frame"] = frames ? Flt(allocs) / Flt(frames) : 0;
    state.SetItemsProcessed(state.iterations() * objects);
  }
  EndScene(was_manual);
}

void BM_VedrinItemsVersusItem(benchmark::State& state) { DrawnScene<ItemsScene>(state, "ours/item", ITEMS); }
MV_BENCHMARK(BM_VedrinItemsVersusItem)->UseManualTime();

// --- lights, usable objects and emitters ----------------------------------------------------

constexpr Int CONE_LIGHTS = 100, USABLES = 50, EMITTERS = 50;

// Every particle file: 20 small particles living a second, from a point.
Bool LoadBenchParticles(Particles& p, const Str&) {
  p.create(ImagePtr(), Color(255, 200, 120, 255), 20, 0.05f, 1);
  p.source(Shape(Vec(0, 0, 0)));
  return true;
}

struct PropsScene {
  std::string                       dir = MVBench::UniqueTempPath("vedrin-lights");
  Game::ObjMemx<Game::ObjLightCone> engineLights;
  Game::ObjMemx<Game::Static>       engineStatics;
  Game::ObjMemx<Game::ObjParticles> engineEmitters;
  CSkeleton                         skels[USABLES];

  PropsScene() {
    LoadStars(dir);
    GameGlobals& g = GetGameGlobals();
    Player&      player = static_cast<Player&>(g.players.objNew());
    player.ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(0, 0.9f, 0), Vec(0, 1, 0)));
    player.floor = 1;
    for (Int i = 0; i < CONE_LIGHTS; i++) {
      Game::ObjParams p;
      p.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
      p.matrix = Matrix(3, Vec(Flt(i % 10) - 4.5f, 2.5f, Flt(i / 10) + 1));
      if (i % 2) {
        Param& shadows = p.params.New();
        shadows.name = u"cast_shadows";
        shadows.type = PARAM_BOOL;
        shadows.value.b = false;
        p.sortParams();
      }
      g.coneLights.New().create(p);
      engineLights.New().create(p);
    }
    for (Int i = 0; i < USABLES; i++) {
      Game::ObjParams p;
      p.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
      p.mesh(true, MeshPtr().require(u"animated.mesh"));
      p.phys(true, PhysBodyPtr().require(u"item.phys"));
      Param& anim = p.params.New();
      anim.name = u"animUsed";
      anim.type = PARAM_STR;
      anim.text = u"walk.anim";
      p.sortParams();
      p.matrix = Matrix(1, Vec(Flt(i % 10) - 4.5f, 0, Flt(i / 10) + 2));
      UsableAnimated& ours = g.usableAnimated.New();
      ours.create(p);
      Game::Static& theirs = engineStatics.New();
      theirs.create(p);
      skels[i].create(theirs.mesh()->skeleton(), 1, theirs.matrixScaled());
    }
    for (Int i = 0; i < EMITTERS; i++) {
      Game::ObjParams p;
      p.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
      Param& file = p.params.New();
      file.name = u"particles";
      file.type = PARAM_STR;
      file.text = u"particle/bench.particle";
      p.sortParams();
      p.matrix = Matrix(1, Vec(Flt(i % 10) - 4.5f, 1, Flt(i / 10) + 3));
      g.particles.New().create(p);
      engineEmitters.New().create(p);
    }
    Cam.setPosDir(Vec(0, 1.6f, -10), Vec(0, 0, 1)).set();
  }
  ~PropsScene() {
    GameGlobals& g = GetGameGlobals();
    g.coneLights.clear();
    g.usableAnimated.clear();
    g.particles.clear();
    engineLights.clear();
    engineStatics.clear();
    engineEmitters.clear();
    g.players.objClear();
    _Images.del();
  }
  static void ours() {
    GameGlobals& g = GetGameGlobals();
    for (Int i = 0; i < g.coneLights.elms(); i++) {
      ObjLightCone& l = g.coneLights[i];
      l.update();
      benchmark::DoNotOptimize(l.drawPrepare());
    }
    for (Int i = 0; i < g.usableAnimated.elms(); i++) {
      UsableAnimated& u = g.usableAnimated[i];
      u.update();
      benchmark::DoNotOptimize(u.drawPrepare());
    }
    for (Int i = 0; i < g.particles.elms(); i++) {
      ParticleObject& e = g.particles[i];
      e.update();
      benchmark::DoNotOptimize(e.drawPrepare());
    }
  }
  void theirs() {
    for (Int i = 0; i < engineLights.elms(); i++) {
      Game::ObjLightCone& l = engineLights[i];
      l.update();
      benchmark::DoNotOptimize(l.drawPrepare());
    }
    for (Int i = 0; i < engineStatics.elms(); i++) {
      Game::Static& st = engineStatics[i];
      st.update();
      skels[i].clear().updateMatrix(st.matrixScaled()).updateVelocities();
      st.mesh()->draw(skels[i]);
    }
    for (Int i = 0; i < engineEmitters.elms(); i++) {
      Game::ObjParticles& e = engineEmitters[i];
      e.update();
      benchmark::DoNotOptimize(e.drawPrepare());
    }
  }
  static void clearFrame() {
    DrawListsClear();
    FrameLights.clear();
  }
};

void BM_VedrinPropsVersusBases(benchmark::State& state) {
  ResourceLoader<Particles> = LoadBenchParticles;
  DrawnScene<PropsScene>(state, "ours/bases", CONE_LIGHTS + USABLES + EMITTERS);
  ParticlesCache.del();
  ResourceLoader<Particles> = nullptr;
}
MV_BENCHMARK(BM_VedrinPropsVersusBases)->UseManualTime();
} // namespace
