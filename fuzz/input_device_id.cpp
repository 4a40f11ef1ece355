// Plug-and-play device IDs as WMI gives them: the bytes are UTF-16 text
// (pairs, little-endian). The bounded hex scanner reads at most four digits
// after "VID_" and "PID_" and never past the text; the XInput test over the
// WMI stand-in listing the same ID agrees with the scanner.
#include "application/joypad.h"
#include "base/str.h"
#include "base/text_compare.h"
#include "fuzz_util.h"
#include "platform/win32/api_log.h"
#include "platform/win32/wmi.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) {
    char16_t c = char16_t(data[i] | (data[i + 1] << 8));
    if (!c) c = u' '; // WMI's strings end at their zero
    text += c;
  }
  Str  id(text.c_str());
  UInt vid = 0x12345678, pid = 0x12345678;
  Bool has_vid = DeviceIdHex(id, u"VID_", vid), has_pid = DeviceIdHex(id, u"PID_", pid);
  if (has_vid) FUZZ_CHECK(vid <= 0xFFFF);
  if (has_pid) FUZZ_CHECK(pid <= 0xFFFF);
  Platform::Win32::SetLogging(false);
  Platform::Win32::Harness::WmiDeviceIds({text});
  Bool xinput = IsXInputDevice(has_vid && has_pid ? (vid | (pid << 16)) : 0xFFFFFFFFu);
  FUZZ_CHECK(xinput == (has_vid && has_pid && Contains(id(), u"IG_", true)));
  return 0;
}
