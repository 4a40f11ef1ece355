// Free functions over the system's windows: a window is its system handle
// (Ptr); a null window is passed on to the system, which ignores or fails
// the call.
#pragma once
#include "base/str.h"
#include "math/rect.h"

namespace MV {
// Immediate: shown so now; otherwise the system command is posted to the window.
void WindowMinimize(Ptr window, Bool immediate = false);
void WindowMaximize(Ptr window, Bool immediate = false);
void WindowReset(Ptr window, Bool immediate = false); // restored
void WindowToggle(Ptr window, Bool immediate = false); // a maximised window is restored, any other maximised
void WindowHide(Ptr window);
void WindowClose(Ptr window); // posts the close command: the window's own handling decides
// Restores a minimised window and brings it to the front as the foreground
// window, attaching this thread's input to the foreground thread's meanwhile.
void WindowActivate(Ptr window);
// Flashes the caption and task-bar button once; the GUI's own window with
// the application's.
void WindowFlash(Ptr window);
void WindowMove(Ptr window, Int dx, Int dy); // keeps the size and repaints; nothing for (0, 0)
void WindowPos(Ptr window, Int x, Int y);    // the top-left corner on the screen
RectI WindowRect(Ptr window, Bool client);    // in screen coordinates (y down)
Bool WindowMaximized(Ptr window);
Bool WindowMinimized(Ptr window);
Ptr  WindowActive();           // the foreground window
Ptr  WindowMouse();            // the window under the cursor
Ptr  WindowParent(Ptr window); // null for a top-level window
Ptr  WindowParentTop(Ptr window); // the last window up the chain of parents
void WindowText(const Str& text, Ptr window);
Str  WindowText(Ptr window);   // at most 10239 characters
// A topmost box without owner with an OK button; returns when it is closed.
void WindowMsgBox(const Str& title, const Str& text);
// Sends the block as a data-copy message (sender: the application's window,
// tag 0), synchronously; nothing for a null window or a negative size.
void WindowSendData(Ptr window, CPtr data, Int size);
// The id of the thread that created the window; 0 for no window.
UInt GetThreadIdFromWindow(Ptr window);
} // namespace MV
