/*
 * Runs the sound layer on a simulated DirectSound and compares its calls, in order and with their
 * arguments, with what the device should receive. The fixture starts the layer through startLayer,
 * which some classes override to make the device or a single call fail before InitSound runs. The
 * later tests drive SoundBuffer and Listener directly: locking, volume, frequency, the play cursor
 * and 3D placement. Time moves only with the simulated clock, so cursor positions and commits come
 * out as exact numbers.
 */
#include <gtest/gtest.h>

#include "base/app.h"
#include "sound/listener.h"
#include "sound/playing_sound.h"
#include "sound/sound.h"
#include "sound/sound_buffer.h"
#include "sound/sound_lock.h"
#include "sound_fixture.h"

using namespace MV;
using namespace SndTest;
namespace DS = Platform::DSound;

namespace {
class DeviceTest : public SoundLayerTest {};

std::vector<std::string> DeviceTestFunctions() {
  std::vector<std::string> names;
  for (const Platform::CallRecord& r : DS::Log().records()) names.push_back(r.function);
  return names;
}

TEST_F(DeviceTest, StartUpMakesTheDeviceTheListenerAndTheThreadThenTurnsReady) {
  ASSERT_TRUE(started);
  EXPECT_TRUE(SoundReady());
  std::vector<Platform::CallRecord> log = DS::Log().records();
  // The loop below reads eight records, so fewer must stop the test here; more are allowed.
  ASSERT_GE(log.size(), 8u);
  std::vector<std::pair<std::string, std::string>> expected = {
      {"DirectSoundCreate", "default"},
      {"IDirectSound_SetCooperativeLevel", "0xa11ce0|2"},
      {"IDirectSound_CreateSoundBuffer", "0x11|0|-|default|b1"},
      {"IDirectSoundBuffer_QueryInterface", "b1|IDirectSound3DListener"},
      {"IDirectSoundBuffer_Release", "b1"},
      {"IDirectSound3DListener_SetOrientation", "0,0,1|0,1,0|1"},
      {"IDirectSound3DListener_CommitDeferredSettings", ""},
      {"IDirectSound3DListener_CommitDeferredSettings", ""}, // the thread's first tick
  };
  for (size_t i = 0; i < expected.size(); i++) {
    EXPECT_EQ(log[i].function, expected[i].first) << i;
    EXPECT_EQ(log[i].args, expected[i].second) << i;
    // Release returns the number of references left, the other calls a result code where 0 is
    // success.
    EXPECT_EQ(log[i].result, expected[i].first == "IDirectSoundBuffer_Release" ? 1 : 0) << i; // the listener keeps it
  }
  EXPECT_TRUE(DSH::Listener().exists);
  EXPECT_TRUE(Equal(Listener.dir(), Vec(0, 0, 1)));
  EXPECT_TRUE(Equal(Listener.up(), Vec(0, 1, 0)));
  EXPECT_TRUE(SoundThread.active());
  EXPECT_EQ(SoundThread.period(), 53u);
  EXPECT_EQ(SoundThread.sleep(), 2);
  EXPECT_EQ(SoundThread.priority(), 2);
  // Counts are compared with this earlier one, because start-up and the first tick have already
  // committed.
  size_t commits = DsCount("IDirectSound3DListener_CommitDeferredSettings");
  tick(3);
  EXPECT_EQ(DsCount("IDirectSound3DListener_CommitDeferredSettings"), commits + 3); // one per 53 ms
}

TEST_F(DeviceTest, ShutDownStopsTheThreadThenFreesSoundsDeviceAndMixer) {
  Sound a, b;
  // Three kinds of sound are alive at shutdown: one playing with a handle, one created but never
  // played, and one from SoundPlay that no handle holds.
  ASSERT_TRUE(a.play(str(file("a.wav", WaveFile(1, 22050, 16, Pcm16Ramp(20000)))), true));
  b.create(str(file("b.wav", WaveFile(1, 22050, 16, Pcm16Ramp(100)))));
  SoundPlay(str(dir.file("a.wav")));
  EXPECT_EQ(SoundRecords.elms(), 3);
  EXPECT_EQ(DSH::LiveBuffers(), 3);
  // Cleared so that the first Release found below belongs to the shutdown.
  DS::Log().clear();
  shutDown();
  EXPECT_FALSE(SoundReady());
  EXPECT_FALSE(SoundThread.created());
  EXPECT_EQ(SoundRecords.elms(), 0);
  EXPECT_EQ(ActiveSounds.elms(), 0);
  EXPECT_EQ(DSH::LiveBuffers(), 0);
  EXPECT_EQ(DSH::LiveDevices(), 0);
  std::vector<std::string> f = DeviceTestFunctions();
  // Gives the place of a name's first call. A name that is absent gives the size of the list and
  // so counts as last; that the device really went is shown by LiveDevices above.
  auto at = [&f](const std::string& name) { return std::find(f.begin(), f.end(), name) - f.begin(); };
  EXPECT_LT(at("IDirectSoundBuffer_Release"), at("IDirectSound_Release")); // the sounds before the device
  // The handles outlive the layer: they are emptied without touching it.
  EXPECT_FALSE(a.playing());
  // del returns the handle itself, so its emptied record can be read in the same expression.
  EXPECT_EQ(a.del().record(), nullptr);
  b.del();
}

// The device must be absent before InitSound looks for it, so this is done in startLayer and not
// in the test.
class NoDeviceTest : public SoundLayerTest {
  bool startLayer() override {
    DSH::SetDevicePresent(false);
    return InitSound();
  }
};

TEST_F(NoDeviceTest, WithoutADeviceTheLayerStaysSilentAndEveryOperationDoesNothing) {
  EXPECT_FALSE(started);
  EXPECT_FALSE(SoundReady());
  EXPECT_FALSE(SoundThread.created());
  // The file is a good one, so nothing but the absent device can keep it from playing.
  Str   name = str(file("n.wav", WaveFile(1, 22050, 16, Pcm16Ramp(1000))));
  Sound s;
  s.create(name, true, 0.5f);
  EXPECT_EQ(s.record(), nullptr);
  EXPECT_FALSE(s.play());
  EXPECT_FALSE(s.play(name));
  EXPECT_FALSE(s.playing());
  EXPECT_EQ(s.raws(), 0);
  EXPECT_EQ(s.length(), 0);
  EXPECT_EQ(s.volume(), 0);
  EXPECT_FALSE(s.loop());
  EXPECT_EQ(s.name(), Str());
  EXPECT_TRUE(Equal(s.pos(), Vec(0)));
  SoundPlay(name);
  EXPECT_EQ(SoundRecords.elms(), 0);
  EXPECT_EQ(DSH::LiveBuffers(), 0);
}

class CooperationRefusedTest : public SoundLayerTest {
  bool startLayer() override {
    DS::FailNext("IDirectSound_SetCooperativeLevel");
    return InitSound();
  }
};

// The device already exists when its cooperative level is refused, so start-up has to release it
// before it reports failure.
TEST_F(CooperationRefusedTest, ARefusedCooperativeLevelFailsAndReleasesTheDevice) {
  EXPECT_FALSE(started);
  EXPECT_FALSE(SoundReady());
  EXPECT_EQ(DSH::LiveDevices(), 0);
}

class NoListenerTest : public SoundLayerTest {
  bool startLayer() override {
    // The primary buffer is the first one start-up creates, so a single failure hits it and later
    // buffers succeed.
    DS::FailNext("IDirectSound_CreateSoundBuffer"); // the primary buffer
    return InitSound();
  }
};

TEST_F(NoListenerTest, WithoutAListenerStartUpGoesOnAnd3DSoundsStillPlay) {
  ASSERT_TRUE(started);
  EXPECT_TRUE(SoundReady());
  EXPECT_FALSE(DSH::Listener().exists);
  EXPECT_EQ(DsCount("IDirectSound3DListener_SetOrientation"), 0u);
  Sound s;
  EXPECT_TRUE(s.play(str(file("3d.wav", WaveFile(1, 22050, 16, Pcm16Ramp(5000)))), Vec(1, 2, 3), 2));
  EXPECT_TRUE(s.playing());
  Listener.pos(Vec(5, 0, 0)); // stored, reaching no device
  EXPECT_TRUE(Equal(Listener.pos(), Vec(5, 0, 0)));
  EXPECT_EQ(DsCount("IDirectSound3DListener_SetPosition"), 0u);
  tick();
  s.del();
}

// A 3D buffer is tried with up to three algorithms and fails only when all are refused; a plain
// one has a single try. Two failures therefore still make a 3D buffer, three do not.
TEST_F(DeviceTest, BuffersAskForTheirControlsAnd3DTriesTheAlgorithmsInTurn) {
  struct Row {
    const char* why;
    bool        is3D;
    UInt        appFlag;
    int         failures; // of CreateSoundBuffer
    bool        made;
    // The flags are the same in each attempt; the algorithms are listed in the order tried, with
    // spaces between.
    std::string flags, algorithms;
  };
  const Row rows[] = {
      {"plain", false, 0, 0, true, "0xe2", "default"},
      {"plain in the background", false, APP_WORK_IN_BACKGROUND, 0, true, "0x80e2", "default"},
      {"3D", true, 0, 0, true, "0xb2", "hrtf_full"},
      {"3D in the background", true, APP_WORK_IN_BACKGROUND, 0, true, "0x80b2", "hrtf_full"},
      {"3D without the full algorithm", true, 0, 1, true, "0xb2", "hrtf_full hrtf_light"},
      {"3D with neither head algorithm", true, 0, 2, true, "0xb2", "hrtf_full hrtf_light no_virtualization"},
      {"3D refused", true, 0, 3, false, "0xb2", "hrtf_full hrtf_light no_virtualization"},
      {"plain refused", false, 0, 1, false, "0xe2", "default"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // Set before create, which reads it to choose the buffer's flags.
    App.flag = r.appFlag;
    DS::Log().clear();
    if (r.failures) DS::FailNext("IDirectSound_CreateSoundBuffer", r.failures);
    SoundBuffer b;
    EXPECT_EQ(b.create(44100, 16, r.is3D ? 1 : 2, 56448, r.is3D), r.made);
    EXPECT_EQ(b.hasBuffer(), r.made);
    EXPECT_EQ(b.has3D(), r.made && r.is3D);
    std::string algorithms;
    for (const Platform::CallRecord& c : DsCalls("IDirectSound_CreateSoundBuffer")) {
      // After flags and size comes the format: tag, channels, rate, bytes per second, block and
      // bits. Stereo 16-bit has a block of 4 bytes, so 44100 x 4 = 176400 bytes per second; mono
      // has 2 and 88200.
      std::string prefix = r.flags + "|56448|1," + (r.is3D ? "1,44100,88200,2" : "2,44100,176400,4") + ",16|";
      EXPECT_EQ(c.args.substr(0, prefix.size()), prefix);
      std::string rest = c.args.substr(prefix.size());
      // The algorithm ends at the next bar; without one, the whole rest is taken.
      algorithms += (algorithms.empty() ? "" : " ") + rest.substr(0, rest.find('|'));
    }
    EXPECT_EQ(algorithms, r.algorithms);
    if (r.made) {
      EXPECT_EQ(b.block, r.is3D ? 2 : 4);
      EXPECT_EQ(b.frequency(), 44100);
      EXPECT_EQ(b.size, 56448);
    }
  }
}

TEST_F(DeviceTest, ALockWhileLockedFailsWithoutTouchingTheRangeAndFailuresLeaveTheLockAsTheyFoundIt) {
  SoundBuffer b;
  ASSERT_TRUE(b.create(22050, 16, 1, 7056, false));
  ASSERT_TRUE(b.lock(100, 200));
  EXPECT_TRUE(SoundLock.owned()); // held until unlock
  Ptr data = b.lockedData();
  EXPECT_EQ(b.lockedSize(), 200);
  // A second lock is refused even for a range that does not overlap, and the first range stays
  // valid.
  EXPECT_FALSE(b.lock(0, 50));
  EXPECT_EQ(b.lockedData(), data);
  EXPECT_EQ(b.lockedSize(), 200);
  b.unlock();
  EXPECT_FALSE(SoundLock.owned());
  // The device gets back the very range that was locked: 200 bytes from 100.
  EXPECT_EQ(LastArgs("IDirectSoundBuffer_Unlock"), "b" + std::to_string(DSH::LastBufferId()) + "|100|200|0");

  DS::FailNext("IDirectSoundBuffer_Lock");
  EXPECT_FALSE(b.lock(0, 100));
  // No unlock follows a failed lock, so the failing call itself must give SoundLock back.
  EXPECT_FALSE(SoundLock.owned());
  EXPECT_EQ(b.lockedData(), nullptr);
  // 7000 + 100 passes the buffer's 7056 bytes.
  EXPECT_FALSE(b.lock(7000, 100)); // would wrap: refused
  EXPECT_FALSE(SoundLock.owned());
  ASSERT_TRUE(b.lock(7000, -1)); // to the end
  EXPECT_EQ(b.lockedSize(), 56);
  b.unlock();
  EXPECT_FALSE(SoundLock.owned());
  b.unlock(); // nothing locked: nothing
  EXPECT_FALSE(SoundLock.owned());
}

TEST_F(DeviceTest, VolumeIsAPowerCurveInHundredthsOfADecibelAndFrequencyIsClamped) {
  SoundBuffer b;
  ASSERT_TRUE(b.create(22050, 16, 1, 7056, false));
  struct VolumeRow { Flt v; int set; };
  // Volumes above 1 count as 1; negative ones and NaN give silence. Half volume is 6.7 dB down.
  for (VolumeRow r : {VolumeRow{0, -10000}, {2, 0}, {1, 0}, {0.5f, -670}, {-1, -10000}, {NAN, -10000}}) {
    b.volume(r.v);
    EXPECT_EQ(LastArgs("IDirectSoundBuffer_SetVolume"), "b" + std::to_string(DSH::LastBufferId()) + "|" + std::to_string(r.set))
        << r.v;
  }
  struct FrequencyRow { Int hz, set; };
  // Values within 100 to 200000 pass unchanged; the rows test both ends and their neighbours.
  for (FrequencyRow r : {FrequencyRow{50, 100}, {100, 100}, {101, 101}, {199999, 199999}, {200000, 200000}, {250000, 200000}}) {
    b.frequency(r.hz);
    EXPECT_EQ(DSH::Buffer(DSH::LastBufferId()).frequency, DS::DWORD(r.set)) << r.hz;
  }
  // Speed multiplies the rate the buffer was created with, 22050 x 0.5 = 11025, and not the 200000
  // set just before.
  b.speed(0.5f);
  EXPECT_EQ(DSH::Buffer(DSH::LastBufferId()).frequency, 11025u);
}

TEST_F(DeviceTest, PlayToggleAndStopMoveTheCursorWithTheClock) {
  SoundBuffer b;
  // 7056 bytes are 3528 samples of 2 bytes, and 3528 / 22050 is 0.16 s.
  ASSERT_TRUE(b.create(22050, 16, 1, 7056, false)); // 160 ms
  EXPECT_FALSE(b.playing());
  b.play(true);
  EXPECT_EQ(LastArgs("IDirectSoundBuffer_Play"), "b" + std::to_string(DSH::LastBufferId()) + "|0x1");
  EXPECT_TRUE(b.playing());
  clock->advanceMs(100);
  // 100 ms are 2205 samples, and the cursor counts bytes.
  EXPECT_EQ(b.playCursor(), 2205 * 2);
  b.toggle(); // stops where it is
  EXPECT_FALSE(b.playing());
  clock->advanceMs(100);
  EXPECT_EQ(b.playCursor(), 2205 * 2);
  b.toggle(); // on, looping as asked before
  EXPECT_TRUE(b.playing());
  EXPECT_EQ(LastArgs("IDirectSoundBuffer_Play"), "b" + std::to_string(DSH::LastBufferId()) + "|0x1");
  clock->advanceMs(100); // 200 ms in a 160 ms ring
  // 4410 samples played in all, less one round of 3528, leave 882, or byte 1764.
  EXPECT_EQ(b.playCursor(), (4410 % 3528) * 2);
  b.stop();
  EXPECT_FALSE(b.playing());
  // Unlike toggle, stop also goes back to the beginning.
  EXPECT_EQ(b.playCursor(), 0);
}

TEST_F(DeviceTest, ThreeDSettingsWaitForTheNextTick) {
  SoundBuffer b;
  ASSERT_TRUE(b.create(22050, 16, 1, 7056, true));
  b.pos(Vec(1, 2, 3));
  b.vel(Vec(0, 0, 4));
  b.range(-5);
  // The buffer reports the new values at once, although the device still has the old ones.
  EXPECT_TRUE(Equal(b.pos(), Vec(1, 2, 3)));
  EXPECT_TRUE(Equal(b.vel(), Vec(0, 0, 4)));
  EXPECT_EQ(b.range(), 0); // at least 0
  int id = DSH::LastBufferId();
  EXPECT_EQ(DSH::Buffer(id).position.x, 0); // deferred
  tick();
  EXPECT_EQ(DSH::Buffer(id).position.x, 1);
  EXPECT_EQ(DSH::Buffer(id).position.z, 3);
  EXPECT_EQ(DSH::Buffer(id).velocity.z, 4);
  EXPECT_EQ(DSH::Buffer(id).minDistance, 0);
  SoundBuffer plain;
  ASSERT_TRUE(plain.create(22050, 16, 1, 7056, false));
  // Created without 3D, the buffer ignores the position and reports zeros.
  plain.pos(Vec(1, 1, 1)); // nothing to place
  EXPECT_TRUE(Equal(plain.pos(), Vec(0)));
  EXPECT_EQ(plain.range(), 0);
}

TEST_F(DeviceTest, TheListenerSkipsRepeatsAndCommitsChanges) {
  size_t positions = DsCount("IDirectSound3DListener_SetPosition"), commits = DsCount("IDirectSound3DListener_CommitDeferredSettings");
  Listener.pos(Vec(1, 2, 3), Vec(0, 0, 1));
  EXPECT_EQ(DsCount("IDirectSound3DListener_SetPosition"), positions + 1);
  EXPECT_EQ(LastArgs("IDirectSound3DListener_SetVelocity"), "0,0,1|1");
  // The listener commits its own changes immediately, unlike a buffer's settings, which wait for
  // the tick.
  EXPECT_EQ(DsCount("IDirectSound3DListener_CommitDeferredSettings"), commits + 1);
  EXPECT_EQ(DSH::Listener().position.y, 2); // committed at once
  // Neither call changes anything, so neither reaches the device.
  Listener.pos(Vec(1, 2, 3), Vec(0, 0, 1));
  Listener.orn(Vec(0, 0, 1), Vec(0, 1, 0));
  EXPECT_EQ(DsCount("IDirectSound3DListener_SetPosition"), positions + 1);
  EXPECT_EQ(DsCount("IDirectSound3DListener_SetOrientation"), 1u); // start-up's only
  // The part of up that lies along the direction is removed: (1,1,0) less (1,0,0) leaves (0,1,0).
  Listener.orn(Vec(1, 0, 0), Vec(1, 1, 0)); // made perpendicular
  EXPECT_EQ(LastArgs("IDirectSound3DListener_SetOrientation"), "1,0,0|0,1,0|1");
  // Muting works by placing the listener extremely far away, at 1e16 on each axis.
  Listener.mute();
  EXPECT_EQ(LastArgs("IDirectSound3DListener_SetPosition"), "1e+16,1e+16,1e+16|1");
  EXPECT_EQ(DSH::Listener().position.x, 1e16f);
}
} // namespace
