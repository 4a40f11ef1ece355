// The intro and main-menu states on the stand-ins: the intro's end without
// its sound, the program's end without its video, the menu camera at the
// first marker with its sway, the focus stopping and restoring time and
// sound, the props refreshed at each new choice of a profile, and the black
// cover fading in once a profile is chosen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "application/input_fixture.h"
#include "application/kb_codes.h"
#include "application/mouse.h"
#include "application/state.h"
#include "base/time.h"
#include "frame/game_music.h"
#include "frame/game_states.h"
#include "frame/menu_states.h"
#include "graphics/camera.h"
#include "objects/game_globals.h"
#include "platform/win32/win_types.h"
#include "sound/sound_init.h"
#include "sound/sound_volume.h"
#include "sound/sound_files.h"
#include "sound/theora_clips.h"
#include "testing/manual_clock.h"
#include "testing/temp_dir.h"
#include "ui/game_menu.h"
#include "vedrin_files.h"

using namespace MV;

namespace menu_states_test {
class MenuStates : public MVTest::InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    Start(0, true);
  }
  void TearDown() override {
    MenuStatics17.objClear();
    MenuAnimatables.objClear();
    MenuProps.objClear();
    IntroVideo.del();
    IntroSound.del();
    IntroSoundStarted = false;
    GetGameMenu().mainWindow.profileSelected = false;
    GetMainMenuFrame() = MainMenuFrame();
    Time.speed(1);
    SoundVolume.global(1).fx(1).music(1);
    StateNext = &StateMain;
    InputFixture::TearDown();
  }
};

TEST_F(MenuStates, WithoutItsSoundTheIntroEndsAtOnceIntoTheMenu) {
  VedrinTest::GameFolder folder;
  std::filesystem::create_directories(folder.path("data/video"));
  ASSERT_TRUE(SndTest::WriteSoundFile(folder.path("data/video/vedrin_introvideo.ogv"), SndTest::FlatTheoraClip(20).bytes));
  ASSERT_TRUE(IntroInit());
  Ms.visible(false);
  ASSERT_TRUE(IntroUpdate()); // no "video/Vedrin_intro.wav": the sound never plays
  EXPECT_TRUE(IntroSoundStarted);
  EXPECT_EQ(StateNext, &StateMainMenu);
  EXPECT_TRUE(Ms.visible());
  EXPECT_FLOAT_EQ(SoundVolume.fx(), 0.5f);
  EXPECT_FLOAT_EQ(SoundVolume.music(), 1);
  EXPECT_FALSE(IntroVideo.playing()) << "the video is deleted";
}

// With its sound playing the intro runs on; Escape ends it, the sound
// fading rather than cut.
TEST_F(MenuStates, EscapeEndsTheIntroWithItsSoundFading) {
  VedrinTest::GameFolder folder;
  std::filesystem::create_directories(folder.path("data/video"));
  ASSERT_TRUE(SndTest::WriteSoundFile(folder.path("data/video/vedrin_introvideo.ogv"), SndTest::FlatTheoraClip(20).bytes));
  ASSERT_TRUE(SndTest::WriteSoundFile(folder.path("data/video/Vedrin_intro.wav"),
                                      SndTest::WaveFile(1, 22050, 16, SndTest::Pcm16Constant(22050 * 2, 4000))));
  ASSERT_TRUE(InitSound());
  ASSERT_TRUE(IntroInit());
  ASSERT_TRUE(IntroUpdate());
  EXPECT_TRUE(IntroSound.playing());
  EXPECT_EQ(StateNext, &StateMain) << "the intro runs on while its sound plays";
  Key(KB_ESC, true);
  Frame();
  ASSERT_TRUE(IntroUpdate());
  Key(KB_ESC, false);
  EXPECT_EQ(StateNext, &StateMainMenu);
  EXPECT_TRUE(IntroSound.playing()) << "fading out over a second, not stopped";
  EXPECT_FLOAT_EQ(SoundVolume.fx(), 0.5f);
  IntroSound.del();
  MVTest::ClockPump pump; // the sound thread notices the stop when its pause ends
  ShutSound();
}

TEST_F(MenuStates, WithoutItsVideoTheProgramEnds) {
  VedrinTest::GameFolder folder;
  EXPECT_EXIT(IntroInit(), testing::ExitedWithCode(255), "Can't create video");
}

