// The world editor's cursor from a ray: heightmap hits, the grid-plane
// fallback, the clamp inside the visible areas, the align cell; the
// selection point and the camera moves that use it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <random>

#include "base/cache_loader.h"
#include "edit/world/object_pos.h"
#include "math/box.h"
#include "mesh/mesh.h"
#include "mesh/mesh_sweep.h"

#include "graphics/camera.h"
#include "terrain_mesh_fixture.h"
#include "world_editor_fixture.h"

using namespace MV;

namespace world_cursor_test {
using world_editor_test::WorldEditorTest;

// Close enough to tell a clamp 0.0002 m inside a border from the border.
::testing::AssertionResult Near(const Vec& a, const Vec& b) {
  constexpr Flt e = 2e-5f;
  if (std::fabs(a.x - b.x) < e && std::fabs(a.y - b.y) < e && std::fabs(a.z - b.z) < e)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") != (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

class CursorTest : public WorldEditorTest {
 protected:
  world_test::MeshDisplay display; // the terrain meshes build on the stand-in display
  void SetUp() override {
    WorldEditorTest::SetUp();
    Edit::WorldEditor& w = Edit::World;
    savedCam = Cam;
    Cam.at = Vec(16, 0, 16);
    w.visibleRect = RectI(0, 0, 0, 0); // one area: x and z 0 .. 32
    w.brushRect = RectI(-1, -1, 1, 1);
    w.cursorAlign = w.cursorAlignRound = false;
    w.cursorAlignSize = 0;
    w.cursor.isValid = false;
  }
  void TearDown() override {
    Cam = savedCam;
    WorldEditorTest::TearDown();
  }
  Camera savedCam;
};

// Built over garbage, a cursor reads as nothing hit at the origin: a read
// before the first update must not see whatever the storage held.
TEST(CursorRecord, ConstructionClearsTheFlagsThePointerAndTheCoordinates) {
  alignas(Edit::Cursor) unsigned char storage[sizeof(Edit::Cursor)];
  std::memset(storage, 0xA5, sizeof storage);
  const Edit::Cursor& c = *new (storage) Edit::Cursor;
  EXPECT_FALSE(c.onViewport());
  EXPECT_FALSE(c.valid());
  EXPECT_FALSE(c.onHeightmap);
  EXPECT_EQ(c.obj, nullptr);
  EXPECT_EQ(c.pos(), Vec(0, 0, 0));
  EXPECT_EQ(c.area(), VecI2(0, 0));
  EXPECT_EQ(c.xz(), VecI2(0, 0));
}

TEST_F(CursorTest, RaysMeetThePlaneOnlyTowardsItAndStayInsideTheVisibleAreas) {
  Edit::WorldEditor& w = Edit::World;
  constexpr Flt IN = 32 - 0.0002f;
  struct Case {
    Vec  start, dir;
    Flt  plane;
    Bool valid;
    Vec  pos;
  } cases[] = {
      {{5, 10, 5}, {0, 1, 0}, 0, false, {}},                 // upwards above the plane
      {{5, -10, 5}, {0, -1, 0}, 0, false, {}},               // downwards below it
      {{5, 10, 5}, {1, 0, 0}, 0, false, {}},                 // level: never meets it
      {{5, 10, 5}, {0, -1, 0}, 0, true, {5, 0, 5}},          // straight down
      {{5, -4, 5}, {0, 1, 0}, 2, true, {5, 2, 5}},           // upwards from below
      {{10, 10, 10}, {0.6f, -0.8f, 0}, 0, true, {17.5f, 0, 10}},
      {{100, 10, 5}, {0, -1, 0}, 0, true, {IN, 0, 5}},       // beyond the visible areas
      {{-7, 10, -7}, {0, -1, 0}, 0, true, {0.0002f, 0, 0.0002f}},
  };
  for (const Case& c : cases) {
    w.cursor.isValid = false;
    w.cursorFromRay(c.start, c.dir, 1000, c.plane, false, false);
    EXPECT_EQ(c.valid, w.cursor.isValid) << c.start.x << " " << c.dir.y;
    if (c.valid && w.cursor.isValid) {
      EXPECT_TRUE(Near(c.pos, w.cursor.position));
      EXPECT_EQ(w.worldToAreaPos(w.cursor.position), w.cursor.areaPos);
    }
  }
}

TEST_F(CursorTest, TheCellRoundsOrFloorsAndAlignSnapsToIt) {
  struct Case {
    Flt   x, size;
    Bool  align, round;
    Int   cell;
    Flt   snapped;
  } cases[] = {
      {3.1f, 2, true, true, 2, 4},     // 1.55 rounds up
      {3.1f, 2, true, false, 1, 2},    // floors
      {-2.9f, 2, true, true, -1, -2},  // -1.45 rounds towards zero
      {-2.9f, 2, true, false, -2, -4}, // floors away from zero
      {-3, 2, true, true, -2, -4},     // halves away from zero
      {3.1f, 2, false, true, 2, 3.1f}, // no align: the cell only
      {3.7f, 0, true, true, 3, 3.7f},  // size 0: the metre under it
      {-0.5f, 0, true, false, -1, -0.5f},
      {40, 32, false, false, 1, 40},   // another mode: the area cell
  };
  for (const Case& c : cases) {
    Vec p(c.x, 7, c.x);
    const VecI2 cell = Edit::WorldEditor::CursorCell(p, c.size, c.align, c.round);
    EXPECT_EQ(VecI2(c.cell, c.cell), cell) << c.x << " " << c.size << " " << c.round;
    EXPECT_FLOAT_EQ(c.snapped, p.x);
    EXPECT_FLOAT_EQ(c.snapped, p.z);
    EXPECT_EQ(7, p.y);
  }
}

// A heightmap above the plane catches the ray while heightmaps are
// tested; with the tick off the ray goes on to the plane.
TEST_F(CursorTest, HeightmapsCatchTheRayOnlyWhileTested) {
  Edit::WorldEditor& w = Edit::World;
  Edit::Area& a = *w.areaGet(VecI2(0, 0));
  a.load();
  w.gridLevel = 5;
  a.hmCreate(false, false);
  w.gridLevel = 0;
  a.hmBuild(false, true, false, null);
  ASSERT_TRUE(a.heightmap()->mesh.is());
  w.cursorAlignSize = 2;
  w.cursorAlign = w.cursorAlignRound = true;

  w.cursorFromRay(Vec(9.1f, 50, 9.1f), Vec(0, -1, 0), 1000, 0, true, false);
  ASSERT_TRUE(w.cursor.isValid);
  EXPECT_TRUE(w.cursor.onHeightmap);
  EXPECT_EQ(nullptr, w.cursor.obj);
  EXPECT_EQ(VecI2(5, 5), w.cursor.cell); // 4.55 rounds to 5
  // Snapped, the height sampled there again.
  EXPECT_EQ(10, w.cursor.position.x);
  EXPECT_EQ(10, w.cursor.position.z);
  EXPECT_NEAR(5, w.cursor.position.y, 1e-4f);

  w.cursorFromRay(Vec(9.1f, 50, 9.1f), Vec(0, -1, 0), 1000, 0, false, false);
  ASSERT_TRUE(w.cursor.isValid);
  EXPECT_FALSE(w.cursor.onHeightmap);
  EXPECT_EQ(Vec(10, 0, 10), w.cursor.position);

  // Outside the visible areas a heightmap is not hit.
  w.visibleRect = RectI(1, 1, 1, 1);
  w.cursorFromRay(Vec(9.1f, 50, 9.1f), Vec(0, -1, 0), 1000, 0, true, false);
  EXPECT_FALSE(w.cursor.onHeightmap);
}

TEST_F(CursorTest, TheSelectionPointFallsBackToAValidCursorOrTheOrigin) {
  Edit::WorldEditor& w = Edit::World;
  Vec p(9, 9, 9);
  EXPECT_FALSE(w.selPointPos(p));
  EXPECT_EQ(Vec(0, 0, 0), p);
  w.cursor.isValid = true;
  w.cursor.position = Vec(3, 4, 5);
  EXPECT_FALSE(w.selPointPos(p));
  EXPECT_EQ(Vec(3, 4, 5), p);

  // Centring: only on a selection point, or on the cursor when allowed.
  const Vec before = w.v4.view[2].camera.at;
  w.cameraCenter(true);
  EXPECT_TRUE(Near(before, w.v4.view[2].camera.at));
  w.cameraCenter(false);
  EXPECT_TRUE(Near(Vec(3, 4, 5), w.v4.view[2].camera.at));
  Cam.at.y = 6;
  w.cameraGoTo(VecI2(-1, 2));
  EXPECT_TRUE(Near(Vec(-16, 6, 80), w.v4.view[2].camera.at));
  w.cursor.isValid = false;
}

// Objects on the cursor ray: boxes of 12 triangles ("box.mesh", 1 m a side
// from the ground up) met through each area's tree.
class CursorObjectsTest : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    ResourceLoader<Mesh> = [](Mesh& m, const Str&) {
      const Box b(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1, 0.5f));
      m.create(1);
      m.parts[0].base.create(b).quadToTri(2);
      m.box = b;
      return true;
    };
    Edit::World.visibleRect = RectI(-1, -1, 1, 1);
    Edit::World.brushRect = Edit::World.areaActive = RectI(-2, -2, 2, 2);
    // Objects stand in loaded areas (an undo record of an area that is not
    // loaded reads it and drops it again with its objects).
    for (Int z = -2; z <= 2; z++)
      for (Int x = -2; x <= 2; x++) Edit::World.areaGet(VecI2(x, z))->load();
  }
  void TearDown() override {
    Edit::ObjPos.offset.zero();
    Edit::World.delAreas();
    _Meshes.del();
    ResourceLoader<Mesh> = nullptr;
    CursorTest::TearDown();
  }
  Edit::Obj& box(const Matrix& m) {
    Edit::Obj& o = Edit::World.objs.New();
    o.mesh(true, MeshPtr().get(u"box.mesh"));
    o.matrix = m;
    o.attach(false);
    return o;
  }
  // The nearest object as every object's own sweep finds it (the tree's
  // answer must be the same).
  static Edit::Obj* Nearest(const Vec& start, const Vec& move, Flt& frac) {
    Edit::Obj* best = nullptr;
    for (Int i = 0; i < Edit::World.objs.elms(); i++) {
      Edit::Obj&   o = Edit::World.objs[i];
      const Matrix m = o.matrixFinal();
      Flt          f;
      if (o.visible && o.area && Edit::World.brushRect.includes(o.area->xz()) && Sweep(start, move, *o.mesh(), &m, &f) &&
          (!best || f < frac))
        best = &o, frac = f;
    }
    return best;
  }
};

