// GDI of the Win32 slice, as far as capturing a window's pixels goes: a
// window's (or the screen's) device context shows its client surface (see
// window.h: tests fill it, presentation writes frames there); memory
// contexts with compatible bitmaps, BitBlt and GetDIBits in 32 bits per pixel;
// the screen's gamma ramp.
#pragma once
#include <cstddef>

#include "platform/win32/win_types.h"

namespace Platform::Win32 {
HDC     GetDC(HWND hwnd);              // null: the screen
int     ReleaseDC(HWND hwnd, HDC dc);
HDC     CreateCompatibleDC(HDC dc);
BOOL    DeleteDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object); // the object selected before
BOOL    DeleteObject(HGDIOBJ object);
BOOL    BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop);
// Rows of a bitmap as a device-independent bitmap of 32 bits per pixel
// (BI_RGB; a negative height gives the top row first); the number of rows read.
int     GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);

// The screen's gamma ramp: 3 x 256 WORDs (red, green, blue), through the
// context of the screen or of any window on it. Linear (i x 257) at first.
BOOL GetDeviceGammaRamp(HDC dc, void* ramp);
BOOL SetDeviceGammaRamp(HDC dc, void* ramp);

namespace Harness {
void   SetScreenGammaRamp(const WORD* ramp); // 768 entries, as the system would have it
void   ScreenGammaRamp(WORD* ramp);          // 768 entries
size_t GammaRampsSet();                      // SetDeviceGammaRamp calls that took
size_t OpenDcs();        // contexts taken or created and not yet released or deleted
size_t OpenBitmaps();    // bitmaps not yet deleted
} // namespace Harness
} // namespace Platform::Win32
