// The world editor record: coordinates, heightmap heights through the
// grid, neighbour links, editor objects in their file form and areas, and
// the area's blend record in the draw lists.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/camera.h"
#include "mesh/draw_lists.h"
#include "terrain_mesh_fixture.h"
#include "testing/file_bytes.h"
#include "world_editor_fixture.h"

using namespace MV;

namespace world_editor_record_test {
using world_editor_test::WorldEditorTest;
class WorldRecordTest : public WorldEditorTest {};

TEST_F(WorldRecordTest, PositionsMapToAreasAndAreasToMatrices) {
  struct Case {
    Vec2  p;
    VecI2 xz;
  } cases[] = {{{-0.5f, 31.9f}, {-1, 0}}, {{32, 64}, {1, 2}}, {{NAN, 1e30f}, {0, 2147483647}}};
  for (const Case& c : cases) EXPECT_EQ(Edit::World.worldToAreaPos(c.p), c.xz) << c.p.x;
  const Matrix m = Edit::World.areaMatrix(VecI2(2, -1));
  EXPECT_EQ(m.pos, Vec(64, 0, -32));
  EXPECT_EQ(m.x.length(), 32);
  EXPECT_EQ(m.z.length(), 32);
}

TEST_F(WorldRecordTest, HeightsComeFromTheAreaUnderThePointOrTheNearestWithAHeightmap) {
  Bool found = true;
  EXPECT_EQ(Edit::World.hmHeight(Vec2(40, 40), &found), 0);
  EXPECT_FALSE(found);
  ASSERT_NE(Edit::World.area(VecI2(1, 1)), nullptr); // the cell was created
  Edit::World.gridLevel = 8;
  EXPECT_EQ(Edit::World.hmHeightNear(Vec2(40, 40)), 8); // none within four cells
  Edit::Area& far = *Edit::World.areaGet(VecI2(4, 1));
  far.load();
  far.hmCreate(false, false); // flat at the grid level
  EXPECT_FLOAT_EQ(Edit::World.hmHeightNear(Vec2(40, 40)), 8);
  far.heightmap()->heights.pixelF(0, 2, 0.5f); // (128, 48)
  EXPECT_FLOAT_EQ(far.hmHeight(Vec2(128, 48)), 16);
  EXPECT_FLOAT_EQ(Edit::World.hmHeight(Vec(128, 0, 48), &found), 16);
  EXPECT_TRUE(found);
  // Outside the area the border samples hold.
  EXPECT_FLOAT_EQ(far.hmHeight(Vec2(100, 48)), 16);
  EXPECT_EQ(far.hmNormal(Vec2(150, 40)), Vec(0, 1, 0));
  EXPECT_GT(far.hmNormalAvg(Vec2(130, 48), 4).x, 0); // the slope falls away from the raised border
}

TEST_F(WorldRecordTest, NeighboursLinkBothWaysWhileTheGridHoldsThem) {
  Edit::Area& a = *Edit::World.areaGet(VecI2(0, 0));
  Edit::Area& r = *Edit::World.areaGet(VecI2(1, 0));
  Edit::Area& lb = *Edit::World.areaGet(VecI2(-1, -1));
  EXPECT_EQ(a.r(), &r);
  EXPECT_EQ(r.l(), &a);
  EXPECT_EQ(a.lb(), &lb);
  EXPECT_EQ(lb.rf(), &a);
  EXPECT_EQ(a.f(), nullptr);
  Edit::Area lone(VecI2(1, 1)); // not in the grid: links nothing
  lone.link();
  EXPECT_EQ(lone.lb(), nullptr);
  EXPECT_EQ(a.rf(), nullptr);
  Edit::World.grid.del(Edit::World.grid.find(VecI2(1, 0)));
  EXPECT_EQ(a.r(), nullptr);
}

TEST_F(WorldRecordTest, ObjectsSaveTheirFormAndAttachWhereTheyStand) {
  Edit::Area& a = *Edit::World.areaGet(VecI2(0, 0));
  a.load();
  Edit::Obj& o = Edit::World.objs.New();
  o.matrix = Matrix(Vec(40, 0, 8)); // area (1, 0)
  File f;
  f.writeMem();
  ASSERT_TRUE(o.save(f));
  const std::string b = MVTest::WrittenString(f);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b.substr(1, 16), std::string(reinterpret_cast<const char*>(o.id.b), 16));
  // Loaded: the same id, in the area under it, nothing marked changed.
  Edit::Obj& back = Edit::World.objs.New();
  File       in(b.data(), UInt(b.size()));
  ASSERT_TRUE(back.load(in));
  EXPECT_EQ(back.id, o.id);
  ASSERT_NE(back.area, nullptr);
  EXPECT_EQ(back.area->xz(), VecI2(1, 0));
  EXPECT_FALSE(back.area->changed);
  // An unknown version reads nothing, gives false, and still attaches.
  std::string unknown = b;
  unknown[0] = 3;
  Edit::Obj& odd = Edit::World.objs.New();
  File       in2(unknown.data(), UInt(unknown.size()));
  EXPECT_FALSE(odd.load(in2));
  EXPECT_EQ(in2.pos(), 1);
  ASSERT_NE(odd.area, nullptr);
  EXPECT_EQ(odd.area->xz(), VecI2(0, 0));
  // Destroyed: it leaves its area, which is marked changed.
  Edit::Area* home = back.area;
  Edit::World.objs.removeData(&back);
  EXPECT_EQ(home->objsNum(), 0);
  EXPECT_TRUE(home->changed);
  // Attaching with a mark stores undo and marks the new area.
  Edit::World.delUndo();
  o.attach(true);
  EXPECT_EQ(o.area->xz(), VecI2(1, 0));
  EXPECT_TRUE(o.area->undoStored);
}