TEST_F(CursorObjectsTest, TheTreeFindsTheNearestObjectAsEveryObjectsOwnSweepDoes) {
  std::mt19937                        rng(11);
  std::uniform_real_distribution<Flt> pos(-40, 70), turn(0, 6.2831853f), size(0.3f, 4);
  for (Int i = 0; i < 400; i++) {
    Matrix m(Matrix3(size(rng)), Vec(pos(rng), pos(rng) * 0.05f, pos(rng)));
    m.orn().rotateY(turn(rng));
    if (i % 3 == 0) m.orn().rotateX(turn(rng));
    box(m);
  }
  Edit::World.objs[5].visible = false;
  Int hits = 0;
  for (Int i = 0; i < 300; i++) {
    const Vec start(pos(rng), 20 + pos(rng) * 0.2f, pos(rng));
    const Vec dir = !(Vec(pos(rng), 0, pos(rng)) - start);
    Flt       frac = 0;
    Edit::Obj* expected = Nearest(start, dir * 500, frac);
    Edit::World.cursorFromRay(start, dir, 500, -1000, false, true);
    EXPECT_EQ(expected, Edit::World.cursor.obj) << i;
    if (!expected) continue;
    hits++;
    const Vec p = start + dir * 500 * frac;
    if (p.x > -31 && p.x < 63 && p.z > -31 && p.z < 63) { // not clamped
      EXPECT_TRUE(Near(p, Edit::World.cursor.position)) << i;
    }
  }
  EXPECT_GT(hits, 30); // the rays meet objects at all
}

