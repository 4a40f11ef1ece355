// Icons and cursors of the Win32 slice, made from a 32-bit colour bitmap
// (a DIB section with alpha, BITMAPV5HEADER) and a monochrome mask bitmap
// (CreateBitmap), both from gdi.h and deleted with DeleteObject; and their
// destruction. Every call is logged and can be made to fail (api_log.h).
#pragma once
#include <vector>

#include "platform/win32/gdi.h" // the bitmaps
#include "platform/win32/win_types.h"

namespace Platform::Win32 {
struct ICONINFO {
  BOOL    fIcon; // FALSE: a cursor with the hot spot below
  DWORD   xHotspot, yHotspot;
  HBITMAP hbmMask, hbmColor;
};

// Copies both bitmaps; the colour one must be 32-bit and of the mask's size.
HICON   CreateIconIndirect(ICONINFO* info);
BOOL    DestroyIcon(HICON icon);

namespace Harness {
struct IconRecord {
  bool                  exists = false, isIcon = false;
  int                   width = 0, height = 0;
  DWORD                 hotX = 0, hotY = 0;
  DWORD                 masks[4] = {}; // red, green, blue, alpha of the colour bitmap
  std::vector<uint32_t> pixels;        // rows top first, as the bitmap's masks read them (A R G B words)
};
IconRecord Icon(HICON icon);
// Icons, DIB sections and CreateBitmap's bitmaps not yet deleted.
int        LiveCursorObjects();
} // namespace Harness
} // namespace Platform::Win32
