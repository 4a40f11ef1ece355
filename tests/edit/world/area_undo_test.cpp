// Undo of areas: one snapshot per area and step, undo restoring the bytes
// of the step's start and a second undo those of its end, for loaded and
// unloaded areas, and records stored from many threads at once.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "edit_data.h"
#include "game/area_path.h"
#include "world_editor_fixture.h"

using namespace MV;

namespace area_undo_test {
using world_editor_test::WorldEditorTest;
class AreaUndoTest : public WorldEditorTest {};

// Two changes in one step: a raised height and the walkability grid gone.
void ChangeTwice(Edit::Area& a) {
  a.setChanged();
  a.heightmap()->height(2, 2, 3.0f);
  a.path2DDel();
}

TEST_F(AreaUndoTest, UndoRestoresTheStepsStartAndASecondUndoItsEnd) {
  Edit::Area&       a = MVEditData::FillArea(VecI2(0, 0));
  const std::string start = MVEditData::AreaBytes(a, true);
  Edit::World.changed = false;
  Edit::World.changedUndo = false;
  Edit::World.delUndo();
  ChangeTwice(a);
  EXPECT_EQ(Edit::World.undos.elms(), 1); // one snapshot for both changes
  EXPECT_TRUE(a.undoStored);
  const std::string end = MVEditData::AreaBytes(a, true);
  ASSERT_NE(end, start);

  Edit::World.undo();
  EXPECT_EQ(MVEditData::AreaBytes(a, true), start);
  EXPECT_TRUE(a.changed);
  EXPECT_FALSE(Edit::World.changed); // swapped with the step's start
  Edit::World.undo();
  EXPECT_EQ(MVEditData::AreaBytes(a, true), end);
  EXPECT_TRUE(Edit::World.changed);

  Edit::World.delUndo();
  EXPECT_FALSE(a.undoStored); // the next change takes a new snapshot
  EXPECT_EQ(Edit::World.undos.elms(), 0);
}

TEST_F(AreaUndoTest, AnAreaThatIsNotLoadedIsLoadedForTheSnapshotAndLeftUnloaded) {
  Edit::Area& a = MVEditData::FillArea(VecI2(0, 0));
  for (Int i = 0; i < a.objsNum(); i++) a.obj(i)->selected = false;
  Edit::World.objSel.clear();
  const std::string start = MVEditData::AreaBytes(a, true);
  a.flush();
  ASSERT_FALSE(a.loaded);
  Edit::World.delUndo();
  a.setUndo();
  EXPECT_FALSE(a.loaded);
  EXPECT_EQ(Edit::World.objs.elms(), 0);
  a.load();
  ChangeTwice(a);
  a.flush();

  Edit::World.undo(); // the area is not loaded: loaded, restored, saved, unloaded
  EXPECT_FALSE(a.loaded);
  a.load();
  EXPECT_EQ(MVEditData::AreaBytes(a, true), start);
}

TEST_F(AreaUndoTest, AMaterialThatGrewThePaletteIsUndone) {
  Edit::Area& a = MVEditData::FillArea(VecI2(0, 0));
  const Int   before = a.heightmap()->materials();
  const std::string start = MVEditData::AreaBytes(a, true);
  Edit::World.delUndo();
  a.setChanged();
  a.heightmap()->setMaterial(1, 1, world_test::Mtrl(1), 0.5f, world_test::Mtrl(2), 0.5f, MaterialPtr(), 0);
  EXPECT_GT(a.heightmap()->materials(), before);
  Edit::World.undo();
  EXPECT_EQ(a.heightmap()->materials(), before);
  EXPECT_EQ(MVEditData::AreaBytes(a, true), start);
}

TEST_F(AreaUndoTest, ManyThreadsStoreOneRecordPerArea) {
  std::vector<Edit::Area*> areas;
  for (Int z = 0; z < 8; z++)
    for (Int x = 0; x < 8; x++) {
      Edit::Area* a = Edit::World.areaGet(VecI2(x, z));
      a->load();
      a->hmCreate(false, false);
      if (x % 2) a->flush(); // half of them not loaded
      areas.push_back(a);
    }
  Edit::World.delUndo();
  std::vector<std::thread> threads;
  for (Int t = 0; t < 8; t++)
    threads.emplace_back([&areas, t] {
      for (size_t i = 0; i < areas.size(); i++) areas[(i + size_t(t) * 8) % areas.size()]->setUndo();
    });
  for (auto& t : threads) t.join();
  ASSERT_EQ(Edit::World.undos.elms(), 64);
  std::vector<Int> seen(64, 0);
  for (Int i = 0; i < 64; i++) {
    const VecI2 xz = Edit::World.undos[i].xz;
    seen[size_t(xz.y * 8 + xz.x)]++;
    EXPECT_GT(Edit::World.undos[i].data.size(), 4) << i; // every snapshot holds its heightmap
  }
  for (Int n : seen) EXPECT_EQ(n, 1);
  for (Edit::Area* a : areas) EXPECT_EQ(a->loaded, a->xz().x % 2 == 0);
}
} // namespace area_undo_test