TEST_F(WorldRecordTest, UnloadingKeepsSelectedObjectsAndDropsTheRest) {
  Edit::Area& a = *Edit::World.areaGet(VecI2(0, 0));
  a.load();
  for (Int i = 0; i < 2; i++) {
    Edit::Obj& o = Edit::World.objs.New();
    o.matrix = Matrix(Vec(4 + Flt(i), 0, 4));
    o.attach(false);
    o.selected = i == 1;
  }
  a.changed = false;
  EXPECT_TRUE(a.needsSave());
  a.unload(false);
  EXPECT_FALSE(a.loaded);
  EXPECT_FALSE(a.changed); // leaving memory is no change
  ASSERT_EQ(a.objsNum(), 1);
  EXPECT_TRUE(a.obj(0)->selected);
  EXPECT_EQ(Edit::World.objs.elms(), 1);
  a.unload(true);
  EXPECT_EQ(Edit::World.objs.elms(), 0);
}

TEST_F(WorldRecordTest, TheHeaviestMaterialWinsAndTiesGoToTheFirstSlot) {
  Edit::Area& a = *Edit::World.areaGet(VecI2(1, 0));
  a.load();
  a.hmCreate(false, false);
  const MaterialPtr m1 = world_test::Mtrl(1), m2 = world_test::Mtrl(2), m3 = world_test::Mtrl(3);
  a.heightmap()->setMaterial(1, 2, m1, 1, m2, 1, m3, 1);
  a.heightmap()->setMaterial(2, 2, m1, 0.2f, m2, 0.5f, m3, 0.3f);
  EXPECT_EQ(a.hmMaterial(Vec2(32 + 8, 16)), m1);  // vertex (1, 2), all equal
  EXPECT_EQ(a.hmMaterial(Vec2(32 + 15.9f, 16)), m2); // rounds to (2, 2)
  EXPECT_FALSE(a.hmMaterial(Vec2(-100, 16)));       // outside: none
  // A point's height plays no part: its (x, z) is the point.
  EXPECT_EQ(a.hmMaterial(Vec(32 + 15.9f, 1e4f, 16)), m2);
  EXPECT_EQ(a.hmMaterial(Vec(32 + 8, -1e4f, 16)), m1);
  EXPECT_FALSE(a.hmMaterial(Vec(-100, 0, 16)));
}

