#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/win32/api_log.h"
#include "platform/win32/dinput.h"
#include "platform/win32/system.h"
#include "platform/win32/window.h"
#include "platform/win32/xinput.h"

namespace PW = Platform::Win32;

namespace win32_input_test {
// Adds nothing to the default handling; the window is there only to be activated and to own the
// devices.
PW::LRESULT QuietProc(PW::HWND h, PW::UINT m, PW::WPARAM w, PW::LPARAM l) { return PW::DefWindowProcW(h, m, w, l); }

class Win32InputTest : public testing::Test {
 protected:
  PW::HWND             hwnd = nullptr;
  PW::IDirectInput8W*  input = nullptr;
  void SetUp() override {
    PW::Reset();
    // With the clock standing still unless it is advanced, event times can be compared exactly.
    Platform::ClockManual(true);
    PW::WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = QuietProc;
    wc.lpszClassName = u"InputTest";
    PW::RegisterClassExW(&wc);
    hwnd = PW::CreateWindowExW(0, u"InputTest", u"InputTest", PW::WS_CAPTION | PW::WS_VISIBLE, 0, 0, 400, 300,
                               nullptr, nullptr, nullptr, nullptr);
    void* out = nullptr;
    ASSERT_EQ(PW::DirectInput8Create(nullptr, PW::DIRECTINPUT_VERSION, PW::IID_IDirectInput8W, &out, nullptr), PW::DI_OK);
    input = static_cast<PW::IDirectInput8W*>(out);
  }
  void TearDown() override {
    // May be null, because teardown also runs when the assertion in SetUp fails. The release must
    // come before the count, or the object itself would be counted.
    if (input) input->Release();
    EXPECT_EQ(PW::Harness::DiLiveObjects(), 0);
    PW::Reset();
    Platform::ClockManual(false);
  }
  // Gives a keyboard that is ready but not yet acquired, with room for the given number of
  // buffered events. The caller must release it.
  PW::IDirectInputDevice8W* Keyboard(PW::DWORD level, PW::DWORD buffer) {
    PW::IDirectInputDevice8W* d = nullptr;
    EXPECT_EQ(input->CreateDevice(PW::GUID_SysKeyboard, &d, nullptr), PW::DI_OK);
    EXPECT_EQ(d->SetDataFormat(&PW::c_dfDIKeyboard), PW::DI_OK);
    EXPECT_EQ(d->SetCooperativeLevel(hwnd, level), PW::DI_OK);
    // The property applies to the device as a whole, so the object field is 0 and the scope is
    // DIPH_DEVICE.
    PW::DIPROPDWORD p{{sizeof(PW::DIPROPDWORD), sizeof(PW::DIPROPHEADER), 0, PW::DIPH_DEVICE}, buffer};
    EXPECT_EQ(d->SetProperty(PW::DIPROP_BUFFERSIZE, &p.diph), PW::DI_OK);
    return d;
  }
};

TEST_F(Win32InputTest, CreationChecksItsArguments) {
  void* out = nullptr;
  EXPECT_NE(PW::DirectInput8Create(nullptr, 0x700, PW::IID_IDirectInput8W, &out, nullptr), PW::DI_OK);
  EXPECT_EQ(out, nullptr);
  PW::IDirectInputDevice8W* d = nullptr;
  // This GUID names a force feedback effect, not a device.
  EXPECT_EQ(input->CreateDevice(PW::GUID_ConstantForce, &d, nullptr), PW::DIERR_DEVICENOTREG);
  ASSERT_EQ(input->CreateDevice(PW::GUID_SysMouse, &d, nullptr), PW::DI_OK);
  EXPECT_EQ(d->SetDataFormat(&PW::c_dfDIKeyboard), PW::DIERR_INVALIDPARAM); // the wrong state size
  // The refused format must not have been stored; a device without one cannot be acquired.
  EXPECT_EQ(d->Acquire(), PW::DIERR_INVALIDPARAM);                        // no format yet
  EXPECT_EQ(d->SetDataFormat(&PW::c_dfDIMouse2), PW::DI_OK);
  EXPECT_EQ(d->SetCooperativeLevel(hwnd, PW::DISCL_EXCLUSIVE | PW::DISCL_NONEXCLUSIVE), PW::DIERR_INVALIDPARAM);
  // Foreground and non-exclusive are a valid pair by themselves, so it is the Windows key flag
  // that a mouse refuses.
  EXPECT_EQ(d->SetCooperativeLevel(hwnd, PW::DISCL_NOWINKEY | PW::DISCL_FOREGROUND | PW::DISCL_NONEXCLUSIVE),
            PW::DIERR_INVALIDPARAM); // the Windows key is the keyboard's
  d->Release();
}

TEST_F(Win32InputTest, ForegroundDevicesAcquireOnlyInFrontAndUnacquiredOnesCannotBeRead) {
  PW::IDirectInputDevice8W* fg = Keyboard(PW::DISCL_FOREGROUND | PW::DISCL_NONEXCLUSIVE, 16);
  PW::IDirectInputDevice8W* bg = Keyboard(PW::DISCL_BACKGROUND | PW::DISCL_NONEXCLUSIVE, 16);
  // With no window in front, the foreground device is refused while the background one is
  // acquired.
  PW::Harness::Activate(nullptr);
  EXPECT_EQ(fg->Acquire(), PW::DIERR_OTHERAPPHASPRIO);
  EXPECT_EQ(bg->Acquire(), PW::DI_OK);
  // Acquiring twice is harmless but told apart from the first time by S_FALSE, just as a second
  // Unacquire gives DI_NOEFFECT.
  EXPECT_EQ(bg->Acquire(), PW::S_FALSE);
  uint8_t keys[256];
  EXPECT_EQ(fg->GetDeviceState(256, keys), PW::DIERR_NOTACQUIRED);
  PW::DIDEVICEOBJECTDATA events[4];
  PW::DWORD              n = 4;
  EXPECT_EQ(fg->GetDeviceData(sizeof(PW::DIDEVICEOBJECTDATA), events, &n, 0), PW::DIERR_NOTACQUIRED);
  // The count goes in as 4 and must come back as 0 on failure, so a caller that loops over it
  // reads nothing.
  EXPECT_EQ(n, 0u);
  // The device is acquired, so the fault is the size: 255 bytes instead of the format's 256.
  EXPECT_EQ(bg->GetDeviceState(255, keys), PW::DIERR_INVALIDPARAM);
  PW::Harness::Activate(hwnd);
  EXPECT_EQ(fg->Acquire(), PW::DI_OK);
  EXPECT_EQ(fg->Unacquire(), PW::DI_OK);
  EXPECT_EQ(fg->Unacquire(), PW::DI_NOEFFECT);
  fg->Release();
  bg->Release();
}

TEST_F(Win32InputTest, BufferedEventsAreGivenAtMostAsAskedAndOverflowIsReported) {
  PW::IDirectInputDevice8W* d = Keyboard(PW::DISCL_BACKGROUND | PW::DISCL_NONEXCLUSIVE, 4);
  PW::Harness::DiKey(PW::DIK_A, true); // not acquired: not buffered
  ASSERT_EQ(d->Acquire(), PW::DI_OK);
  Platform::ClockAdvance(5000000);
  // Down, up, down, up, down, up: six events for a buffer of four, ending with the key released.
  for (int i = 0; i < 6; i++) PW::Harness::DiKey(PW::DIK_B, i % 2 == 0);
  PW::DIDEVICEOBJECTDATA events[8] = {};
  PW::DWORD              n = 3;
  // The call still delivers the three events asked for; the overflow is a success code with a
  // warning, not an error.
  EXPECT_EQ(d->GetDeviceData(sizeof(PW::DIDEVICEOBJECTDATA), events, &n, 0), PW::DI_BUFFEROVERFLOW);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(events[0].dwOfs, PW::DWORD(PW::DIK_B));
  EXPECT_EQ(events[0].dwData, 0x80u);
  EXPECT_EQ(events[1].dwData, 0u);
  EXPECT_EQ(events[0].dwTimeStamp, Platform::TickCount());
  EXPECT_LT(events[0].dwSequence, events[1].dwSequence);
  n = 8;
  // One of the four is left, and the overflow is not reported a second time.
  EXPECT_EQ(d->GetDeviceData(sizeof(PW::DIDEVICEOBJECTDATA), events, &n, 0), PW::DI_OK);
  EXPECT_EQ(n, 1u); // four were kept, the rest dropped
  EXPECT_EQ(d->GetDeviceData(12, events, &n, 0), PW::DIERR_INVALIDPARAM);
  uint8_t keys[256];
  ASSERT_EQ(d->GetDeviceState(256, keys), PW::DI_OK);
  // A was pressed before the device was acquired, so it made no event, but the state follows the
  // key itself.
  EXPECT_EQ(keys[PW::DIK_A], 0x80); // the immediate state knows it anyway
  EXPECT_EQ(keys[PW::DIK_B], 0);
  d->Release();
}

TEST_F(Win32InputTest, KeyboardAndMouseViewsAgree) {
  PW::Harness::DiKey(PW::DIK_LCONTROL, true);
  PW::Harness::DiMouseButton(1, true);
  // The harness input also arrives as window messages, and they are pumped before GetKeyState is
  // asked.
  PW::MSG m;
  while (PW::PeekMessageW(&m, nullptr, 0, 0, PW::PM_REMOVE)) PW::DispatchMessageW(&m);
  // The high bit means held down. The left Control key shows as the general VK_CONTROL, and button
  // 1 is the right one.
  EXPECT_TRUE(PW::GetKeyState(PW::VK_CONTROL) & 0x8000);
  EXPECT_TRUE(PW::GetKeyState(PW::VK_RBUTTON) & 0x8000);
  PW::Harness::SetCursorPosition(100, 100);
  PW::RECT clip{90, 95, 120, 130};
  PW::ClipCursor(&clip);
  // From 100,100 this would reach 50,200. The clip rectangle holds it at its left edge 90 and at
  // 129, since the bottom edge 130 is itself outside.
  PW::Harness::DiMouseMove(-50, 100);
  PW::POINT p;
  PW::GetCursorPos(&p);
  EXPECT_EQ(p.x, 90);
  EXPECT_EQ(p.y, 129);
  PW::ClipCursor(nullptr);
  PW::SetCursorPos(-10, 5);
  PW::GetCursorPos(&p);
  EXPECT_EQ(p.x, 0); // the screen's edge
}

TEST_F(Win32InputTest, XInputSlots) {
  PW::XINPUT_STATE s{};
  EXPECT_EQ(PW::XInputGetState(0, &s), PW::ERROR_DEVICE_NOT_CONNECTED);
  // Slots run from 0 to 3, so slot 4 is a bad argument, while slot 0 is valid but empty.
  EXPECT_EQ(PW::XInputGetState(4, &s), PW::ERROR_BAD_ARGUMENTS);
  PW::Harness::XInputConnect(0, true);
  PW::XINPUT_GAMEPAD pad{};
  pad.wButtons = PW::XINPUT_GAMEPAD_A;
  PW::Harness::XInputPad(0, pad);
  EXPECT_EQ(PW::XInputGetState(0, &s), PW::ERROR_SUCCESS);
  EXPECT_EQ(s.Gamepad.wButtons, PW::XINPUT_GAMEPAD_A);
  // Disabling does not disconnect the pad: the call still succeeds but shows no buttons.
  PW::XInputEnable(false);
  EXPECT_EQ(PW::XInputGetState(0, &s), PW::ERROR_SUCCESS);
  EXPECT_EQ(s.Gamepad.wButtons, 0); // neutral while disabled
  PW::XINPUT_VIBRATION v{100, 200};
  EXPECT_EQ(PW::XInputSetState(0, &v), PW::ERROR_SUCCESS);
  // The fields are the left and right motor, so 200 is the second value.
  EXPECT_EQ(PW::Harness::XInputVibration(0).wRightMotorSpeed, 200);
  PW::FailNext("XInputGetState");
  EXPECT_NE(PW::XInputGetState(0, &s), PW::ERROR_SUCCESS);
}
} // namespace win32_input_test
