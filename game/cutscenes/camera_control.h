// CameraControl: the game's camera controller. The cutscenes' work fills it
// (placing the camera, inspection, marker views, the shake); here are the
// mouse-look fields the settings write and the view flags the frame reads.
#pragma once
#include "base/types.h"

struct CameraControl {
  // Mouse look, from the game settings. invert: a stored 0 means -1 (not
  // inverted) and 1 stays, the sign of vertical look.
  MV::Int  invert = 0;
  MV::Flt  lookSpeedX = 0.85f, lookSpeedY = 0.75f; // multiply the mouse movement
  MV::Flt  sensitivity = 0.5f;                       // kept for the options window
  MV::Int  mode = 1;              // 1 normal, 3 close inspection
  MV::Bool markerView = false;    // placed at a cutscene marker
  MV::Bool scriptedView = false;  // a script drives the camera
  MV::Bool power = false, grab = false;
  MV::Bool freeCursor = false;    // the cursor moves freely (not held at the centre)

  // The sign of vertical look.
  MV::Int lookSign() const { return invert == 0 ? -1 : invert; }
  void    setInspectMode(MV::Bool on) { mode = on ? 3 : 1; }
  // Back to the default camera (the view flags cleared, normal mode); the
  // mouse-look fields stay.
  void    reset() {
    mode = 1;
    markerView = scriptedView = power = grab = freeCursor = false;
  }
  // The per-frame camera placing belongs to the cutscenes' work.
  void    update() {}
};

CameraControl& GetCameraControl();
