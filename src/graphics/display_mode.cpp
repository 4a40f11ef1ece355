// Display modes: changing them (with the way back on failure), switching
// between windowed and full screen, presenting frames, placing the window
// and the desktop's own mode.
#include "base/app.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/system.h"
#include "platform/win32/window.h"

namespace MV {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

// Changes the screen's size and full-screen state, and presents frames. modeSet stores the
// request, has adjustSettings fit it to the adapter, resets the device and then places the window;
// mode adds the return to the former mode, and toggle and full go through mode once a device
// exists. Without a device the values are only stored.
Int Display::modeSet(Int x, Int y, Int full) {
  // Sizes of 0 or less and a negative full keep what is set: modeSet(0, 0, 1) changes only the
  // full-screen state.
  if (x <= 0) x = _x;
  if (y <= 0) y = _y;
  Bool f = full < 0 ? _full : full != 0;
  if (x == _x && y == _y && f == _full) return 0;
  if (!D3D) {
    _x = x;
    _y = y;
    _full = f;
    return 0;
  }
  CritSectLock guard(lock);
  Int px = _x, py = _y;
  Bool pf = _full;
  _x = x;
  _y = y;
  _full = f;
  if (!adjustSettings()) return RESET_DEVICE_NOT_CREATED;
  // Fitting can land on the mode already in place, for example when the nearest listed size is the
  // current one; no reset is needed then.
  if (_x == px && _y == py && _full == pf) return 0;
  if (Int r = reset()) return r;
  setWindow();
  DisplayHooks& h = GraphicsDisplayHooks;
  if (h.mouseClipUpdate) h.mouseClipUpdate();
  if (h.materialClear) h.materialClear();
  return 0;
}

Display& Display::mode(Int x, Int y, Int full) {
  Int ox = _x, oy = _y, of = _full;
  // A failed reset leaves the refused mode in the fields, so the second modeSet sees a difference
  // and resets again instead of returning early.
  if (Int r = modeSet(x, y, full))
    if (Int r2 = modeSet(ox, oy, of)) modeError(r, r2);
  return *this;
}

Display& Display::toggle(Bool window_size) {
  if (!D3D) {
    _full = !_full;
    return *this;
  }
  if (_full) return mode(App.windowedSize.x, App.windowedSize.y, 0);
  if (window_size) return mode(App.windowedSize.x, App.windowedSize.y, 1);
  return mode(App.desktopW(), App.desktopH(), 1);
}

Display& Display::full(Bool f, Bool window_size) {
  if (!D3D) _full = f;
  else if (f != _full) toggle(window_size);
  return *this;
}

Bool Display::flip() {
  if (!D3D) return true;
  CritSectLock guard(lock);
  // Direct3D 9 refuses Present inside a scene, so the scene is closed first and the next one
  // opened after.
  endScene();
  if (D3D->Present(null, null, null, null) != D9::D3D_OK)
    if (Int r = reset()) modeError(r, r);
  beginScene();
  return true;
}

void Display::setWindow() {
  PW::HWND window = static_cast<PW::HWND>(App.hwnd());
  if (!window) return;
  Int dw = App.desktopW(), dh = App.desktopH();
  if (_full) {
    PW::SetWindowLongW(window, PW::GWL_STYLE, PW::LONG(App.styleFull));
    PW::SetWindowPos(window, PW::HWND_TOPMOST, 0, 0, _x, _y, PW::SWP_FRAMECHANGED);
  } else if (_x < dw && _y < dh) {
    PW::SetWindowLongW(window, PW::GWL_STYLE, PW::LONG(App.styleWindowed));
    Int w = _x + App.borderSize.x, h = _y + App.borderSize.y;
    // A position never set (the program started in full screen) is worked out once.
    auto place = [](Int requested, Int desktop, Int size) {
      // With a desktop of 1920 and a window of 1000, 0 centres it at 460, a positive request gives
      // 920 and a negative one 0.
      return requested == 0 ? (desktop - size) / 2 : requested > 0 ? desktop - size : 0;
    };
    if (App.windowPos.x < 0) App.windowPos.x = place(App.x, dw, w);
    if (App.windowPos.y < 0) App.windowPos.y = place(App.y, dh, h);
    PW::SetWindowPos(window, PW::HWND_NOTOPMOST, App.windowPos.x, App.windowPos.y, w, h,
                     PW::SWP_NOACTIVATE | PW::SWP_FRAMECHANGED);
  } else {
    PW::SetWindowLongW(window, PW::GWL_STYLE, PW::LONG(App.styleMaximized));
    const RectI& frame = App.maximizedBorder; // negative left and top
    const RectI& area = App.desktopArea();
    // The negative left and top push the frame outside the desktop area: borders of -8 and 8 start
    // the window 8 further left and make it 16 wider.
    PW::SetWindowPos(window, PW::HWND_NOTOPMOST, area.min.x + frame.min.x, area.min.y + frame.min.y,
                     _x + frame.max.x - frame.min.x, _y + frame.max.y - frame.min.y,
                     PW::SWP_NOACTIVATE | PW::SWP_FRAMECHANGED);
  }
}

static Bool DesktopModeChanged = false;

Bool SetDisplayMode(Bool full) {
  if (full) {
    if (PW::GetSystemMetrics(PW::SM_CXSCREEN) == D.x() && PW::GetSystemMetrics(PW::SM_CYSCREEN) == D.y()) return true;
    PW::DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    mode.dmFields = PW::DM_PELSWIDTH | PW::DM_PELSHEIGHT;
    mode.dmPelsWidth = PW::DWORD(D.x());
    mode.dmPelsHeight = PW::DWORD(D.y());
    if (PW::ChangeDisplaySettingsW(&mode, PW::CDS_FULLSCREEN) != PW::DISP_CHANGE_SUCCESSFUL) return false;
    DesktopModeChanged = true;
    return true;
  }
  if (!DesktopModeChanged) return true;
  if (PW::ChangeDisplaySettingsW(null, 0) != PW::DISP_CHANGE_SUCCESSFUL) return false;
  // Cleared only after success, so a failed restore is tried again by the next call.
  DesktopModeChanged = false;
  return true;
}
} // namespace MV
