// The game's tests that hold key bindings: a background window in front on
// the window stand-in, the input devices read as the main loop reads them,
// and keys held or let go through the DirectInput stand-in.
#pragma once
#include <gtest/gtest.h>

#include "application/input_devices.h"
#include "base/app.h"
#include "platform/win32/dinput.h"
#include "platform/win32/window.h"

namespace VedrinTest {
// The window's messages taken as the main loop takes them.
inline void PumpMessages() {
  namespace PW = Platform::Win32;
  PW::MSG m;
  while (PW::PeekMessageW(&m, nullptr, 0, 0, PW::PM_REMOVE)) {
    PW::TranslateMessage(&m);
    PW::DispatchMessageW(&m);
  }
}
// A 1920 x 1080 desktop, the window made (named when the application has no
// name yet) and the devices created. Call with ASSERT_NO_FATAL_FAILURE.
inline void OpenInputWindow(const char16_t* name) {
  using MV::App;
  App._desktopW = 1920;
  App._desktopH = 1080;
  App._desktopArea.set(0, 0, 1920, 1040);
  App.flag = MV::APP_WORK_IN_BACKGROUND;
  if (!App.name().is()) App.name(name);
  App.windowCreate();
  PumpMessages();
  ASSERT_TRUE(MV::InputDevices::create());
}
inline void CloseInputWindow() {
  MV::InputDevices::del();
  if (MV::App.hwnd()) MV::App.windowDel();
  MV::App.flag = 0;
}
// The last frame's events end, the messages are taken, the devices read.
inline void ReadInput() {
  MV::InputDevices::clear();
  PumpMessages();
  MV::InputDevices::update();
}
inline void HoldKey(int scan, bool down) { Platform::Win32::Harness::DiKey(scan, down); }
} // namespace VedrinTest
