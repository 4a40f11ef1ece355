// The areas in view and the world's passes over them: the footprint of a
// frustum on the area grid, nearest first along the view within the view
// range (rows for a camera looking down), the shadow list without that
// limit, a frustum reaching far past the world costing no more cells than
// the world has, the prepare pass filing objects and area data and
// queueing grass by its density (fading grass shrunk near the range), and
// timed patches counted down by the world update in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/time.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/frustum.h"
#include "graphics/scene_hooks.h"
#include "graphics/shader.h"
#include "math/pyramid.h"
#include "mesh/draw_lists.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "base/cache_loader.h"
#include "mesh/meshes.h"
#include "mesh/mesh_group.h"
#include "testing/manual_clock.h"
#include "world_fixtures.h"

using namespace MV;

namespace world_areas_test {
constexpr Flt S = 4; // the area size

// An object that asks for the passes of its mask and counts its calls.
struct Asker : Game::Obj {
  Vec  p{0, 0, 0};
  UInt mask = 0;
  Int  prepared = 0, shadows = 0;
  void   create(Game::ObjParams& params) override { p = params.matrixFinal().pos; }
  void   pos(const Vec& v) override { p = v; }
  Vec    pos() override { return p; }
  void   matrix(const Matrix& m) override { p = m.pos; }
  Matrix matrix() override { return Matrix(p); }
  Bool   update() override { return true; }
  UInt   drawPrepare() override { return prepared++, mask; }
  void   drawShadow() override { shadows++; }
};

// The world of 8 x 8 active areas of 4 m (area (3, 3) only inactive) in
// the manual mode, and a camera with a 90 degree pyramid frustum.
struct Areas : testing::Test {
  MVTest::WorldFolder        folder{S};
  Game::ObjMemx<Asker>       askers;
  Flt                        range = 0;

