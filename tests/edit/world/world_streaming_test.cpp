// Area streaming around the camera: which areas are loaded, flushed and
// given heightmap meshes, the per-update rate limit on the manual clock,
// and meshes that do not depend on the worker count.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "base/multi_threaded_call.h"
#include "graphics/camera.h"
#include "testing/file_bytes.h"
#include "testing/manual_clock.h"
#include "terrain_mesh_fixture.h"
#include "world_editor_fixture.h"

using namespace MV;

namespace world_streaming_test {
using world_editor_test::WorldEditorTest;

class StreamingTest : public WorldEditorTest {
 protected:
  world_test::MeshDisplay display; // the terrain meshes build on the stand-in display
  Camera savedCam;
  Int    savedRadius = 0;
  void   SetUp() override {
    WorldEditorTest::SetUp();
    savedCam = Cam;
    savedRadius = Edit::World.areaRadius();
    Edit::World.areaRadius(1);
  }
  void TearDown() override {
    Edit::World.areaRadius(savedRadius);
    Cam = savedCam;
    WorldEditorTest::TearDown();
  }
  // Area files with flat heightmaps over the rectangle, then nothing in memory.
  void storeHeightmaps(const RectI& r) {
    for (Int z = r.min.y; z <= r.max.y; z++)
      for (Int x = r.min.x; x <= r.max.x; x++) {
        Edit::Area& a = *Edit::World.areaGet(VecI2(x, z));
        a.load();
        Edit::World.gridLevel = Flt(x + 10 * z); // each area its own height
        a.hmCreate(false, false);
        ASSERT_TRUE(a.save());
      }
    Edit::World.gridLevel = 0;
    Edit::World.delAreas();
  }
  static void cameraAt(const Vec& p) { Cam.at = p; }
  static std::set<std::pair<Int, Int>> loadedCells() {
    std::set<std::pair<Int, Int>> s;
    for (Int i = 0; i < Edit::World.areasLoaded.elms(); i++)
      s.insert({Edit::World.areasLoaded[i]->xz().x, Edit::World.areasLoaded[i]->xz().y});
    return s;
  }
  static std::set<std::pair<Int, Int>> cells(const RectI& r) {
    std::set<std::pair<Int, Int>> s;
    for (Int z = r.min.y; z <= r.max.y; z++)
      for (Int x = r.min.x; x <= r.max.x; x++) s.insert({x, z});
    return s;
  }
};

TEST_F(StreamingTest, MovingTheCameraTwoAreasLoadsAndFlushesTheRightCells) {
  storeHeightmaps(RectI(-3, -3, 5, 3));
  cameraAt(Vec(16, 0, 16)); // area (0, 0)
  Edit::World.updateAreas();
  EXPECT_EQ(Edit::World.visibleRect, RectI(-1, -1, 1, 1));
  EXPECT_EQ(Edit::World.areaActive, RectI(-2, -2, 2, 2));
  EXPECT_EQ(Edit::World.brushRect, RectI(-2, -2, 2, 2));
  EXPECT_EQ(loadedCells(), cells(RectI(-2, -2, 2, 2)));

  // A changed area is written when it leaves; an unchanged one only dropped.
  const std::string changedFile = areaPath(session, VecI2(-2, 0)), keptFile = areaPath(session, VecI2(-1, 0));
  const auto keptTime = std::filesystem::last_write_time(keptFile);
  std::filesystem::remove(changedFile);
  Edit::World.area(VecI2(-2, 0))->setChanged(false, null);

  cameraAt(Vec(80, 0, 16)); // area (2, 0)
  Edit::World.updateAreas();
  EXPECT_EQ(Edit::World.visibleRect, RectI(1, -1, 3, 1));
  EXPECT_EQ(loadedCells(), cells(RectI(0, -2, 4, 2)));
  for (Int x = -2; x <= -1; x++) EXPECT_FALSE(Edit::World.area(VecI2(x, 0))->loaded) << x;
  EXPECT_TRUE(std::filesystem::exists(changedFile)) << "flushed with its change";
  EXPECT_EQ(keptTime, std::filesystem::last_write_time(keptFile));

  // Heightmap meshes exist exactly for the visible cells.
  for (Int i = 0; i < Edit::World.areasLoaded.elms(); i++) {
    Edit::Area& a = *Edit::World.areasLoaded[i];
    ASSERT_NE(a.heightmap(), nullptr);
    EXPECT_EQ(Edit::World.visibleRect.includes(a.xz()), a.heightmap()->mesh.is()) << a.xz().x << "," << a.xz().y;
  }
}

TEST_F(StreamingTest, TheFirstPersonCameraStreamsAroundItsPosition) {
  Edit::World.v4.fppOn = true;
  Cam.at = Vec(16, 0, 16);
  Cam.matrix.pos = Vec(-40, 0, 100); // area (-2, 3)
  Edit::World.updateAreas();
  Edit::World.v4.fppOn = false;
  EXPECT_EQ(Edit::World.visibleRect, RectI(-3, 2, -1, 4));
}

// Each load takes 20 ms of the manual clock: after 8 visits the 159 ms are
// spent, so every update loads 8 areas and leaves the rest to the next.
TEST_F(StreamingTest, AnUpdateStopsLoadingOnceItsVisitsAndTimeAreSpent) {
  MVTest::ManualClock clock;
  static MVTest::ManualClock* Clock;
  Clock = &clock;
  Edit::World.areaData = [](Edit::Area::Data*& slot, Edit::Area& a) {
    Clock->advanceMs(20);
    Edit::WorldEditor::AreaDataDefault(slot, a);
  };
  cameraAt(Vec(16, 0, 16));
  const Int total = 25;
  Int       expected = 0;
  for (Int update = 0; update < 4; update++) {
    Edit::World.updateAreas();
    expected = Min(expected + 8, total);
    EXPECT_EQ(expected, Edit::World.areasLoaded.elms()) << "update " << update;
    EXPECT_LE(Edit::World.areasVisited.load(), expected) << "visits stop with the loads";
  }
  // With time to spare every area loads in one update.
  Edit::World.areaData = Edit::WorldEditor::AreaDataDefault;
  cameraAt(Vec(16 + 32 * 10, 0, 16));
  Edit::World.updateAreas();
  EXPECT_EQ(total, Edit::World.areasLoaded.elms());
}

// The meshes built on one worker and on eight are the same bytes.
TEST_F(StreamingTest, MeshesDoNotDependOnTheWorkerCount) {
  storeHeightmaps(RectI(-2, -2, 2, 2));
  cameraAt(Vec(16, 0, 16));
  std::vector<std::vector<Byte>> built[2];
  const Int workers[2] = {1, 8};
  for (Int run = 0; run < 2; run++) {
    MultiThreadedCallThreadsScope threads(workers[run]);
    Edit::World.updateAreas();
    for (Int z = -1; z <= 1; z++)
      for (Int x = -1; x <= 1; x++) {
        Edit::Area* a = Edit::World.area(VecI2(x, z));
        ASSERT_TRUE(a && a->heightmap() && a->heightmap()->mesh.is());
        File f;
        f.writeMem();
        ASSERT_TRUE(a->heightmap()->mesh.saveData(f));
        built[run].push_back(MVTest::Written(f));
      }
    Edit::World.delAreas();
  }
  EXPECT_EQ(built[0], built[1]);
}
} // namespace world_streaming_test
