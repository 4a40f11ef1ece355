// A display on the stand-ins for the graphics benchmarks, as start-up makes
// it: an 800 x 600 window on a 1920 x 1080 desktop, the display created. The
// caller holds the display's lock while it lives.
#pragma once
#include <cstring>
#include <vector>

#include "base/app.h"
#include "graphics/display.h"
#include "platform/d3d9/d3dx9_effect.h"
#include "platform/win32/api_log.h"
#include "platform/win32/window.h"

namespace MVBench {
struct BenchDisplay {
  Platform::Win32::HWND window = nullptr;

  // `logs` false turns the stand-ins' call log off from the start, for
  // benchmarks whose device work would fill it (it is on again after the
  // stand-ins' reset at the end). `before_create` runs just before the
  // display is created, for hooks it calls while creating.
  explicit BenchDisplay(bool logs = true, void (*before_create)() = nullptr) {
    namespace PW = Platform::Win32;
    using namespace MV;
    PW::Reset();
    if (!logs) PW::SetLogging(false);
    PW::WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PW::DefWindowProcW;
    wc.lpszClassName = u"BenchDisplay";
    PW::RegisterClassExW(&wc);
    App._desktopW = 1920;
    App._desktopH = 1080;
    App._desktopArea.set(0, 0, 1920, 1040);
    App.styleWindowed = PW::WS_CAPTION | PW::WS_VISIBLE;
    App.styleFull = PW::WS_POPUP | PW::WS_VISIBLE;
    window = PW::CreateWindowExW(0, u"BenchDisplay", u"", App.styleWindowed, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                                 nullptr);
    App._hwnd = window;
    if (before_create) before_create();
    D.lock.on();
    D.mode(800, 600, 0);
    D.create();
  }
  ~BenchDisplay() {
    using namespace MV;
    D.del();
    D.lock.off();
    App._hwnd = null;
    Platform::Win32::DestroyWindow(window);
    Platform::Win32::Reset();
  }
  BenchDisplay(const BenchDisplay&) = delete;
  BenchDisplay& operator=(const BenchDisplay&) = delete;
};

// The stand-in's reference program `tag` as shader-file code bytes.
inline MV::Mems<MV::Byte> ReferenceCodeBytes(const char* tag) {
  std::vector<uint8_t> c = Platform::D3D9::Harness::ReferenceCode(tag);
  MV::Mems<MV::Byte>   m;
  m.setNum(MV::Int(c.size()));
  std::memcpy(m.data(), c.data(), c.size());
  return m;
}
} // namespace MVBench
