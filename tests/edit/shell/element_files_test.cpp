// The element helpers: the catalogue keeps folders first and names in
// order without case and without duplicates; a picture converted twice is
// imported once; a picture the importer cannot read writes nothing; a
// saved element that no view holds is never loaded into its cache.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "edit/shell/element_files.h"
#include "file/data_path.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "graphics/image.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "platform/file_handle.h"
#include "shell_data.h"
#include "shell_frame.h"

using namespace MV;

namespace element_files_test {
// These tests call the element helpers on real files in a temporary data folder and check three
// results: the catalogue's list, the files on disk and the material cache. The catalogue is
// global, so the fixture empties it after each test, and tests that compare the whole list empty
// it first as well. Paths() gives that list as plain strings for comparison. The import tests
// follow a picture to its engine image and on to a material file, and check that existing files
// are kept and that a failed write is reported.
class ElementFilesFrame : public MVTest::ShellFrame {
 protected:
  void TearDown() override {
    Edit::Catalogue.clear();
    MVTest::ShellFrame::TearDown();
  }
  static std::vector<std::string> Paths() {
    Memc<Str> paths;
    Edit::CataloguePaths(paths);
    std::vector<std::string> out;
    for (Int i = 0; i < paths.elms(); i++) out.push_back(MVTest::Utf8(paths[i]));
    return out;
  }
};

TEST_F(ElementFilesFrame, CatalogueOrderForShuffledMixedCaseAndDuplicatePaths) {
  Edit::Catalogue.clear();
  // Ten names give seven nodes: Obj/tree.obj comes twice, and the .wav and .gfx are not element
  // files. Folders match without case and keep the spelling that came first, so obj/Apple.OBJ
  // lands in Obj and Obj/sub/A.obj in Obj/Sub.
  const char* const names[] = {"Obj/tree.obj", "mesh/Rock.mesh", "Obj/Sub/b.obj", "obj/Apple.OBJ", "Mtrl/a.mtrl",
                               "Obj/tree.obj", "z.phys",         "Obj/sub/A.obj", "Sound/x.wav",   "Image/a.gfx"};
  for (const char* n : names) Edit::ElementChanged(path(n), true);
  // Neither this path, reported as gone and never listed, nor the next one, outside the data
  // folder, may add a node.
  Edit::ElementChanged(path("Obj/gone.obj"), false);
  Edit::ElementChanged(u"/elsewhere/out.obj", true);
  const std::vector<std::string> want = {"mesh/Rock.mesh", "Mtrl/a.mtrl",  "Obj/Sub/A.obj", "Obj/Sub/b.obj",
                                         "Obj/Apple.OBJ",  "Obj/tree.obj", "z.phys"};
  EXPECT_EQ(Paths(), want) << "folders first, then names without case; one node per name";
}

TEST_F(ElementFilesFrame, APictureConvertedTwiceIsImportedOnce) {
  ASSERT_TRUE(MVEditData::WritePicture(data.path() + "/Pics/grass.png"));
  const Str png = path("Pics/grass.png"), gfx = path("Pics/grass.gfx");
  EXPECT_EQ(MVTest::Utf8(Edit::ConvertImageToGfx(png)), MVTest::Utf8(gfx));
  ASSERT_TRUE(FExistStd(gfx));
  FileInfo a(png), b(gfx);
  EXPECT_EQ(Compare(a.modifyTimeUTC, b.modifyTimeUTC, 1), 0) << "the engine image takes the picture's time";
  // Marks the made file: a second import would replace it.
  MVTest::WriteFile(fsPath("Pics/grass.gfx"), "marker");
  // Writing the marker gave the file a new time. It is set back to the picture's, because equal
  // times are what mark the image as up to date.
  FSetTimeUTC(gfx, a.modifyTimeUTC);
  EXPECT_EQ(MVTest::Utf8(Edit::ConvertImageToGfx(png)), MVTest::Utf8(gfx));
  EXPECT_EQ(read("Pics/grass.gfx"), "marker");
  EXPECT_EQ(MVTest::Utf8(Edit::ConvertImageToGfx(gfx)), MVTest::Utf8(gfx)) << "an engine image stays";
  EXPECT_FALSE(Edit::ConvertImageToGfx(Str()).is());
}

TEST_F(ElementFilesFrame, AnUnreadablePictureIsReturnedAndNothingIsWritten) {
  write("Pics/bad.png", "not a picture at all");
  const Str png = path("Pics/bad.png");
  // On failure the caller gets its own path back, not an empty one; a missing picture, below, is
  // treated the same.
  EXPECT_EQ(MVTest::Utf8(Edit::ConvertImageToGfx(png)), MVTest::Utf8(png));
  EXPECT_FALSE(FExistStd(path("Pics/bad.gfx")));
  // The temporary "@new" file must not stay behind either.
  EXPECT_FALSE(FExistStd(path("Pics/bad.gfx@new")));
  EXPECT_EQ(MVTest::Utf8(Edit::ConvertImageToGfx(path("Pics/missing.png"))), MVTest::Utf8(path("Pics/missing.png")));
}

TEST_F(ElementFilesFrame, SavedElementsReachOnlyCachedCopies) {
  Edit::Catalogue.clear();
  ASSERT_TRUE(MVEditData::WriteMaterial(data.path() + "/Mtrl/held.mtrl"));
  // Holding this pointer keeps the material in the cache, so the update below has a copy to reach.
  MaterialPtr held;
  held.get(u"Mtrl/held.mtrl");
  ASSERT_TRUE(held);
  Material m;
  m.reset();
  m.color.set(0.1f, 0.2f, 0.3f, 1);
  Edit::UpdateCachedMaterial(m, path("Mtrl/held.mtrl"));
  EXPECT_NEAR(held->color.x, 0.1f, 1e-6f);
  Edit::UpdateCachedMaterial(m, path("Mtrl/unheld.mtrl"));
  // find() only looks in the cache, whereas get() would load the file and spoil the check.
  EXPECT_EQ(_Materials.find(u"Mtrl/unheld.mtrl"), nullptr) << "a file no view holds is never loaded";
  // Both files are listed, so the update tells the catalogue even when no cached copy exists.
  EXPECT_EQ(Paths(), (std::vector<std::string>{"Mtrl/held.mtrl", "Mtrl/unheld.mtrl"}));
}
} // namespace element_files_test

