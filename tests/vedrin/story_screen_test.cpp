// The story screen on the manual clock: the texts' durations and repeats,
// the typewriter, the fade's phases, the subtitle fading out in its last
// second, the title's 12 s of real time, the narration's end, slow motion
// and the video that cannot be opened.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "base/time.h"
#include "cutscenes/cutscene_director.h"
#include "frame/game_music.h"
#include "frame/story_screen.h"
#include "physics/physics_world.h"
#include "platform/clock.h"
#include "sound/sound_fixture.h"
#include "testing/stand_in_display.h"
#include "vedrin_files.h"
#include "ui/game_menu.h"

using namespace MV;

namespace story_screen_test {
// Takes the place of the game's music player so that a narration can change the music situation
// without anything being played.
struct NoMusic : GameMusicPlayer {
  void play(MusicTheme*, Int) override {}
  void fade(Flt) override {}
  void shuffle(Bool) override {}
};

// The screen works with global state: the clock, the music player, the menu and the physics world.
// TearDown puts these back so that one test cannot disturb the next.
class StoryScreenTest : public MVTest::StandInDisplayTest {
 protected:
  StoryScreen s;
  NoMusic     quiet;
  // Saved while the fixture is built, before SetUp puts the silent player in its place.
  GameMusicPlayer* music = GetGameMusic().player;

