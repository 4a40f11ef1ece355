#include "base/log.h"

#include <mutex>

#include "base/time.h"
#include "file/file_text.h"
#include "file/fs.h"

namespace MV {
static CChar LOG_NAME[] = u"log.txt";

// Whole pieces of text at a time, and the one previous LogTime.
static std::recursive_mutex& LogLock() {
  static std::recursive_mutex lock;
  return lock;
}
static Flt LogPrevTime = 0;
static Str* LogTarget = null; // set by LogCapture

Str* LogCapture(Str* target) {
  std::lock_guard<std::recursive_mutex> guard(LogLock());
  Str* previous = LogTarget;
  LogTarget = target;
  return previous;
}

void LogDel() {
  std::lock_guard<std::recursive_mutex> guard(LogLock());
  FDel(LOG_NAME);
}

void Log(const Str& text) {
  if (!text.is()) return;
  std::lock_guard<std::recursive_mutex> guard(LogLock());
  if (LogTarget) {
    *LogTarget += text;
    return;
  }
  FileText f;
  if (!f.append(LOG_NAME, UTF_16)) return;
  f.putText(text);
  f.close();
}

void LogN(const Str& text) { Log(text + u"\r\n"); }

void LogTime(const Str& text) {
  std::lock_guard<std::recursive_mutex> guard(LogLock());
  Flt t = Time.curTime();
  LogN(text.is() ? text + u" : " + (Dbl(t) - Dbl(LogPrevTime)) : Str());
  LogPrevTime = Time.curTime(); // the writing itself is not counted
}
} // namespace MV
