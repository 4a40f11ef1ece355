// A fixture that puts the application frame's globals back to a program
// that has not started: the application record, the display, the renderer,
// the keyboard and mouse, the states, the program's callbacks and hooks,
// and the Win32 stand-in (a 1920 x 1080 screen, work area 1920 x 1040). The
// platform clock is manual; the current folder is restored afterwards.
#pragma once
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "application/frame_hooks.h"
#include "application/input_devices.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/state.h"
#include "base/app.h"
#include "base/time.h"
#include "file/fs.h"
#include "file/pak_set.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/renderer.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/shell.h"
#include "platform/win32/api_log.h"
#include "platform/win32/window.h"

namespace MVTest {
namespace PW = Platform::Win32;

// Re-makes a global in place, as the program finds it before start-up.
template <typename T> void Remake(T& global) {
  global.~T();
  new (&global) T();
}

inline void ResetApplicationRecord() {
  using namespace MV;
  Application& a = App;
  a.x = -1;
  a.y = 1;
  a.flag = 0;
  a.lang = LANG_ENGLISH;
  a.paksSecure = null;
  a.onReceiveData = null;
  a.onDrop = null;
  a.onClose = null;
  a.onExit = null;
  a.cmdLineText = null;
  a.errorText[0] = 0;
  a.appName.del();
  a._active = a.activeBeforeMove = a._movingSizing = a._minimized = a._maximized = false;
  a.quitRequested = a.deleteSelf = a.pendingMode = a._elevated = false;
  a._desktopW = a._desktopH = 0;
  a.windowedSize.zero();
  a.windowPos.zero();
  a.borderSize.zero();
  a.pendingModeSize.zero();
  a.styleWindowed = a.styleMaximized = a.styleFull = 0;
  a._processID = a._threadID = a.timerId = 0;
  a._hwnd = a.hinstance = null;
  a._desktopArea.zero();
  a.maximizedBorder.zero();
  a._langOs = LANG_NONE;
}

class FrameFixture : public testing::Test {
 protected:
  MV::Str savedDir;

  void SetUp() override {
    using namespace MV;
    savedDir = CurDir();
    PW::Reset();
    Platform::ShellLog().clear();
    Platform::MessageBoxLog().clear();
    Platform::ClockManual(true);
    ResetApplicationRecord();
    App.exePath = u"/opt/game/Game.exe";
    App.exeKnown = true;
    // The display's requested mode (unset), its device and its view.
    D.del();
    Remake(D);
    Remake(Renderer);
    Remake(Kb);
    Remake(Ms);
    InputDevices::del();
    StateActive = null;
    StateNext = &StateMain;
    // Qualified: a program's own entry callbacks may share these names.
    MV::InitPre = null;
    MV::Init = null;
    MV::Shut = null;
    MV::Main = null;
    AppHooks = FrameHooks();
    // No shader or texture files here: start-up leaves the Main shader and
    // the fur textures unloaded.
    GraphicsDisplayHooks.mainShaderLoad = [] {};
    GraphicsDisplayHooks.furLoadBase = [] {};
    // Also the sums (appTime, time, frame) that create keeps: a test sees the
    // clock a program sees at start-up, not what earlier tests added to it.
    Remake(Time);
    Time.create();
  }

  void TearDown() override {
    using namespace MV;
    if (App.hwnd()) App.windowDel();
    InputDevices::del();
    D.del();
    Paks.del();
    StateActive = null;
    StateNext = &StateMain;
    MV::InitPre = null;
    MV::Init = null;
    MV::Shut = null;
    MV::Main = null;
    AppHooks = FrameHooks();
    ResetApplicationRecord();
    App.exePath.del();
    App.exeKnown = false;
    CurDir(savedDir);
    PW::Reset();
    Platform::SetShellLaunching(false);
    Platform::ClockManual(false);
  }

  // The window as start-up makes it, with the application's record filled
  // as start-up's second step fills it.
  void MakeWindow() {
    using namespace MV;
    App._desktopW = 1920;
    App._desktopH = 1080;
    App._desktopArea.set(0, 0, 1920, 1040);
    if (!App.name().is()) App.name(u"Frame");
    App.windowCreate();
  }

  PW::HWND Window() const { return static_cast<PW::HWND>(MV::App.hwnd()); }

  // Takes every waiting message and dispatches it, as the main loop does.
  static void Pump() {
    PW::MSG m;
    while (PW::PeekMessageW(&m, nullptr, 0, 0, PW::PM_REMOVE)) {
      PW::TranslateMessage(&m);
      PW::DispatchMessageW(&m);
    }
  }

  // Whether the stand-in logged a call of `function` whose arguments contain `part`.
  static bool Logged(const std::string& function, const std::string& part = "") {
    for (const auto& r : PW::Log().records(function))
      if (r.args.find(part) != std::string::npos) return true;
    return false;
  }
  // Index of the first such call in the whole log, -1 when none.
  static int LogIndex(const std::string& function, const std::string& part = "") {
    auto all = PW::Log().records();
    for (size_t i = 0; i < all.size(); i++)
      if (all[i].function == function && all[i].args.find(part) != std::string::npos) return int(i);
    return -1;
  }
  // Whether the default procedure saw the message (hex number) since the log was cleared.
  static bool Defaulted(PW::UINT msg) { return Logged("DefWindowProcW", "|" + PW::Detail::Hex(msg) + "|"); }
};
} // namespace MVTest
