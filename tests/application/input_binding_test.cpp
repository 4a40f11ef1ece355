/*
 * Checks how bound buttons, named inputs, timed combinations and simulated touches answer from the
 * state of the devices. Key, Tap and Button only change the simulated devices; the next Frame ends
 * the old events, advances the clock and reads the new state. Pushes and releases therefore have
 * to be checked before another Frame runs. InputCombo and Touches are globals that carry their
 * contents from one step of a test to the next.
 */
#include <gtest/gtest.h>

#include "input_fixture.h"

using namespace MV;
using MVTest::InputFixture;
using MVTest::Remake;

namespace input_binding_test {
class InputBindingTest : public InputFixture {};

TEST_F(InputBindingTest, ButtonsOfEachDevice) {
  // The pad has to be connected before Start, which creates the devices.
  PW::Harness::XInputConnect(0, true);
  Start();
  PW::XINPUT_GAMEPAD pad{};
  pad.wButtons = PW::XINPUT_GAMEPAD_B;
  PW::Harness::XInputPad(0, pad);
  Key(KB_W, true);
  Button(1, true);
  Frame();
  // Buttons count from 0 but names from 1, so button 1 is "Mouse2". Pad 1 is not connected and
  // still has a button name, while pad 4, joypad button 40, mouse button 9 and an unknown device
  // type give an empty name and read as up.
  struct Case {
    InputButton b;
    bool        on;
    const char* name;
  } cases[] = {{InputButton(INPUT_KEYBOARD, KB_W), true, "W"},
               {InputButton(INPUT_KEYBOARD, KB_E), false, "E"},
               {InputButton(INPUT_MOUSE, 1), true, "Mouse2"},
               {InputButton(INPUT_MOUSE, 9), false, ""},
               {InputButton(INPUT_JOYPAD, 1, 0), true, "Joypad2"},
               {InputButton(INPUT_JOYPAD, 1, 1), false, "Joypad2"},
               {InputButton(INPUT_JOYPAD, 1, 4), false, ""},
               {InputButton(INPUT_JOYPAD, 40, 0), false, ""},
               {InputButton(INPUT_TYPE(7), 1), false, ""},
               {InputButton(), false, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.b.on(), c.on) << c.b.type << " " << int(c.b.button);
    // Only one frame has passed since the presses, so being down and being pushed coincide.
    EXPECT_EQ(c.b.pd(), c.on);
    EXPECT_FALSE(c.b.rs() || c.b.db());
    Str n = c.b.name();
    std::string s;
    for (int i = 0; i < n.length(); i++) s += char(n[i]);
    EXPECT_EQ(s, c.name);
  }
  // A device left out equals device 0; type, button and device all take part in the comparison.
  EXPECT_TRUE(InputButton(INPUT_MOUSE, 1) == InputButton(INPUT_MOUSE, 1, 0));
  EXPECT_FALSE(InputButton(INPUT_MOUSE, 1) == InputButton(INPUT_KEYBOARD, 1));
  EXPECT_FALSE(InputButton(INPUT_JOYPAD, 1, 0) == InputButton(INPUT_JOYPAD, 1, 1));
}

TEST_F(InputBindingTest, AnInputAnswersForItsBoundButtons) {
  Start();
  Input jump;
  InputButton space(INPUT_KEYBOARD, KB_SPACE), click(INPUT_MOUSE, 0);
  jump.set(u"Jump", 3, space);
  EXPECT_EQ(jump.group, 3u);
  EXPECT_TRUE(jump(space));
  EXPECT_FALSE(jump(click));
  Button(0, true);
  Frame();
  EXPECT_FALSE(jump.on());
  // No Frame runs between binding and asking, so the answer comes from the current button state
  // and not from a value stored in the input.
  jump.set(u"Jump", 3, space, &click);
  EXPECT_TRUE(jump.on() && jump.pd());
  jump.set(u"Leap", 4);
  EXPECT_EQ(jump.name, Str(u"Leap"));
  EXPECT_TRUE(jump(click)); // the buttons stay
  // Passing null clears the additional buttons, unlike the short form above, which changes only
  // name and group.
  jump.set(u"Leap", 4, space, null, null);
  EXPECT_FALSE(jump(click));
}

TEST_F(InputBindingTest, CombinationsFollowTheirTiming) {
  Start();
  Input a, b, c;
  a.set(u"A", 0, InputButton(INPUT_KEYBOARD, KB_A));
  b.set(u"B", 0, InputButton(INPUT_KEYBOARD, KB_B));
  c.set(u"C", 0, InputButton(INPUT_MOUSE, 0));
  EXPECT_FALSE(InputCombo(a, b)); // fewer presses than inputs
  struct Case {
    int  gap_ms;
    bool done;
  } cases[] = {{100, true}, {300, false}};
  for (const Case& k : cases) {
    // Drops the presses of the previous round, which could otherwise complete this one.
    InputCombo.clear();
    Tap(KB_A);
    Frame();
    Tap(KB_B);
    // The clock moves before the devices are read, so B is registered gap_ms after A.
    Frame(k.gap_ms);
    EXPECT_EQ(InputCombo(a, b), k.done) << k.gap_ms;
    EXPECT_FALSE(InputCombo(b, a));
    Frame(100); // still within 0.22 s of the last press, and not consumed
    EXPECT_EQ(InputCombo(a, b), k.done) << k.gap_ms;
    // 100 + 150 = 250 ms since the last press, past the 0.22 s limit.
    Frame(150);
    EXPECT_FALSE(InputCombo(a, b));
  }
  // Mouse presses count; three and five inputs; a wrong press in between breaks it.
  Tap(KB_A);
  Frame();
  Tap(KB_B);
  Frame(50);
  // Pressed and released before a single Frame, and the press still counts.
  Button(0, true), Button(0, false);
  Frame(50);
  EXPECT_TRUE(InputCombo(a, b, c));
  EXPECT_FALSE(InputCombo(b, a, c));
  Tap(KB_A);
  Frame(50);
  Tap(KB_B);
  Frame(50);
  EXPECT_TRUE(InputCombo(a, b, c, a, b));
  // The combination has to match the end of the history: the last press was B, so a sequence
  // ending in A fails.
  EXPECT_FALSE(InputCombo(a, b, c, a));
  Tap(KB_X);
  Frame(50);
  EXPECT_FALSE(InputCombo(c, a, b));
  // Two presses from the last round, three up to the click, two more and X make 8. Asking, whether
  // it succeeds or fails, removes none.
  EXPECT_EQ(InputCombo.count, 8);
}

TEST_F(InputBindingTest, TouchesAreSimulatedByTheLeftButtonOnly) {
  Start();
  EXPECT_FALSE(SupportedTouches());
  Button(0, true);
  Frame();
  EXPECT_EQ(Touches.elms(), 0); // off: nothing
  Button(0, false);
  Frame();
  SimulateTouches(true);
  // An address that is only compared and must not be dereferenced. It is static so that the lambda
  // can use it without a capture.
  static GuiObj* const marker = reinterpret_cast<GuiObj*>(uintptr_t(0x1230));
  AppHooks.guiObjAtPos = [](const Vec2&) { return marker; };
  Button(0, true);
  Frame();
  ASSERT_EQ(Touches.elms(), 1);
  EXPECT_TRUE(Touches[0].pd() && Touches[0].on());
  EXPECT_EQ(Touches[0].guiObj(), marker);
  Frame(100);
  EXPECT_TRUE(Touches[0].on());
  EXPECT_FALSE(Touches[0].pd());
  EXPECT_NEAR(Touches[0].life(), 0.1f, 1e-4f);
  EXPECT_FALSE(Touches[0].tapped(1));
  Button(1, true); // other buttons make no touches
  Frame();
  EXPECT_EQ(Touches.elms(), 1);
  Button(0, false);
  Frame();
  ASSERT_EQ(Touches.elms(), 1);
  EXPECT_TRUE(Touches[0].rs());
  EXPECT_FALSE(Touches[0].on());
  EXPECT_TRUE(Touches[0].tapped(1));
  // The touch lasted 100 + 16 + 16 = 132 ms, which is within 1 s but over 0.05 s.
  EXPECT_FALSE(Touches[0].tapped(0.05f));
  Frame();
  EXPECT_EQ(Touches.elms(), 0); // removed after its release
  // A quick click is tapped whatever the time allowed.
  Button(0, true), Button(0, false);
  Frame();
  ASSERT_EQ(Touches.elms(), 1);
  EXPECT_TRUE(Touches[0].tapped(0));
  Frame(400); // long after the quick click
  EXPECT_EQ(Touches.elms(), 0);
  // A double click is a double tap.
  Button(0, true), Button(0, false);
  Frame(100);
  Frame();
  Button(0, true), Button(0, false);
  Frame();
  ASSERT_EQ(Touches.elms(), 1);
  // The first touch was already removed, so the double tap shows on a new touch, 32 ms after the
  // first click.
  EXPECT_TRUE(Touches[0].db());
  Frame();
  // Switching the simulation discards touches.
  Button(0, true);
  Frame();
  ASSERT_EQ(Touches.elms(), 1);
  SimulateTouches(false);
  EXPECT_EQ(Touches.elms(), 0);
  // The left button is still down, and switching back on does not revive its touch.
  SimulateTouches(true);
  EXPECT_EQ(Touches.elms(), 0);
}

TEST_F(InputBindingTest, TouchesFollowTheMouse) {
  Start(0, true);
  SimulateTouches(true);
  PW::POINT origin{0, 0};
  PW::ClientToScreen(Window(), &origin);
  // The cursor is set in screen coordinates, so the client area's origin is added to land 10
  // pixels inside it.
  PW::Harness::SetCursorPosition(origin.x + 10, origin.y + 10);
  Button(0, true);
  Frame();
  ASSERT_EQ(Touches.elms(), 1);
  Vec2 start = Ms.pos();
  EXPECT_EQ(Touches[0].startPos(), start);
  PW::Harness::DiMouseMove(20, 0);
  Frame();
  EXPECT_EQ(Touches[0].pos(), Ms.pos());
  EXPECT_NEAR(Touches[0].d().x, Ms.pos().x - start.x, 1e-6f);
  EXPECT_NEAR(Touches[0].ad().x, Touches[0].d().x * D.scale(), 1e-6f);
  EXPECT_EQ(Touches[0].startPos(), start);
}

TEST_F(InputBindingTest, SensorsReadZero) {
  EXPECT_EQ(Accelerometer(), Vec(0, 0, 0));
  EXPECT_EQ(Gyroscope(), Vec(0, 0, 0));
}
} // namespace input_binding_test
