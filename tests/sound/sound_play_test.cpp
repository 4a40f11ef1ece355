#include <gtest/gtest.h>

#include "base/time.h"
#include "sound/playing_sound.h"
#include "sound/sound.h"
#include "sound_fixture.h"

using namespace MV;
using namespace SndTest;
namespace DS = Platform::DSound;

namespace {
// Sounds at the sink's own rate (48 kHz, 16-bit mono): each buffer sample is
// one sink frame, so the sink shows the samples themselves. A buffer half is
// 160 ms: 7680 frames, 15360 bytes.
constexpr int PlayRate = 48000, PlayHalfBytes = 15360;

class PlayTest : public SoundLayerTest {
 protected:
  Str wave(const std::string& name, const Bytes& pcm) { return str(file(name, WaveFile(1, PlayRate, 16, pcm))); }
  std::string bufferName() { return "b" + std::to_string(DSH::LastBufferId()); }
};

// Left channel of the sink's frames (mono sounds mix into both alike).
std::vector<float> PlayTestLeft(const std::vector<float>& sink) {
  std::vector<float> left;
  for (size_t i = 0; i + 1 < sink.size(); i += 2) {
    EXPECT_EQ(sink[i], sink[i + 1]);
    left.push_back(sink[i]);
  }
  return left;
}

TEST_F(PlayTest, AShortSoundPlaysThenSilenceAndEndsOnceTheCursorEntersTheSilentHalf) {
  Sound s;
  ASSERT_TRUE(s.play(wave("short.wav", Pcm16Constant(4800, 8192)))); // 100 ms
  EXPECT_TRUE(s.playing());
  std::vector<Platform::CallRecord> locks = DsCalls("IDirectSoundBuffer_Lock");
  ASSERT_EQ(locks.size(), 2u);
  EXPECT_EQ(locks[0].args, bufferName() + "|0|15360|0x0");     // the data, then silence
  EXPECT_EQ(locks[1].args, bufferName() + "|15360|15360|0x0"); // silence
  tick(3); // 159 ms: the cursor is still in the first half
  EXPECT_TRUE(s.playing());
  tick(); // 212 ms
  EXPECT_FALSE(s.playing());
  EXPECT_EQ(s.raws(), 0); // finished: released
  EXPECT_EQ(s.name(), Str());
  EXPECT_EQ(DSH::LiveBuffers(), 0);
  EXPECT_EQ(DsCount("IDirectSoundBuffer_Lock"), 2u);
  std::vector<float> left = PlayTestLeft(DSH::TakeSink());
  ASSERT_EQ(left.size(), size_t(212 * 48));
  for (size_t i = 0; i < left.size(); i++) ASSERT_EQ(left[i], i < 4800 ? 0.25f : 0.0f) << i;
  EXPECT_FALSE(s.play()); // until it is made again
}

TEST_F(PlayTest, ASoundOfNoBytesEndsAtTheThreadsFirstRefill) {
  Sound s;
  ASSERT_TRUE(s.play(wave("empty.wav", Bytes())));
  tick(3);
  EXPECT_TRUE(s.playing());
  tick();
  EXPECT_FALSE(s.playing());
  for (float v : DSH::TakeSink()) ASSERT_EQ(v, 0.0f);
}

TEST_F(PlayTest, ALongSoundStreamsWholeThroughTheHalves) {
  Bytes pcm = Pcm16Ramp(PlayRate, 1, 1); // 1 s
  Sound s;
  ASSERT_TRUE(s.play(wave("long.wav", pcm)));
  std::string buffer = bufferName();
  for (int i = 0; i < 40 && s.playing(); i++) tick();
  EXPECT_FALSE(s.playing());
  std::vector<float> left = PlayTestLeft(DSH::TakeSink());
  ASSERT_GT(left.size(), size_t(PlayRate));
  for (size_t i = 0; i < left.size(); i++) {
    float want = i < size_t(PlayRate) ? float(int16_t(uint16_t(pcm[2 * i] | pcm[2 * i + 1] << 8))) / 32768.0f : 0.0f;
    ASSERT_EQ(left[i], want) << i;
  }
  // Halves alternate: each lock is one half, in turn.
  std::vector<Platform::CallRecord> locks = DsCalls("IDirectSoundBuffer_Lock");
  ASSERT_GE(locks.size(), 8u);
  for (size_t i = 0; i < locks.size(); i++)
    EXPECT_EQ(locks[i].args, buffer + "|" + (i % 2 ? "15360" : "0") + "|15360|0x0") << i;
}

TEST_F(PlayTest, ALoopIsContinuous) {
  Bytes pcm = Pcm16Ramp(2400, 100, 7); // 50 ms
  Sound s;
  ASSERT_TRUE(s.play(wave("loop.wav", pcm), true));
  tick(20);
  EXPECT_TRUE(s.playing());
  std::vector<float> left = PlayTestLeft(DSH::TakeSink());
  ASSERT_EQ(left.size(), size_t(20 * 53 * 48));
  for (size_t i = 0; i < left.size(); i++) {
    size_t k = i % 2400;
    ASSERT_EQ(left[i], float(int16_t(uint16_t(pcm[2 * k] | pcm[2 * k + 1] << 8))) / 32768.0f) << i;
  }
  EXPECT_LT(s.raw(), s.raws()); // reduced into the data
  s.loop(false); // ends at the next end of its data
  for (int i = 0; i < 10 && s.playing(); i++) tick();
  EXPECT_FALSE(s.playing());
}

TEST_F(PlayTest, LoopingTurnedOnBeforeTheEndGoesOnSeamlessly) {
  Bytes pcm = Pcm16Ramp(PlayRate, 5, 3); // 1 s
  Sound s;
  ASSERT_TRUE(s.play(wave("on.wav", pcm)));
  tick(2);
  s.loop(true);
  tick(40); // 2.1 s
  EXPECT_TRUE(s.playing());
  std::vector<float> left = PlayTestLeft(DSH::TakeSink());
  for (size_t i = 0; i < left.size(); i++) {
    size_t k = i % PlayRate;
    ASSERT_EQ(left[i], float(int16_t(uint16_t(pcm[2 * k] | pcm[2 * k + 1] << 8))) / 32768.0f) << i;
  }
}

TEST_F(PlayTest, PlayRestartsAPlayingSoundAndResumesAPausedOne) {
  Sound s;
  s.create(wave("two.wav", Pcm16Ramp(2 * PlayRate)));
  EXPECT_FALSE(s.playing());
  s.pause(); // a stopped sound: nothing
  EXPECT_FALSE(s.playing());
  ASSERT_TRUE(s.play());
  tick(2);
  EXPECT_EQ(s.raw(), 106 * 96);
  s.pause();
  EXPECT_FALSE(s.playing());
  tick(2);
  EXPECT_EQ(s.raw(), 106 * 96); // held
  s.pause(); // twice: resumes
  EXPECT_TRUE(s.playing());
  tick();
  EXPECT_EQ(s.raw(), 159 * 96);
  s.pause();
  EXPECT_TRUE(s.play()); // a paused sound resumes where it was
  EXPECT_EQ(s.raw(), 159 * 96);
  tick();
  EXPECT_TRUE(s.play()); // a playing one starts again
  EXPECT_EQ(s.raw(), 0);
  tick();
  EXPECT_EQ(s.raw(), 53 * 96);
  s.stop();
  EXPECT_FALSE(s.playing());
  EXPECT_EQ(s.raw(), 0);
}

TEST_F(PlayTest, ASoundWhoseDataHasEndedPlaysAgainAfterStopOrPlay) {
  Sound s;
  ASSERT_TRUE(s.play(wave("again.wav", Pcm16Constant(4800, 8192))));
  tick(3); // its data ended: the silent half is queued
  s.stop();
  DSH::TakeSink();
  ASSERT_TRUE(s.play());
  tick(); // 53 ms of it, heard again
  std::vector<float> left = PlayTestLeft(DSH::TakeSink());
  ASSERT_EQ(left.size(), size_t(53 * 48));
  for (float v : left) ASSERT_EQ(v, 0.25f);
  tick(2);
  DSH::TakeSink();
  ASSERT_TRUE(s.play()); // restarted while its end is pending
  tick();
  for (float v : PlayTestLeft(DSH::TakeSink())) ASSERT_NE(v, 0.0f) << "the restart plays the data";
}

TEST_F(PlayTest, FadesStepOncePerTickAndAFadeOutEndsTheSound) {
  Sound s;
  ASSERT_TRUE(s.play(wave("fade.wav", Pcm16Ramp(4 * PlayRate)), true));
  PlayingSound& r = *s.record();
  s.fadeInFromSilence(0.53f); // 0.1 a tick
  EXPECT_EQ(r.fadeMode, 1);
  EXPECT_EQ(r.fadeLevel, 0);
  EXPECT_EQ(LastArgs("IDirectSoundBuffer_SetVolume"), bufferName() + "|-10000");
  tick(5);
  EXPECT_NEAR(r.fadeLevel, 0.5f, 1e-5f);
  EXPECT_EQ(LastArgs("IDirectSoundBuffer_SetVolume"), bufferName() + "|-670");
  tick(5);
  EXPECT_EQ(r.fadeLevel, 1);
  EXPECT_EQ(r.fadeMode, 0);
  s.fadeOut(0.265f); // 5 ticks, give or take the rounding of the steps
  tick(4);
  EXPECT_TRUE(s.playing());
  tick(2);
  EXPECT_FALSE(s.playing()); // silent: ended for good
  EXPECT_FALSE(s.play());

  Sound t;
  ASSERT_TRUE(t.play(wave("fade0.wav", Pcm16Ramp(PlayRate)), true));
  t.fadeOut(0); // silent at once, gone at the next tick
  EXPECT_EQ(LastArgs("IDirectSoundBuffer_SetVolume"), bufferName() + "|-10000");
  EXPECT_TRUE(t.playing());
  tick();
  EXPECT_FALSE(t.playing());

  Sound u;
  ASSERT_TRUE(u.play(wave("fadein0.wav", Pcm16Ramp(PlayRate)), true));
  u.fadeInFromSilence(1);
  u.fadeIn(0);
  EXPECT_EQ(u.record()->fadeLevel, 1);
  EXPECT_EQ(u.record()->fadeMode, 0);
  EXPECT_EQ(LastArgs("IDirectSoundBuffer_SetVolume"), bufferName() + "|0");
  u.fadeOut(1);
  u.fadeInFromSilence(0);
  EXPECT_EQ(u.record()->fadeLevel, 1);
  EXPECT_EQ(u.record()->fadeMode, 0);
  u.fadeOut(1);
  tick(2);
  u.fadeIn(0.53f); // from where it is
  EXPECT_NEAR(u.record()->fadeLevel, 1 - 2 * 0.053f, 1e-5f);
  tick();
  EXPECT_NEAR(u.record()->fadeLevel, 1 - 2 * 0.053f + 0.1f, 1e-5f);
}

TEST_F(PlayTest, PositionsFollowTheCursorAndTheSettersMoveOnlyTheReadPosition) {
  Sound s;
  s.create(wave("pos.wav", Pcm16Ramp(PlayRate))); // 96000 bytes
  EXPECT_EQ(s.raws(), 96000);
  EXPECT_FLOAT_EQ(s.length(), 1.0f);
  s.raw(4801); // to whole sample frames
  EXPECT_EQ(s.raw(), 4800);
  s.time(0.5f);
  EXPECT_EQ(s.raw(), 48000);
  EXPECT_FLOAT_EQ(s.time(), 0.5f);
  s.frac(0.25f);
  EXPECT_EQ(s.raw(), 24000);
  EXPECT_FLOAT_EQ(s.frac(), 0.25f);
  ASSERT_TRUE(s.play()); // from there
  tick(2);
  EXPECT_EQ(s.raw(), 24000 + 106 * 96);
  s.raw(0); // heard after what is in the buffer
  EXPECT_EQ(s.raw(), 106 * 96 - 2 * PlayHalfBytes);

  Sound t;
  ASSERT_TRUE(t.play(wave("trail.wav", Pcm16Ramp(4800)))); // 9600 bytes
  tick(3);
  EXPECT_EQ(t.raw(), 159 * 96); // its trailing silence: past the data
  EXPECT_GT(t.raw(), t.raws());
}

TEST_F(PlayTest, AFireAndForgetSoundFreesItselfAndTakesTheRangeBeforeTheVolume) {
  Str name = wave("ff.wav", Pcm16Constant(4800, 8192));
  SoundPlay(name, 0.5f);
  EXPECT_EQ(SoundRecords.elms(), 1);
  EXPECT_EQ(LastArgs("IDirectSoundBuffer_SetVolume"), bufferName() + "|-670");
  SoundPlay(name, Vec(3, 0, 0), 2, 0.5f);
  int id3 = DSH::LastBufferId();
  EXPECT_EQ(SoundRecords.elms(), 2);
  tick();
  EXPECT_EQ(DSH::Buffer(id3).minDistance, 2);
  EXPECT_EQ(DSH::Buffer(id3).position.x, 3);
  EXPECT_EQ(DSH::Buffer(id3).volume, -670);
  tick(3);
  EXPECT_EQ(SoundRecords.elms(), 0);
  EXPECT_EQ(DSH::LiveBuffers(), 0);
  SoundPlay(Str()); // nothing
  SoundPlay(str(dir.file("missing.wav")));
  EXPECT_EQ(SoundRecords.elms(), 0);
  DS::FailNext("IDirectSoundBuffer_Lock");
  SoundPlay(name); // cannot start: freed at once
  EXPECT_EQ(SoundRecords.elms(), 0);
}

TEST_F(PlayTest, AFailedLockMakesPlayFailAndEndsASoundAtItsRefill) {
  Sound s;
  s.create(wave("lock.wav", Pcm16Ramp(PlayRate)));
  DS::FailNext("IDirectSoundBuffer_Lock");
  EXPECT_FALSE(s.play());
  EXPECT_EQ(s.raws(), 96000); // still loaded
  ASSERT_TRUE(s.play());
  tick(3);
  EXPECT_TRUE(s.playing());
  DS::FailNext("IDirectSoundBuffer_Lock");
  tick(); // the refill cannot lock: the sound ends
  EXPECT_FALSE(s.playing());
  EXPECT_EQ(s.raws(), 0);
}

TEST_F(PlayTest, SpeedFollowsTheTimeSpeedForEffectsAndVoicesOnly) {
  Str   name = wave("sp.wav", Pcm16Ramp(PlayRate));
  Sound fx, music, voice;
  ASSERT_TRUE(fx.play(name, true, 1, VOLUME_FX));
  int fx_id = DSH::LastBufferId();
  ASSERT_TRUE(music.play(name, true, 1, VOLUME_MUSIC));
  int music_id = DSH::LastBufferId();
  ASSERT_TRUE(voice.play(name, true, 1, VOLUME_VOICE));
  int voice_id = DSH::LastBufferId();
  struct Row { Flt speed; Flt stored; DS::DWORD hz; };
  for (Row r : {Row{3, 3, 96000}, Row{0, 0, 480}, Row{-1, 0, 480}, Row{1.5f, 1.5f, 72000}}) {
    fx.speed(r.speed);
    EXPECT_EQ(fx.speed(), r.stored);
    EXPECT_EQ(DSH::Buffer(fx_id).frequency, r.hz) << r.speed;
  }
  fx.speed(1);
  Time.speed(0.5f); // through the hook the sound layer installed
  EXPECT_EQ(DSH::Buffer(fx_id).frequency, 24000u);
  EXPECT_EQ(DSH::Buffer(voice_id).frequency, 24000u);
  EXPECT_EQ(DSH::Buffer(music_id).frequency, 48000u);
  Time.speed(1);
  EXPECT_EQ(DSH::Buffer(fx_id).frequency, 48000u);
}

TEST_F(PlayTest, VolumesMultiplyAndAGroupChangeReachesThePlayingSoundsOnly) {
  Str   name = wave("vol.wav", Pcm16Ramp(PlayRate));
  Sound playing, stopped, paused;
  ASSERT_TRUE(playing.play(name, true, 1, VOLUME_AMBIENT));
  int playing_id = DSH::LastBufferId();
  stopped.create(name, true, 1, VOLUME_AMBIENT);
  int stopped_id = DSH::LastBufferId();
  ASSERT_TRUE(paused.play(name, true, 1, VOLUME_AMBIENT));
  int paused_id = DSH::LastBufferId();
  paused.pause();
  playing.volume(2);
  EXPECT_EQ(playing.volume(), 1); // kept within 0..1
  SoundVolume.ambient(0.5f);
  EXPECT_EQ(DSH::Buffer(playing_id).volume, -670);
  EXPECT_EQ(DSH::Buffer(stopped_id).volume, 0);
  EXPECT_EQ(DSH::Buffer(paused_id).volume, 0);
  size_t sets = DsCount("IDirectSoundBuffer_SetVolume");
  SoundVolume.ambient(0.5f); // the same: nothing
  EXPECT_EQ(DsCount("IDirectSoundBuffer_SetVolume"), sets);
  SoundVolume.fx(0.25f); // another group: the playing sounds are applied again, unchanged
  EXPECT_EQ(DSH::Buffer(playing_id).volume, -670);
  EXPECT_EQ(DSH::Buffer(paused_id).volume, 0);
  paused.pause(); // resumes with the new volume
  EXPECT_EQ(DSH::Buffer(paused_id).volume, -670);
  SoundVolume.global(0.5f); // 0.5 x 0.5
  EXPECT_EQ(DSH::Buffer(playing_id).volume, -1294);
  SoundVolume.global(7);
  EXPECT_EQ(SoundVolume.global(), 1);
  SoundVolume.ambient(1).fx(1);
}

TEST_F(PlayTest, ThreeDSoundsFadeWithDistanceAndTheMutedListenerHearsNothing) {
  Sound s;
  ASSERT_TRUE(s.play(wave("3d.wav", Pcm16Constant(PlayRate, 16384)), Vec(0, 0, 4), 1, true));
  EXPECT_TRUE(Equal(s.pos(), Vec(0, 0, 4)));
  EXPECT_EQ(s.range(), 1);
  tick(); // the position is committed here
  DSH::TakeSink();
  tick();
  for (float v : DSH::TakeSink()) ASSERT_NEAR(v, 0.5f / 4, 1e-6f); // full volume within 1, 1/4 at 4
  s.range(8);
  tick();
  DSH::TakeSink();
  tick();
  for (float v : DSH::TakeSink()) ASSERT_NEAR(v, 0.5f, 1e-6f);
  Listener.mute();
  tick();
  for (float v : DSH::TakeSink()) ASSERT_LT(v, 1e-6f);
  Listener.pos(Vec(0), Vec(0));
}
} // namespace
