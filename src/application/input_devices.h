// The input devices' life through the frame: created at start-up after the
// window, read once per frame before the state's update, their one-frame
// events cleared after the frame, acquired when the application's activity
// changes, released at shut-down. The keyboard (Kb) and mouse (Ms) are
// driven from here; their devices, the joypads and the touches arrive with
// the input layer.
#pragma once
#include "base/types.h"

namespace MV {
struct InputDevices {
  // Makes the DirectInput object (false when it cannot be made: start-up
  // then ends the program); acquires when the application is active.
  static Bool create();
  static void del();
  static void update();  // keyboard, then mouse
  static void clear();   // keyboard, then mouse
  static void acquire(); // follows the application's activity
  static Bool created();
};
} // namespace MV
