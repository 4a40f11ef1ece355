// The start of a world build: the refusals before anything is deleted, the
// cleaning of the whole game folder or of the rectangle's area files, the
// marker of a build in progress, and the rectangles the build covers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "edit/world/build_start.h"
#include "game/world_settings.h"
#include "gui/msg_box.h"
#include "platform/file_handle.h"
#include "testing/msg_lines.h"
#include "world_editor_fixture.h"

using namespace MV;
namespace fs = std::filesystem;

namespace build_start_test {
std::string U8(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }
Str         P(const std::string& s) { return Str(s.c_str()); }
// The message boxes asked for, as "title: text" lines (Heard makes and closes them).
constexpr auto Heard = MVTest::HearMsgBoxes;
constexpr auto Told = MVTest::MsgLines;
const std::string CleanFirst =
    "Error: Can't update only the visible part,\nbecause previous build used different World Settings.\nPlease perform "
    "clean first.\n";

class BuildStartTest : public world_editor_test::WorldEditorTest {
 protected:
  void SetUp() override {
    WorldEditorTest::SetUp();
    Heard();
  }
  void TearDown() override {
    Heard();
    WorldEditorTest::TearDown();
  }
  std::string game() const { return dir.file("World") + "/Game"; }
  // A previous build's folder: its settings (unless none), two area files.
  void previous(const Game::WorldSettings* settings) {
    fs::create_directories(game() + "/Area");
    if (settings) {
      ASSERT_TRUE(settings->save(P(game() + "/Settings")));
    }
    std::ofstream(game() + "/Area/0, 0") << "area";
    std::ofstream(game() + "/Area/5, 5") << "area";
  }
  bool has(const char* file) const { return fs::exists(game() + "/" + file); }
};

TEST_F(BuildStartTest, APartialBuildOverADifferentUnreadableOrUnfinishedOneAsksForACleanOne) {
  struct Case {
    const char* what;
    int         kind; // 0 other area size, 1 cut short, 2 marker left, 3 other heightmap resolution
  } cases[] = {{"other area size", 0}, {"settings cut short", 1}, {"a build that never ended", 2}, {"other heights", 3}};
  for (const Case& c : cases) {
    Heard();
    fs::remove_all(game());
    Game::WorldSettings s = Edit::World.settings.world;
    if (c.kind == 0) s.areaSize(64);
    if (c.kind == 3) s.hmRes(17);
    previous(&s);
    if (c.kind == 1) fs::resize_file(game() + "/Settings", 3);
    if (c.kind == 2) std::ofstream(game() + "/Build Incomplete");
    Edit::BuildStart b;
    const RectI visible(-1, -1, 1, 1);
    EXPECT_FALSE(b.prepare(Edit::World, false, &visible)) << c.what;
    EXPECT_EQ(Told(), CleanFirst) << c.what;
    EXPECT_TRUE(has("Area/0, 0")) << c.what << ": nothing deleted";
  }
}

TEST_F(BuildStartTest, APartialBuildDeletesOnlyTheRectanglesAreaFiles) {
  Edit::World.extraRadius(2);
  for (bool with_settings : {true, false}) { // a missing "Settings" passes
    fs::remove_all(game());
    previous(with_settings ? &Edit::World.settings.world : nullptr);
    Edit::BuildStart b;
    const RectI visible(-1, -1, 1, 1);
    ASSERT_TRUE(b.prepare(Edit::World, false, &visible)) << Told();
    EXPECT_EQ(Told(), "");
    EXPECT_FALSE(has("Area/0, 0"));
    EXPECT_TRUE(has("Area/5, 5"));
    EXPECT_EQ(with_settings, has("Settings"));
    EXPECT_TRUE(has("Build Incomplete"));
    EXPECT_FALSE(b.all);
    EXPECT_TRUE(b.rect == visible);
    EXPECT_TRUE(b.extended == RectI(-3, -3, 3, 3));
    EXPECT_EQ(U8(b.game), dir.file("World") + "\\Game\\");
  }
}

TEST_F(BuildStartTest, CleanOrWholeWorldBuildsDeleteTheGameFolder) {
  for (bool rect : {true, false}) {
    Game::WorldSettings other = Edit::World.settings.world;
    other.areaSize(64); // a clean build does not compare
    previous(&other);
    std::ofstream(game() + "/Build Incomplete");
    Edit::BuildStart b;
    const RectI visible(0, 0, 0, 0);
    ASSERT_TRUE(b.prepare(Edit::World, true, rect ? &visible : nullptr)) << Told();
    EXPECT_FALSE(has("Area/5, 5"));
    EXPECT_FALSE(has("Settings"));
    EXPECT_TRUE(has("Build Incomplete"));
    EXPECT_EQ(b.all, !rect);
  }
}

TEST_F(BuildStartTest, ANeverSavedWorldOrAnUndeletableFileRefuses) {
  Edit::World.setDirs(S, P(session));
  Edit::BuildStart b;
  EXPECT_FALSE(b.prepare(Edit::World, true, nullptr));
  EXPECT_EQ(Told(), "Error: Please Save the World first\n");
  Edit::World.setDirs(P(dir.file("World")), P(session));

  // A folder named like an area file is not one of the build's: left alone.
  Heard();
  previous(&Edit::World.settings.world);
  fs::remove(game() + "/Area/0, 0");
  fs::create_directories(game() + "/Area/0, 0/inside");
  const RectI visible(0, 0, 0, 0);
  EXPECT_TRUE(b.prepare(Edit::World, false, &visible));
  EXPECT_TRUE(fs::exists(game() + "/Area/0, 0/inside"));
  Heard();
  fs::remove_all(game() + "/Build Incomplete");
  std::ofstream(game() + "/Area/0, 1") << "area";
  const RectI two(0, 0, 0, 1);
  Platform::FileFaults().failNext("DeleteFile", 100, 13 /* EACCES */);
  const bool refused = !b.prepare(Edit::World, false, &two);
  Platform::FileFaults().clear();
  EXPECT_TRUE(refused);
  EXPECT_NE(Told().find("Error cleaning \""), std::string::npos) << Told();
  EXPECT_NE(Told().find("\" file\nFiles deleted before it stay deleted; nothing was built."), std::string::npos);
  EXPECT_FALSE(has("Build Incomplete"));
  EXPECT_TRUE(has("Area/0, 1"));
}
} // namespace build_start_test
