// Changes of a world's grid: the area size halved and doubled into a new
// folder, and the heightmap and path resolutions of every area file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "edit/world/resize_windows.h"
#include "edit/world/world_folders.h"
#include "gui/msg_box.h"
#include "world_editor_fixture.h"

using namespace MV;
namespace fs = std::filesystem;

namespace world_resize_test {
std::string U8(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }
Str         P(const std::string& s) { return Str(s.c_str()); }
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
    MsgBoxesDel();
  }
  // Areas with a flat heightmap in the world's "Edit", none of them loaded.
  void savedAreas(std::initializer_list<VecI2> list) {
    for (const VecI2& xz : list) {
      Edit::Area& a = *Edit::World.areaGet(xz);
      a.load();
      a.hmCreate(false, false);
      ASSERT_TRUE(a.save(P(edit)));
      a.unload(true);
    }
    Edit::World.changed = Edit::World.changedUndo = false;
  }
  std::string target() const { return dir.file("New.world"); }
  bool        has(const std::string& world, const VecI2& xz) const { return fs::exists(areaPath(world + "/Edit", xz)); }
};

TEST_F(Resize, HalvingSplitsEveryAreaIntoFour) {
  Edit::World.settings.areaSize(64).hmRes(17);
  savedAreas({VecI2(1, -1)});
  Edit::World.changed = true; // unsaved work stays unsaved
  ASSERT_TRUE(Edit::World.decAreaSize(P(target())));
  for (const VecI2& xz : {VecI2(2, -2), VecI2(3, -2), VecI2(2, -1), VecI2(3, -1)})
    EXPECT_TRUE(has(target(), xz)) << xz.x << ", " << xz.y;
  int files = 0;
  for (auto& e : fs::directory_iterator(target() + "/Edit/Area")) files += e.is_regular_file();
  EXPECT_EQ(files, 4);
  Edit::WorldSettings s;
  ASSERT_TRUE(s.load(P(target() + "/Edit/Settings")));
  EXPECT_EQ(s.areaSize(), 32);
  EXPECT_EQ(s.hmRes(), 33) << "the old resolution held to 33 .. 129";
  EXPECT_FALSE(fs::exists(target() + "/MiniMap"));
  EXPECT_TRUE(Edit::World.changed);
  EXPECT_EQ(Edit::World.areaSize(), 64) << "the open world stays as it is";

  // The new world's areas load at the new size.
  Edit::World.setDirs(P(target()), P(session));
  Edit::World.settings = s;
  Edit::Area& q = *Edit::World.areaGet(VecI2(3, -1));
  ASSERT_TRUE(q.load());
  ASSERT_NE(q.heightmap(), nullptr);
  EXPECT_EQ(q.heightmap()->resolution(), 33);
}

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
    if (c.exists) fs::create_directories(target());
    EXPECT_FALSE(c.halve ? Edit::World.decAreaSize(P(target())) : Edit::World.incAreaSize(P(target()))) << c.text;
    EXPECT_TRUE(Told(c.title, c.text)) << c.text;
    EXPECT_FALSE(fs::exists(target() + "/Edit")) << c.text;
  }
}

TEST_F(Resize, ResolutionChangesRewriteEveryAreaFile) {
  Edit::World.settings.hmRes(33).path2DRes(32);
  savedAreas({VecI2(0, 0), VecI2(5, -3)});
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
  ASSERT_TRUE(Edit::World.pathResize(16));
  EXPECT_EQ(Edit::World.path2DRes(), 16);
}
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