  void SetUp() override {
    StandInDisplayTest::SetUp();
    Time.smooth(SV_NONE);
    GetGameMusic().player = &quiet;
    // A short first frame gets the clock running, so that later steps are the milliseconds a test
    // asks for.
    frame(1);
  }
  void TearDown() override {
    // Device objects go before the display.
    s.noise.del();
    s.stopVideo();
    s.narration.del();
    Physics.del();
    // quiet is a member of the fixture and dies with it, so the global pointer must not keep
    // pointing at it.
    GetGameMusic().player = music;
    GetGameMenu().open = false;
    Time.speed(1);
    StandInDisplayTest::TearDown();
  }
  // One frame of `ms` milliseconds on the manual clock.
  static void frame(Int ms) {
    // The clock counts in nanoseconds. The cast comes before the multiplication because 32-bit
    // arithmetic would overflow from 2148 ms on.
    Platform::ClockAdvance(uint64_t(ms) * 1000000u);
    Time.update();
  }
  static Flt now() { return Flt(Time.curTimeMs()); }
  static Str Text(Int length) {
    Str t;
    for (Int i = 0; i < length; i++) t += Char(u'a' + i % 26);
    return t;
  }
};

TEST_F(StoryScreenTest, EachTextOperationHasItsDurationStyleAndPlace) {
  struct Row {
    const char*                     name;
    std::function<void(StoryScreen&)> show;
    // Subtitles get 75 ms a character but at least 4950 ms: 66 characters give 4950, 67 give 5025,
    // 100 give 7500. The forms with a given time last at least 5 s, so 2 becomes 5000 and 8.5
    // stays 8500. The typewriter takes 65 ms a character, so 20 give 1300.
    Flt                             ms;
    Int                             style, presentation;
    Bool                            backdrop;
    Flt                             x, y;
  } rows[] = {
      {"subtitle 10", [](StoryScreen& s) { s.showSubtitle(Text(10)); }, 4950, 4, 1, true, 0, -0.9f},
      {"subtitle 66", [](StoryScreen& s) { s.showSubtitle(Text(66)); }, 4950, 4, 1, true, 0, -0.9f},
      {"subtitle 67", [](StoryScreen& s) { s.showSubtitle(Text(67)); }, 5025, 4, 1, true, 0, -0.9f},
      {"subtitle 100", [](StoryScreen& s) { s.showSubtitle(Text(100)); }, 7500, 4, 1, true, 0, -0.9f},
      {"for 2", [](StoryScreen& s) { s.showSubtitleFor(Text(3), 2); }, 5000, 4, 1, true, 0, -0.9f},
      {"for 8.5", [](StoryScreen& s) { s.showSubtitleFor(Text(3), 8.5f); }, 8500, 4, 1, true, 0, -0.9f},
      {"seconds 3", [](StoryScreen& s) { s.showSubtitleSeconds(Text(3), 3); }, 5000, 4, 1, true, 0, -0.9f},
      {"seconds 9", [](StoryScreen& s) { s.showSubtitleSeconds(Text(3), 9); }, 9000, 4, 1, true, 0, -0.9f},
      {"typewriter", [](StoryScreen& s) { s.showTypewriter(Text(20)); }, 1300, 4, 0, true, 0, 0.2f},
      {"at", [](StoryScreen& s) { s.showTextAt(Text(4), 0.3f, -0.4f, 2); }, 5000, 2, 1, false, 0.3f, -0.4f},
      {"text", [](StoryScreen& s) { s.showText(Text(5), 7, -0.1f, 0.5f, 0, true); }, 7000, 2, 0, true, -0.1f, 0.5f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Moves the clock on between rows, so an end time left over from the row before cannot pass
    // for the new one.
    frame(1000);
    r.show(s);
    EXPECT_NEAR(s.subtitleEnd - now(), r.ms, 1.5f);
    EXPECT_EQ(s.textStyle, r.style);
    EXPECT_EQ(s.presentation, r.presentation);
    EXPECT_EQ(s.backdrop, r.backdrop);
    EXPECT_EQ(s.subtitleX, r.x);
    EXPECT_EQ(s.subtitleY, r.y);
    // Nothing is drawn in this loop, so the text is still fully transparent; drawTexts is what
    // raises alpha.
    EXPECT_EQ(s.alpha, 0);
  }
  // Left set by the rows above; a plain subtitle has to clear it again.
  EXPECT_TRUE(s.noBand);
  s.showSubtitle(u"plain");
  EXPECT_FALSE(s.noBand);
  EXPECT_EQ(s.subtitleText(), "plain");

  s.showNotice(u"saved");
  EXPECT_EQ(s.noticeEnd - now(), 3000);
  EXPECT_EQ(s.noticeText(), "saved");
  // Replaces the notice before it and brings its end forward, from 3000 ms to 500 ms from now.
  s.showShortNotice(u"short");
  EXPECT_EQ(s.noticeEnd - now(), 500);
  EXPECT_EQ(s.subtitleText(), "plain") << "a notice leaves the subtitle";
}

TEST_F(StoryScreenTest, TheTypewriterWritesOneCharacterAFrameAndShowsARepeatWhole) {
  s.showTypewriter(u"Hello there");
  EXPECT_EQ(s.typeCount, 0);
  // The count follows the calls of drawTexts and not the time passed: three draws give three
  // characters.
  for (Int i = 0; i < 3; i++) {
    frame(30);
    s.drawTexts();
  }
  EXPECT_EQ(s.typeCount, 3);
  // With the 90 ms above, 1090 ms have passed, more than the 11 * 65 = 715 ms the text lasts. It
  // is still recognised as a repeat, shown whole at 11 characters and given a new end, while the
  // stored text keeps its first spelling.
  frame(1000);
  s.showTypewriter(u"HELLO THERE"); // the same text, any case
  EXPECT_EQ(s.typeCount, 11);
  EXPECT_NEAR(s.subtitleEnd - now(), 11 * 65, 1.5f);
  EXPECT_EQ(s.subtitleText(), "Hello there");
  s.showTypewriter(u"Something else");
  EXPECT_EQ(s.typeCount, 0);
  EXPECT_EQ(s.subtitleText(), "Something else");

  // A repeated placed text keeps its place and only lasts longer.
  s.showTextAt(u"Look", 0.5f, 0.5f, 5);
  frame(2000);
  // Differs in case and place only, so it counts as a repeat: x stays 0.5, the four characters
  // show at once, and the end is 6 s from this call.
  s.showTextAt(u"look", -0.5f, -0.5f, 6);
  EXPECT_EQ(s.subtitleX, 0.5f);
  EXPECT_EQ(s.typeCount, 4);
  EXPECT_NEAR(s.subtitleEnd - now(), 6000, 1.5f);
}

TEST_F(StoryScreenTest, TheFadingSubtitleFadesInThenOutDuringItsLastSecond) {
  s.showSubtitleFor(u"Fading", 5);
  Flt highest = 0;
  // Forty frames bring the text to 4 s, the start of its last second. By then alpha must have
  // reached exactly 1.
  for (Int t = 0; t < 4000; t += 100) {
    frame(100);
    s.drawTexts();
    highest = Max(highest, s.alpha);
  }
  EXPECT_EQ(highest, 1);
  // Nine more frames lead to 4.9 s. With 0.1 s left, the text is nearly gone but alpha has not
  // dropped below zero.
  for (Int t = 4000; t < 4900; t += 100) {
    frame(100);
    s.drawTexts();
  }
  EXPECT_LT(s.alpha, 0.2f);
  EXPECT_GE(s.alpha, 0);
}

TEST_F(StoryScreenTest, TheFadeRunsItsThreePhases) {
  struct Row {
    Flt in, hold, out;
    // A fade-in as short as 0.05 s is left out and the fade starts in phase 1, the hold. With 0.5
    // s it starts in phase 0.
    Int first_phase;
  } rows[] = {{0.05f, 1, 2, 1}, {0.5f, 1, 2, 0}};
  for (const Row& r : rows) {
    s.fade(r.in, r.hold, r.out);
    EXPECT_TRUE(s.fadeActive);
    EXPECT_EQ(s.fadePhase, r.first_phase);
    Flt elapsed = 0;
    Int phase = s.fadePhase;
    Flt began[3] = {0, -1, -1};
    // The limit of 10 s turns a fade that never ends into a failed check instead of an endless
    // loop.
    while (s.fadeActive && elapsed < 10) {
      frame(10);
      elapsed += 0.01f;
      s.drawFade();
      // Notes the new phase and, in the same step, the time at which it began.
      if (s.fadePhase != phase) began[phase = s.fadePhase] = elapsed;
    }
    EXPECT_FALSE(s.fadeActive);
    // A fade-in that was left out takes no time: the first row ends at 0 + 1 + 2 = 3 s, the second
    // at 0.5 + 1 + 2 = 3.5 s. The tolerances widen from phase to phase because each change waits
    // for a 10 ms frame.
    Flt in = r.first_phase == 1 ? 0 : r.in;
    if (r.first_phase == 0) {
      EXPECT_NEAR(began[1], in, 0.02f);
    }
    EXPECT_NEAR(began[2], in + r.hold, 0.03f);
    EXPECT_NEAR(elapsed, in + r.hold + r.out, 0.04f);
  }
  s.fade(1, 1, 1);
  s.setTimer(3);
  // Disarms the timed message as well as ending the fade.
  s.resetFade();
  EXPECT_FALSE(s.fadeActive);
  EXPECT_FALSE(s.timerArmed);
}

TEST_F(StoryScreenTest, TheTimedMessageDisarmsAfterItsEnd) {
  s.setTimer(1);
  EXPECT_TRUE(s.timerArmed);
  frame(500);
  s.drawTimerText();
  EXPECT_TRUE(s.timerArmed);
  frame(600);
  // The end is noticed while drawing: 1100 ms have passed since the timer was set to 1 s, and this
  // call disarms it.
  s.drawTimerText();
  EXPECT_FALSE(s.timerArmed);
}

TEST_F(StoryScreenTest, ATitleLastsTwelveSecondsOfRealTimeWithTheGameStopped) {
  s.showTitle(u"Day 3");
  EXPECT_TRUE(s.titleShown);
  EXPECT_EQ(Time.speed(), 0);
  Int frames = 0;
  while (s.titleShown && frames < 1000) {
    frame(125); // exact in binary: the twelve seconds end exactly where they should
    // The next draw has to bring the speed back to 0 for as long as the title is shown.
    if (frames == 30) Time.speed(2); // something else speeds the game up meanwhile
    // Open for the draws of frames 40 to 49, ten in all, during which the title's time stands
    // still.
    if (frames == 40) GetGameMenu().open = true;
    if (frames == 50) GetGameMenu().open = false;
    s.draw();
    if (s.titleShown) {
      EXPECT_EQ(Time.speed(), 0);
    }
    frames++;
  }
  // Past 12 s (97 frames) plus the ten frames the menu was open.
  EXPECT_EQ(frames, 97 + 10);
  EXPECT_FALSE(s.titleShown);
  // The title ends at normal speed, not at the 2 that was set in between.
  EXPECT_EQ(Time.speed(), 1);
  EXPECT_EQ(s.titleTime, 0);
}

TEST_F(StoryScreenTest, ANarrationWithoutItsVoiceEndsFourSecondsOnAndFadesInItsLastSecond) {
  for (Bool show : {false, true}) {
    SCOPED_TRACE(show);
    s.startNarration(0, show);
    EXPECT_TRUE(s.narrationRunning);
    EXPECT_EQ(GetGameMusic().situation, 8);
    EXPECT_EQ(Time.speed(), 1);
    EXPECT_FALSE(s.videoPlaying) << "number 0's cutscene opens the video";
    // An update without a running video ends the narration at once, as the last case below shows,
    // so the flag stands in for one.
    s.videoPlaying = true; // as that cutscene's createVideo leaves it
    Flt start = Time.appTime();
    EXPECT_NEAR(s.narrationEnd, start + 4, 0.001f);
    // Cleared so that a fade seen in the loop must have been started by update.
    s.fadeActive = false;
    Bool faded = false;
    while (s.narrationRunning && Time.appTime() < start + 10) {
      frame(100);
      s.update();
      if (s.fadeActive && !faded) {
        faded = true;
        EXPECT_GT(Time.appTime(), start + 3 - 0.001f);
      }
      s.drawFade();
    }
    EXPECT_FALSE(s.narrationRunning);
    EXPECT_GE(Time.appTime(), start + 4 - 0.001f);
    // The end is checked once a frame, so it may come up to 100 ms late.
    EXPECT_LE(Time.appTime(), start + 4.1f + 0.001f);
    EXPECT_EQ(faded, show) << "the fade belongs to the text";
    EXPECT_EQ(s.videoPlaying, !show) << "the text's end stops the video";
    // Without the text the flag is still set, and it would spoil the next pass and the case
    // without a video.
    s.videoPlaying = false;
  }
  // No video at all: the narration ends at its first update.
  s.startNarration(0, false);
  frame(16);
  s.update();
  EXPECT_FALSE(s.narrationRunning);
}

TEST_F(StoryScreenTest, SlowMotionSetsTheSpeedTheRateAndTheVariableStep) {
  // slowMotion also switches the time step of the physics, so a world has to exist.
  ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u"physx/"));
  s.slowMotion(500, 0.25f);
  EXPECT_EQ(Time.speed(), 0.25f);
  EXPECT_EQ(s.slowSpeed, 0.25f);
  EXPECT_EQ(s.slowRate, 4);
  EXPECT_TRUE(s.slowActive);
  EXPECT_NEAR(s.slowEnd - now(), 500, 1.5f);
  EXPECT_EQ(Physics.timestep(), PHYS_TIMESTEP_VARIABLE);
  // No duration at normal speed is the edge case: the rate must not turn infinite or NaN.
  s.slowMotion(0, 1);
  EXPECT_EQ(Time.speed(), 1);
  EXPECT_TRUE(std::isfinite(s.slowRate));
}

