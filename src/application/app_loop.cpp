// The main loop: messages, a pending display mode, then one frame while the
// application is active (or may work in the background), else a wait for
// the next message.
#include "application/input_devices.h"
#include "application/state.h"
#include "base/app.h"
#include "base/time.h"
#include "graphics/display.h"
#include "graphics/renderer.h"
#include "platform/win32/window.h"

namespace MV {
namespace PW = Platform::Win32;

void Application::loop() {
  for (;;) {
    PW::MSG msg;
    while (PW::PeekMessageW(&msg, null, 0, 0, PW::PM_REMOVE)) {
      PW::TranslateMessage(&msg);
      PW::DispatchMessageW(&msg);
    }
    if (quitRequested) return;
    if (pendingMode) {
      pendingMode = false;
      D.mode(pendingModeSize.x, pendingModeSize.y, -1);
    }
    if (active() || (flag & APP_WORK_IN_BACKGROUND)) {
      Time.update();
      InputDevices::update();
      Renderer.update();
      if (!UpdateState()) return;
      if (!DrawState()) return;
    } else {
      PW::WaitMessage();
    }
    InputDevices::clear();
  }
}
} // namespace MV
