// Game controllers: up to four, read each frame into the global Joypad.
// XInput controllers (slots 0..3) come first; other game controllers are
// read through DirectInput, with a constant-force effect for vibration where
// the device has force-feedback axes. The set is fixed at start-up.
#pragma once
#include "base/str.h"
#include "math/vec2.h"

namespace MV {
struct JoypadClass {
  Vec2 dir{0, 0};              // the direction pad or first hat, length at most 1, y up
  Vec2 stick[2] = {{0, 0}, {0, 0}};       // left and right, each axis -1..1 (square range), y up
  Vec2 stickCircle[2] = {{0, 0}, {0, 0}}; // the same on the unit circle
  Flt  axis[8] = {};           // raw axes, see update

  Bool b(Int i) const { return UInt(i) < 32 && (_button[i] & 1); }
  Bool bp(Int i) const { return UInt(i) < 32 && (_button[i] & 2); }
  Bool br(Int i) const { return UInt(i) < 32 && (_button[i] & 4); }
  Bool bd(Int i) const { return UInt(i) < 32 && (_button[i] & 8); } // never set: no double clicks
  Byte state(Int i) const { return UInt(i) < 32 ? _button[i] : 0; }
  Str  buttonName(Int i) const; // "Joypad1" to "Joypad32"; empty beyond
  Bool supportsVibrations() const { return _xinput || _effect; }
  // Motor speeds (XInput: x the low-frequency left motor, y the right one,
  // each 0..1) or the constant force's direction and strength.
  JoypadClass& vibration(const Vec2& v);
  Byte xinputUser() const { return _xinput; } // the XInput user index plus one; 0 for DirectInput
  Byte ffAxes() const { return _ffAxes; }

  // For InputDevices.
  static void create(Ptr direct_input, Ptr hwnd); // fills the slots
  void update();
  void acquire(Bool active);
  void del();

 private:
  Byte _button[32] = {};
  Byte _ffAxes = 0, _xinput = 0;
  Ptr  _device = null, _effect = null; // IDirectInputDevice8W, IDirectInputEffect

  void buttons(const Bool held[32]);
  void circle();
  friend struct JoypadCreator;
};

extern JoypadClass Joypad[4];
Byte Joypads();        // the connected count
void JoypadsForget();  // empties the slots (after del)

// Whether the product's DirectInput GUID (its first 32 bits: vendor | product
// << 16) is an XInput controller, asked of WMI; false when WMI fails.
Bool IsXInputDevice(UInt product_data1);
// The hexadecimal number (at most 4 digits) after `tag` in a device ID;
// false when the tag or its digits are missing.
Bool DeviceIdHex(const Str& id, CChar* tag, UInt& value);
} // namespace MV
