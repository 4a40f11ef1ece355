#include "platform/clipboard.h"

#include <mutex>

namespace Platform {
static std::mutex lock;
static std::u16string text;

bool ClipboardSetText(std::u16string_view t) {
  std::lock_guard<std::mutex> g(lock);
  text.assign(t.begin(), t.end());
  return true;
}

std::u16string ClipboardGetText() {
  std::lock_guard<std::mutex> g(lock);
  return text;
}
} // namespace Platform
