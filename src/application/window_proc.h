// The main window's procedure and what it hands to the drop callback.
#pragma once
#include "base/types.h"
#include "platform/win32/win_types.h"

namespace MV {
// Registered with the main window's class: turns the system's messages into
// the application's state (activity, size state, pending resizes), the
// keyboard's characters and keys, the mouse's buttons, the input method's
// composition and candidates, dropped files, data sent by other programs and
// close requests; while the window is moved or sized it runs frames from a
// 10 ms timer.
Platform::Win32::LRESULT WindowProc(Platform::Win32::HWND hwnd, Platform::Win32::UINT msg,
                                    Platform::Win32::WPARAM wp, Platform::Win32::LPARAM lp);

// Inside onDrop: the next dropped file's full path (at most 259 characters),
// or null when there are no more. The text lasts until the next call.
CChar* DropName();
} // namespace MV
