// GDI of the Win32 slice: a window's (or the screen's) device context shows
// its client surface (see window.h: tests fill it, presentation writes
// frames there); memory contexts; bitmaps, one kind for every use:
// compatible bitmaps for captures, 32-bit DIB sections whose pixels the
// caller writes (font cells drawn with TextOutW, cursor colours), and
// CreateBitmap's monochrome masks; BitBlt and GetDIBits in 32 bits per
// pixel; the screen's gamma ramp. Icons made from bitmaps are in
// win32_cursor.h, fonts and text in win32_gdi_font.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/win_types.h"

namespace Platform::Win32 {
HDC     GetDC(HWND hwnd);              // null: the screen
int     ReleaseDC(HWND hwnd, HDC dc);
HDC     CreateCompatibleDC(HDC dc);
BOOL    DeleteDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// 32 bits per pixel, BI_RGB or BI_BITFIELDS with the masks of a
// BITMAPV5HEADER (red 0xFF0000, green 0xFF00, blue 0xFF; any alpha mask);
// `bits` receives the zeroed pixel memory (rows bottom first for a positive
// height), which lives until DeleteObject. No file mapping (section null,
// offset 0). The bitmap can be selected into a memory context.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// A bitmap of `bits` (1 or 32) per pixel, rows top first, padded to 16 bits.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits, const void* data);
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
size_t OpenPixelBitmaps(); // of those, the DIB sections and CreateBitmap's
} // namespace Harness

namespace Detail {
// A copy of a bitmap: the 32-bit pixels with rows top first (empty for a
// 1-bit bitmap) and the colour masks.
struct BitmapPixels {
  int                   width = 0, height = 0, bits = 0;
  DWORD                 masks[4] = {}; // red, green, blue, alpha
  std::vector<uint32_t> pixels;
};
bool BitmapCopy(HBITMAP bitmap, BitmapPixels& out); // false: no such bitmap
// The 32-bit pixels of the bitmap a memory context has selected (rows as
// stored), or null.
uint32_t* SelectedPixels(HDC dc, int& width, int& height, bool& bottom_up);
} // namespace Detail
} // namespace Platform::Win32
