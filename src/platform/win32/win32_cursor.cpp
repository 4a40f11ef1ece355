/*
 * Keeps a table of icon records under made-up handles, filled from a mask and a colour bitmap and
 * emptied by destruction or a reset. Creation copies and checks both bitmaps first and takes the
 * table's lock just to store the finished record. Lookups return a copy, so a record in a caller's
 * hands outlives its icon.
 */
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
struct Icons {
  std::mutex                               lock;
  std::map<uintptr_t, Harness::IconRecord> icons;
  uintptr_t                                next = 1;
};
Icons& C() {
  static Icons c;
  return c;
}
// The caller must hold the lock, as the counter is a plain integer. The first handle is 0x700000 +
// 1 * 16 = 0x700010, and a reset leaves the counter alone, so old handles do not come back.
uintptr_t NewHandle() { return 0x700000 + (C().next++) * 16; }
} // namespace

HICON CreateIconIndirect(ICONINFO* info) {
  HICON r = nullptr;
  std::string args;
  if (info && !Faulted("CreateIconIndirect")) {
    args = std::to_string(info->fIcon) + "|" + std::to_string(info->xHotspot) + "," + std::to_string(info->yHotspot);
    Detail::BitmapPixels mask, color;
    if (Detail::BitmapCopy(info->hbmMask, mask) && Detail::BitmapCopy(info->hbmColor, color) && color.bits == 32 &&
        mask.width == color.width && mask.height == color.height) {
      Harness::IconRecord icon;
      icon.exists = true;
      icon.isIcon = info->fIcon;
      icon.width = color.width, icon.height = color.height;
      icon.hotX = info->xHotspot, icon.hotY = info->yHotspot;
      std::memcpy(icon.masks, color.masks, sizeof(icon.masks));
      icon.pixels = std::move(color.pixels);
      std::lock_guard<std::mutex> g(C().lock);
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
    // erase counts what it removed, so a null, unknown or already destroyed handle gives FALSE.
    ok = C().icons.erase(uintptr_t(icon)) > 0;
  }
  Note("DestroyIcon", Hex(uintptr_t(icon)), ok);
  return ok;
}

void Detail::ResetCursors() {
  std::lock_guard<std::mutex> g(C().lock);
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
  // OpenPixelBitmaps runs while the icon lock is held, so it must not call anything that takes
  // this lock again.
  return int(C().icons.size() + OpenPixelBitmaps());
}
} // namespace Harness
} // namespace Platform::Win32
