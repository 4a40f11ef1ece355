// Shell execution. Every request is logged; the "open" verb is handed to
// xdg-open (without a shell) while launching is enabled, except for a ".bat"
// file, which the batch interpreter of platform/batch.h runs detached in the
// file's folder; "runas" (elevation) is refused: this platform has no
// elevation prompt. An installed Visual Studio stand-in program
// (platform/visual_studio.h) takes its launches itself, also while
// launching is off.
#pragma once
#include <string>
#include <string_view>

#include "platform/call_log.h"

namespace Platform {
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1 };

bool ShellExecute(std::u16string_view verb, std::u16string_view file, std::u16string_view params,
                  std::u16string_view dir, int show);

// With launching off (tests), requests are only logged and succeed.
void SetShellLaunching(bool on);
CallLog& ShellLog();
} // namespace Platform
