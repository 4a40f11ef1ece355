// CameraControl: the game's camera controller. The cutscenes' work fills it
// (placing the camera, inspection, marker views, the shake); here are the
// mouse-look fields the settings write and the view flags the frame reads.
#pragma once
#include "base/str.h"
#include "base/types.h"
#include "graphics/camera.h"
#include "graphics/image.h"
#include "math/vec.h"

namespace MV {
struct CSkelBone;
}

// CameraShake: shake requests turned into a smooth random offset of the
// camera. Three factors decay at their own speeds (a long rumble, a medium
// jolt, a short kick); together they scale the amplitude, at most fully.
// A new random target inside the unit ball every 1/20 s, glided between.
struct CameraShake {
  MV::Flt amplitude = 0.15f; // largest offset in metres
  MV::Flt phase = 0;         // between the last two targets, 1 down to 0
  MV::Flt slow = 0;          // 0..1, decays 0.25 a second
  MV::Flt medium = 0;        // 0..1, decays 1 a second
  MV::Flt fast = 0;          // 0..1, decays 4 a second
  MV::Vec from{0, 0, 0}, to{0, 0, 0}; // the previous and the current target
  MV::Vec offset{0, 0, 0};   // the camera's offset this frame
  MV::Vec velocity{0, 0, 0}; // its change rate this frame

  void addStrength(MV::Flt x); // slow += x, held in 0..1
  void addMedium(MV::Flt x);   // medium += x, held in 0..1
  void addFade(MV::Flt x);     // fast += x, held in 0..1
  // Once a frame (the frame time): offset and velocity, exactly zero while
  // the shake is idle.
  void update();
};

struct CameraControl {
  // Mouse look, from the game settings. invert: a stored 0 means -1 (not
  // inverted) and 1 stays, the sign of vertical look.
  MV::Int  invert = 0;
  MV::Flt  lookSpeedX = 0.85f, lookSpeedY = 0.75f; // multiply the mouse movement
  MV::Flt  sensitivity = 0.5f;                       // kept for the options window
  MV::Int  mode = 1;              // 1 normal, 3 close inspection
  // The three view flags: a script drives the camera, a fixed view, placed
  // at a cutscene marker.
  MV::Bool scriptedView = false, fixedView = false, markerView = false;
  MV::Bool power = false, grab = false; // set by the power acting
  MV::Bool grabEnabled = true;    // telekinesis may lift (a scripted view may forbid it)
  MV::Bool hidePlayer = false;    // the player is neither drawn nor moved by its frame
  MV::Bool keepBodyDrawn = false; // the body is drawn even with the camera in the head
  MV::Bool freeCursor = false;    // the cursor moves freely (not held at the centre)
  MV::Bool cinematic = false;     // the black bars of a cinematic view
  CameraShake shake;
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
    markerView = scriptedView = fixedView = power = grab = freeCursor = cinematic = false;
  }
  // Once a frame: with a player, the follow view (an orbit about the
  // player's face turned by the mouse, kept out of walls) plus the shake's
  // offset becomes the engine's camera. The cutscenes' work adds the
  // scripted views.
  void    update();
  // The view of a level-up (also a take-down): a slow orbit about target
  // for that many seconds (the cutscenes' work moves it).
  void    levelUpView(const MV::Vec& offset, const MV::Vec& target, MV::Flt duration);
  // The camera at the cutscene marker of that name (the peephole's view).
  void    setMarkerCamera(const MV::Str& marker);
  // The view on an animated bone for this frame (mode 8; callers repeat it
  // every frame): at the bone's position, along its x axis, its y axis
  // negated as up. A bone that jumps (faster than 15 a second) keeps the last
  // picture until it slows below 3.
  void    followBone(const MV::CSkelBone& bone);
  // A blend over that many seconds to the cutscene marker of that name (the
  // cutscenes' work moves the camera there); the player stops.
  void    blendToCutsceneCamera(MV::Flt seconds, const MV::Str& marker, const MV::Vec& track, MV::Bool flag,
                                MV::Int moveMode);

  // The follow view's orbit (yaw pi: behind a player facing +z) and the
  // camera made current every frame.
  MV::Camera followCam, viewCam;
  MV::Vec    moveTarget{0, 0, 0};
  MV::Flt    duration = 0, elapsed = 0;
  MV::Str    markerName;
  MV::Bool   boneJump = false; // the followed bone jumps: the picture holds
  MV::Str    blendMarker;      // the marker a blend goes to

  CameraControl();

  // What world objects and characters read of the view. The special view
  // (`cinematic`: a cutscene, marker, fixed, spotted or level-up view owns
  // the camera) makes near tests measure from the controller's camera;
  // peekView: looking through a peephole; lookFactor scales mouse input
  // given to objects (the safe's dial).
  MV::Bool peekView = false;
  MV::Flt  lookFactor = 1;
  MV::Vec  closeLookPos{0, 0, 0}; // the last close look's target
  MV::Bool closeLook = false;     // a close look at an object holds the camera
  MV::Bool specialView() const { return cinematic; }
  MV::Vec  viewPos() const { return camera.matrix.pos; }
  // A close look at an object (the safe's dial) and back to the normal
  // camera; the cutscenes' work moves the camera for them.
  void     lookAtClose(const MV::Vec& pos, const MV::Matrix& /*matrix*/) {
    closeLook = true;
    closeLookPos = pos;
  }
  void     setNormalMode() {
    closeLook = false;
    mode = 1;
  }
};

CameraControl& GetCameraControl();
