/*
 * Reports an error box as text on the calling thread: to standard error, flushed at once, then to
 * the call log, then to the sink if one is set.
 */
#include "platform/message_box.h"
#include "platform/utf.h"

#include <cstdio>
#include <mutex>

namespace Platform {
static std::mutex sink_lock;
static MessageBoxSink sink;

CallLog& MessageBoxLog() {
  static CallLog log;
  return log;
}

void SetMessageBoxSink(MessageBoxSink s) {
  std::lock_guard<std::mutex> g(sink_lock);
  sink = std::move(s);
}

void MessageBox(std::u16string_view caption, std::u16string_view text, unsigned flags) {
  std::string c = ToUtf8(caption), t = ToUtf8(text);
  std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
  std::fflush(stderr);
  MessageBoxLog().add("MessageBox", c + "|" + t + "|" + std::to_string(flags), 1);
  MessageBoxSink s;
  {
    std::lock_guard<std::mutex> g(sink_lock);
    // The copy is called outside the lock, so a sink may call SetMessageBoxSink without deadlock.
    s = sink;
  }
  if (s) s(caption, text);
}
} // namespace Platform
