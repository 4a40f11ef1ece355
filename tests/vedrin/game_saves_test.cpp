// Saved games: the game mode of a world name, a save and a load that bring
// back the camera, the clock, the powers, the chores, the journal and the
// world states; damaged and foreign files refused before anything changes;
// a save that cannot be written leaving the previous file whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "file/file.h"
#include "frame/localization.h"
#include "frame/object_types.h"
#include "frame/story_screen.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "objects/chores.h"
#include "objects/game_saves.h"
#include "objects/world_time.h"
#include "platform/file_handle.h"
#include "player/skill_manager.h"
#include "testing/engine_text.h"
#include "testing/temp_dir.h"
#include "ui/journal.h"

using namespace MV;
using MVTest::P;

namespace game_saves_test {
// The whole name decides, apart from letter case: "World/world.world2" differs from a known name
// by one character and falls to mode 4, as does an empty name.
TEST(GameSavesMode, FromTheWorldNameIgnoringCase) {
  const struct {
    const char* world;
    Int         mode;
  } rows[] = {{"World/tutorialroom.world", 0}, {"World/testarena.world", 1}, {"World/world.world", 2},
              {"World/World.world", 2},        {"WORLD/WORLD2.WORLD", 2},    {"World/finalscene.world", 3},
              {"World/extra.world", 4},        {"World/menu.world", 5},      {"", 4},
              {"World/world.world2", 4}};
  for (auto r : rows) EXPECT_EQ(GameSaves::ModeOfWorld(r.world), r.mode) << r.world;
}

// A world folder opened as a new game, and the records a save keeps set to
// recognisable values.
class GameSavesTest : public testing::Test {
 protected:
  // Declared first and so destroyed last: the folder outlives the saves object that works with the
  // files in it.
  MVTest::TempDir dir;
  Str             world, save;
  GameSaves       saves;

