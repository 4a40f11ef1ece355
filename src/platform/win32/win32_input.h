// Keyboard layout and input-method status of the Win32 slice, and the
// internals the DirectInput stand-in shares with the window manager so that
// both views of the keyboard and mouse agree.
#pragma once
#include "platform/win32/win_types.h"

namespace Platform::Win32 {
// The thread's keyboard layout: the language identifier in the low word (its
// low byte the primary language), the device in the high word.
HKL GetKeyboardLayout(DWORD thread);

// Whether the input method of the context is open, and its conversion and
// sentence modes.
BOOL ImmGetOpenStatus(HIMC himc);
BOOL ImmSetOpenStatus(HIMC himc, BOOL open);
BOOL ImmGetConversionStatus(HIMC himc, DWORD* conversion, DWORD* sentence);
BOOL ImmSetConversionStatus(HIMC himc, DWORD conversion, DWORD sentence);
constexpr DWORD IME_CMODE_ALPHANUMERIC = 0x0, IME_CMODE_NATIVE = 0x1, IME_CMODE_KATAKANA = 0x2,
                IME_CMODE_FULLSHAPE = 0x8;

namespace Harness {
void SetKeyboardLayout(uint32_t layout); // e.g. 0x04070407 for German
} // namespace Harness

namespace Detail {
// The virtual-key code of a scan code on the US layout; 0 for none.
int  ScanCodeToVirtualKey(int scan_code);
// Moves the Windows cursor, kept inside the clip rectangle and the screen.
void MoveCursorBy(int dx, int dy);
// Posts button 0..4's down or up message to the foreground window at the cursor.
void PostButton(int button, bool down);
HWND GetForegroundWindowUnlogged();
void CursorPosition(POINT& p);      // the Windows cursor, unlogged
bool ToClient(HWND hwnd, POINT& p); // ScreenToClient, unlogged
void ResetInputSlice(); // layout, input-method status, DirectInput, XInput, WMI, cursors
void ResetDirectInput();
void ResetXInput();
void ResetWmi();
void ResetCursors();
} // namespace Detail
} // namespace Platform::Win32
