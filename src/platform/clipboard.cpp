/*
 * Holds one process-wide UTF-16 string under a mutex; setting replaces it whole and getting
 * returns a copy.
 */
#include "platform/clipboard.h"

#include <mutex>

namespace Platform {
static std::mutex clipboard_lock;
static std::u16string text;

bool ClipboardSetText(std::u16string_view t) {
  std::lock_guard<std::mutex> g(clipboard_lock);
  text.assign(t.begin(), t.end());
  return true;
}

std::u16string ClipboardGetText() {
  std::lock_guard<std::mutex> g(clipboard_lock);
  return text;
}
} // namespace Platform
