// Music and ambience against a recording music player: the situations'
// tables (days included), the inclusive random songs, the previous
// situation the menu returns to, the automatic switches by floor and light,
// the loading silence and the ambience that never repeats itself.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "base/time.h"
#include "cutscenes/cutscene_director.h"
#include "frame/game_music.h"
#include "math/random.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "testing/manual_clock.h"
#include "ui/game_menu.h"

using namespace MV;

namespace game_music_test {
// Stands in for the music player and turns each request into a line of text, in order of arrival.
// The tests then compare whole sequences of calls, so a missing stop or a fade sent after the song
// shows up as a difference.
struct Recorder : GameMusicPlayer {
  // Must point at the GameMusic under test before a theme is played, since play finds a theme's
  // number by its distance from the start of this object's array.
  const GameMusic*         music = nullptr;
  std::vector<std::string> calls;

  void play(MusicTheme* theme, Int song) override {
    // A null theme is the request to stop and has to be sorted out first, because the other branch
    // subtracts pointers. A pointer to themes[4] with song 0 becomes "theme 4 song 0".
    if (!theme) calls.push_back("stop");
    else calls.push_back("theme " + std::to_string(theme - music->themes) + " song " + std::to_string(song));
  }
  // Written in rounded tenths of a second to keep float digits out of the text: 0.5 becomes "fade
  // 5" and 4 becomes "fade 40".
  void fade(Flt seconds) override { calls.push_back("fade " + std::to_string(Round(seconds * 10))); }
  void shuffle(Bool on) override { calls.push_back(on ? "shuffle" : "no shuffle"); }
};

class GameMusicTest : public testing::Test {
 protected:
  // Must stay declared above m. Members are built in this order and the constructor of GameMusic
  // changes SoundVolume, so a copy taken after it would no longer hold the earlier volumes.
  SoundVolumeControl saved = SoundVolume;
  GameMusic          m;
  Recorder           rec;
  WorldTime          savedTime = GetWorldTime();

