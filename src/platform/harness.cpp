/*
 * Brings the platform layer back to one known state: Reset runs the built-in resets in a fixed
 * order, then the callbacks gathered by AddReset. That list sits behind a mutex and is never
 * emptied, so a callback added once runs at every later Reset.
 */
#include "platform/harness.h"

#include <mutex>
#include <vector>

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/dsound/dsound_harness.h"
#include "platform/file_handle.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/steam/steam_api.h"
#include "platform/win32/api_log.h"
#include "platform/winmm/mixer.h"

namespace Platform::Harness {
namespace {
struct Resets {
  std::mutex             lock;
  std::vector<void (*)()> more;
};
// Built on first use, so AddReset also works from another file's static initialiser.
Resets& R() {
  static Resets r;
  return r;
}
} // namespace

void AddReset(void (*reset)()) {
  std::lock_guard<std::mutex> g(R().lock);
  R().more.push_back(reset);
}

void Reset(const std::string& scratch_dir) {
  SetShellLaunching(false);
  FileFaults().clear();
  ShellLog().clear();
  MessageBoxLog().clear();
  SetMessageBoxSink({});
  SetRegistryFile(scratch_dir + "/registry.txt");
  ClipboardSetText(u"");
  ClockManual(false);
  Win32::Reset();
  DSound::Reset();
  WinMM::Reset();
  Steam::Harness::Reset();
  std::vector<void (*)()> more;
  {
    // Copied under the lock, run after it: a callback may call AddReset without deadlock, and what
    // it adds waits for the next Reset.
    std::lock_guard<std::mutex> g(R().lock);
    more = R().more;
  }
  for (auto reset : more) reset();
}
} // namespace Platform::Harness
