/*
 * Exercises a fake WinMM mixer through the calls a volume control would make: open the device,
 * find the speakers line, find its volume and mute controls, then write a value. One test walks
 * the working path and its error codes, the other takes parts of the fake away and checks which
 * call reports the loss. The fake's state is global, so it is reset around each test.
 */
#include <gtest/gtest.h>

#include "platform/winmm/mixer.h"

namespace {
namespace MM = Platform::WinMM;

class WinMMMixerTest : public testing::Test {
 protected:
  void SetUp() override { MM::Reset(); }
  void TearDown() override { MM::Reset(); }

  // Asks for a single control of the given type on a line. The id is written even when the call
  // fails, so callers have to look at the returned code before using it.
  static MM::MMRESULT ControlId(MM::HMIXER m, MM::DWORD line, MM::DWORD type, MM::DWORD* id) {
    MM::MIXERCONTROLW      c{};
    MM::MIXERLINECONTROLSW lc{};
    lc.cbStruct = sizeof(lc);
    lc.dwLineID = line;
    lc.dwControlType = type;
    lc.cControls = 1;
    lc.cbmxctrl = sizeof(c);
    lc.pamxctrl = &c;
    MM::MMRESULT r = MM::mixerGetLineControlsW(reinterpret_cast<MM::HMIXEROBJ>(m), &lc,
                                               MM::MIXER_OBJECTF_HMIXER | MM::MIXER_GETLINECONTROLSF_ONEBYTYPE);
    *id = c.dwControlID;
    return r;
  }
};

TEST_F(WinMMMixerTest, TheSpeakersLineHasAVolumeAndAMuteControl) {
  MM::HMIXER m = nullptr;
  ASSERT_EQ(MM::mixerOpen(&m, 0, 0, 0, MM::CALLBACK_NULL), MM::MMSYSERR_NOERROR);
  EXPECT_EQ(MM::Harness::OpenHandles(), 1);
  MM::MIXERLINEW line{};
  line.cbStruct = sizeof(line);
  line.dwComponentType = MM::MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
  auto obj = reinterpret_cast<MM::HMIXEROBJ>(m);
  ASSERT_EQ(MM::mixerGetLineInfoW(obj, &line, MM::MIXER_OBJECTF_HMIXER | MM::MIXER_GETLINEINFOF_COMPONENTTYPE),
            MM::MMSYSERR_NOERROR);
  EXPECT_EQ(line.cControls, 2u);
  MM::DWORD volume = 0, mute = 0;
  ASSERT_EQ(ControlId(m, line.dwLineID, MM::MIXERCONTROL_CONTROLTYPE_VOLUME, &volume), MM::MMSYSERR_NOERROR);
  ASSERT_EQ(ControlId(m, line.dwLineID, MM::MIXERCONTROL_CONTROLTYPE_MUTE, &mute), MM::MMSYSERR_NOERROR);
  EXPECT_NE(volume, mute);

  // Above the 16-bit range on purpose: 70000 is stored as 65535.
  MM::MIXERCONTROLDETAILS_UNSIGNED value{70000};
  MM::MIXERCONTROLDETAILS          d{};
  d.cbStruct = sizeof(d);
  d.dwControlID = volume;
  d.cChannels = 1;
  d.cbDetails = sizeof(value);
  d.paDetails = &value;
  EXPECT_EQ(MM::mixerSetControlDetails(obj, &d, MM::MIXER_OBJECTF_HMIXER), MM::MMSYSERR_NOERROR);
  EXPECT_EQ(MM::Harness::Mixer().volume, 0xFFFFu); // kept to the control's range
  // A detail size that does not match the value structure is refused as a bad parameter.
  d.cbDetails = 1;
  EXPECT_EQ(MM::mixerSetControlDetails(obj, &d, MM::MIXER_OBJECTF_HMIXER), MM::MMSYSERR_INVALPARAM);
  // The right size is put back first, so that the unknown control id is what the next call
  // reports.
  d.cbDetails = sizeof(value);
  d.dwControlID = 99;
  EXPECT_EQ(MM::mixerGetControlDetailsW(obj, &d, MM::MIXER_OBJECTF_HMIXER), MM::MIXERR_INVALCONTROL);

  EXPECT_EQ(MM::mixerClose(m), MM::MMSYSERR_NOERROR);
  // Closing makes the handle invalid at once, for a second close as well as for queries.
  EXPECT_EQ(MM::mixerClose(m), MM::MMSYSERR_INVALHANDLE);
  EXPECT_EQ(MM::mixerGetLineInfoW(obj, &line, MM::MIXER_OBJECTF_HMIXER | MM::MIXER_GETLINEINFOF_COMPONENTTYPE),
            MM::MMSYSERR_INVALHANDLE);
  EXPECT_EQ(MM::Log().count("mixerOpen"), 1u);
}

TEST_F(WinMMMixerTest, EachPartCanBeRemoved) {
  struct Row {
    const char*  why;
    void (*remove)(MM::Harness::FakeMixer&);
    // Expected codes of the four calls in the order they are made; 0 is MMSYSERR_NOERROR.
    MM::MMRESULT open, line, volume, mute;
  };
  const Row rows[] = {
      {"nothing removed", [](MM::Harness::FakeMixer&) {}, 0, 0, 0, 0},
      {"no device", [](MM::Harness::FakeMixer& m) { m.present = false; }, MM::MMSYSERR_BADDEVICEID, MM::MMSYSERR_INVALHANDLE,
       MM::MMSYSERR_INVALHANDLE, MM::MMSYSERR_INVALHANDLE},
      {"no speakers", [](MM::Harness::FakeMixer& m) { m.speakers = false; }, 0, MM::MIXERR_INVALLINE,
       MM::MIXERR_INVALLINE, MM::MIXERR_INVALLINE},
      {"no volume", [](MM::Harness::FakeMixer& m) { m.volumeControl = false; }, 0, 0, MM::MIXERR_INVALCONTROL, 0},
      {"no mute", [](MM::Harness::FakeMixer& m) { m.muteControl = false; }, 0, 0, 0, MM::MIXERR_INVALCONTROL},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // Puts the default mixer back before the row's changed copy is installed, so rows do not build
    // on each other.
    MM::Reset();
    MM::Harness::FakeMixer fake;
    r.remove(fake);
    MM::Harness::SetMixer(fake);
    // Stays null when opening fails, which is why the row without a device expects an invalid
    // handle from the later calls.
    MM::HMIXER m = nullptr;
    EXPECT_EQ(MM::mixerOpen(&m, 0, 0, 0, MM::CALLBACK_NULL), r.open);
    MM::MIXERLINEW line{};
    line.cbStruct = sizeof(line);
    line.dwComponentType = MM::MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    EXPECT_EQ(MM::mixerGetLineInfoW(reinterpret_cast<MM::HMIXEROBJ>(m), &line,
                                    MM::MIXER_OBJECTF_HMIXER | MM::MIXER_GETLINEINFOF_COMPONENTTYPE),
              r.line);
    MM::DWORD id = 0;
    // The line id is given directly because rows without a usable line get none from the query
    // above. The first row expects success with it, so it has to be the speakers line's id.
    EXPECT_EQ(ControlId(m, 0xFFFF0000, MM::MIXERCONTROL_CONTROLTYPE_VOLUME, &id), r.volume);
    EXPECT_EQ(ControlId(m, 0xFFFF0000, MM::MIXERCONTROL_CONTROLTYPE_MUTE, &id), r.mute);
    if (m) MM::mixerClose(m);
  }
  MM::HMIXER m = nullptr;
  // The last row's mixer is still present, so the error comes from the device number 1.
  EXPECT_EQ(MM::mixerOpen(&m, 1, 0, 0, MM::CALLBACK_NULL), MM::MMSYSERR_BADDEVICEID); // only mixer 0
}
} // namespace
