/*
 * Simulates controllers with a fixed array of slots and one enabled flag, all behind a single
 * mutex. The harness functions write connection and pad state that XInputGetState reads, while
 * XInputSetState stores motor speeds for the harness to read back. Bad arguments are rejected
 * before a fault is looked up, and slots are touched only when neither applies.
 */
#include "platform/win32/xinput.h"

#include <mutex>
#include <string>

#include "platform/win32/api_log.h"
#include "platform/win32/win32_input.h"

namespace Platform::Win32 {
using Detail::Faulted;
using Detail::Note;

namespace {
struct Slot {
  bool             connected = false;
  XINPUT_GAMEPAD   pad{};
  // Raised by each XInputConnect or XInputPad call, even one that sets the same values again.
  DWORD            packet = 0;
  XINPUT_VIBRATION vibration{};
};
struct Pads {
  std::mutex lock;
  Slot       slots[XUSER_MAX_COUNT];
  bool       enabled = true;
};
Pads& P() {
  static Pads p;
  return p;
}
} // namespace

DWORD XInputGetState(DWORD user, XINPUT_STATE* state) {
  DWORD r;
  int64_t f;
  if (user >= XUSER_MAX_COUNT || !state) r = ERROR_BAD_ARGUMENTS;
  else if (Faulted("XInputGetState", &f)) r = f ? DWORD(f) : ERROR_DEVICE_NOT_CONNECTED;
  else {
    std::lock_guard<std::mutex> g(P().lock);
    const Slot& s = P().slots[user];
    r = s.connected ? ERROR_SUCCESS : ERROR_DEVICE_NOT_CONNECTED;
    if (s.connected) {
      state->dwPacketNumber = s.packet;
      // Disabling hides the pad without erasing it, so enabling again brings the stored buttons
      // and sticks back. The packet number does not change for either.
      state->Gamepad = P().enabled ? s.pad : XINPUT_GAMEPAD{};
    }
  }
  // The argument text is built only while logging is on.
  if (Logging()) Note("XInputGetState", std::to_string(user), r);
  return r;
}

DWORD XInputSetState(DWORD user, XINPUT_VIBRATION* vibration) {
  DWORD r;
  int64_t f;
  if (user >= XUSER_MAX_COUNT || !vibration) r = ERROR_BAD_ARGUMENTS;
  else if (Faulted("XInputSetState", &f)) r = f ? DWORD(f) : ERROR_DEVICE_NOT_CONNECTED;
  else {
    std::lock_guard<std::mutex> g(P().lock);
    Slot& s = P().slots[user];
    r = s.connected ? ERROR_SUCCESS : ERROR_DEVICE_NOT_CONNECTED;
    if (s.connected) s.vibration = *vibration;
  }
  // The requested speeds are logged even when the call fails: user 1 with speeds 65535 and 0 gives
  // "1|65535,0", and a null pointer leaves just "1".
  Note("XInputSetState",
       std::to_string(user) + (vibration ? "|" + std::to_string(vibration->wLeftMotorSpeed) + "," +
                                               std::to_string(vibration->wRightMotorSpeed)
                                         : std::string()),
       r);
  return r;
}

void XInputEnable(BOOL enable) {
  {
    std::lock_guard<std::mutex> g(P().lock);
    P().enabled = enable;
  }
  Note("XInputEnable", std::to_string(enable), 0);
}

void Detail::ResetXInput() {
  std::lock_guard<std::mutex> g(P().lock);
  for (Slot& s : P().slots) s = Slot();
  P().enabled = true;
}

namespace Harness {
// The pad and vibration survive a disconnect and are there again on reconnect. An index outside
// the slots is ignored.
void XInputConnect(int user, bool connected) {
  if (user < 0 || user >= int(XUSER_MAX_COUNT)) return;
  std::lock_guard<std::mutex> g(P().lock);
  P().slots[user].connected = connected;
  P().slots[user].packet++;
}
void XInputPad(int user, const XINPUT_GAMEPAD& pad) {
  if (user < 0 || user >= int(XUSER_MAX_COUNT)) return;
  std::lock_guard<std::mutex> g(P().lock);
  P().slots[user].pad = pad;
  P().slots[user].packet++;
}
XINPUT_VIBRATION XInputVibration(int user) {
  // A bad index gives zero speeds, the same answer as a slot whose motors were never set.
  if (user < 0 || user >= int(XUSER_MAX_COUNT)) return XINPUT_VIBRATION{};
  std::lock_guard<std::mutex> g(P().lock);
  return P().slots[user].vibration;
}
bool XInputEnabled() {
  std::lock_guard<std::mutex> g(P().lock);
  return P().enabled;
}
} // namespace Harness
} // namespace Platform::Win32