// Two markers and a target: the first marker, processed last, decides the
// view, swayed sideways and rolled by the application time.
TEST_F(MenuStates, TheFirstCameraMarkerDecidesTheView) {
  const Vec first(1, 2, 3), second(-5, 1, 0), target(0, 1, 10);
  static_cast<Game::Static&>(MenuStatics17.objNew()).pos(first);
  static_cast<Game::Static&>(MenuStatics17.objNew()).pos(second);
  MenuAnimatables.objNew().pos(target);
  Frame(500);
  ASSERT_TRUE(MainMenuUpdate());
  const Flt t = Time.appTime();
  EXPECT_NEAR(Cam.matrix.pos.x, first.x + 0.5f * std::sin(0.1f * t), 1e-4f);
  EXPECT_NEAR(Cam.matrix.pos.y, first.y, 1e-4f);
  EXPECT_NEAR(Cam.matrix.pos.z, first.z, 1e-4f);
  EXPECT_NEAR(Cam.at.z, target.z, 1e-3f);
  // Without a target the camera stays where it was.
  MenuAnimatables.objClear();
  const Vec before = Cam.matrix.pos;
  Frame(500);
  ASSERT_TRUE(MainMenuUpdate());
  EXPECT_EQ(Cam.matrix.pos, before);
}

TEST_F(MenuStates, LosingTheFocusStopsTimeAndSoundRegainingItRestoresThem) {
  GetGameMusic().soundVolume = 0.7f;
  MVTest::PW::PostMessageW(Window(), MVTest::PW::WM_ACTIVATE, MVTest::PW::WA_INACTIVE, 0);
  Frame();
  ASSERT_FALSE(App.active());
  ASSERT_TRUE(MainMenuUpdate());
  EXPECT_EQ(Time.speed(), 0);
  EXPECT_EQ(SoundVolume.global(), 0);
  EXPECT_TRUE(GetMainMenuFrame().wasInactive);
  MVTest::PW::PostMessageW(Window(), MVTest::PW::WM_ACTIVATE, MVTest::PW::WA_ACTIVE, 0);
  Frame();
  ASSERT_TRUE(App.active());
  ASSERT_TRUE(MainMenuUpdate());
  EXPECT_EQ(Time.speed(), 1);
  EXPECT_FLOAT_EQ(SoundVolume.global(), 0.7f);
  EXPECT_FALSE(GetMainMenuFrame().wasInactive);
}

// Choosing a profile refreshes the props once; back on the profile page the
// refresh is armed again for the next choice.
TEST_F(MenuStates, EachChoiceOfAProfileRefreshesTheProps) {
  MVTest::TempDir dir;
  GameGlobals&    g = GetGameGlobals();
  const Str       folder = g.saveFolder;
  g.saveFolder = Str((dir.path() + "/").c_str());
  MainMenuWindow& w = GetGameMenu().mainWindow;
  w.profileName = "Ana";
  PropObj& prop = static_cast<PropObj&>(MenuProps.objNew());
  prop.id = 1;
  ASSERT_TRUE(MainMenuUpdate()); // no profile: armed
  EXPECT_TRUE(GetMainMenuFrame().propsRefreshArmed);
  w.profileSelected = true;
  ASSERT_TRUE(MainMenuUpdate()); // the empty profile earns nothing
  EXPECT_TRUE(prop.hidden);
  EXPECT_FALSE(GetMainMenuFrame().propsRefreshArmed);
  std::filesystem::create_directories(dir.path() + "/Ana");
  ASSERT_TRUE(MVTest::WriteFile(dir.path() + "/Ana/autosave.sav", ""));
  ASSERT_TRUE(MainMenuUpdate());
  EXPECT_TRUE(prop.hidden) << "no second refresh for the same choice";
  w.profileSelected = false;
  ASSERT_TRUE(MainMenuUpdate());
  w.profileSelected = true;
  ASSERT_TRUE(MainMenuUpdate());
  EXPECT_FALSE(prop.hidden) << "one file now: the prop with id 1 shows";
  g.saveFolder = folder;
  w.profileName.del();
}

TEST_F(MenuStates, TheBlackCoverStaysUntilAProfileIsChosenThenFades) {
  MainMenuFrame& f = GetMainMenuFrame();
  f.fadeAlpha = 30;
  MainMenuDraw();
  EXPECT_EQ(f.fadeAlpha, 255) << "no profile: black";
  GetGameMenu().mainWindow.profileSelected = true;
  Frame(100);
  MainMenuDraw();
  EXPECT_NEAR(f.fadeAlpha, 255 - 15, 0.01f);
  Frame(2000); // a long frame takes it past 0
  MainMenuDraw();
  EXPECT_EQ(f.fadeAlpha, 0) << "never below 0";
}
} // namespace menu_states_test
