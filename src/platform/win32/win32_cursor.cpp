#include "platform/win32/win32_cursor.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/win32/api_log.h"
#include "platform/win32/win32_input.h"

namespace Platform::Win32 {
using Detail::Faulted;
using Detail::Hex;
using Detail::Note;

namespace {
struct Bitmap {
  int                   width = 0, height = 0, bits = 0;
  bool                  bottomUp = false;
  DWORD                 masks[4] = {};
  std::vector<uint32_t> words; // 32-bit pixels as stored
  std::vector<uint8_t>  mono;  // 1-bit rows, 16-bit aligned
};
struct Cursors {
  std::mutex                       lock;
  std::map<uintptr_t, Bitmap>      bitmaps;
  std::map<uintptr_t, Harness::IconRecord> icons;
  uintptr_t                        next = 1;
};
Cursors& C() {
  static Cursors c;
  return c;
}
uintptr_t NewHandle() { return 0x700000 + (C().next++) * 16; }
} // namespace

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
  HBITMAP r = nullptr;
  std::string args;
  if (bits) *bits = nullptr;
  if (info && bits && usage == DIB_RGB_COLORS && !Faulted("CreateDIBSection")) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    args = std::to_string(h.biWidth) + "x" + std::to_string(h.biHeight) + "|" + std::to_string(h.biBitCount) + "|" +
           std::to_string(h.biCompression);
    LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (h.biBitCount == 32 && h.biWidth > 0 && h.biWidth <= 4096 && height > 0 && height <= 4096 &&
        (h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS)) {
      Bitmap b;
      b.width = h.biWidth;
      b.height = height;
      b.bits = 32;
      b.bottomUp = h.biHeight > 0;
      if (h.biCompression == BI_BITFIELDS && h.biSize >= sizeof(BITMAPV5HEADER)) {
        const auto* v5 = reinterpret_cast<const BITMAPV5HEADER*>(info);
        b.masks[0] = v5->bV5RedMask, b.masks[1] = v5->bV5GreenMask, b.masks[2] = v5->bV5BlueMask;
        b.masks[3] = v5->bV5AlphaMask;
      } else {
        b.masks[0] = 0x00FF0000, b.masks[1] = 0x0000FF00, b.masks[2] = 0x000000FF, b.masks[3] = 0;
      }
      b.words.assign(size_t(b.width) * size_t(b.height), 0);
      std::lock_guard<std::mutex> g(C().lock);
      uintptr_t handle = NewHandle();
      Bitmap& stored = C().bitmaps[handle] = std::move(b);
      *bits = stored.words.data();
      r = reinterpret_cast<HBITMAP>(handle);
    }
  }
  Note("CreateDIBSection", Hex(uintptr_t(dc)) + "|" + args, int64_t(uintptr_t(r)));
  return r;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits, const void* data) {
  HBITMAP r = nullptr;
  if (width > 0 && width <= 4096 && height > 0 && height <= 4096 && planes == 1 && (bits == 1 || bits == 32) &&
      !Faulted("CreateBitmap")) {
    Bitmap b;
    b.width = width, b.height = height, b.bits = int(bits);
    if (bits == 1) {
      size_t row = size_t((width + 15) / 16 * 2);
      b.mono.assign(row * size_t(height), 0);
      if (data) std::memcpy(b.mono.data(), data, b.mono.size());
    } else {
      b.words.assign(size_t(width) * size_t(height), 0);
      if (data) std::memcpy(b.words.data(), data, b.words.size() * 4);
      b.masks[0] = 0x00FF0000, b.masks[1] = 0x0000FF00, b.masks[2] = 0x000000FF;
    }
    std::lock_guard<std::mutex> g(C().lock);
    uintptr_t handle = NewHandle();
    C().bitmaps[handle] = std::move(b);
    r = reinterpret_cast<HBITMAP>(handle);
  }
  Note("CreateBitmap", std::to_string(width) + "x" + std::to_string(height) + "|" + std::to_string(bits),
       int64_t(uintptr_t(r)));
  return r;
}

HICON CreateIconIndirect(ICONINFO* info) {
  HICON r = nullptr;
  std::string args;
  if (info && !Faulted("CreateIconIndirect")) {
    args = std::to_string(info->fIcon) + "|" + std::to_string(info->xHotspot) + "," + std::to_string(info->yHotspot);
    std::lock_guard<std::mutex> g(C().lock);
    auto mask = C().bitmaps.find(uintptr_t(info->hbmMask));
    auto color = C().bitmaps.find(uintptr_t(info->hbmColor));
    if (mask != C().bitmaps.end() && color != C().bitmaps.end() && color->second.bits == 32 &&
        mask->second.width == color->second.width && mask->second.height == color->second.height) {
      const Bitmap& c = color->second;
      Harness::IconRecord icon;
      icon.exists = true;
      icon.isIcon = info->fIcon;
      icon.width = c.width, icon.height = c.height;
      icon.hotX = info->xHotspot, icon.hotY = info->yHotspot;
      std::memcpy(icon.masks, c.masks, sizeof(icon.masks));
      icon.pixels.resize(c.words.size());
      for (int y = 0; y < c.height; y++) {
        int from = c.bottomUp ? c.height - 1 - y : y;
        std::memcpy(&icon.pixels[size_t(y) * size_t(c.width)], &c.words[size_t(from) * size_t(c.width)],
                    size_t(c.width) * 4);
      }
      uintptr_t handle = NewHandle();
      C().icons[handle] = std::move(icon);
      r = reinterpret_cast<HICON>(handle);
    }
  }
  Note("CreateIconIndirect", args, int64_t(uintptr_t(r)));
  return r;
}

BOOL DestroyIcon(HICON icon) {
  BOOL ok = FALSE;
  if (!Faulted("DestroyIcon")) {
    std::lock_guard<std::mutex> g(C().lock);
    ok = C().icons.erase(uintptr_t(icon)) > 0;
  }
  Note("DestroyIcon", Hex(uintptr_t(icon)), ok);
  return ok;
}

bool Detail::DeleteCursorBitmap(HGDIOBJ object) {
  std::lock_guard<std::mutex> g(C().lock);
  return C().bitmaps.erase(uintptr_t(object)) > 0;
}

void Detail::ResetCursors() {
  std::lock_guard<std::mutex> g(C().lock);
  C().bitmaps.clear();
  C().icons.clear();
}

namespace Harness {
IconRecord Icon(HICON icon) {
  std::lock_guard<std::mutex> g(C().lock);
  auto it = C().icons.find(uintptr_t(icon));
  return it == C().icons.end() ? IconRecord() : it->second;
}
int LiveCursorObjects() {
  std::lock_guard<std::mutex> g(C().lock);
  return int(C().bitmaps.size() + C().icons.size());
}
} // namespace Harness
} // namespace Platform::Win32
