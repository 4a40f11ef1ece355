// The input devices' life through the frame: created at start-up after the
// window, read once per frame before the state's update (keyboard, mouse,
// joypads from the last to the first, touches), their one-frame events
// cleared after the frame, acquired when the application's activity
// changes, released at shut-down.
#pragma once
#include "math/vec.h"

namespace MV {
struct InputDevices {
  // DirectInput 8 with the keyboard, mouse and joypads (false when a step
  // fails: start-up then ends the program); acquires when the application is active.
  static Bool create();
  static void del();
  static void update();
  static void clear();   // keyboard, mouse, touches
  static void acquire(); // follows the application's activity
  static Bool created();
};

// No sensors on this platform: always zero.
Vec Accelerometer();
Vec Gyroscope();
} // namespace MV