TEST_F(StoryScreenTest, TheNoiseImageIsMadeByLoad) {
  // Switched off first, so that the check proves load switches it on.
  s.backdrop = false;
  s.load();
  EXPECT_TRUE(s.backdrop);
  EXPECT_EQ(s.noise.x(), 128);
  EXPECT_EQ(s.noise.y(), 128);
  EXPECT_EQ(s.noise.type(), IMAGE_L8);
}

TEST(StoryScreenDeathTest, AVideoThatCannotBeOpenedEndsTheProgram) {
  StoryScreen s;
  // The call runs in a child process, so ending the program does not end the test run. The message
  // is matched against its error output.
  EXPECT_EXIT(s.createVideo(u"video/none.ogv"), testing::ExitedWithCode(255), "Can't create video");
}
} // namespace story_screen_test

namespace story_narration_voice_test {
using story_screen_test::NoMusic;

// A narration with its voice on a running sound layer.
class StoryNarrationVoiceTest : public SndTest::SoundLayerTest {
 protected:
  VedrinTest::GameFolder folder;
  NoMusic                quiet;
  GameMusicPlayer*       music = GetGameMusic().player;

  void SetUp() override {
    SoundLayerTest::SetUp();
    ASSERT_TRUE(started);
    GetGameMusic().player = &quiet;
    // The folder must exist before the voice file can be written into it.
    std::filesystem::create_directories(folder.path("data/Sound/VoiceOvers_en"));
    // One second of sound.
    ASSERT_TRUE(SndTest::WriteSoundFile(folder.path("data/Sound/VoiceOvers_en/vo_narration_0.wav"),
                                        SndTest::WaveFile(1, 22050, 16, SndTest::Pcm16Constant(22050, 4000))));
  }
  void TearDown() override {
    GetGameMusic().player = music;
    SoundLayerTest::TearDown();
  }
};

TEST_F(StoryNarrationVoiceTest, TheNarrationEndsAtItsVoicesLengthPlusFourSeconds) {
  StoryScreen s;
  s.startNarration(0, false);
  // The number passed to startNarration picks the file. With the voice found, the end is its
  // length plus the same four seconds as without one: 1 + 4 = 5.
  EXPECT_EQ(s.narration.name(), "Sound/VoiceOvers_en/vo_narration_0.wav");
  EXPECT_NEAR(s.narration.length(), 1, 0.001f);
  EXPECT_NEAR(s.narrationEnd - Time.appTime(), 5, 0.001f);
  EXPECT_TRUE(s.narration.playing());
  // Silences the voice without giving it up, so the call with true can set it playing again.
  s.narrationSound(false);
  EXPECT_FALSE(s.narration.playing());
  s.narrationSound(true);
  EXPECT_TRUE(s.narration.playing());
  s.narration.del();
}
} // namespace story_narration_voice_test
