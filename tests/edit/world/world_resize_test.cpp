// Changes of a world's grid: the area size halved and doubled into a new
// folder, and the heightmap and path resolutions of every area file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "edit/world/resize_windows.h"
#include "edit/world/world_folders.h"
#include "game/area_path.h"
#include "gui/msg_box.h"
#include "platform/file_handle.h"
#include "world_editor_fixture.h"

using namespace MV;
namespace fs = std::filesystem;

namespace world_resize_test {
// Null from Str8 is turned into an empty string, because std::string must not be built from a null
// pointer.
std::string U8(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }
Str         P(const std::string& s) { return Str(s.c_str()); }
// Walks the message requests by index until MsgRequestAt returns false. The title must match in
// full, the text only at its start: rfind with position 0 tests the prefix without searching
// further. A caller can so pass "Folder \"" and leave out the path that follows.
bool        Told(const std::string& title, const std::string& start) {
  Str t, x;
  for (Int i = 0; MsgRequestAt(i, t, x); i++)
    if (U8(t) == title && U8(x).rfind(start, 0) == 0) return true;
  return false;
}

class Resize : public world_editor_test::WorldEditorTest {
 protected:
  void SetUp() override {
    WorldEditorTest::SetUp();
    // Messages left from before are dropped, so that Told finds just those of the test itself.
    MsgBoxesDel();
  }
  void TearDown() override {
    // An armed fault would otherwise hit the writes of the teardown or of the next test, so it is
    // cleared first.
    Platform::FileFaults().clear();
    WorldEditorTest::TearDown();
  }
  // Areas with a flat heightmap in the world's "Edit", none of them loaded.
  void savedAreas(std::initializer_list<VecI2> list) {
    for (const VecI2& xz : list) {
      Edit::Area& a = *Edit::World.areaGet(xz);
      a.load();
      a.hmCreate(false, false);
      // A fatal check in a helper returns from the helper only. The calling test goes on, with the
      // failure recorded and the remaining areas not written.
      ASSERT_TRUE(a.save(P(edit)));
      a.unload(true);
    }
    // Making the areas counts as editing. Both marks are cleared so that a later look at
    // World.changed shows what the resize did.
    Edit::World.changed = Edit::World.changedUndo = false;
  }
  // Just a path: the folder must not exist when a conversion begins, as an existing target is
  // refused.
  std::string target() const { return dir.file("New.world"); }
  bool        has(const std::string& world, const VecI2& xz) const { return fs::exists(areaPath(world + "/Edit", xz)); }
};

// An area (x, z) splits into (2x, 2z) and its neighbours one further in x, in z and in both. So
// (1, -1) gives x 2 and 3 with z -2 and -1, the four listed below.
TEST_F(Resize, HalvingSplitsEveryAreaIntoFour) {
  Edit::World.settings.areaSize(64).hmRes(17);
  savedAreas({VecI2(1, -1)});
  Edit::World.changed = true; // unsaved work stays unsaved
  ASSERT_TRUE(Edit::World.decAreaSize(P(target())));
  for (const VecI2& xz : {VecI2(2, -2), VecI2(3, -2), VecI2(2, -1), VecI2(3, -1)})
    EXPECT_TRUE(has(target(), xz)) << xz.x << ", " << xz.y;
  // The count rules out extra files, which the four lookups above would not notice.
  int files = 0;
  for (auto& e : fs::directory_iterator(target() + "/Edit/Area")) files += e.is_regular_file();
  EXPECT_EQ(files, 4);
  Edit::WorldSettings s;
  ASSERT_TRUE(s.load(P(target() + "/Edit/Settings")));
  EXPECT_EQ(s.areaSize(), 32);
  EXPECT_EQ(s.hmRes(), 33) << "the old resolution held to 33 .. 129";
  // The minimap is not carried over to the new world.
  EXPECT_FALSE(fs::exists(target() + "/MiniMap"));
  EXPECT_TRUE(Edit::World.changed);
  EXPECT_EQ(Edit::World.areaSize(), 64) << "the open world stays as it is";

  // The new world's areas load at the new size.
  Edit::World.setDirs(P(target()), P(session));
  // Without this the world would keep area size 64 and load the new files at the wrong size.
  Edit::World.settings = s;
  Edit::Area& q = *Edit::World.areaGet(VecI2(3, -1));
  ASSERT_TRUE(q.load());
  ASSERT_NE(q.heightmap(), nullptr);
  EXPECT_EQ(q.heightmap()->resolution(), 33);
}

// The plane every test area's heights lie on, in metres. The heightmaps'
// cubic resampling keeps it within centimetres, while a wrong quarter,
// axis or height scale is metres off.
Flt PlaneHeight(Flt x, Flt z) { return 0.05f * x - 0.03f * z + 2; }

// A world of area size 64 whose areas hold the plane and one object each,
// written into "Edit" and unloaded.
void PlaneAreas(const std::string& edit, std::initializer_list<VecI2> list, std::vector<Vec>& objects) {
  for (const VecI2& xz : list) {
    Edit::Area& a = *Edit::World.areaGet(xz);
    a.load();
    a.hmCreate(false, false);
    Edit::Heightmap& h = *a.heightmap();
    const Int        r = h.resolution();
    const Flt        size = Edit::World.areaSize();
    // The r samples span the area from edge to edge, so the last column lies on the neighbour's
    // first. Heights are stored in units of the area size. With r 17 and size 64, sample (8, 16)
    // of area (1, -1) is at x 96, z 0: the plane gives 6.8 m, stored as 0.10625.
    for (Int y = 0; y < r; y++)
      for (Int x = 0; x < r; x++)
        h.height(x, y, PlaneHeight((xz.x + Flt(x) / (r - 1)) * size, (xz.y + Flt(y) / (r - 1)) * size) / size);
    // In area (1, -1) this is x 115.2, z -44.8. After halving it belongs to area (3, -2), after
    // doubling to (0, -1).
    const Vec p((xz.x + 0.8f) * size, 1, (xz.y + 0.3f) * size); // in the right back quarter
    Edit::Obj& o = Edit::World.objs.New();
    o.matrix = Matrix(p);
    // Attached before the save below, so that the object goes into the area's file.
    o.attach(false);
    objects.push_back(p);
    ASSERT_TRUE(a.save(P(edit)));
    a.unload(true);
  }
}

TEST_F(Resize, HeightsAndObjectsKeepTheirWorldPlaces) {
  for (bool halve : {true, false}) {
    SCOPED_TRACE(halve ? "halving" : "doubling");
    // The second pass uses the same target folder, and a leftover from the first would make the
    // conversion refuse to start.
    fs::remove_all(target());
    Edit::World.delAreas();
    fs::remove_all(edit + "/Area");
    fs::create_directories(edit + "/Area");
    Edit::World.settings.reset().areaSize(64).hmRes(17);
    std::vector<Vec> objects;
    PlaneAreas(edit, {VecI2(1, -1), VecI2(0, -1), VecI2(-1, 0)}, objects);
    ASSERT_TRUE(halve ? Edit::World.decAreaSize(P(target())) : Edit::World.incAreaSize(P(target())));

    // The new world opened as the editor opens it.
    Edit::World.delAreas();
    Edit::World.setDirs(P(target()), P(dir.file("Other session")));
    Edit::World.reloadSettings();
    ASSERT_EQ(Edit::World.areaSize(), halve ? 32 : 128);
    Memc<VecI2> areas;
    Edit::World.existingAreas(areas);
    // Halving makes four of each of the three areas. Doubling puts (1, -1) and (0, -1) into the
    // block (0, -1) and leaves (-1, 0) in its own, so two.
    EXPECT_EQ(areas.elms(), halve ? 12 : 2);
    for (Int i = 0; i < areas.elms(); i++) ASSERT_TRUE(Edit::World.areaGet(areas[i])->load());
    // Across the old areas and the seams between the new ones.
    for (Flt x = -60; x < 128; x += 7.5f)
      for (Flt z = -60; z < 60; z += 6.25f) {
        // The first part covers areas (0, -1) and (1, -1), the second area (-1, 0). The loop
        // bounds already keep x below 128 and z within 60 of zero.
        const bool inside = (x >= 0 && z < 0) || (x < 0 && z >= 0 && x >= -64);
        Bool       found = false;
        const Flt  h = Edit::World.hmHeight(Vec2(x, z), &found);
        if (!inside) continue; // doubled blocks reach beyond the old areas
        ASSERT_TRUE(found) << x << ", " << z;
        EXPECT_NEAR(h, PlaneHeight(x, z), 0.05f) << x << ", " << z;
      }
    std::vector<Vec> seen;
    for (Int i = 0; i < Edit::World.objs.elms(); i++) {
      const Edit::Obj& o = Edit::World.objs[i];
      EXPECT_TRUE(o.area && o.area->xz() == Edit::World.worldToAreaPos(o.pos())) << "in the area under it";
      seen.push_back(o.pos());
    }
    // The search below shows that each object is present; equal counts make sure that none was
    // also written twice, for example into two quarters.
    ASSERT_EQ(seen.size(), objects.size());
    for (const Vec& p : objects) {
      bool met = false;
      for (const Vec& q : seen) met = met || (p - q).length() < 1e-4f;
      EXPECT_TRUE(met) << p.x << ", " << p.z;
    }
    Edit::World.delAreas();
    // Back to the old world's folders, which the next pass fills again.
    Edit::World.setDirs(P(dir.file("World")), P(session));
  }
}

// Counts the areas the world loads and arms a write fault at the chosen one.
int  AreasLoaded = 0, FaultAt = -1;
// Stands in for the world's areaData hook. The default runs first, so areas load as usual, and the
// fault is armed after the chosen load and hits the next write. A FaultAt of -1 never matches, as
// the count rises from 0.
void CountingAreaData(Edit::Area::Data*& slot, Edit::Area& a) {
  Edit::WorldEditor::AreaDataDefault(slot, a);
  if (++AreasLoaded == FaultAt) Platform::FileFaults().failNext("FileWrite", 1, 28 /* ENOSPC */);
}

TEST_F(Resize, AFailedWriteDuringTheConversionIsToldWithTheFolder) {
  Edit::World.settings.areaSize(64).hmRes(17);
  savedAreas({VecI2(0, 0), VecI2(1, 0)});
  AreasLoaded = 0, FaultAt = 1; // the first quarter of the first area cannot be written
  Edit::World.areaData = CountingAreaData;
  // The conversion still returns true; the failed write is told by a message instead.
  ASSERT_TRUE(Edit::World.decAreaSize(P(target())));
  Platform::FileFaults().clear();
  EXPECT_TRUE(Told("Error", "The world in \"" + target() + "\" is incomplete: 1 of its files"));
  // Two areas make eight quarters, and one of them could not be written.
  int files = 0;
  for (auto& e : fs::directory_iterator(target() + "/Edit/Area")) files += e.is_regular_file();
  EXPECT_EQ(files, 7) << "the rest of the conversion went on";
}

// Coordinates are halved rounding down: -1 and -2 both become -1, and 1 becomes 0. Rounding toward
// zero would put (-1, 0) at (0, 0) and split the pair.
TEST_F(Resize, DoublingMergesBlocksWithArithmeticCoordinates) {
  Edit::World.settings.areaSize(64);
  savedAreas({VecI2(-1, 0), VecI2(-2, 1), VecI2(4, 4)});
  ASSERT_TRUE(Edit::World.incAreaSize(P(target())));
  int files = 0;
  for (auto& e : fs::directory_iterator(target() + "/Edit/Area")) files += e.is_regular_file();
  EXPECT_EQ(files, 2);
  EXPECT_TRUE(has(target(), VecI2(-1, 0))) << "(-1, 0) and (-2, 1) are one block";
  EXPECT_TRUE(has(target(), VecI2(2, 2))) << "a block with one area still makes one";
}

TEST_F(Resize, LimitsAndAnExistingTargetStopBeforeAnythingIsWritten) {
  // The first two rows sit at the limits 32 and 128. The third has a size that could be halved, so
  // the existing folder alone stops it.
  struct Case {
    float       size;
    bool        halve, exists;
    const char* title;
    const char* text;
  } cases[] = {
      {32, true, false, "Information", "Current World Area Size is 32 and it can't be decreased any further."},
      {128, false, false, "Information", "Current World Area Size is 128 and it can't be increased any further."},
      {64, true, true, "Error", "Folder \""},
  };
  for (const Case& c : cases) {
    MsgBoxesDel();
    Edit::World.settings.areaSize(c.size);
    // Only the bare folder is made, without "Edit", so the check for "Edit" below holds for this
    // case too.
    if (c.exists) fs::create_directories(target());
    EXPECT_FALSE(c.halve ? Edit::World.decAreaSize(P(target())) : Edit::World.incAreaSize(P(target()))) << c.text;
    EXPECT_TRUE(Told(c.title, c.text)) << c.text;
    EXPECT_FALSE(fs::exists(target() + "/Edit")) << c.text;
  }
}

// The session's settings as the first area is rewritten.
int  SettingsRes = 0;
Str  SettingsFile;
void SettingsAtFirstLoad(Edit::Area::Data*& slot, Edit::Area& a) {
  Edit::WorldEditor::AreaDataDefault(slot, a);
  // Zero means not yet run, so the rest happens at the first load alone. A failed read stores -1,
  // which also ends it and then fails the comparison with 129.
  if (SettingsRes) return;
  Edit::WorldSettings s;
  SettingsRes = s.load(SettingsFile) ? s.hmRes() : -1;
  // A write that fails from here on stands for the editor stopping half way.
  Platform::FileFaults().failNext("FileWrite", 1000, 28 /* ENOSPC */);
}

// If areas were rewritten first, a stop half way would leave files at a resolution the saved
// settings do not know. With the settings first, reopening brings older files to the new value as
// they load.
TEST_F(Resize, TheNewResolutionReachesTheSessionBeforeAnyArea) {
  Edit::World.settings.hmRes(33);
  savedAreas({VecI2(0, 0), VecI2(2, 1)});
  SettingsRes = 0;
  SettingsFile = P(session + "/Settings");
  Edit::World.areaData = SettingsAtFirstLoad;
  // The argument counts cells and the setting counts samples, one more: 128 becomes 129.
  ASSERT_TRUE(Edit::World.hmResize(128));
  Platform::FileFaults().clear();
  EXPECT_EQ(SettingsRes, 129);
  EXPECT_FALSE(fs::exists(areaPath(session, VecI2(0, 0)))) << "no area written after the fault";

  // Reopened: every area comes at the settings' resolution.
  Edit::World.areaData = Edit::WorldEditor::AreaDataDefault;
  // Areas and settings in memory are dropped, so the values checked below come from the files.
  Edit::World.delAreas();
  Edit::World.settings.reset();
  Edit::World.reloadSettings();
  EXPECT_EQ(Edit::World.hmRes(), 129);
  // The area files are still at 33, since their rewriting failed. The 129 samples are made on
  // loading.
  for (const VecI2& xz : {VecI2(0, 0), VecI2(2, 1)}) {
    Edit::Area& a = *Edit::World.areaGet(xz);
    ASSERT_TRUE(a.load());
    EXPECT_EQ(a.heightmap()->resolution(), 129);
  }
}

TEST_F(Resize, ResolutionChangesRewriteEveryAreaFile) {
  Edit::World.settings.hmRes(33).path2DRes(32);
  savedAreas({VecI2(0, 0), VecI2(5, -3)});
  // 32 cells are the 33 samples already set, so the call returns false and writes no area.
  EXPECT_FALSE(Edit::World.hmResize(32)) << "the resolution it has";
  EXPECT_FALSE(fs::exists(areaPath(session, VecI2(0, 0))));

  ASSERT_TRUE(Edit::World.hmResize(128));
  EXPECT_EQ(Edit::World.hmRes(), 129);
  EXPECT_TRUE(Edit::World.changed);
  EXPECT_EQ(Edit::World.undos.elms(), 0);
  Edit::WorldSettings s;
  ASSERT_TRUE(s.load(P(session + "/Settings"))) << "the session holds the new resolution";
  EXPECT_EQ(s.hmRes(), 129);
  for (const VecI2& xz : {VecI2(0, 0), VecI2(5, -3)}) {
    ASSERT_TRUE(fs::exists(areaPath(session, xz))) << "never loaded, rewritten all the same";
    Edit::Area& a = *Edit::World.areaGet(xz);
    ASSERT_TRUE(a.load());
    EXPECT_EQ(a.heightmap()->resolution(), 129);
    a.unload(true);
  }
  // Unlike heightmaps, path resolution is stored as the plain number of cells, so 32 is compared
  // as it is.
  EXPECT_FALSE(Edit::World.pathResize(32)) << "the resolution it has";
  {
    Edit::Area& a = *Edit::World.areaGet(VecI2(5, -3));
    ASSERT_TRUE(a.load());
    // The walkability map is made at 32, saved and unloaded, so that the resize has to work on the
    // file and not on an area in memory.
    a.path2DCreate();
    ASSERT_EQ(a.data()->path()->res(), 32);
    ASSERT_TRUE(a.save());
    a.unload(true);
  }
  ASSERT_TRUE(Edit::World.pathResize(16));
  EXPECT_EQ(Edit::World.path2DRes(), 16);
  Edit::Area& a = *Edit::World.areaGet(VecI2(5, -3));
  ASSERT_TRUE(a.load());
  ASSERT_TRUE(a.data() && a.data()->path());
  EXPECT_EQ(a.data()->path()->res(), 16) << "walkability cells per side";
}
// The windows speak in cells: 33 samples are shown as "32", and entry 1 of the heightmap list
// leads to 65.
TEST_F(Resize, WindowsShowTheCurrentValueAndAnEqualChoiceOnlyHides) {
  Edit::World.settings.hmRes(33).path2DRes(32);
  savedAreas({VecI2(0, 0)});
  Edit::ResizeWindow hm, path;
  hm.create(true);
  path.create(false);
  hm.show();
  EXPECT_EQ(U8(hm.fromValue.text), "32");
  hm.to.set(0, true); // "32": the resolution it has
  hm.resizePressed();
  EXPECT_TRUE(hm.hidden());
  EXPECT_FALSE(fs::exists(areaPath(session, VecI2(0, 0)))) << "nothing rewritten";
  // Chosen before show, so the 65 below also tells that showing the window keeps the choice.
  hm.to.set(1, true);
  hm.show();
  hm.resizePressed();
  EXPECT_EQ(Edit::World.hmRes(), 65);
  EXPECT_TRUE(fs::exists(areaPath(session, VecI2(0, 0))));
  path.show();
  EXPECT_EQ(U8(path.fromValue.text), "32");
  path.to.set(0, true);
  path.resizePressed();
  EXPECT_EQ(Edit::World.path2DRes(), 16);
}
} // namespace world_resize_test
