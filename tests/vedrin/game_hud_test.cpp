// The HUD on a stand-in display and frames of 1/64 s: detection with two
// rates, the energy's drain and refill, the glow that fades only at full
// energy with the use key up, the weight marks of one frame, the power
// strip with nothing unlocked, the level image loaded once per change, the
// cursor's watched use and the journal notice's conditions.
#include <gtest/gtest.h>

#include "application/mouse.h"
#include "frame/game_settings.h"
#include "frame/story_screen.h"
#include "manual_frames.h"
#include "objects/game_globals.h"
#include "player/skill_manager.h"
#include "testing/stand_in_display.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

namespace game_hud_test {
class HudTest : public VedrinTest::ManualFrames {
 protected:
  MVTest::StandInDisplay* display = nullptr;
  Player*                 player = nullptr;

  void SetUp() override {
    // Built before the display: its air ring's buffers would outlive it.
    GetSkillManager();
    display = new MVTest::StandInDisplay();
    ManualFrames::SetUp();
    player = &static_cast<Player&>(GetGameGlobals().players.objNew());
    SkillManager& s = GetSkillManager();
    s.combustionLevel = s.telekinesisLevel = s.mindControlLevel = s.memoryEraseLevel = 0;
    GetJournal().hide();
    GetInventory().reset();
  }
  void TearDown() override {
    GetGameGlobals().players.objClear();
    GetInventory().reset();
    ManualFrames::TearDown();
    delete display;
  }
};

TEST_F(HudTest, ACharacterCatchesThePlayerAfterThreeTimesTheRateAndTheMeterGoesThreeSecondsLater) {
  // A text already on the screen: the sighting's line is not shown (its
  // fonts would outlive this test's display).
  StoryScreen& story = GetStoryScreen();
  story.subtitle = u"A line";
  story.subtitleEnd = 1e9f;
  for (Flt rate : {1.0f, 2.0f}) {
    GameHud hud;
    int     frames = 0;
    while (!hud.detect(rate) && frames < 10000) {
      frames++;
      Step();
    }
    EXPECT_EQ(frames, int(3 * rate * 64)) << rate;
    EXPECT_TRUE(hud.detectionVisible);
    EXPECT_EQ(hud.detectionLeft, 3.0f) << "ready for the next catch";
    // No sighting any more: the meter stays 3 s, then it is reset and hidden.
    hud.detect(rate);
    for (int f = 0; f < 3 * 64; f++) {
      Step();
      hud.draw();
    }
    EXPECT_TRUE(hud.detectionVisible) << "3 s exactly: not past";
    Step();
    hud.draw();
    EXPECT_FALSE(hud.detectionVisible);
    EXPECT_EQ(hud.detectionState, 8.0f);
    EXPECT_EQ(hud.detectionLeft, 3.0f);
  }
  story.subtitle.clear();
  story.subtitleEnd = 0;
}

TEST_F(HudTest, EnergyDrainsRefillsAndTheJournalStopsTheRefill) {
  GameHud hud;
  hud.energy = 50;
  hud.drainEnergy(2); // 2 x 30 a second
  EXPECT_FLOAT_EQ(hud.energy, 50 - 60 * FRAME);
  EXPECT_TRUE(hud.energyUsed);
  hud.energy = 50;
  hud.draw(); // regeneration 5: 25 a second
  EXPECT_FLOAT_EQ(hud.energy, 50 + 25 * FRAME);
  GetJournal().show();
  hud.draw();
  EXPECT_FLOAT_EQ(hud.energy, 50 + 25 * FRAME);
  GetJournal().hide();
  hud.energy = -5;
  hud.drainEnergy(1);
  EXPECT_EQ(hud.energy, -5.0f) << "nothing to drain";
}

TEST_F(HudTest, TheGlowFadesOnlyAtFullEnergyWithTheUseKeyUp) {
  GameHud hud;
  hud.energyUsed = true;
  hud.energy = 99.9f;
  hud.draw(); // refilled past 100, not exactly 100: no fade yet
  EXPECT_EQ(hud.energyGlowAlpha, 1.5f);
  Step();
  hud.draw(); // held at 100 exactly: it fades
  EXPECT_EQ(hud.energy, 100.0f);
  EXPECT_FLOAT_EQ(hud.energyGlowAlpha, 1.5f - FRAME);
  // The use key held: no refill and no fade.
  ASSERT_EQ(GetGameSettings().bindings[GameSettings::USE].type, INPUT_MOUSE);
  Ms.push(GetGameSettings().bindings[GameSettings::USE].button);
  const Flt alpha = hud.energyGlowAlpha;
  Step();
  hud.draw();
  EXPECT_EQ(hud.energyGlowAlpha, alpha);
  Ms.release(GetGameSettings().bindings[GameSettings::USE].button);
  Ms.clear();
  for (int f = 0; f < 200 && hud.energyUsed; f++) {
    Step();
    hud.draw();
  }
  EXPECT_FALSE(hud.energyUsed) << "faded out";
  EXPECT_EQ(hud.energyGlowAlpha, 1.5f);
}

TEST_F(HudTest, WeightMarksShowOnlyInTheFramesThatAskForThem) {
  GameHud hud;
  hud.showWeightMarks(3);
  EXPECT_TRUE(hud.weightMarksVisible);
  hud.draw();
  EXPECT_FALSE(hud.weightMarksVisible) << "asked for again every frame";
  EXPECT_EQ(hud.weightMarks, 3);
}

TEST_F(HudTest, WithNothingUnlockedTheStripStillFollowsTheSelectedPower) {
  GameHud hud;
  EXPECT_EQ(GameHud::UnlockedPowers(), 1);
  player->power = 2;
  hud.draw();
  EXPECT_EQ(hud.shownPower, 2);
  EXPECT_FLOAT_EQ(hud.selectFade, 0.1f + FRAME);
  for (int f = 0; f < 64; f++) {
    Step();
    hud.draw();
  }
  EXPECT_NEAR(hud.stripOffset, 0.4f, 1e-3f) << "eased toward 0.2 x the power";
  GetSkillManager().combustionLevel = 1;
  EXPECT_EQ(GameHud::UnlockedPowers(), 5);
}

TEST_F(HudTest, ALevelChangeLoadsTheLevelImageOnceAndLevelZeroHasNoFlash) {
  GameHud hud;
  player->power = 1;
  hud.draw();
  EXPECT_EQ(hud.powerLevelLoads, 0) << "level 0 is loaded with the HUD";
  GetSkillManager().telekinesisLevel = 3;
  player->levelUpRunning = true;
  hud.draw();
  hud.draw();
  EXPECT_EQ(hud.powerLevelLoads, 1);
  EXPECT_EQ(hud.shownLevel, 3);
  EXPECT_LT(hud.levelFlash, 1.5f) << "the flash started at the change and counts down";
  // A flash with the level back at 0 has no place: it only counts down.
  GetSkillManager().telekinesisLevel = 0;
  player->levelUpRunning = false;
  hud.draw();
  hud.levelFlash = 1;
  hud.draw();
  EXPECT_FLOAT_EQ(hud.levelFlash, 1 - FRAME);
}

TEST_F(HudTest, TheCursorTellsWhetherTheUseIsWatchedAndTheNoticeNeedsAnItem) {
  GameHud hud;
  hud.cursorKind = 3;
  hud.drawCursor();
  EXPECT_TRUE(player->watchedUse);
  hud.cursorKind = GameHud::NO_CURSOR;
  hud.drawCursor();
  EXPECT_FALSE(player->watchedUse);
  hud.showJournalNotice(true);
  EXPECT_FALSE(hud.journalNoticeVisible) << "an empty inventory";
  ItemObject item;
  GetInventory().items.New().set(&item);
  hud.showJournalNotice(false);
  EXPECT_TRUE(hud.journalNoticeVisible);
  EXPECT_FALSE(hud.journalNoticeNew);
  GetJournal().show();
  hud.draw();
  EXPECT_FALSE(hud.journalNoticeVisible) << "off while the journal is open";
}
} // namespace game_hud_test
