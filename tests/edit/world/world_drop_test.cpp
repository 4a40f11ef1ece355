// Files dropped on the world views: a mesh or physical body embedded as an
// object, an object template as the base, and a model imported beside its
// file (its mesh and template written there, the nearest "base.obj" of the
// data folder as the template's base) with the object at the cursor; a model
// the importer refuses, or whose files cannot be written, creates nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "base/path.h"
#include "base/text_compare.h"
#include "file/data_path.h"
#include "file/fs.h"
#include "game/obj_params.h"
#include "gui/msg_box.h"
#include "import/import_obj.h"
#include "math/box.h"
#include "mesh/mesh.h"
#include "platform/file_handle.h"
#include "terrain_mesh_fixture.h"
#include "testing/temp_dir.h"
#include "world_editor_fixture.h"

using namespace MV;

namespace world_drop_test {
using world_editor_test::WorldEditorTest;

class DropTest : public WorldEditorTest {
 protected:
  world_test::MeshDisplay* display = nullptr;
  MVTest::TempDir          data;
  Str                      savedPath;

  void SetUp() override {
    WorldEditorTest::SetUp();
    display = new world_test::MeshDisplay();
    savedPath = DataPath();
    DataPath(Str(data.path().c_str()));
    std::filesystem::create_directories(data.path() + "/Models/Rocks");
    // The model, written with the engine's own OBJ writer, and a base
    // template at the top of the data folder.
    Mesh cube;
    cube.create(1);
    cube.parts[0].base.create(Box(Vec(-1, 0, -1), Vec(1, 2, 1))).quadToTri(2);
    ASSERT_TRUE(ExportOBJ(file("Models/Rocks/cube.obj"), cube));
    Game::ObjParams base;
    base.type(true, "OBJ_STATIC");
    ASSERT_TRUE(base.save(file("base.obj")));
    Edit::World.areaActive = RectI(-1, -1, 1, 1);
    for (Int z = -1; z <= 1; z++)
      for (Int x = -1; x <= 1; x++) Edit::World.areaGet(VecI2(x, z))->load();
    Edit::World.cursor.position = Vec(20, 0, 5);
  }
  void TearDown() override {
    Platform::FileFaults().clear();
    MsgBoxesDel();
    Edit::World.delAreas();
    Game::ObjParams::_Objs.del();
    _Meshes.del();
    DataPath(savedPath);
    delete display;
    WorldEditorTest::TearDown();
  }
  Str file(const char* name) const { return Str((data.path() + "/" + name).c_str()); }
  static Bool Exists(const Str& name) { return FExistStd(name); }
  static Bool Told(const char* part) {
    Str title, text;
    for (Int i = 0; MsgRequestAt(i, title, text); i++)
      if (title == u"Error" && Contains(text(), part)) return true;
    return false;
  }
};

TEST_F(DropTest, AModelBecomesAMeshAndATemplateBesideItAndAnObjectAtTheCursor) {
  Edit::WorldEditor& w = Edit::World;
  const Str          model = file("Models/Rocks/cube.obj");
  EXPECT_TRUE(w.dropObject(model));
  EXPECT_TRUE(Exists(model + u".mesh"));
  ASSERT_TRUE(Exists(model + u".obj"));
  ASSERT_EQ(1, w.objsNum());
  Edit::Obj& o = *w.obj(0);
  EXPECT_EQ(Vec(20, 0, 5), o.matrix.pos);
  EXPECT_TRUE(o.selected);
  ASSERT_NE(nullptr, o.mesh());
  EXPECT_EQ(12, o.mesh()->parts[0].base.tris() + o.mesh()->parts[0].render.tris());
  // The object's template is the written file, whose base is the data
  // folder's "base.obj" (the cache names them within the data folder).
  EXPECT_TRUE(o.hasBase(u"Models/Rocks/cube.obj.obj"));
  EXPECT_TRUE(o.hasBase(u"base.obj"));
  EXPECT_TRUE(o.type() == u"OBJ_STATIC");

  // A mesh file embeds; the written template is the base of the next object.
  EXPECT_TRUE(w.dropObject(model + u".mesh"));
  ASSERT_EQ(2, w.objsNum());
  EXPECT_EQ(Game::OBJ_ACCESS_EMBED, w.objSel[0]->access());
  EXPECT_TRUE(w.dropObject(model + u".obj"));
  ASSERT_EQ(3, w.objsNum());
  EXPECT_TRUE(w.objSel[0]->hasBase(u"Models/Rocks/cube.obj.obj"));
}

TEST_F(DropTest, ARefusedModelOrAFileThatCannotBeWrittenCreatesNothing) {
  Edit::WorldEditor& w = Edit::World;
  // Not a model at all.
  ASSERT_TRUE(std::filesystem::copy_file(std::string(Str8(file("base.obj"))()), data.path() + "/Models/junk.3ds"));
  EXPECT_FALSE(w.dropObject(file("Models/junk.3ds")));
  EXPECT_EQ(0, w.objsNum());
  // The disk is full: the mesh is not written, which is told.
  const Str model = file("Models/Rocks/cube.obj");
  Platform::FileFaults().failNext("FileWrite", 1000, ENOSPC);
  EXPECT_FALSE(w.dropObject(model));
  Platform::FileFaults().clear();
  EXPECT_EQ(0, w.objsNum());
  EXPECT_FALSE(Exists(model + u".mesh"));
  EXPECT_FALSE(Exists(model + u".obj"));
  EXPECT_TRUE(Told("Can't save"));
}
} // namespace world_drop_test
