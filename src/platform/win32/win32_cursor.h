// Cursors made from pixels in the Win32 slice: 32-bit DIB sections with
// alpha (BITMAPV5HEADER), monochrome mask bitmaps, icons and cursors made
// from them, and their destruction. DeleteObject (gdi.h) deletes these
// bitmaps too. Every call is logged and can be made to fail (api_log.h).
#pragma once
#include <vector>

#include "platform/win32/win_types.h"

namespace Platform::Win32 {
struct ICONINFO {
  BOOL    fIcon; // FALSE: a cursor with the hot spot below
  DWORD   xHotspot, yHotspot;
  HBITMAP hbmMask, hbmColor;
};

// A 32-bit DIB section (the header may be a BITMAPV5HEADER with bit-field
// masks); *bits points at its pixels, which live until DeleteObject.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// A bitmap of `bits` per pixel (1 for masks), rows padded to 16 bits.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits, const void* data);
HICON   CreateIconIndirect(ICONINFO* info); // copies both bitmaps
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
int        LiveCursorObjects(); // bitmaps and icons of this file not yet deleted
} // namespace Harness

namespace Detail {
bool DeleteCursorBitmap(HGDIOBJ object); // false when it is none of these bitmaps
} // namespace Detail
} // namespace Platform::Win32
