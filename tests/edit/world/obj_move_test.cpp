// Moving and aligning world editor objects: moves between areas with one
// undo step, the heightmap and grid aligning, and the axis chosen to stand
// on a slope.
#include <gtest/gtest.h>

#include <cmath>

#include "world_editor_fixture.h"

using namespace MV;

namespace obj_move_test {
using world_editor_test::WorldEditorTest;
class ObjMoveTest : public WorldEditorTest {
 protected:
  Edit::Obj& objAt(const Vec& p) {
    Edit::Obj& o = Edit::World.objs.New();
    o.matrix = Matrix(p);
    o.attach(false);
    return o;
  }
};

TEST_F(ObjMoveTest, GridAligningRoundsHalvesAwayFromZeroAndSkipsZeroSizes) {
  struct Case {
    Vec p;
    Flt xz, y;
    Vec out;
  } cases[] = {
      {{3.1f, 1.26f, -3.1f}, 2, 0.5f, {4, 1.5f, -4}},
      {{3.1f, 1.24f, -2.9f}, 2, 0.5f, {4, 1, -2}},
      {{1, 0.25f, -1}, 2, 0.5f, {2, 0.5f, -2}},   // halves away from zero
      {{-1, -0.25f, 3}, 2, 0.5f, {-2, -0.5f, 4}},
      {{3.1f, 1.26f, 5.7f}, 0, 0.5f, {3.1f, 1.5f, 5.7f}}, // no horizontal size
      {{3.1f, 1.26f, 5.7f}, 2, 0, {4, 1.26f, 6}},         // no vertical size
      {{3.1f, 1.26f, 5.7f}, -1, -1, {3.1f, 1.26f, 5.7f}},
  };
  for (const Case& c : cases) {
    const Vec r = Edit::Obj::GridAligned(c.p, c.xz, c.y);
    EXPECT_FLOAT_EQ(c.out.x, r.x) << c.p.x << " " << c.xz;
    EXPECT_FLOAT_EQ(c.out.y, r.y) << c.p.y << " " << c.y;
    EXPECT_FLOAT_EQ(c.out.z, r.z) << c.p.z << " " << c.xz;
  }
}

TEST_F(ObjMoveTest, TheBestNormalAxisPrefersXOnlyWhenStrictlyAhead) {
  const Flt h = 0.70710678f;
  struct Case {
    Vec n;
    Int axis;
  } cases[] = {
      {{1, 0, 0}, 0}, {{0, 1, 0}, 1}, {{0, 0, 1}, 2}, {{0, -1, 0}, 1}, // the sign does not count
      {{h, h, 0}, 1},                                                  // x and y tie: y
      {{0, h, h}, 2},                                                  // y and z tie: z
      {{h, 0, h}, 2},                                                  // x and z tie: z
      {{0.8f, 0.6f, 0}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.axis, Edit::Obj::BestNormalAxis(Matrix3(1), c.n)) << c.n.x << c.n.y << c.n.z;
}

TEST_F(ObjMoveTest, AMoveAcrossAreasIsOneUndoStepThatUndoesAndRedoes) {
  Edit::Area& a = *Edit::World.areaGet(VecI2(0, 0));
  Edit::Area& b = *Edit::World.areaGet(VecI2(-1, 0));
  a.load();
  b.load();
  Edit::Obj& o = objAt(Vec(4, 0, 4));
  const UID id = o.id;
  a.changed = b.changed = false;
  Edit::World.changed = false;
  Edit::World.delUndo();
  o.moveTo(Vec(-4, 2, 4));
  ASSERT_EQ(&b, o.area);
  EXPECT_EQ(0, a.objsNum());
  EXPECT_TRUE(a.changed);
  EXPECT_TRUE(b.changed);
  EXPECT_TRUE(Edit::World.changed);

  Edit::World.undo();
  ASSERT_EQ(1, a.objsNum());
  EXPECT_EQ(0, b.objsNum());
  EXPECT_EQ(id, a.obj(0)->id);
  EXPECT_EQ(Vec(4, 0, 4), a.obj(0)->pos());
  EXPECT_FALSE(Edit::World.changed);
  Edit::World.undo(); // redone
  ASSERT_EQ(1, b.objsNum());
  EXPECT_EQ(Vec(-4, 2, 4), b.obj(0)->pos());
  EXPECT_TRUE(Edit::World.changed);
}

TEST_F(ObjMoveTest, HeightmapAligningUsesTheHeightmapOrTheForcedPlane) {
  Edit::Area& a = *Edit::World.areaGet(VecI2(0, 0));
  a.load();
  Edit::Obj& o = objAt(Vec(4, 9, 4));
  Edit::World.gridLevel = 3;
  o.alignHeightmap(false);
  EXPECT_EQ(9, o.pos().y) << "no heightmap, not forced";
  EXPECT_FALSE(o.onHeightmap());
  o.alignNormal(-1);
  EXPECT_EQ(Vec(0, 1, 0), o.matrix.y) << "not on a heightmap: nothing";
  o.alignHeightmap(true);
  EXPECT_EQ(3, o.pos().y);

  Edit::World.gridLevel = 5;
  a.hmCreate(false, false);
  Edit::World.gridLevel = 0;
  o.alignHeightmap(false);
  EXPECT_NEAR(5, o.pos().y, 1e-4f);
  EXPECT_TRUE(o.onHeightmap());
  // On flat ground a tilted object turns its most upright axis (y) up;
  // the turn is about x, which stays.
  Matrix3 tilted(1);
  tilted.rotateX(0.5f);
  o.moveTo(tilted);
  o.alignNormal(-1);
  EXPECT_NEAR(0, o.matrix.y.x, 1e-4f);
  EXPECT_NEAR(1, o.matrix.y.y, 1e-4f);
  EXPECT_NEAR(0, o.matrix.y.z, 1e-4f);
  EXPECT_NEAR(1, o.matrix.x.x, 1e-4f);
}
} // namespace obj_move_test
