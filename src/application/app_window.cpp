// The main window's life and the application's activity.
#include "application/input_devices.h"
#include "application/keyboard.h"
#include "application/window_helpers.h"
#include "application/window_proc.h"
#include "base/app.h"
#include "base/exit.h"
#include "base/mlt.h"
#include "base/time.h"
#include "graphics/display.h"
#include "platform/win32/window.h"

namespace MV {
namespace PW = Platform::Win32;

// param carries the address of windowCreate's icon variable, which stays null when the executable
// has no icon group.
static PW::BOOL FirstIconGroup(PW::HMODULE, int, const char16_t* name, PW::LPARAM param) {
  *reinterpret_cast<PW::HICON*>(param) = PW::LoadIconW(static_cast<PW::HINSTANCE>(App.hinstance), name);
  return PW::FALSE; // the first group is the one
}

static void HideFullScreenWindow() {
  if (App.hwnd() && D.full()) WindowHide(App.hwnd());
}

void Application::windowCreate() {
  AppHideFullScreenWindow = HideFullScreenWindow;
  // 1-2. The class, named after the application.
  PW::HICON icon = null;
  PW::EnumResourceNamesW(static_cast<PW::HMODULE>(hinstance), PW::RT_GROUP_ICON, FirstIconGroup,
                         reinterpret_cast<PW::LPARAM>(&icon));
  // The menu also holds the minimise and maximise buttons, so it can be needed when closing is
  // forbidden. APP_MINIMIZABLE with APP_NO_CLOSE gives a menu with its close entry disabled;
  // APP_NO_CLOSE without the two size flags gives no menu.
  Bool system_menu = (flag & (APP_MINIMIZABLE | APP_MAXIMIZABLE)) || !(flag & APP_NO_CLOSE);
  PW::WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = (system_menu && (flag & APP_NO_CLOSE)) ? PW::CS_NOCLOSE : 0;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = static_cast<PW::HINSTANCE>(hinstance);
  wc.hIcon = icon;
  wc.hCursor = PW::LoadCursorW(null, PW::IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<PW::HBRUSH>(PW::GetStockObject(PW::BLACK_BRUSH));
  wc.lpszClassName = name();
  PW::RegisterClassExW(&wc); // a class left registered serves as well

  // 3. Styles and frame sizes.
  UInt base = (flag & APP_NO_TITLE_BAR) ? PW::WS_POPUP : PW::WS_CAPTION;
  if (system_menu) base |= PW::WS_SYSMENU;
  if (flag & APP_MINIMIZABLE) base |= PW::WS_MINIMIZEBOX;
  if (flag & APP_MAXIMIZABLE) base |= PW::WS_MAXIMIZEBOX;
  if (flag & APP_RESIZABLE) base |= PW::WS_THICKFRAME;
  styleWindowed = base | PW::WS_VISIBLE;
  styleMaximized = base | PW::WS_VISIBLE | PW::WS_MAXIMIZE;
  styleFull = PW::WS_POPUP | PW::WS_VISIBLE | (system_menu ? PW::WS_SYSMENU : 0);
  PW::RECT frame{0, 0, 0, 0};
  // Adjusting an empty rectangle yields the frame alone: sides of -8, -31, 8 and 8 make a
  // borderSize of 16 x 39.
  PW::AdjustWindowRect(&frame, styleWindowed, PW::FALSE);
  borderSize.set(frame.right - frame.left, frame.bottom - frame.top);
  PW::RECT maximized{0, 0, 0, 0};
  PW::AdjustWindowRect(&maximized, styleMaximized, PW::FALSE);
  maximizedBorder.set(maximized.left, maximized.top, maximized.right, maximized.bottom);

  // 4. Size and place, from the display's requested mode.
  Int  px, py, w, h;
  UInt style;
  // Both sides must be smaller than the desktop for a window: 1920 x 1080 on a 1920 x 1200 desktop
  // takes the full-screen branch. A size of 0 counts as unset and becomes 800 x 600 here.
  if (!D.full() && D.x() < desktopW() && D.y() < desktopH()) {
    Int cw = D.x() ? D.x() : 800, ch = D.y() ? D.y() : 600;
    D.mode(cw, ch, -1);
    windowedSize.set(cw, ch);
    w = cw + borderSize.x;
    h = ch + borderSize.y;
    const RectI& a = desktopArea();
    // With a work area from 0 to 1920 and w = 816, x = -1, 0 and 1 give px = 0, 552 and 1104. The
    // y axis runs the other way: 1 is the top and -1 the bottom.
    px = x <= -1 ? a.min.x : x == 0 ? (a.min.x + a.max.x) / 2 - w / 2 : a.max.x - w;
    py = y >= 1 ? a.min.y : y == 0 ? (a.min.y + a.max.y) / 2 - h / 2 : a.max.y - h;
    windowPos.set(px, py);
    style = styleWindowed;
  } else {
    D.mode(D.x() ? D.x() : desktopW(), D.y() ? D.y() : desktopH(), 1);
    px = py = 0;
    w = desktopW();
    h = desktopH();
    // No windowed size has been used yet, so 800 x 600 is noted for a later change to a window.
    windowedSize.set(800, 600);
    windowPos.set(-1, -1);
    style = styleFull;
  }

  // 5-6. The window, shown at once.
  _hwnd = PW::CreateWindowExW(onDrop ? PW::WS_EX_ACCEPTFILES : 0, name(), name(), style, px, py, w, h, null, null,
                              static_cast<PW::HINSTANCE>(hinstance), null);
  if (!_hwnd) Exit(MLT(u"Can't create window", LANG_POLISH, u"Nie można utworzyć okienka"));

  // 7. No input-method input until text input asks for it.
  Kb.immContextTake(_hwnd);
  Kb.immAssociate(false);
}

void Application::windowDel() {
  // The input context is released while its window still exists, and the class is unregistered
  // after the window is gone, because Windows refuses to unregister a class that has windows.
  Kb.immContextRelease(_hwnd);
  if (_hwnd) PW::DestroyWindow(static_cast<PW::HWND>(_hwnd));
  if (name().is()) PW::UnregisterClassW(name(), static_cast<PW::HINSTANCE>(hinstance));
  _hwnd = null;
}

// setActive's steps after the comparison.
static void ApplyActive(Bool on) {
  // Set before the window calls below, so a setActive with the same value arriving during them
  // returns at once.
  App._active = on;
  if (D.full() && (App.flag & APP_WINDOWED_FULL_SCREEN)) {
    // Going active changes the display mode before the window is reset; going inactive minimises
    // the window before the mode is changed back.
    if (on) {
      SetDisplayMode(true);
      WindowReset(App.hwnd(), true);
    } else {
      WindowMinimize(App.hwnd(), true);
      SetDisplayMode(false);
    }
  }
  Time.skipUpdate(); // the inactive time is no frame time
  InputDevices::acquire();
}

void Application::setActive(Bool on) {
  if (_active == on) return;
  ApplyActive(on);
}

void Application::setMovingSizing(Bool on) {
  _movingSizing = on;
  // Windows runs a message loop of its own while the user drags or sizes a window, so
  // Application::loop stands still. Either a 10 ms timer keeps messages coming, or the application
  // counts as inactive until the drag ends.
  if (flag & APP_DRAW_WHILE_MOVING) {
    if (on) {
      timerId = UInt(PW::SetTimer(static_cast<PW::HWND>(_hwnd), 1, 10, null));
    } else {
      if (timerId) PW::KillTimer(static_cast<PW::HWND>(_hwnd), timerId);
      timerId = 0;
    }
  } else if (on) {
    // Remembered so that an application that was already inactive is not activated when the move
    // ends.
    activeBeforeMove = _active;
    if (_active) ApplyActive(false);
  } else {
    setActive(activeBeforeMove);
  }
}
} // namespace MV
