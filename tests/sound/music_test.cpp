/*
 * Plays themes through the Music and Ambient managers and moves a simulated clock by ticks of 53
 * ms to watch songs fade, resume and follow one another. A manager has two slots: 1 holds the
 * current song and 0 the one fading out, and a switch moves the sound between them. Themes refer
 * to songs by index into the shared MusicSongs, which also keeps the position where a song was
 * left. The last test runs the sound thread's ticks against calls from the main thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "math/random.h"
#include "platform/clock.h"
#include "sound/music.h"
#include "sound/playing_sound.h"
#include "sound/sound_lock.h"
#include "sound_fixture.h"

using namespace MV;
using namespace SndTest;

namespace {
// Songs of 8 kHz 8-bit mono (8000 bytes a second), with the managers' times
// scaled down: fade in 0.1 s, fade out 0.3 s, resume only with 2 s left.
class MusicTest : public SoundLayerTest {
 protected:
  void SetUp() override {
    SoundLayerTest::SetUp();
    // The managers are globals, so a shuffle that one test switches on would otherwise carry over
    // to the next.
    for (MusicManager* m : {&Music, &Ambient}) {
      m->shuffle = false;
      m->fadeInTime = 0.1f;
      m->fadeOutTime = 0.3f;
      m->minTimeLeft = 2;
    }
    Random = Randomizer(1, 2, 3);
  }
  void TearDown() override {
    Music.set(nullptr);
    Ambient.set(nullptr);
    SoundLayerTest::TearDown();
  }
  // One sample is one byte, so 5 seconds make 40000 bytes of data.
  Str song(const std::string& name, Flt seconds) {
    return str(file(name, WaveFile(1, 8000, 8, Bytes(size_t(seconds * 8000), 0x90))));
  }
  // The record's address tells whether a sound is still the same one: it stays the same when the
  // sound changes slots, and a restarted song gets another.
  PlayingSound* slot(Int k) { return Music.sound[k].record(); }
};

TEST_F(MusicTest, ThemesKeepEachSongOnceWhateverTheCaseOrSlash) {
  MusicTheme a, b;
  a += Str("Music/Calm.ogg");
  a += Str("music\\CALM.OGG");
  a += Str("Music/Storm.ogg");
  b += Str("MUSIC/storm.ogg");
  EXPECT_EQ(a.songs(), 2);
  EXPECT_EQ(b.songs(), 1);
  EXPECT_EQ(MusicSongs.elms(), 2); // shared by every theme
  EXPECT_EQ(a.song(0), Str("Music/Calm.ogg"));
  // The first spelling is kept: b added "MUSIC/storm.ogg" but finds the entry that a had made.
  EXPECT_EQ(b.song(0), Str("Music/Storm.ogg"));
  EXPECT_EQ(a.song(2), Str());
  EXPECT_EQ(a.song(-1), Str());
  EXPECT_EQ(Music.shuffle, false);
  // The fixture has overwritten the globals' settings, so the defaults are read from a new
  // manager.
  MusicManager fresh(VOLUME_MUSIC);
  EXPECT_TRUE(fresh.shuffle);
  EXPECT_EQ(fresh.fadeInTime, 0.5f);
  EXPECT_EQ(fresh.fadeOutTime, 3);
  EXPECT_EQ(fresh.minTimeLeft, 10);
  EXPECT_EQ(fresh.song[0], -1);
  EXPECT_EQ(fresh.song[1], -1);
  EXPECT_EQ(Ambient.volumeGroup, VOLUME_AMBIENT);
}

TEST_F(MusicTest, PlayingTheCurrentThemeWithoutAnIndexChangesNothing) {
  MusicTheme t;
  t += song("a.wav", 5);
  t += song("b.wav", 5);
  Music.play(t);
  EXPECT_EQ(Music.song[1], 0);
  EXPECT_EQ(t.cur, 0);
  ASSERT_TRUE(Music.sound[1].playing());
  EXPECT_EQ(slot(1)->group, VOLUME_MUSIC);
  EXPECT_EQ(Music.name(), t.song(0));
  PlayingSound* playing = slot(1);
  // Three ticks are 159 ms, past the 0.1 s fade-in, so the song is at its full level before the
  // switch.
  tick(3);
  size_t made = DsCount("IDirectSound_CreateSoundBuffer");
  Music.play(t);
  EXPECT_EQ(slot(1), playing);
  EXPECT_EQ(DsCount("IDirectSound_CreateSoundBuffer"), made);
  Music.play(t, 1); // with an index it switches
  EXPECT_EQ(Music.song[1], 1);
  EXPECT_EQ(Music.song[0], 0);
  EXPECT_EQ(slot(0), playing);
  EXPECT_EQ(slot(0)->fadeMode, 2); // the old one fades out
  EXPECT_EQ(slot(1)->fadeMode, 1); // the new one in, from silence
  EXPECT_EQ(slot(1)->fadeLevel, 0);
  tick(6); // 0.3 s: the old song is gone
  EXPECT_FALSE(Music.sound[0].playing());
  EXPECT_EQ(slot(1)->fadeLevel, 1);
}

TEST_F(MusicTest, AOneSongThemeStartsAgainWhileItsEndingFadesOut) {
  MusicTheme t;
  t += song("only.wav", 2);
  Music.shuffle = true;
  Music.play(t);
  PlayingSound* first = slot(1);
  // The switch comes at the first tick with 0.3 s or less left.
  for (int i = 0; i < 40 && slot(1) == first; i++) tick();
  // The 40 ticks allowed are 2.12 s, longer than the song, so a switch that never comes fails here
  // and does not hang the loop.
  ASSERT_NE(slot(1), first);
  EXPECT_EQ(slot(0), first);
  // Both slots hold the same song index; only the records tell the ending from the new start.
  EXPECT_EQ(Music.song[0], 0);
  EXPECT_EQ(Music.song[1], 0);
  EXPECT_TRUE(Music.sound[0].playing());
  EXPECT_LE(Music.sound[0].length() - Music.sound[0].time(), 0.3f);
  EXPECT_EQ(slot(0)->fadeMode, 2);
  EXPECT_TRUE(Music.sound[1].playing());
  EXPECT_EQ(Music.sound[1].raw(), 0); // from its beginning
  EXPECT_EQ(slot(1)->fadeMode, 1);
}

TEST_F(MusicTest, ASongIsResumedWhereItWasLeftWhenEnoughOfItRemains) {
  MusicTheme t;
  t += song("long.wav", 9);
  t += song("other.wav", 9);
  Music.play(t, 0);
  tick(38); // 2 s in
  Int heard = Music.sound[1].raw();
  // 38 ticks of 53 ms at 8 bytes a millisecond are 16112 bytes.
  EXPECT_EQ(heard, 38 * 53 * 8);
  Music.play(t, 1);
  EXPECT_EQ(MusicSongs[0].position, heard);
  // Seven ticks are 371 ms, more than the 0.3 s fade-out. While the song was still fading, playing
  // it again would bring the old sound back and not test the stored position.
  tick(7); // the first song has faded out
  ASSERT_FALSE(Music.sound[0].playing());
  Music.play(t, 0);
  EXPECT_EQ(Music.song[1], 0);
  EXPECT_EQ(Music.sound[1].raw(), heard);
  EXPECT_TRUE(Music.sound[1].playing());

  tick(7); // the other song has faded out too
  ASSERT_FALSE(Music.sound[0].playing());
  // Set only now, because switching away from this song stored its real position there. 64000 of
  // its 72000 bytes are behind it.
  MusicSongs[1].position = 8 * 8000; // left 1 s before its end: less than 2 s remain
  Music.play(t, 1);
  EXPECT_EQ(Music.song[1], 1);
  EXPECT_EQ(Music.sound[1].raw(), 0); // from its beginning
}

TEST_F(MusicTest, SwitchingBackToTheFadingSongBringsItUpFromItsLevel) {
  MusicTheme t;
  t += song("a.wav", 5);
  t += song("b.wav", 5);
  Music.play(t, 0);
  tick(3);
  PlayingSound* a = slot(1);
  Int           heard = Music.sound[1].raw();
  Music.play(t, 1);
  // 106 ms into a 0.3 s fade-out, the level lies strictly between 0 and 1.
  tick(2);
  Flt level = a->fadeLevel;
  EXPECT_LT(level, 1);
  EXPECT_GT(level, 0);
  Music.play(t, 0);
  EXPECT_EQ(slot(1), a); // not restarted
  EXPECT_EQ(a->fadeMode, 1);
  EXPECT_EQ(a->fadeLevel, level);
  // The song went on playing while it faded, so its position has passed the one noted before the
  // switch.
  EXPECT_GT(Music.sound[1].raw(), heard);
  EXPECT_EQ(slot(0)->fadeMode, 2); // b fades out now
  tick();
  EXPECT_GT(a->fadeLevel, level);
}

TEST_F(MusicTest, NextChoosesAnotherSongAndUpdateMovesOnBeforeTheEnd) {
  MusicTheme t;
  t += song("a.wav", 3);
  t += song("b.wav", 3);
  t += song("c.wav", 3);
  Music.play(t); // no shuffle: the first
  EXPECT_EQ(Music.song[1], 0);
  Music.next();
  EXPECT_EQ(Music.song[1], 1);
  Music.next();
  Music.next();
  EXPECT_EQ(Music.song[1], 0); // round
  Music.shuffle = true;
  for (int i = 0; i < 30; i++) {
    Int before = Music.song[1];
    Music.next();
    EXPECT_NE(Music.song[1], before);
    // cur counts within the theme, while the manager's song is an index into MusicSongs; _songs
    // translates one into the other.
    EXPECT_EQ(t._songs[t.cur], Music.song[1]);
  }
  Music.shuffle = false;
  Int current = Music.song[1];
  // The update starts the next song when 0.3 s or less is left.
  for (int i = 0; i < 60 && Music.song[1] == current; i++) tick();
  // This test's songs have the shared indexes 0 to 2 in theme order, so after 2 comes (2 + 1) % 3
  // = 0.
  EXPECT_EQ(Music.song[1], (current + 1) % 3);
  EXPECT_TRUE(Music.sound[0].playing()); // the ending still fading out
}

// The shuffle draws from the managers' own generators: the ticks on the sound
// thread choose songs, and the global Random's sequence is the main thread's.
TEST_F(MusicTest, ShuffledSongsLeaveTheGlobalRandomAlone) {
  MusicTheme t;
  t += song("a.wav", 1);
  t += song("b.wav", 1);
  t += song("c.wav", 1);
  Music.shuffle = true;
  const Randomizer before = Random;
  Music.play(t);
  Music.next();
  const Int current = Music.song[1];
  // With 1 s songs the switch is due after about 0.7 s, well within the 40 ticks.
  for (int i = 0; i < 40 && Music.song[1] == current; i++) tick(); // the tick's own choice
  EXPECT_NE(Music.song[1], current);
  EXPECT_EQ(Random.s0, before.s0);
  EXPECT_EQ(Random.s1, before.s1);
  EXPECT_EQ(Random.s2, before.s2);
}

TEST_F(MusicTest, WithoutAThemeBothSlotsFadeOutAndADestroyedThemeIsForgotten) {
  // Made on the heap so that it can be destroyed while both managers still refer to it.
  MusicTheme* t = new MusicTheme;
  *t += song("a.wav", 5);
  *t += song("b.wav", 5);
  Music.play(*t, 0);
  Music.play(*t, 1);
  Ambient.set(t);
  EXPECT_EQ(Ambient.theme(), t);
  delete t;
  EXPECT_EQ(Music.theme(), nullptr);
  EXPECT_EQ(Ambient.theme(), nullptr);
  Music.next(); // no theme: silence
  EXPECT_EQ(slot(0)->fadeMode, 2);
  EXPECT_EQ(slot(1)->fadeMode, 2);
  tick(7);
  EXPECT_FALSE(Music.sound[0].playing());
  EXPECT_FALSE(Music.sound[1].playing());
  MusicTheme u;
  u += song("c.wav", 5);
  Music.play(&u);
  EXPECT_TRUE(Music.sound[1].playing());
  Music.play(nullptr);
  EXPECT_EQ(slot(1)->fadeMode, 2);
}

TEST_F(MusicTest, ASongThatCannotLoadIsTriedAgainEveryTick) {
  MusicTheme t;
  t += str(dir.file("missing.ogg"));
  Music.play(t);
  // The index stays on the chosen song although there is no sound for it.
  EXPECT_EQ(Music.song[1], 0);
  EXPECT_FALSE(Music.sound[1].playing());
  tick(5);
  EXPECT_EQ(Music.song[1], 0);
  EXPECT_EQ(DSH::LiveBuffers(), 0);
}

TEST_F(MusicTest, MainThreadCallsAgainstRunningTicksKeepEveryIndexWhole) {
  MusicTheme a, b;
  // Half-second songs reach their last 0.3 s after about 0.2 s, so the ticks themselves switch
  // songs often.
  for (int i = 0; i < 4; i++) a += song("a" + std::to_string(i) + ".wav", 0.5f);
  for (int i = 0; i < 3; i++) b += song("b" + std::to_string(i) + ".wav", 0.5f);
  Music.shuffle = Ambient.shuffle = true;
  Ambient.play(b);
  std::atomic<bool> stop{false};
  std::atomic<int>  ticks{0};
  std::thread       clock_mover([&] {
    while (!stop) {
      // Time moves only while some thread sleeps on the clock; otherwise this thread yields.
      if (Platform::ClockSleepers() > 0) {
        clock->advanceMs(53);
        ticks++;
      } else {
        std::this_thread::yield();
      }
    }
  });
  // The fixed seed repeats the same series of calls, though not how they interleave with the
  // ticks.
  std::mt19937 pick(7);
  for (int i = 0; i < 3000; i++) {
    switch (pick() % 5) {
      // The index runs from -1 to 4 while the theme has songs 0 to 3, so values on both sides of
      // the range are tried.
      case 0: Music.play(a, Int(pick() % 6) - 1); break;
      case 1: Music.play(b); break;
      case 2: Music.set(pick() % 2 ? &a : &b); break;
      case 3: Music.next(); break;
      default: Ambient.next(); break;
    }
    // Held to the end of the round, so that no tick changes the indexes while they are compared.
    // An index of -1 means no song.
    CritSectLock lock(SoundLock);
    for (MusicTheme* t : {&a, &b}) ASSERT_TRUE(t->cur >= -1 && t->cur < t->songs());
    for (MusicManager* m : {&Music, &Ambient})
      for (Int k = 0; k < 2; k++) ASSERT_TRUE(m->song[k] >= -1 && m->song[k] < MusicSongs.elms());
  }
  stop = true;
  clock_mover.join();
  // Without a tick in between, the calls would have met no competition and the test would show
  // nothing.
  EXPECT_GT(ticks.load(), 0);
}
} // namespace
