/*
 * Wraps the system's window calls behind plain Ptr handles. State changes either act at once
 * through ShowWindow or are posted as system commands, which the window handles later in its own
 * message loop. Moving reads the current rectangle first, because MoveWindow wants position and
 * size together.
 */
#include "application/window_helpers.h"

#include "application/frame_hooks.h"
#include "base/app.h"
#include "platform/win32/window.h"

namespace MV {
namespace PW = Platform::Win32;

static PW::HWND H(Ptr window) { return static_cast<PW::HWND>(window); }

// The posted form returns before anything has changed, so a state query straight afterwards may
// still give the old answer.
static void Show(Ptr window, Bool immediate, int show, PW::WPARAM command) {
  if (immediate) PW::ShowWindow(H(window), show);
  else PW::PostMessageW(H(window), PW::WM_SYSCOMMAND, command, 0);
}

void WindowMinimize(Ptr window, Bool immediate) { Show(window, immediate, PW::SW_MINIMIZE, PW::SC_MINIMIZE); }
void WindowMaximize(Ptr window, Bool immediate) { Show(window, immediate, PW::SW_MAXIMIZE, PW::SC_MAXIMIZE); }
void WindowReset(Ptr window, Bool immediate) { Show(window, immediate, PW::SW_RESTORE, PW::SC_RESTORE); }

void WindowToggle(Ptr window, Bool immediate) {
  if (WindowMaximized(window)) WindowReset(window, immediate);
  else WindowMaximize(window, immediate);
}

UInt GetThreadIdFromWindow(Ptr window) { return PW::GetWindowThreadProcessId(H(window), null); }

void WindowHide(Ptr window) { PW::ShowWindow(H(window), PW::SW_HIDE); }
void WindowClose(Ptr window) { PW::PostMessageW(H(window), PW::WM_SYSCOMMAND, PW::SC_CLOSE, 0); }

void WindowActivate(Ptr window) {
  // Only posted, so the window may still be minimised while the steps below run.
  if (PW::IsIconic(H(window))) PW::PostMessageW(H(window), PW::WM_SYSCOMMAND, PW::SC_RESTORE, 0);
  PW::DWORD mine = PW::GetCurrentThreadId();
  PW::DWORD theirs = PW::GetWindowThreadProcessId(PW::GetForegroundWindow(), null);
  // The system limits which threads may set the foreground window; sharing input state with the
  // thread that owns it helps the request succeed. Without a foreground window theirs is 0, the
  // attach fails, and nothing is detached below.
  Bool attach = theirs != mine && PW::AttachThreadInput(mine, theirs, PW::TRUE);
  PW::BringWindowToTop(H(window));
  PW::SetForegroundWindow(H(window));
  if (attach) PW::AttachThreadInput(mine, theirs, PW::FALSE);
}

void WindowFlash(Ptr window) {
  // One flash of caption and task-bar button, at the system's default rate (the final 0).
  PW::FLASHWINFO info{sizeof(PW::FLASHWINFO), H(window), PW::FLASHW_ALL, 1, 0};
  PW::FlashWindowEx(&info);
  if (window && window == App.hwnd() && AppHooks.guiWindowFlash) AppHooks.guiWindowFlash();
}

void WindowMove(Ptr window, Int dx, Int dy) {
  if (!dx && !dy) return;
  PW::RECT r;
  if (!PW::GetWindowRect(H(window), &r)) return;
  // The size is the difference of the edges: left 100 and right 900 keep a width of 800.
  PW::MoveWindow(H(window), r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, PW::TRUE);
}

void WindowPos(Ptr window, Int x, Int y) {
  PW::RECT r;
  if (!PW::GetWindowRect(H(window), &r)) return;
  PW::MoveWindow(H(window), x, y, r.right - r.left, r.bottom - r.top, PW::TRUE);
}

RectI WindowRect(Ptr window, Bool client) {
  // Remains all zero when the system call fails, for instance for an invalid handle.
  PW::RECT r{0, 0, 0, 0};
  if (client) {
    if (PW::GetClientRect(H(window), &r)) {
      // Client coordinates start at (0, 0), so both corners are converted: an 800 x 600 area whose
      // origin is at (100, 130) on the screen gives (100, 130, 900, 730).
      PW::POINT a{r.left, r.top}, b{r.right, r.bottom};
      PW::ClientToScreen(H(window), &a);
      PW::ClientToScreen(H(window), &b);
      r = PW::RECT{a.x, a.y, b.x, b.y};
    }
  } else {
    PW::GetWindowRect(H(window), &r);
  }
  return RectI(r.left, r.top, r.right, r.bottom);
}

Bool WindowMaximized(Ptr window) { return PW::IsZoomed(H(window)) != 0; }
Bool WindowMinimized(Ptr window) { return PW::IsIconic(H(window)) != 0; }
Ptr  WindowActive() { return PW::GetForegroundWindow(); }

Ptr WindowMouse() {
  PW::POINT p;
  return PW::GetCursorPos(&p) ? PW::WindowFromPoint(p) : null;
}

Ptr WindowParent(Ptr window) { return PW::GetParent(H(window)); }

Ptr WindowParentTop(Ptr window) {
  while (Ptr parent = WindowParent(window)) window = parent;
  return window;
}

void WindowText(const Str& text, Ptr window) { PW::SetWindowTextW(H(window), text.is() ? text() : u""); }

Str WindowText(Ptr window) {
  Char buffer[10240];
  // Keeps the result empty when the system writes nothing.
  buffer[0] = 0;
  PW::GetWindowTextW(H(window), buffer, Elms(buffer));
  return Str(buffer);
}

void WindowMsgBox(const Str& title, const Str& text) {
  PW::MessageBoxW(null, text.is() ? text() : u"", title.is() ? title() : u"", PW::MB_OK | PW::MB_TOPMOST);
}

void WindowSendData(Ptr window, CPtr data, Int size) {
  if (!window || size < 0) return;
  // The structure's pointer is not const, hence the cast. Sending waits for the receiver, so block
  // and data need to live only until the call returns.
  PW::COPYDATASTRUCT block{0, PW::DWORD(size), const_cast<Ptr>(data)};
  PW::SendMessageW(H(window), PW::WM_COPYDATA, reinterpret_cast<PW::WPARAM>(App.hwnd()),
                   reinterpret_cast<PW::LPARAM>(&block));
}
} // namespace MV
