/*
 * Keeps lists of dropped file names in a map from drop handle to names, which queries read and a
 * finish call erases. A drop is stored before its message is posted, so whoever takes the message
 * can already query the handle. One mutex guards the map and the handle counter.
 */
#include "platform/win32/drop.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/win32/api_log.h"
#include "platform/win32/window.h"

namespace Platform::Win32 {
using Detail::Faulted;
using Detail::Hex;
using Detail::Note;

namespace {
struct Drops {
  std::mutex                                        lock;
  std::map<uintptr_t, std::vector<std::u16string>> open;
  uintptr_t                                         next = 1;
};
Drops& D() {
  static Drops d;
  return d;
}
} // namespace

// The handle counter runs on, so a handle kept from before the reset never matches a later drop.
void Detail::ResetDrops() {
  std::lock_guard<std::mutex> g(D().lock);
  D().open.clear();
}

UINT DragQueryFileW(HDROP drop, UINT index, char16_t* buffer, UINT size) {
  UINT r = 0;
  if (!Faulted("DragQueryFileW")) {
    std::lock_guard<std::mutex> g(D().lock);
    auto it = D().open.find(uintptr_t(drop));
    if (it != D().open.end()) {
      const auto& files = it->second;
      if (index == 0xFFFFFFFFu) r = UINT(files.size());
      else if (index < files.size()) {
        const std::u16string& f = files[index];
        if (!buffer) r = UINT(f.size());
        else if (size > 0) {
          // One place is kept for the terminator: a ten-character name with size 4 gives 3
          // characters, and size 1 writes just the terminator.
          r = UINT(std::min<size_t>(f.size(), size - 1));
          std::copy(f.begin(), f.begin() + r, buffer);
          buffer[r] = 0;
        }
      }
    }
  }
  Note("DragQueryFileW", Hex(uintptr_t(drop)) + "|" + Hex(index) + "|" + std::to_string(size), r);
  return r;
}

void DragFinish(HDROP drop) {
  {
    std::lock_guard<std::mutex> g(D().lock);
    D().open.erase(uintptr_t(drop));
  }
  Note("DragFinish", Hex(uintptr_t(drop)), 0);
}

namespace Harness {
bool DropFiles(HWND hwnd, const std::vector<std::u16string>& files) {
  if (!(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) return false;
  uintptr_t h;
  {
    std::lock_guard<std::mutex> g(D().lock);
    h = 0x700000 + (D().next++) * 16;
    D().open[h] = files;
  }
  // The lock is released before posting. If the post fails, nobody will finish this handle, so its
  // entry is taken out again.
  if (PostMessageW(hwnd, WM_DROPFILES, WPARAM(h), 0)) return true;
  std::lock_guard<std::mutex> g(D().lock);
  D().open.erase(h);
  return false;
}

size_t OpenDrops() {
  std::lock_guard<std::mutex> g(D().lock);
  return D().open.size();
}
} // namespace Harness
} // namespace Platform::Win32