  // The recorder is attached before load and the random generator gets a fixed seed, so each test
  // starts from the same songs and the same draws.
  void SetUp() override {
    rec.music = &m;
    m.player = &rec;
    m.load();
    Random = Randomizer(1, 2, 3);
  }
  // The time and the volumes go back to their earlier values, while the players, the loading flag,
  // the menu and the cutscene number are set to fixed idle values. All of these are shared with
  // later tests.
  void TearDown() override {
    GetWorldTime() = savedTime;
    GetGameGlobals().players.clear();
    GetGameGlobals().loading = false;
    GetGameMenu().open = false;
    GetCutsceneDirector().number = 0;
    SoundVolume = saved;
  }
  // Hands over the calls made since the last take and empties the record, so that each table row
  // is compared with its own calls alone.
  std::vector<std::string> take() {
    std::vector<std::string> c = rec.calls;
    rec.calls.clear();
    return c;
  }
};

TEST_F(GameMusicTest, TheThemesHoldTheirSongsAndAreFilledOnlyWhileEmpty) {
  // Indexed by theme number. The closing 0 is theme 19, which has no songs even after load.
  const Int sizes[GameMusic::THEMES] = {4, 1, 6, 3, 1, 3, 3, 3, 3, 3, 2, 1, 2, 1, 1, 1, 1, 1, 1, 0};
  for (Int t = 0; t < GameMusic::THEMES; t++) EXPECT_EQ(m.themes[t].songs(), sizes[t]) << t;
  EXPECT_EQ(m.themes[2].song(5), "Music/vedrin_theme1_strings_vyx"); // as written, no extension
  EXPECT_EQ(m.themes[12].song(1), "Music/vedrin_theme1_seccatto_suspense_vyx");
  // Theme 9 names one song twice: the theme keeps it once.
  EXPECT_EQ(m.themes[9].song(2), "Music/vedrin_xmas_musicbox_slow_vyx.ogg");
  m.load();
  EXPECT_EQ(m.themes[0].songs(), 4);
}

TEST_F(GameMusicTest, TheConstructorSetsTheEngineVolumes) {
  // No update has run yet, so these are still the volumes set while the fixture was being built.
  EXPECT_EQ(SoundVolume.global(), 1);
  EXPECT_EQ(SoundVolume.music(), 0.5f);
  EXPECT_EQ(SoundVolume.fx(), 0.5f);
  EXPECT_EQ(SoundVolume.voice(), 1);
}

// "R<n>" stands for a song drawn from 0..n.
struct PlayRow {
  // The play test writes the day into the world time before each row; the playFor test uses it
  // just to label failures.
  Int                      situation, day;
  std::vector<std::string> calls;
};

void ExpectCalls(const std::vector<std::string>& got, const std::vector<std::string>& want, Int situation, Int day) {
  // The sizes must match before the loop indexes both lists. A failed ASSERT leaves this helper
  // alone, so the caller still goes on to its next row.
  ASSERT_EQ(got.size(), want.size()) << "situation " << situation << " day " << day;
  for (size_t i = 0; i < want.size(); i++) {
    // For "theme 6 song R2" r is 7. The first 13 characters, "theme 6 song ", must match exactly,
    // and the number after the R, 2, is the highest song allowed; "theme 6 song 1" passes.
    size_t r = want[i].find(" song R");
    if (r == std::string::npos) {
      EXPECT_EQ(got[i], want[i]) << "situation " << situation << " day " << day;
      continue;
    }
    EXPECT_EQ(got[i].substr(0, r + 6), want[i].substr(0, r + 6)) << "situation " << situation << " day " << day;
    Int song = std::stoi(got[i].substr(r + 6)), max = std::stoi(want[i].substr(r + 7));
    EXPECT_TRUE(song >= 0 && song <= max) << got[i];
  }
}

TEST_F(GameMusicTest, PlayFollowsTheSituationTableWithItsDays) {
  const std::vector<std::string> explore4 = {"fade 40", "shuffle", "stop", "theme 4 song 0"};
  // Situations 0, 1, 5 and 11 pick their theme by day: 5 plays theme 12 on day 11 but theme 13 on
  // day 1. Situation 3 starts its theme without a stop, and 10 asks for the stop twice.
  const PlayRow rows[] = {
      {0, 0, explore4},
      {0, 10, explore4},
      {0, 12, explore4},
      {0, 3, {"fade 40", "shuffle", "stop", "theme 6 song R2"}},
      {0, 4, {"fade 40", "shuffle", "stop", "theme 7 song R2"}},
      {0, 5, {"fade 40", "shuffle", "stop", "theme 8 song R3"}},
      {0, 6, {"fade 40", "shuffle", "stop", "theme 9 song R3"}},
      {0, 7, {"fade 40", "shuffle", "stop", "theme 10 song R3"}},
      {0, 8, {"fade 40", "shuffle", "stop", "theme 5 song R3"}},
      {0, 9, {"fade 40", "shuffle", "stop", "theme 6 song R3"}},
      {0, 11, {"fade 40", "shuffle", "stop", "theme 12 song 0"}},
      {0, 13, {"fade 40", "shuffle", "stop", "theme 4 song R3"}},
      {0, 14, {"fade 40", "shuffle", "stop", "theme 5 song R3"}},
      {0, 15, {"fade 40", "shuffle", "stop", "theme 6 song R3"}},
      {0, 16, {"fade 40", "shuffle", "stop", "theme 7 song R3"}},
      {0, 17, {"fade 40", "shuffle", "stop", "theme 8 song R3"}},
      {1, 18, {"fade 40", "stop", "theme 13 song 0"}},
      {1, 2, {"fade 40", "shuffle", "stop", "theme 2 song R3"}},
      {2, 0, {"fade 5", "stop", "theme 11 song 0"}},
      {3, 0, {"fade 5", "theme 0 song 0"}},
      {4, 0, {"fade 5", "stop", "theme 1 song 0"}},
      {5, 11, {"fade 5", "stop", "theme 12 song 0"}},
      {5, 1, {"fade 5", "stop", "theme 13 song 0"}},
      {6, 0, {"fade 5", "stop", "theme 14 song 0"}},
      {7, 0, {"fade 5", "stop", "theme 15 song 0"}},
      {8, 0, {"fade 5", "stop", "theme 16 song 0"}},
      {9, 0, {"fade 40", "stop", "theme 17 song 0"}},
      {10, 0, {"fade 5", "stop", "stop"}},
      {11, 11, {"fade 40", "stop", "theme 12 song 0"}},
      {11, 2, {"fade 30", "stop", "theme 18 song 0"}},
      {42, 0, {}},
      {-1, 0, {}},
  };
  for (const PlayRow& r : rows) {
    // The day has to be in place before play, which reads it while choosing the theme.
    GetWorldTime().day = r.day;
    m.play(r.situation);
    // The number is stored even when nothing is played for it, as with 42 and -1.
    EXPECT_EQ(m.situation, r.situation);
    ExpectCalls(take(), r.calls, r.situation, r.day);
  }
}

TEST_F(GameMusicTest, RandomSongsAreDrawnInclusivelyPastAShortThemesEnd) {
  // Day 7's theme has two songs but the draw runs 0..3: the music player
  // resolves songs 2 and 3.
  GetWorldTime().day = 7;
  std::set<std::string> seen;
  for (UInt seed = 1; seed <= 200; seed++) {
    Random = Randomizer(seed, seed * 7 + 1, seed * 13 + 5);
    m.play(0);
    // The song request is the last call of a play, after the fade, the shuffle and the stop.
    seen.insert(take().back());
  }
  // Comparing whole sets checks both sides: no draw falls outside 0..3, and the 200 seeds reach
  // each of the four songs.
  EXPECT_EQ(seen, (std::set<std::string>{"theme 10 song 0", "theme 10 song 1", "theme 10 song 2", "theme 10 song 3"}));
}

TEST_F(GameMusicTest, PlayForFollowsItsOwnTableAndLeavesTheFadeAlone) {
  // On this day play(0) would draw from theme 10. The first row expects theme 4, which shows that
  // playFor does not follow the day there.
  GetWorldTime().day = 7;
  // No row holds a fade or a shuffle. Situation 6 asks for song 7 where play asks for song 0, and
  // 11 makes no call although its number is still stored.
  const PlayRow rows[] = {
      {0, 7, {"theme 4 song 0"}},  {1, 7, {"stop", "theme 2 song 0"}}, {2, 7, {"stop", "theme 11 song 0"}},
      {3, 7, {"theme 0 song 0"}},  {4, 7, {"theme 1 song 0"}},         {5, 7, {"theme 12 song 0"}},
      {6, 7, {"theme 14 song 7"}}, {7, 7, {"theme 15 song 0"}},        {8, 7, {"theme 16 song 0"}},
      {9, 7, {"theme 17 song 0"}}, {10, 7, {"stop"}},                  {11, 7, {}},
  };
  for (const PlayRow& r : rows) {
    m.playFor(r.situation, 30);
    EXPECT_EQ(m.situation, r.situation);
    ExpectCalls(take(), r.calls, r.situation, r.day);
  }
}

TEST_F(GameMusicTest, TheMenuRestoresTheSituationBeforeIt) {
  for (Int before : {0, 1, 11}) {
    m.play(before);
    m.play(3);
    m.play(3); // the menu again does not forget what played before it
    EXPECT_EQ(m.previousSituation, before);
    m.play(m.previousSituation);
    EXPECT_EQ(m.situation, before);
  }
  m.play(4);
  // playFor remembers the situation it replaces just as play does, so 4 is the one to return to.
  m.playFor(5, 1);
  EXPECT_EQ(m.previousSituation, 4);
}

TEST_F(GameMusicTest, UpdateSwitchesByFloorAndLight) {
  // The player has to exist before the next line dereferences it, and without one update would
  // change no situation.
  GetGameGlobals().players.New();
  Player& p = *GetPlayer();
  WorldTime& wt = GetWorldTime();
  struct Row {
    // after is the situation expected once update has run. From 0 or 1, floor 0 leads to 11
    // whatever the light; on a higher floor light 1 gives 1 and light 0 gives 0. Situation 4 is
    // left alone.
    Int situation, floor, light, day, after;
  } rows[] = {
      {0, 1, 1, 2, 1},  {0, 1, 0, 2, 0},  {0, 0, 0, 2, 11}, {0, 0, 1, 2, 11},
      {1, 2, 0, 2, 0},  {1, 2, 1, 2, 1},  {1, 0, 1, 2, 11},
      {11, 0, 0, 2, 11}, {11, 0, 0, 11, 0}, {11, 1, 0, 2, 0},
      {4, 0, 1, 2, 4},
  };
  for (const Row& r : rows) {
    // Set directly instead of through play, so each row starts from its own situation and not from
    // the result of the row before.
    m.situation = r.situation;
    p.floor = r.floor;
    wt.dayNight = r.light;
    wt.day = r.day;
    m.update();
    EXPECT_EQ(m.situation, r.after) << r.situation << " floor " << r.floor << " light " << r.light << " day " << r.day;
  }
  // Day 11 on the ground floor: every update flips between 11 and 0, both on theme 12.
  wt.day = 11;
  p.floor = 0;
  m.situation = 0;
  // Drops the calls made by the table rows, so that the index 2 used below counts from the next
  // update.
  take();
  m.update();
  EXPECT_EQ(m.situation, 11);
  m.update();
  EXPECT_EQ(m.situation, 0);
  std::vector<std::string> calls = take();
  // The switch to 11 makes three calls, a fade, a stop and the theme, so its theme stands at index
  // 2. The theme of the switch back to 0 comes last.
  EXPECT_EQ(calls[2], "theme 12 song 0");
  EXPECT_EQ(calls.back(), "theme 12 song 0");
}

TEST_F(GameMusicTest, WithoutAPlayerOnlyTheVolumesChange) {
  m.situation = 0;
  m.soundOn = false;
  m.musicVolume = 0.3f;
  m.update();
  EXPECT_EQ(SoundVolume.global(), 0);
  EXPECT_EQ(SoundVolume.music(), 0.3f);
  // Situation 0 would be open to a switch, but with no player the music player hears nothing.
  EXPECT_TRUE(take().empty());
  m.soundOn = true;
  m.soundVolume = std::numeric_limits<Flt>::quiet_NaN(); // a settings file's value, taken as written
  m.musicOn = false;
  m.update();
  // Sound is on again, so this 0 comes from the NaN, which ends as silence and not as a NaN in the
  // engine's volume.
  EXPECT_EQ(SoundVolume.global(), 0);
  EXPECT_EQ(SoundVolume.music(), 0);
  m.soundVolume = 7;
  m.update();
  // Too large a volume is limited to 1 when it reaches the engine.
  EXPECT_EQ(SoundVolume.global(), 1);
}

TEST_F(GameMusicTest, LoadingSilencesEffectsAndAmbienceThenFadesThemInOnce) {
  MVTest::ManualClock clock;
  Time.create();
  clock.advanceMs(1);
  Time.update(); // the first frame after create has no time step
  clock.advanceMs(100);
  Time.update();
  Flt d = Time.d();
  // With a zero step the first moment of the fade-in could not be told from the silence before it.
  ASSERT_GT(d, 0);
  GetGameGlobals().loading = true;
  m.update();
  EXPECT_EQ(SoundVolume.fx(), 0);
  EXPECT_EQ(SoundVolume.ambient(), 0);
  EXPECT_TRUE(m.fadeInPending);
  GetGameGlobals().loading = false;
  m.update();
  EXPECT_FALSE(m.fadeInPending);
  // The fade-in starts from 0 and has moved by one time step.
  EXPECT_FLOAT_EQ(SoundVolume.fx(), d);
  EXPECT_FLOAT_EQ(SoundVolume.ambient(), d);
  // The clock has not moved, so a fade-in started again or added twice would show here as a value
  // other than d.
  m.update();
  EXPECT_FLOAT_EQ(SoundVolume.fx(), d);
}

TEST_F(GameMusicTest, AmbienceNeverRepeatsTheLastSoundAndWaitsFiveToFifteenSeconds) {
  MVTest::ManualClock clock;
  Time.create();
  GetGameGlobals().players.New().roofAbove = true;
  GetGameMenu().open = false;
  Int last = m.lastAmbient, sounds = 0, repeats = 0;
  // At 100 ms a frame the limit is 2000 seconds. Forty sounds at most 15 seconds apart need about
  // 600, so the limit just ends a run in which sounds stop coming.
  for (Int frame = 0; frame < 20000 && sounds < 40; frame++) {
    clock.advanceMs(100);
    Time.update();
    // Read before playAmbient, which moves the time on when it picks a sound.
    Flt before = m.nextAmbientTime;
    Bool due = Time.appTime() > before;
    m.playAmbient();
    if (!due) {
      EXPECT_EQ(m.nextAmbientTime, before);
      continue;
    }
    if (m.lastAmbient == last) { // the draw repeated: nothing this frame, a new draw next frame
      repeats++;
      EXPECT_EQ(m.nextAmbientTime, before);
      continue;
    }
    EXPECT_NE(m.lastAmbient, last);
    EXPECT_GE(m.lastAmbient, 1);
    EXPECT_LE(m.lastAmbient, 10);
    EXPECT_GE(m.nextAmbientTime, Time.appTime() + 5);
    EXPECT_LE(m.nextAmbientTime, Time.appTime() + 15);
    last = m.lastAmbient;
    sounds++;
  }
  EXPECT_EQ(sounds, 40);
  EXPECT_GT(repeats, 0) << "the seeded draws include repeats";
}

TEST_F(GameMusicTest, AmbienceWaitsOutsideCutscenesAndRoofsAndStopsInTheMenu) {
  MVTest::ManualClock clock;
  Time.create();
  Player& p = GetGameGlobals().players.New();
  // The application time only grows, and the first update after a start
  // adds nothing: frames until it is past the first ambient time.
  for (Int i = 0; i < 200 && Time.appTime() <= m.nextAmbientTime; i++) {
    clock.advanceMs(100);
    Time.update();
  }
  ASSERT_GT(Time.appTime(), m.nextAmbientTime);
  // The menu: nothing at all.
  GetGameMenu().open = true;
  m.playAmbient();
  // Still the starting value: an open menu holds back the next time as well as the sound.
  EXPECT_EQ(m.nextAmbientTime, 15);
  GetGameMenu().open = false;
  // No roof: no sound, but the next time moves on.
  p.roofAbove = false;
  m.playAmbient();
  // The starting value, so no sound was picked although one was due.
  EXPECT_EQ(m.lastAmbient, 1);
  EXPECT_GE(m.nextAmbientTime, Time.appTime() + 5);
  // A cutscene: the same.
  p.roofAbove = true;
  GetCutsceneDirector().number = 3;
  // Makes a sound due again at once, as the call above moved the next time at least 5 seconds
  // ahead.
  m.nextAmbientTime = 0;
  m.playAmbient();
  EXPECT_EQ(m.lastAmbient, 1);
  EXPECT_GE(m.nextAmbientTime, Time.appTime() + 5);
}
} // namespace game_music_test