TEST_F(WorldRecordTest, HalvingSplitsObjectsAtTheHalfLineAndDoublingJoinsThem) {
  Edit::Area& src = *Edit::World.areaGet(VecI2(0, 0));
  src.load();
  src.hmCreate(false, false);
  src.path2DCreate();
  const Flt xs[] = {15.9f, 16, 31};
  for (Flt x : xs) {
    Edit::Obj& o = Edit::World.objs.New();
    o.matrix = Matrix(Vec(x, 0, 2));
    o.attach(false);
  }
  Game::WorldSettings half;
  half.areaSize(16).hmRes(5).path2DRes(8);
  Edit::Area left(VecI2(10, 10)), right(VecI2(11, 10));
  left.createFromQuarter(src, false, false, half);
  right.createFromQuarter(src, true, false, half);
  EXPECT_EQ(left.objsNum(), 1);
  EXPECT_EQ(right.objsNum(), 2); // 16 lies on the half line: the right half
  EXPECT_EQ(src.objsNum(), 0);
  EXPECT_TRUE(right.loaded && right.changed && right.heightmap() && right.data()->path());
  EXPECT_EQ(right.obj(0)->area, &right);
  Edit::Area joined(VecI2(20, 20));
  joined.createFromQuad(&left, &right, null, null, Edit::World.settings.world);
  EXPECT_EQ(joined.objsNum(), 3);
  EXPECT_EQ(left.objsNum() + right.objsNum(), 0);
  EXPECT_TRUE(joined.heightmap() && joined.data()->path());
  joined.unload(true);
}

Int ViewChoices = 0;
TEST_F(WorldRecordTest, TheMeshIsBuiltWithTheViewsChooserWhichIsSwappedBack) {
  world_test::MeshDisplay display;
  const ShaderFunc own = D.shaderFunc();
  Edit::World.viewShaderFunc = [](RENDER_MODE, Material*[4], UInt, Int, Bool) -> ShaderTech* {
    ViewChoices++;
    return nullptr;
  };
  Edit::World.hmQuality = 255; // never set: full quality
  Edit::Area& a = *Edit::World.areaGet(VecI2(0, 0));
  Edit::Area& r = *Edit::World.areaGet(VecI2(1, 0));
  for (Edit::Area* x : {&a, &r}) {
    x->load();
    x->hmCreate(false, false);
  }
  a.hmBuild(false, true, false, null);
  EXPECT_GT(a.heightmap()->mesh.parts.elms(), 0);
  EXPECT_GT(ViewChoices, 0);
  EXPECT_EQ(D.shaderFunc(), own);
  a.hmUpdateNormals();
  a.hmChanged();
  EXPECT_EQ(a.heightmap()->mesh.parts.elms(), 0);
  a.hmDel();
  EXPECT_EQ(a.heightmap(), nullptr);
  Edit::World.viewShaderFunc = null;
}

std::vector<Int> Drawn;
struct Recorder : Edit::Area {
  Int id;
  explicit Recorder(Int i) : Edit::Area(VecI2(i, 0)), id(i) {}
  void draw() override { Drawn.push_back(id); }
};

TEST(EditAreaDraw, TheBlendPassDrawsAreasFarthestFirstOnce) {
  Drawn.clear();
  DrawListsClear();
  CamMatrix.identity();
  Renderer.sortBlend = true;
  Recorder near(1), far(2);
  near.scheduleDraw(Vec(0, 0, 3));
  far.scheduleDraw(Vec(0, 0, 30));
  DrawListsBlend();
  DrawListsBlend();
  EXPECT_EQ(Drawn, (std::vector<Int>{2, 1}));
}
} // namespace world_editor_record_test