  void SetUp() override {
    MVTest::TypeEnum();
    Game::World.init(Game::WORLD_MANUAL, 0);
    Game::World.setObjType(askers, MVTest::THING);
    ASSERT_TRUE(Game::World.NewTry(folder.path));
    Memc<Game::WorldManager::AreaState> states;
    for (Int z = 0; z < 8; z++)
      for (Int x = 0; x < 8; x++)
        states.New().set(VecI2(x, z), x == 3 && z == 3 ? Game::AREA_INACTIVE : Game::AREA_ACTIVE);
    Game::World.areaSetState(states);
    range = D.viewRange();
    D.viewRange(1000);
    DrawListsClear();
  }
  void TearDown() override {
    DrawListsClear();
    D.viewRange(range);
    Game::World.init(Game::WORLD_STREAM, 0);
    askers.clear();
  }
  // The camera at pos looking along dir, its frustum reaching h.
  static void View(const Vec& pos, const Vec& dir, Flt h = 100) {
    CamMatrix.setPosDir(pos, dir);
    Frustum.set(Pyramid(1, h, pos, dir));
  }
  static std::vector<VecI2> Cells(const Memc<Game::Area*>& list) {
    std::vector<VecI2> c;
    for (Int i = 0; i < list.elms(); i++) c.push_back(list[i]->xz());
    return c;
  }
};

TEST_F(Areas, DrawAreasComeNearestFirstAlongTheView) {
  struct Row {
    const char* why;
    Vec         pos, dir;
    Int (*key)(const VecI2&); // must not fall along the list
  } rows[] = {
      {"along +z", Vec(16, 2, -4), Vec(0, -0.1f, 1), [](const VecI2& c) { return c.y; }},
      {"along -x", Vec(40, 2, 16), Vec(-1, -0.1f, 0), [](const VecI2& c) { return -c.x; }},
      {"along +x+z", Vec(-4, 2, -4), Vec(1, -0.2f, 1), [](const VecI2& c) { return c.x + c.y; }},
      {"straight down: rows along +z", Vec(16, 30, 16), Vec(0, -1, 0), [](const VecI2& c) { return c.y * 100 + c.x; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    View(r.pos, r.dir);
    Game::World.setDrawAreas();
    const std::vector<VecI2> cells = Cells(Game::World.drawAreas());
    ASSERT_GT(cells.size(), 4u);
    for (size_t i = 1; i < cells.size(); i++) EXPECT_LE(r.key(cells[i - 1]), r.key(cells[i])) << i;
    for (const VecI2& c : cells) EXPECT_FALSE(c.x == 3 && c.y == 3) << "an inactive area is not drawn";
    // The shadow list holds the same areas, in rows.
    Game::World.setShadowAreas();
    std::vector<VecI2> shadow = Cells(Game::World.shadowAreas());
    EXPECT_EQ(shadow.size(), cells.size());
    for (size_t i = 1; i < shadow.size(); i++)
      EXPECT_LE(shadow[i - 1].y * 100 + shadow[i - 1].x, shadow[i].y * 100 + shadow[i].x);
  }
  // Looking down over the whole world: every active area.
  View(Vec(16, 100, 16), Vec(0, -1, 0), 200);
  Game::World.setDrawAreas();
  EXPECT_EQ(Game::World.drawAreas().elms(), 63);
}

TEST_F(Areas, TheViewRangeLimitsTheDrawListOnly) {
  D.viewRange(8); // (8 / 4 + 2.2) cells: 4
  View(Vec(2, 2, 2), Vec(0, -0.05f, 1));
  Game::World.setDrawAreas();
  Game::World.setShadowAreas();
  const std::vector<VecI2> drawn = Cells(Game::World.drawAreas()), shadow = Cells(Game::World.shadowAreas());
  auto has = [](const std::vector<VecI2>& v, const VecI2& c) { return std::find(v.begin(), v.end(), c) != v.end(); };
  EXPECT_TRUE(has(drawn, VecI2(0, 4)));
  EXPECT_FALSE(has(drawn, VecI2(0, 5))) << "5 cells away";
  EXPECT_FALSE(has(drawn, VecI2(0, 7)));
  EXPECT_TRUE(has(shadow, VecI2(0, 7)));
  for (const VecI2& c : drawn) EXPECT_LE(c.x * c.x + c.y * c.y, 16);
}

TEST_F(Areas, AFrustumReachingFarPastTheWorldCostsOnlyTheWorldsCells) {
  View(Vec(16, 2, -4), Vec(0.3f, -0.0001f, 1), 300);
  Game::World.setDrawAreas();
  const std::vector<VecI2> near = Cells(Game::World.drawAreas());
  const Int                cells = Game::World.frustumCells();
  View(Vec(16, 2, -4), Vec(0.3f, -0.0001f, 1), 3e7f); // the far corners millions of areas away
  Game::World.setDrawAreas();
  EXPECT_EQ(Cells(Game::World.drawAreas()), near);
  EXPECT_LE(Game::World.frustumCells(), cells + 16);
  EXPECT_LT(Game::World.frustumCells(), 8 * 4 * (8 + 4));
}

TEST_F(Areas, TheRenderersHooksChooseAndSwapTheAreas) {
  ASSERT_TRUE(GraphicsSceneHooks.areasSelect && GraphicsSceneHooks.areasMirror && GraphicsSceneHooks.areasLight);
  View(Vec(16, 2, -4), Vec(0, -0.1f, 1));
  GraphicsSceneHooks.areasSelect();
  const std::vector<VecI2> camera = Cells(Game::World.drawAreas());
  ASSERT_FALSE(camera.empty());
  struct Row {
    const char* why;
    void (*hook)(Bool begin);
    Bool sorted;
  } rows[] = {{"mirror", GraphicsSceneHooks.areasMirror, true}, {"light", GraphicsSceneHooks.areasLight, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    View(Vec(16, 100, 16), Vec(0, -1, 0), 200); // the other view sees everything
    r.hook(true);
    Memc<Game::Area*> expected;
    Game::World.areasInFrustum(expected, r.sorted);
    EXPECT_EQ(Cells(Game::World.drawAreas()), Cells(expected));
    r.hook(false);
    EXPECT_EQ(Cells(Game::World.drawAreas()), camera) << "the camera's areas back";
  }
}

TEST_F(Areas, WithoutAWorldTheListsAreEmptied) {
  View(Vec(16, 30, 16), Vec(0, -1, 0));
  Game::World.setDrawAreas();
  ASSERT_GT(Game::World.drawAreas().elms(), 0);
  Game::World.del();
  Game::World.setDrawAreas();
  EXPECT_EQ(Game::World.drawAreas().elms(), 0);
}

TEST_F(Areas, ThePreparePassFilesObjectsAndAreaData) {
  struct Custom : Game::Area::Data {
    using Data::Data;
    UInt customDrawPrepare() override { return (1u << RM_BLEND) | (1u << RM_PALETTE); }
  };
  Game::Area& area = *Game::World.areaGrid(VecI2(1, 1), false);
  delete area._data;
  area._data = new Custom(area);
  Game::AreaObj t = MVTest::Template("OBJ_STATIC", Vec(5, 0, 5));
  ASSERT_TRUE(Game::World.objCreate(t, t.matrix));
  ASSERT_TRUE(Game::World.objCreate(t, t.matrix));
  ASSERT_EQ(askers.elms(), 2);
  askers[0].mask = (1u << RM_SOLID) | (1u << RM_BLEND) | (1u << RM_OUTLINE);
  View(Vec(6, 10, -2), Vec(0, -1, 1));
  Renderer.sortBlend = true;
  Game::World.setDrawAreas();
  Renderer.mode(RM_PREPARE);
  Game::World.draw();
  EXPECT_EQ(askers[0].prepared, 1);
  EXPECT_EQ(askers[1].prepared, 1);
  EXPECT_EQ(ObjSolidList.elms(), 1);
  EXPECT_EQ(ObjOutlineList.elms(), 1);
  EXPECT_EQ(AreaPaletteList.elms(), 1);
  ASSERT_EQ(BlendList.elms(), 2);
  Int kinds = 0;
  for (Int i = 0; i < BlendList.elms(); i++) kinds |= 1 << BlendList[i].kind;
  EXPECT_EQ(kinds, (1 << DRAW_BLEND_GAME_OBJ) | (1 << DRAW_BLEND_AREA));
  EXPECT_EQ(Renderer.stencilRef, 0);
  DrawListsClear();
  // Gathering for a forward light: asked again, filed nowhere.
  Renderer.lightGather = true;
  Game::World.draw();
  Renderer.lightGather = false;
  EXPECT_EQ(askers[0].prepared, 2);
  EXPECT_EQ(ObjSolidList.elms() + BlendList.elms() + AreaPaletteList.elms(), 0);
  // The shadow pass: the objects of the shadow areas.
  Renderer.mode(RM_SHADOW);
  const Flt lod = D.lodFactorShadow();
  Game::World.draw();
  EXPECT_EQ(askers[0].shadows, 1);
  EXPECT_EQ(D.lodFactorShadow(), lod) << "restored after the static content";
}

// "blade.mesh": one part of 1 m drawn by a solid technique.
ShaderTech Blade;
Bool LoadBlade(Mesh& m, const Str&) {
  m.create(1);
  m.parts[0].shader[RM_SOLID] = &Blade;
  m.parts[0]._material[0].get(u"blade.mtrl");
  m.box = Box(Vec(-0.5f, -0.5f, -0.5f), Vec(0.5f, 0.5f, 0.5f));
  return true;
}

TEST_F(Areas, GrassDensityKeepsThatShareOfTheInstances) {
  const UInt materials = _Materials.mode(CACHE_ALL_DUMMY);
  ResourceLoader<Mesh> = LoadBlade;
  {
    Game::Area::Data&               d = *Game::World.areaGrid(VecI2(1, 1), false)->getData();
    Game::Area::Data::GrassObj&     g = d.grassObjs.New();
    g.mesh.require(u"blade.mesh");
    for (Int i = 0; i < 10; i++) g.instances.New().matrix = Matrix(Vec(4.5f + i * 0.3f, 0, 5));
    d.grassBox = Box(Vec(4, -1, 4), Vec(8, 1, 8));
    View(Vec(6, 4, 0), Vec(0, -0.5f, 1));
    FrustumGrass = Frustum;
    Game::World.setDrawAreas();
    Renderer.mode(RM_PREPARE);
    struct Row {
      Flt density;
      Int queued;
    } rows[] = {{0, 0}, {0.5f, 5}, {1, 10}};
    for (const Row& r : rows) {
      SCOPED_TRACE(r.density);
      D.grassDensity(r.density);
      DrawListsClear();
      Game::World.draw();
      ASSERT_EQ(DrawInstancedRecords.elms(), r.queued);
      for (Int i = 0; i < r.queued; i++) EXPECT_LT(DrawInstancedRecords[i].matrix.pos.x, 4.5f + r.queued * 0.3f - 0.1f);
    }
    // Beyond the grass range nothing; fading grass shrinks past 0.81 of its square.
    const Flt grass_range = D.grassRange();
    D.grassRange(Dist(CamMatrix.pos, Vec(4.5f, 0, 5)) / 0.9486833f); // the first blade at d^2 = 0.9 range^2
    g.fade = true;
    DrawListsClear();
    Game::World.draw();
    Int shrunk = 0;
    for (Int i = 0; i < DrawInstancedRecords.elms(); i++) {
      const Matrix& m = DrawInstancedRecords[i].matrix;
      if (m.pos.x == 4.5f) {
        EXPECT_NEAR(m.x.length(), 0.5263f, 2e-3f);
        shrunk++;
      } else {
        EXPECT_LT(Dist2(m.pos, CamMatrix.pos), D.grassRangeSqr());
      }
    }
    EXPECT_EQ(shrunk, 1);
    D.grassRange(grass_range);
    D.grassDensity(1);
    DrawListsClear();
  }
  Game::World.areaGrid(VecI2(1, 1), false)->getData()->grassObjs.clear();
  _Meshes.del();
  _Materials.del();
  ResourceLoader<Mesh> = nullptr;
  _Materials.mode(materials);
}

// A mesh of one solid part with its box at `box`.
void BoxMesh(Mesh& m, const Box& box) {
  m.create(1);
  m.parts[0].shader[RM_SOLID] = &Blade;
  m.box = box;
}

TEST_F(Areas, AMeshGroupDrawsWhatTheFrustumMaySee) {
  Frustum.set(Box(Vec(-10, -10, -10), Vec(10, 10, 10)));
  const Box in(Vec(-1, -1, -1), Vec(1, 1, 1)), out(Vec(20, 0, 0), Vec(21, 1, 1));
  MeshGroup g;
  g.draw(MatrixIdentity, Vec(0, 0, 0), Vec(0, 0, 0));
  EXPECT_EQ(DrawInstances.elms(), 0) << "empty";
  g.meshes.setNum(1);
  BoxMesh(g.meshes[0], in);
  g.box = out; // one mesh: the group's box is not asked
  g.draw(MatrixIdentity, Vec(0, 0, 0), Vec(0, 0, 0));
  EXPECT_EQ(DrawInstances.elms(), 1);
  DrawListsClear();
  struct Row {
    Box  group, second;
    Int  drawn, shadows;
  } rows[] = {
      {out, in, 0, 0}, // two meshes: the group's box first
      {in, in, 2, 2},
      {in, out, 1, 1},
  };
  g.meshes.setNum(2);
  for (const Row& r : rows) {
    BoxMesh(g.meshes[1], r.second);
    g.box = r.group;
    g.draw(MatrixIdentity, Vec(0, 0, 0), Vec(0, 0, 0));
    EXPECT_EQ(DrawInstances.elms(), r.drawn);
    DrawListsClear();
  }
}

TEST_F(Areas, AreaContentIsQueuedInsideTheStencil) {
  Game::Area::Data& d = *Game::World.areaGrid(VecI2(1, 1), false)->getData();
  d.mesh.meshes.setNum(1);
  BoxMesh(d.mesh.meshes[0], Box(Vec(4, 0, 4), Vec(8, 1, 8)));
  d.mesh.box = d.mesh.meshes[0].box;
  View(Vec(6, 10, -2), Vec(0, -1, 1));
  Game::World.setDrawAreas();
  Renderer.mode(RM_PREPARE);
  Game::World.draw();
  ASSERT_EQ(DrawInstances.elms(), 1);
  EXPECT_EQ(DrawInstances[0].stencil_ref, 128);
  EXPECT_EQ(Renderer.stencilRef, 0);
  DrawListsClear();
  d.mesh.del();
}

TEST_F(Areas, TimedPatchesCountDownInOrder) {
  MVTest::ManualClock clock;
  Time.smooth(SV_NONE);
  Time.speed(1);
  Time.update();
  const Flt times[] = {0.5f, 2, 1, 3};
  for (Flt t : times) Game::World.timed_decals.New().time = t;
  clock.advanceMs(750);
  Time.update();
  Game::World.update(Vec2(0, 0));
  ASSERT_EQ(Game::World.timed_decals.elms(), 3);
  EXPECT_NEAR(Game::World.timed_decals[0].time, 1.25f, 1e-4f);
  EXPECT_NEAR(Game::World.timed_decals[1].time, 0.25f, 1e-4f);
  EXPECT_NEAR(Game::World.timed_decals[2].time, 2.25f, 1e-4f);
  clock.advanceMs(500);
  Time.update();
  Game::World.update(Vec2(0, 0));
  ASSERT_EQ(Game::World.timed_decals.elms(), 2);
  EXPECT_NEAR(Game::World.timed_decals[0].time, 0.75f, 1e-4f);
  EXPECT_NEAR(Game::World.timed_decals[1].time, 1.75f, 1e-4f);
  Game::World.timed_decals.clear();
}
} // namespace world_areas_test
