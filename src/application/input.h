// Input bindings: an InputButton names one button of any device (a key, a
// mouse button or a joypad button) so that bindings are stored, shown and
// tested alike; an Input is a named action bound to up to three buttons;
// InputCombo remembers the last eight keyboard and mouse presses with their
// times and tells whether a sequence of actions was just performed.
#pragma once
#include "base/str.h"

namespace MV {
enum INPUT_TYPE : Int { INPUT_NONE, INPUT_KEYBOARD, INPUT_MOUSE, INPUT_JOYPAD };

struct InputButton {
  INPUT_TYPE type = INPUT_NONE;
  Byte       button = 0; // the KB_BUTTON, the mouse button 0..7 or the joypad button 0..31
  Byte       device = 0; // the joypad 0..3; 0 for the other types

  InputButton() = default;
  InputButton(INPUT_TYPE type, Byte button, Byte device = 0) : type(type), button(button), device(device) {}

  Bool on() const { return state() & 1; }
  Bool pd() const { return state() & 2; }
  Bool rs() const { return state() & 4; }
  Bool db() const { return state() & 8; }
  Str  name() const;
  Bool operator==(const InputButton& b) const { return type == b.type && button == b.button && device == b.device; }

 private:
  Byte state() const; // the device's state byte for the button; 0 when there is none
};

// A press of a keyboard key or mouse button whose state byte is `state`: held
// and pushed, and double-pressed when the same button went down at most
// 0.25 s of Time.appTime() before (a third press then starts a new pair).
// `previous` and `previous_time` are the device's last press.
void PressButtonState(Byte& state, Int button, Int& previous, Flt& previous_time);

struct Input {
  UInt        group = 0;
  Str         name;
  InputButton button[3]; // a type of 0: not bound

  Input& set(const Str& name, UInt group);
  // A null second or third clears that button.
  Input& set(const Str& name, UInt group, const InputButton& first, const InputButton* second = null,
             const InputButton* third = null);
  Bool on() const { return button[0].on() || button[1].on() || button[2].on(); }
  Bool pd() const { return button[0].pd() || button[1].pd() || button[2].pd(); }
  Bool rs() const { return button[0].rs() || button[1].rs() || button[2].rs(); }
  Bool db() const { return button[0].db() || button[1].db() || button[2].db(); }
  Bool operator()(const InputButton& b) const { return button[0] == b || button[1] == b || button[2] == b; }
};

struct InputComboClass {
  Byte        pos = 0, count = 0; // the next write position 0..7, presses recorded (at most 8)
  Flt         time[8] = {};       // Time.appTime() of each press
  Flt         dt = 0.22f;         // at most this long before the next press (and since the last)
  InputButton button[8];

  // The presses are not consumed: the same sequence answers true until time
  // or later presses end it.
  Bool operator()(const Input& a, const Input& b) const;
  Bool operator()(const Input& a, const Input& b, const Input& c) const;
  Bool operator()(const Input& a, const Input& b, const Input& c, const Input& d) const;
  Bool operator()(const Input& a, const Input& b, const Input& c, const Input& d, const Input& e) const;
  void clear() { pos = count = 0; }

  void press(const InputButton& b); // every keyboard and mouse press records itself

 private:
  Bool test(const Input* const* inputs, Int n) const;
};
extern InputComboClass InputCombo;
} // namespace MV
