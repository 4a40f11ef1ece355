// The mini-map window's choices and the preparation of a mini-map build:
// the refusals before anything is touched, the folder cleaned or checked
// against the previous build, the settings the game reads, and the hand-over
// to the mini-map building state with the areas to draw.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "application/state.h"
#include "edit/shell/editor.h"
#include "edit/world/mini_map.h"
#include "file/file.h"
#include "game/mini_map.h"
#include "gui/msg_box.h"
#include "testing/msg_lines.h"
#include "world_editor_fixture.h"

using namespace MV;
namespace fs = std::filesystem;

namespace mini_map_test {
// The pointer is tested because a std::string must not be built from null; the copy is made before
// the temporary Str8 goes away.
std::string U8(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }
Str         P(const std::string& s) { return Str(s.c_str()); }
// The message boxes asked for, as "title: text" lines (Heard makes and closes them).
constexpr auto Heard = MVTest::HearMsgBoxes;
constexpr auto Told = MVTest::MsgLines;

Bool NoUpdate() { return true; }
// The tests only compare its address with StateNext.
State Recording{NoUpdate, nullptr}; // stands for the application's mini-map building state

// Puts a mini-map window, a building state and a place for a previous build around each test.
// StateNext, StateMiniMaps and the window are globals, so TearDown has to undo them before the
// base fixture goes.
class MiniMapTest : public world_editor_test::WorldEditorTest {
 protected:
  State* nextBefore = nullptr;
  void   SetUp() override {
    WorldEditorTest::SetUp();
    Heard();
    Edit::MiniMapWindow.create();
    Edit::StateMiniMaps = &Recording;
    // Kept because a successful build overwrites StateNext; TearDown puts it back so that the
    // recording state is not left as the next one.
    nextBefore = StateNext;
  }
  void TearDown() override {
    Heard();
    StateNext = nextBefore;
    Edit::StateMiniMaps = nullptr;
    Edit::MiniMapWindow.del();
    WorldEditorTest::TearDown();
  }
  std::string folder() const { return dir.file("World") + "/MiniMap"; }
  // A previous build's settings as the editor writes them, and one image.
  void previous(UInt version, Int per, Int size, Flt area) {
    fs::create_directories(folder());
    File f;
    ASSERT_TRUE(f.writeTry(P(folder() + "/Settings")));
    f.cmpUIntV(version);
    f.putInt(per).putInt(size).putFlt(area);
    ASSERT_TRUE(f.writeOK());
    f.del();
    // The content is no real picture. The file is a marker: it is gone after a clean build and
    // still there after an update or a refusal.
    std::ofstream(folder() + "/0, 0.gfx") << "image";
  }
  // Takes positions in the two lists, not values: entry 3 of the areas is "4", and entry 0 of the
  // sizes is "16x16".
  void choose(Int areas, Int size) {
    Edit::MiniMapWindow.areas.set(areas, true);
    Edit::MiniMapWindow.size.set(size, true);
  }
  bool handedOver() const { return StateNext == &Recording; }
};

// For example, 384 is 128 away from both 256 and 512 and gives 512, while 300 is nearer to 256.
// Values outside the list, such as 0 or 1000, end at its first or last entry.
TEST(MiniMapChoice, NearestEntryWithTiesToTheLarger) {
  struct Case {
    bool        areas;
    Int         value;
    const char* chosen;
  } cases[] = {
      {true, 10, "12"}, {true, 4, "4"},         {true, 0, "1"},           {true, 20, "24"},   {true, 1000, "24"},
      {false, 256, "256x256"}, {false, 384, "512x512"}, {false, 300, "256x256"}, {false, 1 << 20, "2048x2048"},
  };
  for (const Case& c : cases) {
    CChar* const* texts = c.areas ? Edit::MiniMap::AreasChoices : Edit::MiniMap::SizeChoices;
    const Int     n = c.areas ? Edit::MiniMap::AREAS_CHOICES : Edit::MiniMap::SIZE_CHOICES;
    const Int     i = Edit::MiniMap::NearestChoice(texts, n, c.value);
    // Stops here on a negative result, which would otherwise index before the list.
    ASSERT_GE(i, 0);
    EXPECT_EQ(U8(texts[i]), c.chosen) << c.value;
  }
}

TEST_F(MiniMapTest, TheWindowStartsAtFourAreasAndShowsThePreviousBuildsChoices) {
  EXPECT_EQ(U8(Edit::MiniMapWindow.areas.text()), "4");
  EXPECT_EQ(U8(Edit::MiniMapWindow.size.text()), "256x256");
  // Neither number is in the lists: 100 is 28 from 128 but 36 from 64, so the size shown is
  // 128x128.
  previous(0, 10, 100, 32);
  Edit::MiniMapWindow.show();
  EXPECT_EQ(U8(Edit::MiniMapWindow.areas.text()), "12") << "8 and 12 are as near, the larger wins";
  EXPECT_EQ(U8(Edit::MiniMapWindow.size.text()), "128x128");
  // Shown again while shown: the user's choice stays.
  choose(0, 0);
  Edit::MiniMapWindow.show();
  EXPECT_EQ(U8(Edit::MiniMapWindow.areas.text()), "1");
  // Another version reads as no previous build.
  Edit::MiniMapWindow.hide();
  previous(1, 2, 32, 32);
  Edit::MiniMapWindow.show();
  EXPECT_EQ(U8(Edit::MiniMapWindow.areas.text()), "1");
  EXPECT_EQ(U8(Edit::MiniMapWindow.size.text()), "16x16");
}

// Each case breaks one condition, and the previous build's image and settings must come through
// unchanged with no state handed over. The folder is written with 4 areas per image, which entry 3
// matches, so the first two cases cannot fail on the comparison.
TEST_F(MiniMapTest, RefusalsComeBeforeAnythingIsTouched) {
  const RectI visible(0, 0, 1, 1);
  struct Case {
    const char* what;
    bool        state, saved;
    Int         areas; // the window's entry
    const char* told;
  } cases[] = {
      {"no building state", false, true, 3, "Error: No MiniMap Building State Set in World.create\n"},
      {"never saved", true, false, 3, "Error: Please Save the World first\n"},
      {"other areas per image", true, true, 4,
       "Error: Can't update only the visible part,\nbecause previous build used different Settings.\nPlease perform "
       "clean first.\n"},
  };
  for (const Case& c : cases) {
    previous(0, 4, 256, 32);
    Edit::StateMiniMaps = c.state ? &Recording : nullptr;
    if (!c.saved) Edit::World.setDirs(S, P(session));
    choose(c.areas, 4);
    for (bool clean : {false, true}) {
      if (c.areas != 3 && clean) continue; // a clean build does not compare
      Heard();
      Edit::World.buildMiniMap(clean, &visible);
      EXPECT_EQ(Told(), c.told) << c.what;
      EXPECT_TRUE(fs::exists(folder() + "/0, 0.gfx")) << c.what;
      Game::MiniMap m;
      ASSERT_TRUE(m.load(P(dir.file("World"))));
      // In the last case the window asks for another number, so a 4 here shows the settings were
      // not rewritten before the refusal.
      EXPECT_EQ(m.areasPerImage(), 4) << c.what;
      EXPECT_FALSE(handedOver()) << c.what;
    }
    // Back to a saved world with a building state, so that the next case is refused for its own
    // reason alone.
    Edit::World.setDirs(P(dir.file("World")), P(session));
    Edit::StateMiniMaps = &Recording;
  }
}

// An update compares areas per image and area size but not image size: going from 256 to 512 is
// accepted, and the old image stays.
TEST_F(MiniMapTest, AnUpdateKeepsThePreviousImagesWhenOnlyTheImageSizeChanged) {
  previous(0, 4, 256, 32.005f); // within 0.01 of the world's area size
  choose(3, 7);                  // "2048x2048" stores 512
  const RectI visible(-2, 1, 3, 4);
  Edit::World.buildMiniMap(false, &visible);
  EXPECT_EQ(Told(), "");
  EXPECT_TRUE(fs::exists(folder() + "/0, 0.gfx"));
  EXPECT_TRUE(handedOver());
  EXPECT_EQ(Edit::World.miniMapAreasPerImage, 4);
  EXPECT_EQ(Edit::World.miniMapImageSize, 512);
  EXPECT_TRUE(Edit::World.miniMapAreasUpdate == visible);
  EXPECT_EQ(U8(Edit::World.miniMapPath), dir.file("World") + "\\MiniMap\\");
  Game::MiniMap m; // the game's reader
  ASSERT_TRUE(m.load(P(dir.file("World"))));
  EXPECT_EQ(m.areasPerImage(), 4);
  EXPECT_EQ(m.imageSize(), 512);
  // The world's own 32 is written, not the 32.005 that was read and tolerated.
  EXPECT_EQ(m.areaSize(), 32);
  // An area size further off than 0.01 refuses.
  Heard();
  // Undoes the hand-over of the first build; otherwise handedOver() would still be true after the
  // refusal.
  StateNext = nextBefore;
  Edit::World.settings.areaSize(64);
  Edit::World.buildMiniMap(false, &visible);
  EXPECT_NE(Told().find("Please perform clean first."), std::string::npos);
  EXPECT_FALSE(handedOver());
}

// The previous settings differ from the chosen ones in every value, yet nothing is refused because
// a clean build does not compare. With a rectangle given, that one is drawn; with null, the bounds
// come from the area files. A world without areas still gets its old image removed and new
// settings written, but nothing is handed over.
TEST_F(MiniMapTest, CleanBuildsStartAFreshFolder) {
  struct Case {
    const char* what;
    bool        all, areas;
    RectI       drawn;
    bool        handed;
  } cases[] = {
      {"visible", false, true, RectI(0, 0, 2, 2), true},
      {"all of a world without areas", true, false, RectI(0, 0, -1, -1), false},
      {"all", true, true, RectI(-3, 0, 1, 5), true},
  };
  for (const Case& c : cases) {
    StateNext = nextBefore;
    Heard();
    // An empty rectangle, its maximum below its minimum, so that a result from the case before
    // cannot pass for this one's.
    Edit::World.miniMapAreasUpdate.set(0, 0, -1, -1);
    // Both folders are emptied because area files left by the first case would give the second one
    // something to draw.
    fs::remove_all(edit + "/Area");
    fs::remove_all(session + "/Area");
    fs::create_directories(edit + "/Area");
    fs::create_directories(session + "/Area");
    if (c.areas) {
      // The names are x and z, and both folders count: (1, 5) and (-3, 0) together span -3..1 by
      // 0..5, ends included. The area present in both must not disturb the bounds.
      std::ofstream(edit + "/Area/1, 5");
      std::ofstream(session + "/Area/-3, 0");
      std::ofstream(edit + "/Area/-3, 0");
    }
    previous(0, 24, 16, 64);
    choose(0, 1);
    const RectI visible(0, 0, 2, 2);
    Edit::World.buildMiniMap(true, c.all ? nullptr : &visible);
    EXPECT_EQ(Told(), "") << c.what;
    EXPECT_FALSE(fs::exists(folder() + "/0, 0.gfx")) << c.what;
    Game::MiniMap m;
    ASSERT_TRUE(m.load(P(dir.file("World")))) << c.what;
    EXPECT_EQ(m.areasPerImage(), 1) << c.what;
    EXPECT_EQ(m.imageSize(), 32) << c.what;
    EXPECT_EQ(handedOver(), c.handed) << c.what;
    EXPECT_TRUE(Edit::World.miniMapAreasUpdate == c.drawn) << c.what;
  }
}

// The mini-map folder is a symbolic link to a folder elsewhere. Cleaning has to remove the link
// itself, since deleting through it would destroy files that do not belong to the world.
TEST_F(MiniMapTest, ALinkedFolderIsUnlinkedNeverEmptied) {
  const std::string outside = dir.file("Elsewhere");
  fs::create_directories(outside);
  std::ofstream(outside + "/keep.gfx") << "image";
  fs::create_directory_symlink(outside, folder());
  // The bounds are inclusive, so this is one area, not an empty rectangle.
  const RectI visible(0, 0, 0, 0);
  Edit::World.buildMiniMap(true, &visible);
  EXPECT_EQ(Told(), "");
  EXPECT_TRUE(fs::exists(outside + "/keep.gfx"));
  // Checked along with the settings file, because the file alone would also be found if it had
  // been written through the link.
  EXPECT_FALSE(fs::is_symlink(folder()));
  EXPECT_TRUE(fs::exists(folder() + "/Settings"));
}
} // namespace mini_map_test
