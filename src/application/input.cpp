/*
 * Answers what a bound button is doing and whether a sequence of presses was just made. An
 * InputButton asks the device of its type for a state byte with the bits 1 held, 2 pushed, 4
 * released and 8 double-pressed. Presses go into a ring of eight, which the combo test reads
 * backwards from the newest.
 */
#include "application/input.h"

#include "application/joypad.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/time.h"

namespace MV {
void PressButtonState(Byte& state, Int button, Int& previous, Flt& previous_time) {
  state |= 1 | 2;
  Flt now = Time.appTime();
  // Presses of one button at 1.0, 1.2 and 1.4 s: the second is double, and as -1 then matches no
  // button, the third is stored as a first press.
  if (button == previous && now - previous_time <= 0.25f) {
    state |= 8;
    previous = -1;
  } else {
    previous = button;
    previous_time = now;
  }
}

InputComboClass InputCombo;

Byte InputButton::state() const {
  switch (type) {
    case INPUT_KEYBOARD: return Kb.state(button);
    case INPUT_MOUSE: return button < 8 ? Ms.state(button) : 0;
    case INPUT_JOYPAD: return device < 4 && button < 32 ? Joypad[device].state(button) : 0;
    default: return 0;
  }
}

Str InputButton::name() const {
  switch (type) {
    case INPUT_KEYBOARD: return Kb.buttonName(KB_BUTTON(button));
    case INPUT_MOUSE: return Ms.buttonName(button);
    case INPUT_JOYPAD: return device < 4 ? Joypad[device].buttonName(button) : Str();
    default: return Str();
  }
}

Input& Input::set(const Str& n, UInt g) {
  name = n;
  group = g;
  return *this;
}

Input& Input::set(const Str& n, UInt g, const InputButton& first, const InputButton* second, const InputButton* third) {
  set(n, g);
  button[0] = first;
  button[1] = second ? *second : InputButton();
  button[2] = third ? *third : InputButton();
  return *this;
}

void InputComboClass::press(const InputButton& b) {
  button[pos] = b;
  time[pos] = Time.appTime();
  pos = Byte((pos + 1) & 7);
  if (count < 8) count++;
}

Bool InputComboClass::test(const Input* const* inputs, Int n) const {
  if (count < n) return false;
  Flt next = Time.appTime(); // the time the press after this one happened (now for the last)
  for (Int k = 0; k < n; k++) {
    // With pos at 2, k = 0, 1, 2 gives the slots 1, 0 and 7: the mask wraps a negative index to
    // the ring's end.
    Int slot = (pos - 1 - k) & 7;
    // The inputs are listed oldest first, so the last one is matched with the newest press. Any
    // other press in between breaks the sequence.
    if (!(*inputs[n - 1 - k])(button[slot])) return false;
    if (!(next - time[slot] < dt)) return false;
    next = time[slot];
  }
  return true;
}

Bool InputComboClass::operator()(const Input& a, const Input& b) const {
  const Input* in[] = {&a, &b};
  return test(in, 2);
}
Bool InputComboClass::operator()(const Input& a, const Input& b, const Input& c) const {
  const Input* in[] = {&a, &b, &c};
  return test(in, 3);
}
Bool InputComboClass::operator()(const Input& a, const Input& b, const Input& c, const Input& d) const {
  const Input* in[] = {&a, &b, &c, &d};
  return test(in, 4);
}
Bool InputComboClass::operator()(const Input& a, const Input& b, const Input& c, const Input& d, const Input& e) const {
  const Input* in[] = {&a, &b, &c, &d, &e};
  return test(in, 5);
}
} // namespace MV
