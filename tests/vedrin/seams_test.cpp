// What the game's frame relies on from the characters, world objects and
// cutscenes before their own work: the floors, the clock's light type, the
// save folder, the player lookup and the one instance behind each accessor.
#include <gtest/gtest.h>

#include "base/path.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "ui/game_menu.h"

using namespace MV;

namespace seams_test {
TEST(VedrinSeams, SaveFolderUnderTheDocumentsFolder) {
  EXPECT_EQ(GetGameGlobals().saveFolder, SystemPath(SP_DOCUMENTS) + "/Vedrin/saves/");
  EXPECT_EQ(GetGameGlobals().achievements, nullptr);
}

TEST(VedrinSeams, PlayerIsTheFirstOfItsContainer) {
  GameGlobals& g = GetGameGlobals();
  ASSERT_EQ(GetPlayer(), nullptr);
  EXPECT_FALSE(g.isPlayerOnFloor(0));
  Player& p = static_cast<Player&>(g.players.objNew());
  p.floor = 2;
  g.players.objNew();
  EXPECT_EQ(GetPlayer(), &p);
  EXPECT_TRUE(g.isPlayerOnFloor(2));
  EXPECT_FALSE(g.isPlayerOnFloor(1));
  g.players.objClear();
  EXPECT_EQ(GetPlayer(), nullptr);
}

TEST(VedrinSeams, AccessorsReturnOneInstance) {
  EXPECT_EQ(&GetGameGlobals(), &GetGameGlobals());
  EXPECT_EQ(&GetWorldTime(), &GetWorldTime());
  EXPECT_EQ(&GetCameraControl(), &GetCameraControl());
  EXPECT_EQ(&GetCutsceneDirector(), &GetCutsceneDirector());
  EXPECT_EQ(&GetGameMenu(), &GetGameMenu());
}

TEST(VedrinSeams, CameraInspectModeAndCutsceneReset) {
  CameraControl c;
  c.setInspectMode(true);
  EXPECT_EQ(c.mode, 3);
  c.setInspectMode(false);
  EXPECT_EQ(c.mode, 1);

  CutsceneDirector d;
  d.number = 4;
  d.soundsPaused = true;
  EXPECT_TRUE(d.running());
  d.reset();
  EXPECT_FALSE(d.running());
  EXPECT_FALSE(d.soundsPaused);
}
} // namespace seams_test
