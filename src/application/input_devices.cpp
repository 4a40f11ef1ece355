/*
 * Owns the DirectInput object and passes the frame's calls on to the keyboard, mouse, joypads and
 * touches. The object is made first, because the devices are created from it, and released last.
 */
#include "application/input_devices.h"

#include "application/joypad.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/app.h"
#include "platform/win32/dinput.h"
#include "platform/win32/xinput.h"

namespace MV {
namespace PW = Platform::Win32;

static PW::IDirectInput8W* DirectInput = null;

Bool InputDevices::create() {
  void* input = null;
  if (PW::FAILED(PW::DirectInput8Create(static_cast<PW::HINSTANCE>(App.hinstance), PW::DIRECTINPUT_VERSION,
                                        PW::IID_IDirectInput8W, &input, null)))
    return false;
  DirectInput = static_cast<PW::IDirectInput8W*>(input);
  // DirectInput stays set when this returns false, so del() still has it to release.
  if (!Kb.create(DirectInput, App.hwnd()) || !Ms.create(DirectInput, App.hwnd())) return false;
  JoypadClass::create(DirectInput, App.hwnd());
  if (App.active()) acquire();
  return true;
}

void InputDevices::del() {
  for (Int i = Joypads() - 1; i >= 0; i--) Joypad[i].del();
  // Comes after the loop, whose bound Joypads() drops to 0 here.
  JoypadsForget();
  Ms.del();
  Kb.del();
  if (DirectInput) DirectInput->Release();
  DirectInput = null;
}

void InputDevices::update() {
  Kb.update();
  Ms.update();
  for (Int i = Joypads() - 1; i >= 0; i--) Joypad[i].update();
  TouchesUpdate();
}

void InputDevices::clear() {
  Kb.clear();
  Ms.clear();
  TouchesClear();
}

void InputDevices::acquire() {
  // While disabled, XInput reports neutral input and stops the motors, so a pad does not go on
  // vibrating behind another window.
  PW::XInputEnable(App.active());
  Kb.acquire();
  Ms.acquire();
  for (Int i = 0; i < Joypads(); i++) Joypad[i].acquire(App.active());
}

Bool InputDevices::created() { return DirectInput != null; }

Vec Accelerometer() { return Vec(0, 0, 0); }
Vec Gyroscope() { return Vec(0, 0, 0); }
} // namespace MV