TEST_F(CursorObjectsTest, MovedDeletedAndOffsetObjectsAreMetWhereTheyAreShown) {
  Edit::WorldEditor& w = Edit::World;
  Edit::Obj&         a = box(Matrix(Vec(10, 0, 10)));
  const Vec          down(0, -1, 0);
  w.cursorFromRay(Vec(10, 50, 10), down, 1000, 0, false, true);
  ASSERT_EQ(&a, w.cursor.obj);
  // Moved to another area: met there, no longer here.
  a.moveTo(Vec(40, 0, 10));
  w.cursorFromRay(Vec(10, 50, 10), down, 1000, 0, false, true);
  EXPECT_EQ(nullptr, w.cursor.obj);
  w.cursorFromRay(Vec(40, 50, 10), down, 1000, 0, false, true);
  EXPECT_EQ(&a, w.cursor.obj);
  // Selected with a pending offset: met where the offset shows it.
  w.objSelInclude(&a);
  Edit::ObjPos.offset = Vec(-30, 0, 0);
  w.cursorFromRay(Vec(40, 50, 10), down, 1000, 0, false, true);
  EXPECT_EQ(nullptr, w.cursor.obj);
  w.cursorFromRay(Vec(10, 50, 10), down, 1000, 0, false, true);
  EXPECT_EQ(&a, w.cursor.obj);
  Edit::ObjPos.offset.zero();
  // Scaled up in place: a ray beside the old box meets the new one.
  a.moveTo(Matrix3(3));
  w.cursorFromRay(Vec(41.2f, 50, 10), down, 1000, 0, false, true);
  EXPECT_EQ(&a, w.cursor.obj);
  // Deleted: nothing, and nothing dangling.
  w.objDelete();
  w.cursorFromRay(Vec(40, 50, 10), down, 1000, 0, false, true);
  EXPECT_EQ(nullptr, w.cursor.obj);
  EXPECT_TRUE(w.cursor.isValid); // the plane below
}
} // namespace world_cursor_test
