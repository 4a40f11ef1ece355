// The element catalogue at start-up: the editor lists the data folder on a
// worker and takes what it found in a later frame, keeping only element
// files (objects, meshes, materials, physical bodies) in the catalogue's
// order, and refreshes the object properties window's lists.
#include <gtest/gtest.h>

#include "edit/shell/element_files.h"
#include "shell_data.h"
#include "recording_hooks.h"
#include "testing/editor_frame.h"

using namespace MV;

namespace catalogue_start_test {
int Refreshes = 0;

class CatalogueFrame : public MVTest::EditorFrame {
 protected:
  void hooks() override {
    Edit::Catalogue.clear();
    Refreshes = 0;
    Edit::Editors.objProps.refreshObjs = [] { Refreshes++; };
    MVTest::WriteFile(data.path() + "/Sound/x.wav", "RIFF");
    MVEditData::WriteObjParams(data.path() + "/Obj/Trees/oak.obj");
    MVEditData::WriteMaterial(data.path() + "/Mtrl/bark.mtrl");
  }
  void TearDown() override {
    MVTest::EditorFrame::TearDown();
    Edit::Catalogue.clear();
  }
};

TEST_F(CatalogueFrame, TheDataFolderIsListedOnAWorkerAndTakenInAFrame) {
  Memc<Str> paths;
  ASSERT_TRUE(framesUntil([&] {
    Edit::CataloguePaths(paths);
    return paths.elms() >= 2;
  }));
  ASSERT_EQ(paths.elms(), 2);
  EXPECT_EQ(MVTest::Text(paths[0]), "Mtrl/bark.mtrl");
  EXPECT_EQ(MVTest::Text(paths[1]), "Obj/Trees/oak.obj");
  EXPECT_GE(Refreshes, 1);
}
} // namespace catalogue_start_test
