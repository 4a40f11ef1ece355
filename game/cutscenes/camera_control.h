// CameraControl: the game's camera controller. The cutscenes' work fills it
// (placing the camera, inspection, marker views, the shake); here are the
// mouse-look fields the settings write and the view flags the frame reads.
#pragma once
#include "base/types.h"
#include "graphics/camera.h"
#include "graphics/image.h"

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
  MV::Bool cinematic = false;     // the black bars of a cinematic view
  MV::Bool skipHint = false;      // a skippable view: the skip hint shows
  // The mirror view: the second camera with its near plane and field of
  // view, the target it is rendered into, and the request mirrors set
  // while they are drawn.
  MV::Camera camera, camera2;
  MV::Flt    near2 = 0.01f, fovX2 = 1.1344640f, fovY2 = 1.1344640f;
  MV::Image  mirrorTarget;
  MV::Bool   mirrorRequested = false;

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
