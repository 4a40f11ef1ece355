// The decal companion of world objects: which types get one, the decal it
// makes from the object, and the overlay pass it asks for; the torchiere
// companion registered beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/enum.h"
#include "edit/world/obj.h"
#include "edit/world/obj_decal.h"
#include "edit/world/obj_torchiere.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_install.h"
#include "testing/editor_frame.h"
#include "world_frame.h"

using namespace MV;

namespace obj_decal_test {
Matrix Axes(const Vec& x, const Vec& y, const Vec& z, const Vec& pos) {
  Matrix m(pos);
  m.x = x;
  m.y = y;
  m.z = z;
  return m;
}
// Component by component, so that a negated zero equals zero.
bool Same(const Vec& a, const Vec& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST(ObjDecalMatrix, HalfTheAxesWithYAndZExchangedAndTheNewYReversed) {
  const Matrix m = Axes(Vec(2, 0, 0), Vec(0, 3, 0.5f), Vec(0, 0, 4), Vec(1, 2, 3));
  const Matrix d = Edit::ObjDecal::DecalMatrix(m);
  EXPECT_TRUE(Same(d.x, Vec(1, 0, 0)));
  EXPECT_TRUE(Same(d.y, Vec(0, 0, -2)));
  EXPECT_TRUE(Same(d.z, Vec(0, 1.5f, 0.25f)));
  EXPECT_TRUE(Same(d.pos, Vec(1, 2, 3)));
}

class ObjDecalTest : public MVTest::EditorFrame {
 protected:
  bool startsEditor() const override { return false; }
  void hooks() override {
    Edit::InstallWorldEditor();
    world_test::NoWorldViews();
  }
  void prepareData(const std::string& dir) override {
    world_test::WriteObjTypes(dir, "   OBJ_STATIC,\n   OBJ_MESH_OVERLAY,\n   OBJ_DECAL,\n   OBJ_TORCHIERE,\n");
    EditorFrame::prepareData(dir);
  }
  void SetUp() override {
    EditorFrame::SetUp();
    ASSERT_NE(nullptr, Enums.get(u"enum/obj_type.enum"));
    startEditor(); // the world editor's creation registers the companion
  }
  void TearDown() override {
    Edit::World.delAreas();
    EditorFrame::TearDown();
  }
};

TEST_F(ObjDecalTest, DecalsAndMeshOverlaysGetADecalAtTheirFinalMatrix) {
  struct Case {
    const char* type;
    bool        decal;
  } cases[] = {{"OBJ_DECAL", true}, {"OBJ_MESH_OVERLAY", true}, {"OBJ_STATIC", false}, {"OBJ_UNKNOWN", false}};
  for (const Case& c : cases) {
    Edit::Obj& o = Edit::World.objs.New();
    o.type(true, c.type);
    o.matrix = Axes(Vec(4, 0, 0), Vec(0, 2, 0), Vec(0, 0, 6), Vec(10, 1, -5));
    o.setClass();
    auto* d = dynamic_cast<Edit::ObjDecal*>(o.cls);
    ASSERT_EQ(c.decal, d != nullptr) << c.type;
    if (!d) {
      EXPECT_EQ(nullptr, o.cls) << c.type;
      continue;
    }
    EXPECT_TRUE(d->decal.terrain_only) << c.type;
    const Matrix want = Edit::ObjDecal::DecalMatrix(static_cast<const Game::ObjParams&>(o).matrixFinal());
    EXPECT_TRUE(d->decal.matrix.pos == want.pos && d->decal.matrix.y == want.y && d->decal.matrix.z == want.z) << c.type;
    EXPECT_TRUE(Same(d->decal.matrix.y, Vec(0, 0, -3))) << c.type;
    EXPECT_EQ(0x20u, o.cls->drawPrepare()) << "the overlay pass";
  }
}

// The companions go by type name: a type list loaded after the editor's
// start, with other numbers, decides which objects get one.
TEST_F(ObjDecalTest, ATypeListLoadedLaterDecidesWhichTypesGetADecal) {
  world_test::WriteObjTypes(data.path(), "   OBJ_DECAL,\n   OBJ_STATIC,\n   OBJ_LIGHT,\n");
  struct Case {
    const char* type;
    bool        decal;
  } cases[] = {{"OBJ_DECAL", true}, {"obj_decal", true}, {"OBJ_STATIC", false}, {"OBJ_MESH_OVERLAY", false}};
  for (const Case& c : cases) {
    Edit::Obj& o = Edit::World.objs.New();
    o.type(true, c.type);
    o.setClass();
    EXPECT_EQ(c.decal, dynamic_cast<Edit::ObjDecal*>(o.cls) != nullptr) << c.type;
  }
}
// The world editor's start registers the torchiere companion too: its
// objects get one, made from the object's own template record.
TEST_F(ObjDecalTest, TorchieresGetTheirCompanionAtTheirFinalMatrix) {
  Edit::Obj& o = Edit::World.objs.New();
  o.type(true, "OBJ_TORCHIERE");
  o.matrix = Matrix(Vec(3, 0, -8));
  o.setClass();
  auto* t = dynamic_cast<Edit::ObjTorchiere*>(o.cls);
  ASSERT_NE(nullptr, t);
  EXPECT_TRUE(t->matrix.pos == static_cast<const Game::ObjParams&>(o).matrixFinal().pos);
  EXPECT_EQ(0u, t->drawPrepare()) << "no flame: no pass";
}
} // namespace obj_decal_test
