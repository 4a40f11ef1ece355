#include "platform/harness.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/dsound/dsound_harness.h"
#include "platform/file_handle.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/win32/api_log.h"
#include "platform/winmm/mixer.h"

namespace Platform::Harness {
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
}
} // namespace Platform::Harness
