// XInput 1.3, headless: four controller slots the harness connects and
// sets, the motor speeds asked for, and the enabled flag. Every call is
// logged and can be made to fail (api_log.h).
#pragma once
#include "platform/win32/win_types.h"

namespace Platform::Win32 {
constexpr DWORD XUSER_MAX_COUNT = 4;
constexpr DWORD ERROR_SUCCESS = 0, ERROR_BAD_ARGUMENTS = 160, ERROR_DEVICE_NOT_CONNECTED = 1167;

constexpr WORD XINPUT_GAMEPAD_DPAD_UP = 0x0001, XINPUT_GAMEPAD_DPAD_DOWN = 0x0002, XINPUT_GAMEPAD_DPAD_LEFT = 0x0004,
               XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008, XINPUT_GAMEPAD_START = 0x0010, XINPUT_GAMEPAD_BACK = 0x0020,
               XINPUT_GAMEPAD_LEFT_THUMB = 0x0040, XINPUT_GAMEPAD_RIGHT_THUMB = 0x0080,
               XINPUT_GAMEPAD_LEFT_SHOULDER = 0x0100, XINPUT_GAMEPAD_RIGHT_SHOULDER = 0x0200,
               XINPUT_GAMEPAD_A = 0x1000, XINPUT_GAMEPAD_B = 0x2000, XINPUT_GAMEPAD_X = 0x4000,
               XINPUT_GAMEPAD_Y = 0x8000;

struct XINPUT_GAMEPAD {
  WORD    wButtons;
  uint8_t bLeftTrigger, bRightTrigger;
  int16_t sThumbLX, sThumbLY, sThumbRX, sThumbRY;
};
struct XINPUT_STATE {
  DWORD          dwPacketNumber;
  XINPUT_GAMEPAD Gamepad;
};
struct XINPUT_VIBRATION {
  WORD wLeftMotorSpeed, wRightMotorSpeed;
};

// While disabled, connected controllers read as neutral and vibration stops.
DWORD XInputGetState(DWORD user, XINPUT_STATE* state);
DWORD XInputSetState(DWORD user, XINPUT_VIBRATION* vibration);
void  XInputEnable(BOOL enable);

namespace Harness {
void             XInputConnect(int user, bool connected);
void             XInputPad(int user, const XINPUT_GAMEPAD& pad);
XINPUT_VIBRATION XInputVibration(int user); // the last speeds set
bool             XInputEnabled();
} // namespace Harness
} // namespace Platform::Win32