namespace element_files_test {
TEST_F(ElementFilesFrame, ImportedMaterialsGetFilesOnceAndReachTheParts) {
  ASSERT_TRUE(MVEditData::WritePicture(data.path() + "/Models/stone.png"));
  Memc<XMaterial> materials;
  XMaterial&      x = materials.New();
  x.name = u"stone";
  x.color_map = path("Models/stone.png");
  // One entry per mesh part, holding an index into materials: part 0 takes material 0, part 1 asks
  // for a sixth that does not exist.
  Memc<Int> parts;
  parts.New() = 0;
  parts.New() = 5; // no such material: the part is left alone
  Mesh mesh;
  mesh.create(2);
  EXPECT_TRUE(Edit::ApplyImportedMaterials(path("Models/rock.3ds"), mesh, materials, parts));
  ASSERT_TRUE(FExistStd(path("Models/stone.mtrl")));
  EXPECT_TRUE(FExistStd(path("Models/stone.gfx"))) << "the base image beside the picture";
  EXPECT_TRUE(mesh.parts[0].material(0));
  EXPECT_FALSE(mesh.parts[1].material(0));

  // An existing material file is left as it is.
  write("Models/stone.mtrl", "kept");
  Mesh again;
  // This mesh has one part while the list still has two entries; the call must cope with the
  // longer list.
  again.create(1);
  EXPECT_TRUE(Edit::ApplyImportedMaterials(path("Models/rock.3ds"), again, materials, parts));
  EXPECT_EQ(read("Models/stone.mtrl"), "kept");

  // A material file that cannot be written is told, by name.
  x.name = u"slate";
  // The new name matters: stone.mtrl exists and would be kept without any write. For slate the
  // write is tried and fails with the disk-full error.
  Platform::FileFaults().failNext("FileWrite", 100, ENOSPC);
  Str unwritten;
  EXPECT_FALSE(Edit::ApplyImportedMaterials(path("Models/rock.3ds"), again, materials, parts, &unwritten));
  // The faults are shared by all file access, so they are cleared before anything else can run
  // into them.
  Platform::FileFaults().clear();
  EXPECT_FALSE(FExistStd(path("Models/slate.mtrl")));
  EXPECT_EQ(path("Models/slate.mtrl"), unwritten);
}
} // namespace element_files_test
