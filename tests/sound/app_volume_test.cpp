/*
 * Drives the AppVolume object against a simulated winmm mixer, then checks both the mixer's state
 * and the log of calls that reached it. AppVolume is a global that keeps its opened or failed
 * state between uses. Each test therefore starts by closing it and resetting the simulation, so
 * that the next use opens the mixer again under known conditions.
 */
#include <gtest/gtest.h>

#include "platform/winmm/mixer.h"
#include "sound/app_volume.h"
#include "sound_fixture.h"

using namespace MV;
using namespace SndTest;
namespace MM = Platform::WinMM;

namespace {
class AppVolumeTest : public SoundLayerTest {
 protected:
  void SetUp() override {
    SoundLayerTest::SetUp();
    AppVolume.close(); // the next use opens the mixer afresh
    // Reset comes after the close, so that a mixerClose for an earlier test's handle does not stay
    // in the log.
    MM::Reset();
  }
  static std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (const Platform::CallRecord& r : MM::Log().records()) out.push_back(r.function + " " + r.args);
    return out;
  }
};

TEST_F(AppVolumeTest, TheMixerOpensOnFirstUseForTheSpeakersVolumeAndMute) {
  AppVolume.volume(0.5f);
  std::vector<std::string> calls = Calls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0], "mixerOpen 0|0x0|0x0|0x0");
  EXPECT_NE(calls[1].find("mixerGetLineInfoW "), std::string::npos);
  EXPECT_NE(calls[1].find("|4|0x80000003"), std::string::npos); // speakers, by component type
  EXPECT_NE(calls[2].find("|0x50030001|0x80000002"), std::string::npos); // volume, one by type
  EXPECT_NE(calls[3].find("|0x20010002|0x80000002"), std::string::npos); // mute
  EXPECT_NE(calls[4].find("mixerSetControlDetails "), std::string::npos);
  EXPECT_EQ(MM::Harness::Mixer().volume, 32768u); // round(0.5 x 65535)
  // The level is read back from the 16-bit control, so it is 32768 / 65535 = 0.500008 and not
  // exactly 0.5.
  EXPECT_NEAR(AppVolume.volume(), 0.50001f, 1e-5f);
  AppVolume.volume(0);
  EXPECT_EQ(AppVolume.volume(), 0);
  AppVolume.volume(1);
  EXPECT_EQ(MM::Harness::Mixer().volume, 65535u);
  AppVolume.volume(3); // within 0..1
  EXPECT_EQ(MM::Harness::Mixer().volume, 65535u);
  EXPECT_FALSE(AppVolume.mute());
  AppVolume.mute(true);
  EXPECT_TRUE(MM::Harness::Mixer().mute);
  EXPECT_TRUE(AppVolume.mute());
  AppVolume.mute(false);
  EXPECT_FALSE(AppVolume.mute());
  EXPECT_EQ(MM::Log().count("mixerOpen"), 1u); // opened once
}

// The mixer is all or nothing: with just the mute control absent, setting the volume does nothing
// either.
TEST_F(AppVolumeTest, WithoutAnyPartOfTheMixerNothingHappens) {
  struct Row {
    const char* why;
    void (*remove)(MM::Harness::FakeMixer&);
    const char* failing; // a call made to fail instead
  };
  const Row rows[] = {
      {"no mixer", [](MM::Harness::FakeMixer& m) { m.present = false; }, nullptr},
      {"no speakers line", [](MM::Harness::FakeMixer& m) { m.speakers = false; }, nullptr},
      {"no volume control", [](MM::Harness::FakeMixer& m) { m.volumeControl = false; }, nullptr},
      {"no mute control", [](MM::Harness::FakeMixer& m) { m.muteControl = false; }, nullptr},
      {"opening refused", [](MM::Harness::FakeMixer&) {}, "mixerOpen"},
      {"line refused", [](MM::Harness::FakeMixer&) {}, "mixerGetLineInfoW"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // Closing forgets the failure remembered from the row before; otherwise this row would not try
    // to open the mixer.
    AppVolume.close();
    MM::Reset();
    MM::Harness::FakeMixer m;
    // 1000 is neither the 32768 that the call below would set nor the 0 that it reads back, so a
    // stray write shows.
    m.volume = 1000;
    r.remove(m);
    MM::Harness::SetMixer(m);
    if (r.failing) MM::FailNext(r.failing);
    AppVolume.volume(0.5f);
    AppVolume.mute(true);
    EXPECT_EQ(AppVolume.volume(), 0);
    EXPECT_FALSE(AppVolume.mute());
    EXPECT_EQ(MM::Harness::Mixer().volume, 1000u);
    EXPECT_FALSE(MM::Harness::Mixer().mute);
    // Two setters and two getters have run by now, with a single attempt to open between them.
    EXPECT_EQ(MM::Log().count("mixerOpen"), 1u); // not tried again
    EXPECT_EQ(MM::Log().count("mixerSetControlDetails"), 0u);
  }
}

TEST_F(AppVolumeTest, ShutDownClosesTheMixer) {
  // This use opens the mixer; without it there would be no handle for the shutdown to close.
  AppVolume.volume(0.25f);
  EXPECT_EQ(MM::Harness::OpenHandles(), 1);
  shutDown();
  EXPECT_EQ(MM::Harness::OpenHandles(), 0);
  EXPECT_EQ(MM::Log().count("mixerClose"), 1u);
}
} // namespace
