// The credits and the extras window of the game menu on the GUI's test
// frame (its manual clock): the credits file read line by line, the scroll
// by real time, the menu bringing up the way back, and the two extra
// levels with their best scores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/state.h"
#include "base/time.h"
#include "file/fs.h"
#include "frame/device_data.h"
#include "frame/game_states.h"
#include "frame/localization.h"
#include "graphics/display.h"
#include "gui/text_ds.h"
#include "objects/extra_levels.h"
#include "objects/game_globals.h"
#include "sound/sound_volume.h"
#include "testing/gui_frame.h"
#include "ui/game_menu.h"
#include "ui/menu_windows.h"
#include "vedrin_files.h"

using namespace MV;

namespace credits_extras_test {
std::u16string U(const Str& s) { return s.is() ? std::u16string(s()) : std::u16string(); }

class CreditsExtras : public MVTest::GuiFrame {
 protected:
  State*      savedNext = StateNext;
  std::string credits; // the English credits file

  void prepareData(const std::string& dir) override {
    FCreateDirs(Str((dir + "/gui/text").c_str()));
    ASSERT_TRUE(TextDS().save(Str((dir + "/gui/text/menu.txds").c_str())));
    FCreateDirs(Str((dir + "/data/localization").c_str()));
    credits = dir + "/data/localization/credits_en.txt";
  }
  // MENU n reads "M<n>", GAMETEXT 43 "Level"; the categories are numbered
  // in the order met, so each before MENU gets a row.
  void SetUp() override {
    GuiFrame::SetUp();
    // Made here, its change of the default text style undone.
    const TextDS style = Text_ds;
    GetExtraLevels();
    Text_ds = style;
    std::vector<VedrinTest::SubtitleRow> rows;
    for (Int c = 1; c <= Localization::MENU; c++) {
      const std::u16string name = U(Localization::speakerName(c));
      if (c == Localization::GAMETEXT) rows.push_back({name, u"43", {u"Level"}});
      else if (c != Localization::MENU) rows.push_back({name, u"1", {u"x"}});
    }
    for (Int n : {30, 31, 33, 51}) rows.push_back({U(Localization::speakerName(Localization::MENU)), U(S + n), {U(S + "M" + n)}});
    const std::string path = data.path() + "/texts.xml";
    ASSERT_TRUE(VedrinTest::LoadTexts(path, rows));
    GetLocalization().language = u"en";
  }
  void TearDown() override {
    GameMenu& m = menu();
    m.creditsWindow.running = false;
    m.inGame = false;
    m.open = false; // an open menu stops the game's frame and its lights' lightning
    GetExtraLevels().bestScores[0] = GetExtraLevels().bestScores[1] = 0;
    StateNext = savedNext;
    Time.speed(1);
    ReleaseDeviceData();
    GuiFrame::TearDown();
    // After the frame's queued calls have run (the back buttons' among
    // them): a credits window left shown makes the gameplay frame ignore
    // Escape.
    m.creditsWindow.hide();
    // A level started here asks the next gameplay frame to load its world.
    m.reinitRequested = m.loadRequested = false;
  }
  static GameMenu& menu() { return GetGameMenu(); }
  void press(MV::Button& b) {
    b.push();
    menu().update();
    menu().update();
  }
  // One drawn frame of the running credits.
  static void creditsFrame() {
    frame();
    D.lock.on();
    menu().creditsWindow.draw();
    VI.end();
    D.lock.off();
  }
};

// --- credits ---

// Every line as the text reader gives it, blank lines kept; control
// characters (the CR of a CR LF) dropped.
TEST_F(CreditsExtras, TheCreditsFileIsReadLineByLine) {
  const struct {
    bool                        utf16;
    std::vector<std::u16string> lines;
    std::string                 bytes;
    std::u16string              want;
  } files[] = {
      {true, {u"Vedrin", u"", u"Made by  Ana"}, "", u"Vedrin\n\nMade by  Ana\n"},
      {false, {}, "A\r\nB\n\n\tC", u"A\nB\n\n\tC\n"},
      {false, {}, "", u""},
  };
  for (const auto& f : files) {
    if (f.utf16) ASSERT_TRUE(VedrinTest::WriteText16(credits, f.lines));
    else ASSERT_TRUE(MVTest::WriteFile(credits, f.bytes));
    menu().creditsWindow.create();
    EXPECT_EQ(U(menu().creditsWindow.creditsText), f.want);
  }
}

// Without a file the window still has its title and a working back button.
TEST_F(CreditsExtras, WithoutACreditsFileTheBackButtonStillLeads) {
  ASSERT_TRUE(menu().load());
  CreditsWindow& c = menu().creditsWindow;
  EXPECT_EQ(U(c.creditsText), u"");
  EXPECT_FLOAT_EQ(c.scroll, -6.3f);
  EXPECT_TRUE(c.hidden());
  EXPECT_EQ(U(c.titleText.text), u"M30");
  EXPECT_EQ(U(c.backButton.text), u"M31");
  c.running = true;
  menu().loadRequested = true;
  Time.speed(0.25f);
  D.viewFov(0.5f, FOV_X);
  c.show();
  press(c.backButton);
  EXPECT_TRUE(menu().reinitRequested);
  EXPECT_FALSE(menu().loadRequested || c.running);
  EXPECT_FLOAT_EQ(D.viewFov(), 1.1344640f);
  EXPECT_EQ(D.viewFovMode(), FOV_Y);
  EXPECT_EQ(Time.speed(), 1);
  EXPECT_EQ(StateNext, &StateMainMenu);
}

// Ten seconds of real time move the text up by 0.5 whatever the game's
// speed does meanwhile.
TEST_F(CreditsExtras, TheCreditsScrollByRealTime) {
  ASSERT_TRUE(menu().load());
  menu().show(false);
  CreditsWindow& c = menu().creditsWindow;
  c.running = true;
  for (int i = 0; i < 625; i++) { // 16 ms each
    if (i == 200) Time.speed(0.1f);
    if (i == 400) Time.speed(3);
    creditsFrame();
  }
  EXPECT_NEAR(c.scroll, -6.3f + 0.5f, 1e-3f);
}

// The menu opened during the credits brings up their window and stops the
// scroll; closed again, the scroll goes on from where it stood.
TEST_F(CreditsExtras, TheMenuShowsTheCreditsWindowAndHoldsTheScroll) {
  ASSERT_TRUE(menu().load());
  GameMenu&      m = menu();
  CreditsWindow& c = m.creditsWindow;
  m.show(false);
  c.running = true;
  creditsFrame();
  const Flt before = c.scroll;
  EXPECT_GT(before, -6.3f);
  m.show(true);
  m.optionsWindow.show();
  creditsFrame();
  EXPECT_TRUE(c.visible());
  EXPECT_TRUE(m.optionsWindow.hidden()) << "the other windows make way";
  EXPECT_EQ(m.mainWindow.fadeState, 2);
  for (int i = 0; i < 10; i++) creditsFrame();
  EXPECT_EQ(c.scroll, before);
  m.show(false);
  creditsFrame();
  EXPECT_GT(c.scroll, before);
}

// --- extras ---

TEST_F(CreditsExtras, TheExtrasWindowShowsBothLevelsWithTheirBestScores) {
  GetExtraLevels().bestScores[1] = 120;
  ASSERT_TRUE(menu().load());
  ExtrasWindow& e = menu().extrasWindow;
  EXPECT_TRUE(e.hidden());
  EXPECT_EQ(U(e.titleText.text), u"M51");
  const char16_t* buttons[] = {u"Level 1", u"Level 2"};
  const char16_t* scores[] = {u"M33: 0", u"M33: 120"};
  for (Int i = 0; i < 2; i++) {
    EXPECT_EQ(U(e.levelButtons[i].text), buttons[i]);
    EXPECT_EQ(e.levelButtons[i].style, 7);
    EXPECT_EQ(U(e.scoreTexts[i].text), scores[i]);
    EXPECT_LT(e.scoreTexts[i].rect.max.y, e.levelButtons[i].rect.min.y + 1e-5f) << "below its button";
  }
}

// The extras button chose "extra"; the second level's button starts "extra02".
TEST_F(CreditsExtras, AnExtraLevelStartsPlayInItsWorld) {
  ASSERT_TRUE(menu().load());
  GameMenu& m = menu();
  const struct {
    Int         button;
    const char* world;
  } rows[] = {{1, "extra02"}, {0, "extra"}};
  for (const auto& r : rows) {
    m.show(true);
    m.inGame = false;
    m.worldName = u"extra";
    m.extrasWindow.show();
    SoundVolume.fx(1);
    StateNext = nullptr;
    press(m.extrasWindow.levelButtons[r.button]);
    EXPECT_EQ(U(m.worldName), U(Str(r.world)));
    EXPECT_TRUE(m.inGame && m.mainWindow.pauseMode);
    EXPECT_FALSE(m.open);
    EXPECT_TRUE(m.extrasWindow.hidden());
    EXPECT_EQ(SoundVolume.fx(), 0);
    EXPECT_EQ(StateNext, &StateGameplay);
  }
}
} // namespace credits_extras_test
