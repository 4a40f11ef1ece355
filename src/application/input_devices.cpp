#include "application/input_devices.h"

#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/app.h"
#include "platform/win32/devices.h"

namespace MV {
namespace PW = Platform::Win32;

static Ptr DirectInput = null;

Bool InputDevices::create() {
  Ptr input = null;
  if (PW::DirectInput8Create(static_cast<PW::HINSTANCE>(App.hinstance), PW::DIRECTINPUT_VERSION, &input) != PW::S_OK)
    return false;
  DirectInput = input;
  if (App.active()) acquire();
  return true;
}

void InputDevices::del() {
  Ms.del();
  if (DirectInput) PW::IDirectInput8_Release(DirectInput);
  DirectInput = null;
}

void InputDevices::update() {
  Kb.update();
  Ms.update();
}

void InputDevices::clear() {
  Kb.clear();
  Ms.clear();
}

void InputDevices::acquire() {
  Kb.acquire();
  Ms.acquire();
}

Bool InputDevices::created() { return DirectInput != null; }
} // namespace MV