  void SetUp() override {
    world = P(dir.file("house.world"));
    save = P(dir.file("autosave.sav"));
    // The world has to exist on disk and its object types have to be registered before newWorld
    // opens it.
    Game::WorldManager::Create(world, Game::WorldSettings());
    RegisterGameplayObjTypes(Game::World, D.viewRange());
    saves.newWorld(world);
    Cam.setFromAt(Vec(1, 2, 3), Vec(4, 5, 6));
    WorldTime& t = GetWorldTime();
    t.day = 4, t.hour = 21, t.minute = 15, t.dayNight = WorldTime::NIGHT;
    // Comes to 76500 seconds, kept in step by hand with the 21:15 set above.
    t.secondsOfDay = (21 * 60 + 15) * 60;
    GetSkillManager().telekinesisLevel = 2;
    GetChores().completed = 3;
    GetChores().progress = 0.5f;
    Journal& j = GetJournal();
    // Clears what other tests left in the shared journal, so that the entries set below are the
    // ones that stand out.
    j.reset();
    j.choreState[9] = 2;
    j.profileLevel[7] = 3;
    j.profileProgress[7] = 0.75f;
    Localization& loc = GetLocalization();
    loc.history.clear();
    loc.history.New() = {12, 3};
    loc.history.New() = {40, 56};
    j.tipText = "Look under the mat";
  }
  void TearDown() override {
    // Comes first, so a fault still armed cannot strike while the world is being closed or in a
    // later test.
    Platform::FileFaults().clear();
    saves.closeWorld();
    GetJournal().reset();
    GetJournal().tipText.clear();
    GetLocalization().clearHistory();
    GetWorldTime().reset();
  }
  // Values that differ from the saved ones in every record.
  static void Scramble() {
    // Without these changes a load that restored nothing would pass, since the shared objects
    // would still hold the values that were saved.
    Cam.setFromAt(Vec(9, 9, 9), Vec(0, 0, 0));
    GetWorldTime().reset();
    GetSkillManager().telekinesisLevel = 0;
    GetChores().completed = 0;
    GetJournal().reset();
    // Cleared on its own after the journal's reset here and in TearDown; a tip left over would
    // hide a load that does not bring the text back.
    GetJournal().tipText.clear();
    GetLocalization().clearHistory();
  }
};

TEST_F(GameSavesTest, ALoadBringsBackWhatTheSaveHeld) {
  ASSERT_TRUE(saves.save(save));
  // The save has also put the state of the open world into the list.
  ASSERT_EQ(saves.worldStates.elms(), 1);
  // A copy taken before Scramble moves the camera, so the comparison after the load is with the
  // saved position.
  const Vec cam = Cam.matrix.pos;
  Scramble();
  // A false name that the load has to replace with the one in the file.
  saves.worldName = "World/Elsewhere.world";
  ASSERT_TRUE(saves.load(save));
  EXPECT_EQ(Cam.matrix.pos, cam);
  EXPECT_EQ(GetWorldTime().day, 4);
  EXPECT_EQ(GetWorldTime().hour * 60 + GetWorldTime().minute, 21 * 60 + 15);
  EXPECT_EQ(GetWorldTime().dayNight, WorldTime::NIGHT);
  EXPECT_EQ(GetSkillManager().telekinesisLevel, 2);
  EXPECT_EQ(GetChores().completed, 3);
  EXPECT_EQ(GetChores().progress, 0.5f);
  EXPECT_EQ(GetJournal().choreState[9], 2);
  EXPECT_EQ(GetJournal().profileLevel[7], 3);
  EXPECT_EQ(GetProfileProgress(7), 0.75f);
  const Memc<TextId>& history = GetLocalization().history;
  ASSERT_EQ(history.elms(), 2);
  EXPECT_EQ(history[1].category, 40);
  EXPECT_EQ(history[1].number, 56);
  EXPECT_EQ(MVTest::Utf16(GetJournal().tipText), u"Look under the mat");
  EXPECT_TRUE(saves.worldName == world);
  EXPECT_EQ(saves.mode, GameSaves::OTHER);
  EXPECT_EQ(saves.worldStates.elms(), 1);
  EXPECT_TRUE(Game::World.loaded());
}

TEST_F(GameSavesTest, SavingTwiceKeepsOneStateOfTheWorld) {
  ASSERT_TRUE(saves.save(save));
  // The second save finds a state under the same world name and replaces it instead of adding
  // another.
  ASSERT_TRUE(saves.save(save));
  EXPECT_EQ(saves.worldStates.elms(), 1);
  // Another world's stored state is written beside the current one.
  GameSaves::WorldState& other = saves.worldStates.New();
  other.name = "World/world2.world";
  other.data.putInt(42);
  ASSERT_TRUE(saves.save(save));
  EXPECT_EQ(saves.worldStates.elms(), 2);
  ASSERT_TRUE(saves.load(save));
  ASSERT_EQ(saves.worldStates.elms(), 2);
  // The lookup ignores letter case, so this finds the state stored as "World/world2.world".
  GameSaves::WorldState* s = saves.findWorldState("WORLD/WORLD2.WORLD");
  ASSERT_NE(s, nullptr);
  // The data has to be rewound before the number can be read from its start.
  s->data.pos(0);
  EXPECT_EQ(s->data.getInt(), 42);
}

TEST_F(GameSavesTest, AShortOrForeignFileChangesNothing) {
  ASSERT_TRUE(saves.save(save));
  const std::string whole = MVTest::ReadFile(dir.file("autosave.sav"));
  // Requires more than 137 bytes, so that the cuts below run through a file of real length and not
  // a nearly empty one.
  ASSERT_GT(whole.size(), 77u + 36 + 16 + 8);
  const std::string cut = dir.file("cut.sav");
  // Expects the scrambled values. Had any part of the file been applied, the day would be 4, the
  // finished chores 3 and the history two entries long.
  const auto unchanged = [&](const std::string& what) {
    EXPECT_EQ(GetWorldTime().day, 0) << what;
    EXPECT_EQ(GetChores().completed, 0) << what;
    EXPECT_EQ(GetLocalization().history.elms(), 0) << what;
    EXPECT_EQ(MVTest::Utf16(saves.worldName), u"kept") << what;
    // This one state comes from the save at the top of the test; Scramble does not touch the list.
    EXPECT_EQ(saves.worldStates.elms(), 1) << what;
  };
  Scramble();
  saves.worldName = "kept";
  // Cuts the file at each length from 0 to one byte short. The full length is left out because
  // that file does load.
  for (size_t n = 0; n < whole.size(); n++) {
    ASSERT_TRUE(MVTest::WriteFile(cut, whole.substr(0, n)));
    EXPECT_FALSE(saves.load(P(cut))) << n;
    unchanged("cut at " + std::to_string(n));
  }
  // Extra bytes, a count beyond the file and a text file are not saved games.
  const std::string foreign[] = {whole + "x", std::string(200, '\xFF'), "[config]\r\nwidth = 800\r\n"};
  for (const std::string& f : foreign) {
    ASSERT_TRUE(MVTest::WriteFile(cut, f));
    EXPECT_FALSE(saves.load(P(cut)));
    unchanged("foreign");
  }
  // The refusal also reaches the player as a notice, here from the last of the foreign files.
  EXPECT_EQ(MVTest::Utf16(GetStoryScreen().noticeText()), u"Saved game is damaged. ");
  // A file that is not there: false as well.
  EXPECT_FALSE(saves.load(P(dir.file("none.sav"))));
  unchanged("missing");
}

TEST_F(GameSavesTest, AFailedSaveLeavesThePreviousOneWhole) {
  ASSERT_TRUE(saves.save(save));
  const std::string before = MVTest::ReadFile(dir.file("autosave.sav"));
  // Makes the new save differ from the old one, so that a file that had been overwritten would not
  // compare equal.
  GetWorldTime().day = 9;
  // Makes the next file write fail as it would on a full disk.
  Platform::FileFaults().failNext("FileWrite", 1, ENOSPC);
  EXPECT_FALSE(saves.save(save));
  EXPECT_EQ(MVTest::Utf16(GetStoryScreen().noticeText()),
            MVTest::Utf16(S + "Error while saving. Unable to write filename. " + save));
  EXPECT_EQ(MVTest::ReadFile(dir.file("autosave.sav")), before);
  // Into a folder that does not exist.
  EXPECT_FALSE(saves.save(P(dir.file("no/such/folder.sav"))));
}

TEST_F(GameSavesTest, AChangeOfWorldStoresTheOneLeftAndComesBackToIt) {
  const Str other = P(dir.file("shed.world"));
  // The target world must already be on disk when the change opens it.
  Game::WorldManager::Create(other, Game::WorldSettings());
  // A request just records the target in pendingWorld. The change itself happens in
  // changePendingWorld, which then empties the name.
  saves.requestWorldChange(other, "start");
  EXPECT_TRUE(saves.pendingWorld == other);
  saves.changePendingWorld();
  EXPECT_FALSE(saves.pendingWorld.is());
  EXPECT_TRUE(saves.worldName == other);
  EXPECT_TRUE(Game::World.worldDir() == other);
  ASSERT_EQ(saves.worldStates.elms(), 1);
  // The state is stored under the name of the world being left, not of the one entered.
  EXPECT_TRUE(saves.worldStates[0].name == world);
  saves.changeWorld(world, "start");
  // Going back stores the shed's state too, while the house keeps its entry, which makes two.
  EXPECT_EQ(saves.worldStates.elms(), 2);
  EXPECT_TRUE(Game::World.worldDir() == world);
  saves.changePendingWorld(); // none pending: nothing
  EXPECT_TRUE(Game::World.worldDir() == world);
  saves.closeWorld();
  // Closing forgets the stored states along with the name, so none of them can leak into the next
  // game.
  EXPECT_EQ(saves.worldStates.elms(), 0);
  EXPECT_FALSE(saves.worldName.is());
  EXPECT_FALSE(Game::World.loaded());
}

TEST_F(GameSavesTest, StoringWithoutAWorldStoresNothing) {
  Game::World.del();
  // Starts from an empty list, so an entry found below could come from nowhere but
  // storeWorldState.
  saves.worldStates.clear();
  saves.storeWorldState();
  EXPECT_EQ(saves.worldStates.elms(), 0);
  // The call returns no result that is checked here; the notice is what shows that nothing was
  // stored.
  EXPECT_EQ(MVTest::Utf16(GetStoryScreen().noticeText()), u"EPIC FAIL");
}
} // namespace game_saves_test
