// A running sound layer on the manual clock: the DirectSound and mixer
// stand-ins reset and logging, a main window handle, Time created, InitSound
// done and the sound thread asleep after its first tick. tick() moves the
// clock one period (53 ms) and returns once the thread has ticked and sleeps
// again. Tear-down shuts the layer down and checks that no buffer was locked
// or written without SoundLock and that nothing of DirectSound is left.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/app.h"
#include "base/time.h"
#include "platform/dsound/dsound.h"
#include "platform/dsound/dsound_harness.h"
#include "platform/winmm/mixer.h"
#include "sound/sound_init.h"
#include "sound_files.h"
#include "testing/manual_clock.h"
#include "testing/temp_dir.h"

namespace SndTest {
namespace DSH = Platform::DSound::Harness;

inline MV::Ptr FakeWindow() { return reinterpret_cast<MV::Ptr>(uintptr_t(0xA11CE0)); }

// Records of one function in the DirectSound log.
inline std::vector<Platform::CallRecord> DsCalls(const std::string& function) {
  return Platform::DSound::Log().records(function);
}
inline size_t DsCount(const std::string& function) { return Platform::DSound::Log().count(function); }
inline std::string LastArgs(const std::string& function) {
  auto r = DsCalls(function);
  return r.empty() ? std::string() : r.back().args;
}

class SoundLayerTest : public testing::Test {
 protected:
  MVTest::TempDir                      dir;
  std::unique_ptr<MVTest::ManualClock> clock;

  // Before InitSound; tests that start the layer their own way override it.
  virtual bool startLayer() { return MV::InitSound(); }

  void SetUp() override {
    Platform::DSound::Reset();
    Platform::DSound::SetLogging(true);
    Platform::WinMM::Reset();
    clock = std::make_unique<MVTest::ManualClock>();
    MV::Time.create();
    MV::App._hwnd = FakeWindow();
    MV::App.flag = 0;
    started = startLayer();
    if (started) {
      ASSERT_TRUE(MVTest::WaitForSleepers(1)); // after the first tick
    }
  }

  void TearDown() override {
    shutDown();
    EXPECT_EQ(DSH::LockViolations(), 0);
    EXPECT_EQ(DSH::LiveBuffers(), 0);
    EXPECT_EQ(DSH::LiveDevices(), 0);
    MV::App._hwnd = nullptr;
    MV::App.flag = 0;
    clock.reset();
  }

  void shutDown() {
    MVTest::ClockPump pump; // the thread notices the stop when its pause ends
    MV::ShutSound();
  }

  // One period of the sound thread: the clock moves 53 ms, the thread ticks.
  void tick(int n = 1) {
    for (int i = 0; i < n; i++) {
      clock->advanceMs(53);
      ASSERT_TRUE(MVTest::WaitForSleepers(1));
    }
  }

  std::string file(const std::string& name, const Bytes& bytes) {
    std::string path = dir.file(name);
    EXPECT_TRUE(WriteSoundFile(path, bytes));
    return path;
  }
  MV::Str str(const std::string& s) { return MV::Str(s.c_str()); }

  bool started = false;
};
} // namespace SndTest
