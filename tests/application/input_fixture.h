// The frame's fixture with the input devices made on the stand-ins: the
// window in front, DirectInput's keyboard and mouse acquired, unsmoothed
// frame times on the manual clock, and a frame helper that runs what the
// main loop runs for input.
#pragma once
#include "application/input.h"
#include "application/joypad.h"
#include "application/touch.h"
#include "frame_fixture.h"
#include "platform/clock.h"
#include "platform/win32/dinput.h"
#include "platform/win32/win32_input.h"
#include "platform/win32/wmi.h"
#include "platform/win32/xinput.h"

namespace MVTest {
class InputFixture : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    using namespace MV;
    Time.smooth(SV_NONE);
    Remake(InputCombo);
    SimulateTouches(false);
    Touches.clear();
  }
  void TearDown() override {
    MV::SimulateTouches(false);
    FrameFixture::TearDown();
  }

  // The window, optionally the display, and the devices.
  void Start(MV::UInt flags = 0, bool display = false, bool keep_log = false) {
    using namespace MV;
    App.flag = flags;
    MakeWindow();
    if (display) D.create();
    Pump();
    ASSERT_TRUE(App.active());
    ASSERT_TRUE(InputDevices::create());
    Frame(0); // the time starts
    if (!keep_log) PW::Log().clear();
  }

  // The previous frame's events end, the clock moves on, the messages are
  // taken and the devices read, as the main loop does.
  // `messages` runs where the window procedure would, before the messages are taken.
  static void Frame(int ms = 16, void (*messages)() = nullptr) {
    using namespace MV;
    InputDevices::clear();
    Platform::ClockAdvance(uint64_t(ms) * 1000000u + 1);
    if (messages) messages();
    Pump();
    Time.update();
    InputDevices::update();
  }

  static void Key(int scan_code, bool down) { PW::Harness::DiKey(scan_code, down); }
  static void Tap(int scan_code) { Key(scan_code, true), Key(scan_code, false); }
  static void Button(int b, bool down) { PW::Harness::DiMouseButton(b, down); }
};
} // namespace MVTest
