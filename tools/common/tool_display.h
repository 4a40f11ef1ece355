// Shared by the tools that render with the engine (fonts): a small window
// and display on the platform stand-ins, opened for the writing only.
#pragma once
#include "base/app.h"
#include "graphics/display.h"
#include "platform/win32/window.h"

namespace ToolDisplay {
// A 64 x 64 window of the class `name` and its display; false when either
// cannot be made.
inline bool Open(const char16_t* name) {
  namespace PW = Platform::Win32;
  using namespace MV;
  PW::WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = PW::DefWindowProcW;
  wc.lpszClassName = name;
  PW::RegisterClassExW(&wc);
  App.styleWindowed = PW::WS_CAPTION | PW::WS_SYSMENU | PW::WS_VISIBLE;
  App._hwnd = PW::CreateWindowExW(0, name, name, App.styleWindowed, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  if (!App._hwnd) return false;
  D.lock.on();
  D.mode(64, 64, false);
  D.create();
  D.lock.off();
  return D.created();
}

inline void Close() {
  using namespace MV;
  D.lock.on();
  D.del();
  D.lock.off();
}
} // namespace ToolDisplay
