// The house rules of the game data: floors by height and game mode, the
// storey bands of the near tests, the viewer (player or the special view's
// camera), the loading override, and the story's character table.
#include <gtest/gtest.h>

#include "cutscenes/camera_control.h"
#include "frame/game_states.h"
#include "objects/floor_of_height.h"
#include "objects/game_globals.h"

using namespace MV;

namespace house_rules_test {
struct HouseRules : testing::Test {
  GameGlobals&   g = GetGameGlobals();
  CameraControl& cc = GetCameraControl();
  Player*        player = nullptr;

  void SetUp() override {
    Saves.mode = 2;
    player = &static_cast<Player&>(g.players.objNew());
  }
  void TearDown() override {
    g.players.objClear();
    g.loading = false;
    cc.cinematic = false;
    cc.viewCam.matrix.pos = Vec(0, 0, 0);
    Saves.mode = 0;
  }
  void placePlayer(const Vec& p) { player->pos(p); }
};

TEST_F(HouseRules, FloorOfHeightByHeightAndMode) {
  const struct {
    Int mode;
    Flt h;
    Int floor;
  } rows[] = {{2, 40, 3},   {2, 6, 3},    {2, 5.99f, 2}, {2, 3, 2},  {2, 2.99f, 1}, {2, -0.5f, 1},
              {2, -0.99f, 1}, {2, -1, 0}, {2, -30, 0},   {3, 40, 1}, {3, -30, 1},   {0, -1, 0}};
  for (auto r : rows) {
    Saves.mode = r.mode;
    EXPECT_EQ(FloorOfHeight(r.h), r.floor) << "mode " << r.mode << " height " << r.h;
  }
}

TEST_F(HouseRules, NearTestsByDistanceAndStoreyBand) {
  const struct {
    Flt  viewerY, objY;
    Bool anyFloor, nearSameBand;
  } rows[] = {
      {-5.5f, 5.5f, false, true},  // both strictly between -6 and 6
      {6.5f, 5.5f, false, false},  // above and below 6
      {6, 6, false, true},         // the top band starts at 6 itself
      {6, 5.99f, false, false},    // 6 is not strictly below 6: no band holds both
      {-6, 0, false, false},       // -6 is not strictly above -6, nor below -5 with 0
      {-6, -5.5f, false, true},    // both below -5
      {-5, -5.5f, false, true},    // -5 is in the middle band, as is -5.5
      {-7, 0, false, false},
      {-7, 0, true, true},         // any floor: distance alone
      {10, -10, true, true},
  };
  for (auto r : rows) {
    placePlayer(Vec(0, r.viewerY, 0));
    const Vec pos(1, r.objY, 0);
    EXPECT_EQ(g.nearPlayer(pos, r.anyFloor), r.nearSameBand) << r.viewerY << " / " << r.objY;
    EXPECT_EQ(g.nearPlayerWithin(pos, r.anyFloor, 40), r.nearSameBand) << r.viewerY << " / " << r.objY;
  }
}

TEST_F(HouseRules, NearLimitsAndDistanceOut) {
  placePlayer(Vec(0, 1, 0));
  Flt d = -1;
  EXPECT_TRUE(g.nearPlayerDist(Vec(29.5f, 1, 0), false, d));
  EXPECT_FLOAT_EQ(d, 29.5f);
  EXPECT_FALSE(g.nearPlayerDist(Vec(30, 1, 0), false, d)); // not below the limit
  EXPECT_FLOAT_EQ(d, 30);
  EXPECT_FALSE(g.nearPlayer(Vec(0, 1, 30), true));
  EXPECT_TRUE(g.nearPlayerWithin(Vec(4.9f, 1, 0), false, 5));
  EXPECT_FALSE(g.nearPlayerWithin(Vec(5, 1, 0), false, 5));
}

TEST_F(HouseRules, SpecialViewMeasuresFromTheCamera) {
  placePlayer(Vec(100, 1, 0));
  player->floor = 1;
  cc.cinematic = true;
  cc.viewCam.matrix.pos = Vec(0, 7, 0);
  EXPECT_TRUE(g.nearPlayer(Vec(2, 8, 0), false));
  EXPECT_FALSE(g.nearPlayer(Vec(2, 1, 0), false)); // the camera is in the top band
  EXPECT_TRUE(g.isPlayerOnFloor(3));
  EXPECT_FALSE(g.isPlayerOnFloor(1));
  cc.cinematic = false;
  EXPECT_FALSE(g.nearPlayer(Vec(2, 1, 0), false)); // 98 from the player
  EXPECT_TRUE(g.isPlayerOnFloor(1));
}

TEST_F(HouseRules, LoadingAndFinalSceneAnswerYes) {
  placePlayer(Vec(0, 1, 0));
  player->floor = 1;
  g.loading = true;
  Flt d = -1;
  EXPECT_TRUE(g.nearPlayerDist(Vec(500, -40, 0), false, d));
  EXPECT_EQ(d, -1); // not written while loading
  EXPECT_TRUE(g.nearPlayer(Vec(500, 40, 0), false));
  EXPECT_TRUE(g.isPlayerOnFloor(3));
  EXPECT_TRUE(g.inFrustum(Box(Vec(1e6f, 1e6f, 1e6f), Vec(1e6f + 1, 1e6f + 1, 1e6f + 1)), Matrix(Vec(0, 0, 0))));
  g.loading = false;
  EXPECT_FALSE(g.isPlayerOnFloor(3));
  Saves.mode = 3;
  EXPECT_TRUE(g.isPlayerOnFloor(3));
  EXPECT_TRUE(GameGlobals::sameDayPart(-30, 40)); // one floor in the final scene
  Saves.mode = 2;
  EXPECT_FALSE(GameGlobals::sameDayPart(-30, 40));
  EXPECT_TRUE(GameGlobals::sameDayPart(3, 5.9f));
}

TEST(HouseRulesTable, CharacterEntriesOneToTwentyOne) {
  GameGlobals& g = GetGameGlobals();
  auto* a = reinterpret_cast<EnemyManager*>(0x10);
  g.setCharacter(1, a);
  g.setCharacter(21, a + 1);
  g.setCharacter(0, a + 2);  // no character
  g.setCharacter(22, a + 3); // beyond the table
  EXPECT_EQ(g.character(1), a);
  EXPECT_EQ(g.characters[0], a);
  EXPECT_EQ(g.character(21), a + 1);
  EXPECT_EQ(g.characters[20], a + 1);
  EXPECT_EQ(g.character(0), nullptr);
  EXPECT_EQ(g.character(22), nullptr);
  for (EnemyManager*& c : g.characters) c = nullptr;
}
} // namespace house_rules_test
