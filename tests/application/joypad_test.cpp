/*
 * Checks how controllers are found, read, vibrated and released through XInput and DirectInput.
 * Controllers are attached to the harness before Start, because Start creates the devices: XInput
 * pads take the first slots of Joypad, then come the DirectInput devices that WMI does not name as
 * XInput ones, up to four in all. After that a test sets a pad's state, runs Frame to have it
 * read, and looks at Joypad. The harness log shows the order of the system calls, and injected
 * failures exercise the fallbacks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "input_fixture.h"
#include "platform/utf.h"

using namespace MV;
using MVTest::InputFixture;
using MVTest::Remake;

namespace joypad_test {
class JoypadTest : public InputFixture {
 protected:
  // A DirectInput controller with the given vendor and product.
  static int Attach(uint16_t vendor, uint16_t product, int ff_axes = 0) {
    PW::Harness::Joystick j;
    j.vendor = vendor;
    j.product = product;
    j.name = u"Pad";
    j.ffAxes = ff_axes;
    // The index addresses this controller in DiJoystickState and DiEffect; it is not its slot in
    // Joypad, where XInput pads come first.
    return PW::Harness::DiAttachJoystick(j);
  }
  // A zeroed state would not be neutral: axis value 0 is one end of the range 0 to 65535, and hat
  // value 0 means up. The middle is 32768, and a hat at rest reads all ones.
  static PW::DIJOYSTATE Centred() {
    PW::DIJOYSTATE s{};
    s.lX = s.lY = s.lZ = s.lRx = s.lRy = s.lRz = s.rglSlider[0] = s.rglSlider[1] = 32768;
    for (PW::DWORD& p : s.rgdwPOV) p = 0xFFFFFFFFu;
    return s;
  }
};

TEST_F(JoypadTest, XInputPadsComeFirstAndXInputDevicesAreSkippedByWmi) {
  PW::Harness::XInputConnect(0, true);
  PW::Harness::XInputConnect(2, true);
  // The XInput pads also appear to DirectInput; WMI names them with "IG_".
  Attach(0x045E, 0x028E);
  Attach(0x046D, 0xC218);
  // Only the first id rules a device out, since it has both the numbers of an attached device and
  // "IG_". The second lacks the mark, and the third has it with numbers that belong to neither
  // controller.
  PW::Harness::WmiDeviceIds({u"USB\\VID_045E&PID_028E&IG_00\\6&1A2B", u"USB\\VID_046D&PID_C218\\5&2C3D",
                             u"HID\\VID_1234&PID_5678&IG_01\\x"});
  // Keeps the log, because the expectations below look at calls made while the devices are
  // created.
  Start(0, false, true);
  EXPECT_EQ(Joypads(), 3);
  // xinputUser is the user index plus one, so users 0 and 2 read 1 and 3, and 0 marks a
  // DirectInput pad.
  EXPECT_EQ(Joypad[0].xinputUser(), 1);
  EXPECT_EQ(Joypad[1].xinputUser(), 3);
  EXPECT_EQ(Joypad[2].xinputUser(), 0);
  EXPECT_TRUE(Logged("IDirectInput8_CreateDevice", "joystick1"));
  EXPECT_FALSE(Logged("IDirectInput8_CreateDevice", "joystick0"));
  // The query must release its objects and balance its COM initialisation before device creation
  // ends.
  EXPECT_EQ(PW::Harness::WmiLiveObjects(), 0);
  EXPECT_EQ(PW::Harness::ComInitCount(), 0);
  EXPECT_TRUE(Logged("CoSetProxyBlanket", "10|0|3|3|0"));
  EXPECT_TRUE(Logged("IEnumWbemClassObject_Next", "10000|20"));
  EXPECT_TRUE(Logged("IDirectInputDevice8_SetCooperativeLevel", "joystick1|0x5"));
  EXPECT_TRUE(Logged("IDirectInputDevice8_SetProperty", "joystick1|9|0"));
  InputDevices::del();
  EXPECT_EQ(Joypads(), 0);
  EXPECT_EQ(PW::Harness::DiLiveObjects(), 0);
}

TEST_F(JoypadTest, AFailingWmiCountsTheDeviceAsNotXInput) {
  // Each round breaks one step of the WMI query. The id would mark the device as XInput, so a
  // count of 1 shows that the answer was lost and the pad kept for DirectInput. Objects obtained
  // before the failing step must still be released.
  for (const char* step : {"CoCreateInstance", "IWbemLocator_ConnectServer", "CoSetProxyBlanket",
                           "IWbemServices_CreateInstanceEnum", "IEnumWbemClassObject_Next"}) {
    Attach(0x045E, 0x028E);
    PW::Harness::WmiDeviceIds({u"USB\\VID_045E&PID_028E&IG_00\\6&1A2B"});
    PW::FailNext(step);
    Start();
    EXPECT_EQ(Joypads(), 1) << step;
    EXPECT_EQ(PW::Harness::WmiLiveObjects(), 0) << step;
    InputDevices::del();
    App.windowDel();
    // The same controller is attached again in the next round, so the old one has to go or the
    // count would be 2. Devices and window are deleted first, while the state they were made on
    // still exists. The clock is set to manual again because Frame advances it by hand.
    PW::Reset();
    Platform::ClockManual(true);
  }
}

TEST_F(JoypadTest, DeviceIdsAreReadWithABoundedHexScanner) {
  // At most four digits are read, so 12345678 gives 0x1234, and reading stops at the first
  // character that is not a hex digit. The tag must match in case, while the digits may be of
  // either case. A tag with no digit after it counts as not found.
  struct Case {
    const char16_t* id;
    bool            found;
    UInt            value;
  } cases[] = {{u"USB\\VID_045E&PID", true, 0x045E}, {u"VID_12345678", true, 0x1234}, {u"VID_g12", false, 0},
               {u"VID_", false, 0},                {u"no tag here", false, 0},     {u"vid_12", false, 0},
               {u"VID_aB", true, 0xAB}};
  for (const Case& c : cases) {
    UInt v = 0;
    EXPECT_EQ(DeviceIdHex(Str(c.id), u"VID_", v), c.found) << int(&c - cases);
    if (c.found) {
      EXPECT_EQ(v, c.value);
    }
  }
  // Ids without one of the numbers, or without "IG_", are not XInput.
  for (const char16_t* id : {u"USB\\VID_045E&IG_00", u"USB\\PID_028E&IG_00", u"USB\\VID_045E&PID_028E",
                             u"USB\\VID_045E&PID_zz8E&IG_00"}) {
    PW::Harness::WmiDeviceIds({id});
    EXPECT_FALSE(IsXInputDevice(0x028E045E)) << Platform::ToUtf8(id);
  }
  PW::Harness::WmiDeviceIds({u"USB\\VID_045E&PID_028E&IG_00"});
  // The number holds the product in its high half and the vendor in its low half: 0x028E and
  // 0x045E.
  EXPECT_TRUE(IsXInputDevice(0x028E045E));
}

TEST_F(JoypadTest, XInputStateMapping) {
  PW::Harness::XInputConnect(0, true);
  Start();
  ASSERT_EQ(Joypads(), 1);
  PW::XINPUT_GAMEPAD pad{};
  pad.wButtons = PW::XINPUT_GAMEPAD_A | PW::XINPUT_GAMEPAD_START | PW::XINPUT_GAMEPAD_DPAD_UP |
                 PW::XINPUT_GAMEPAD_DPAD_RIGHT;
  pad.bLeftTrigger = 30;
  pad.bRightTrigger = 29;
  pad.sThumbLX = 32767;
  pad.sThumbLY = -32768;
  pad.sThumbRX = 16384;
  PW::Harness::XInputPad(0, pad);
  Frame();
  JoypadClass& j = Joypad[0];
  EXPECT_TRUE(j.b(0) && j.bp(0));
  EXPECT_TRUE(j.b(10));
  EXPECT_TRUE(j.b(6));  // from 30 of 255
  EXPECT_FALSE(j.b(7)); // 29 is not pressed
  EXPECT_NEAR(j.dir.length(), 1, 1e-6f); // a diagonal is shortened
  // Up and right together give (1, 1), which is scaled to length 1, so each part becomes the root
  // of one half.
  EXPECT_NEAR(j.dir.x, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(j.dir.y, std::sqrt(0.5f), 1e-6f);
  // Sticks are divided by 32768, so -32768 gives exactly -1 while 32767 stays just below 1.
  EXPECT_NEAR(j.stick[0].x, 32767 / 32768.0f, 1e-6f);
  EXPECT_FLOAT_EQ(j.stick[0].y, -1);
  EXPECT_FLOAT_EQ(j.stick[1].x, 0.5f);
  EXPECT_FLOAT_EQ(j.axis[6], 30 / 255.0f);
  EXPECT_FLOAT_EQ(j.axis[7], 29 / 255.0f);
  // The raw stick is near (1, -1), about 1.41 long; the circle form brings it down to 1.
  EXPECT_NEAR(j.stickCircle[0].length(), 1, 1e-4f); // a corner lands on the circle
  Frame();
  EXPECT_TRUE(j.b(0));
  EXPECT_FALSE(j.bp(0)); // pushed lasts one update
  PW::Harness::XInputPad(0, PW::XINPUT_GAMEPAD{});
  Frame();
  EXPECT_TRUE(j.br(0));
  EXPECT_FALSE(j.b(0));
  Frame();
  EXPECT_FALSE(j.br(0));
  // Unplugged: everything reads zero and the slot stays.
  PW::Harness::XInputPad(0, pad);
  // Presses the buttons again, so that unplugging has a state to wipe.
  Frame();
  PW::Harness::XInputConnect(0, false);
  Frame();
  EXPECT_EQ(Joypads(), 1);
  // Unplugging clears the buttons without reporting a release, so code that waits for br does not
  // see one here.
  EXPECT_FALSE(j.b(0) || j.br(0));
  EXPECT_EQ(j.dir, Vec2(0, 0));
  EXPECT_EQ(j.stick[0], Vec2(0, 0));
  EXPECT_EQ(j.axis[6], 0);
  EXPECT_FALSE(j.bd(0));
  EXPECT_EQ(j.buttonName(31), Str(u"Joypad32"));
  EXPECT_EQ(j.buttonName(32).length(), 0);
}

TEST_F(JoypadTest, DirectInputStateMappingAndTheHat) {
  int index = Attach(0x1111, 0x2222);
  Start();
  ASSERT_EQ(Joypads(), 1);
  JoypadClass& j = Joypad[0];
  // The hat gives hundredths of a degree clockwise from up: 9000 is right, 18000 is down, and 4500
  // is the diagonal, already of length 1.
  struct Case {
    PW::DWORD hat;
    Vec2      dir;
  } cases[] = {{0xFFFFFFFFu, Vec2(0, 0)}, {9000, Vec2(1, 0)}, {0, Vec2(0, 1)}, {18000, Vec2(0, -1)},
               {27000, Vec2(-1, 0)},       {4500, Vec2(std::sqrt(0.5f), std::sqrt(0.5f))}};
  for (const Case& c : cases) {
    PW::DIJOYSTATE s = Centred();
    s.rgdwPOV[0] = c.hat;
    PW::Harness::DiJoystickState(index, s);
    Frame();
    EXPECT_NEAR(j.dir.x, c.dir.x, 1e-6f) << c.hat;
    EXPECT_NEAR(j.dir.y, c.dir.y, 1e-6f) << c.hat;
  }
  PW::DIJOYSTATE s = Centred();
  // Axes map as value / 32768 - 1, so 16384 gives -0.5. The vertical ones are then negated to
  // point up: lY 0 gives 1, and lRz 49152 gives 0.5 and then -0.5. The slider is not negated.
  s.lX = 65535;
  s.lY = 0;
  s.lZ = 16384;
  s.lRz = 49152;
  s.rglSlider[1] = 0;
  s.rgbButtons[31] = 0x80;
  PW::Harness::DiJoystickState(index, s);
  Frame();
  EXPECT_NEAR(j.stick[0].x, 65535 / 32768.0f - 1, 1e-6f);
  EXPECT_FLOAT_EQ(j.stick[0].y, 1); // y up
  EXPECT_FLOAT_EQ(j.stick[1].x, -0.5f);
  EXPECT_FLOAT_EQ(j.stick[1].y, -0.5f);
  EXPECT_FLOAT_EQ(j.axis[7], -1);
  EXPECT_TRUE(j.bp(31));
  // A failed read re-acquires and reads as centred.
  PW::FailNext("IDirectInputDevice8_GetDeviceState", 3); // the keyboard's, the mouse's and the pad's
  PW::Log().clear();
  Frame();
  EXPECT_TRUE(Logged("IDirectInputDevice8_Acquire", "joystick0"));
  // The centred state has no buttons down, so the held button reports a release, unlike on an
  // unplugged XInput pad.
  EXPECT_TRUE(j.br(31));
  EXPECT_EQ(j.stick[0].length(), 0);
  EXPECT_EQ(j.dir, Vec2(0, 0));
}

TEST_F(JoypadTest, VibrationOfEachKind) {
  PW::Harness::XInputConnect(1, true);
  // The XInput pad takes slot 0, and these three follow in slots 1 to 3 in the order they were
  // attached.
  int two = Attach(0x1111, 1, 2), one = Attach(0x1111, 2, 1), none = Attach(0x1111, 3, 0);
  Start();
  ASSERT_EQ(Joypads(), 4);
  EXPECT_TRUE(Joypad[0].supportsVibrations());
  EXPECT_TRUE(Joypad[1].supportsVibrations());
  EXPECT_TRUE(Joypad[2].supportsVibrations());
  EXPECT_FALSE(Joypad[3].supportsVibrations());
  // The effect is created at full gain, without an end and with magnitude 0, so it already runs
  // without being felt and later calls only change its parameters.
  PW::Harness::EffectParams e = PW::Harness::DiEffect(two);
  EXPECT_TRUE(e.exists);
  EXPECT_EQ(e.gain, 10000u);
  EXPECT_EQ(e.duration, PW::INFINITE);
  EXPECT_EQ(e.triggerButton, PW::DIEB_NOTRIGGER);
  EXPECT_EQ(e.axes, 2u);
  EXPECT_EQ(e.magnitude, 0);
  EXPECT_EQ(PW::Harness::DiEffect(one).axes, 1u);
  EXPECT_FALSE(PW::Harness::DiEffect(none).exists);
  EXPECT_GT(e.starts, 0); // started when acquired

  // Motors take the size of each part, limited to 1: 0.5 * 65535 = 32767.5 rounds to 32768, and -2
  // gives 65535. The direction keeps the sign, hence -10000. The magnitude is the vector's length,
  // also limited: (0.3, 0.4) has length 0.5 and gives 5000. NaN counts as 0, and as it spoils the
  // length too, the magnitude is 0 although one direction is full.
  struct Case {
    Vec2      v;
    PW::WORD  left, right;
    PW::LONG  dx, dy, magnitude;
  } cases[] = {{Vec2(0.5f, -2), 32768, 65535, 5000, -10000, 10000},
               {Vec2(0, 0), 0, 0, 0, 0, 0},
               {Vec2(0.3f, 0.4f), 19661, 26214, 3000, 4000, 5000},
               {Vec2(NAN, 1e30f), 0, 65535, 0, 10000, 0}};
  for (const Case& c : cases) {
    for (int i = 0; i < 3; i++) Joypad[i].vibration(c.v);
    PW::XINPUT_VIBRATION x = PW::Harness::XInputVibration(1);
    EXPECT_EQ(x.wLeftMotorSpeed, c.left) << c.v.x;
    EXPECT_EQ(x.wRightMotorSpeed, c.right) << c.v.y;
    PW::Harness::EffectParams p = PW::Harness::DiEffect(two);
    EXPECT_EQ(p.direction[0], c.dx);
    EXPECT_EQ(p.direction[1], c.dy);
    EXPECT_EQ(p.magnitude, c.magnitude);
    EXPECT_EQ(p.flags, PW::DIEP_DIRECTION | PW::DIEP_TYPESPECIFICPARAMS | PW::DIEP_START);
    PW::Harness::EffectParams q = PW::Harness::DiEffect(one);
    EXPECT_EQ(q.direction[0], 0); // one axis: no direction
    EXPECT_EQ(q.magnitude, c.magnitude);
  }
  Joypad[3].vibration(Vec2(1, 1)); // nothing to do
  // Deactivation disables XInput and lets go of the DirectInput pads.
  PW::Harness::Activate(nullptr);
  Pump();
  EXPECT_FALSE(PW::Harness::XInputEnabled());
  EXPECT_TRUE(Logged("IDirectInputDevice8_Unacquire", "joystick0"));
}

TEST_F(JoypadTest, AtMostFourControllers) {
  for (int i = 0; i < 4; i++) PW::Harness::XInputConnect(i, true);
  Attach(0x1111, 0x2222);
  Start();
  // The XInput pads fill all four slots, so the DirectInput controller gets none.
  EXPECT_EQ(Joypads(), 4);
  EXPECT_FALSE(Logged("IDirectInput8_CreateDevice", "joystick"));
}
} // namespace joypad_test

namespace joypad_test {
TEST_F(JoypadTest, PadsAreReadLastFirstAfterTheKeyboardAndMouse) {
  Attach(0x1111, 1);
  Attach(0x1111, 2);
  Start();
  ASSERT_EQ(Joypads(), 2);
  Frame();
  int keyboard = LogIndex("IDirectInputDevice8_GetDeviceState", "keyboard"),
      mouse = LogIndex("IDirectInputDevice8_GetDeviceState", "mouse"),
      last = LogIndex("IDirectInputDevice8_GetDeviceState", "joystick1"),
      first = LogIndex("IDirectInputDevice8_GetDeviceState", "joystick0");
  // Checking the first index is enough: each later one must be greater, so none of them can be
  // negative for a missing entry.
  ASSERT_GE(keyboard, 0);
  EXPECT_LT(keyboard, mouse);
  EXPECT_LT(mouse, last);
  EXPECT_LT(last, first);
  // Deactivation: XInput first, then the devices; deletion: the pads last
  // first, then the mouse, the keyboard and DirectInput.
  PW::Log().clear();
  PW::Harness::Activate(nullptr);
  Pump();
  EXPECT_LT(LogIndex("XInputEnable", "0"), LogIndex("IDirectInputDevice8_Unacquire", "keyboard"));
  PW::Log().clear();
  InputDevices::del();
  // DirectInput itself has to be released after the devices made from it, so it stands last.
  std::vector<int> order = {LogIndex("IDirectInputDevice8_Release", "joystick1"),
                            LogIndex("IDirectInputDevice8_Release", "joystick0"),
                            LogIndex("IDirectInputDevice8_Release", "mouse"),
                            LogIndex("IDirectInputDevice8_Release", "keyboard"), LogIndex("IDirectInput8_Release")};
  for (size_t i = 1; i < order.size(); i++) EXPECT_LT(order[i - 1], order[i]) << i;
  // Together with the strictly rising order this proves that all five releases took place.
  EXPECT_GE(order[0], 0);
}
} // namespace joypad_test
