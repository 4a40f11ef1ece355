// CameraControl: the game's camera controller. Every gameplay frame it
// decides what the player sees: the orbit that follows the player, the close
// inspection, and the story's scripted cameras (the view on an actor's
// camera bone, fixed and marker shots, the look-around view from a marker,
// the short camera moves when the player is spotted, a target is revealed,
// a close object is examined or a level is gained). A process-wide
// singleton, GetCameraControl.
//
// Modes (no other number is ever set): 1 follow, 3 inspect, 5 level-up,
// 7 shot, 8 bone (only while a script calls followBone every frame),
// 10 spotted, 11 look at target, 12 close look. `cinematic` is true exactly
// while a scripted mode owns the view.
//
// Bodies: camera_control.cpp (update, follow mode, the scripted modes),
// camera_shots.cpp (entering shots and camera moves, the marker lookup),
// camera_shake.cpp (the shake).
//
// Index: CameraShake · CameraControl fields · its operations
#pragma once
#include "base/str.h"
#include "base/types.h"
#include "graphics/camera.h"
#include "graphics/image.h"
#include "math/orient.h"
#include "math/vec.h"

namespace MV {
struct CSkelBone;
}
struct CamCutscene;

// --- CameraShake ---
// Shake requests turned into a smooth random offset of the camera. Three
// factors decay at their own speeds (a long rumble, a medium jolt, a short
// kick); together they scale the amplitude, at most fully. A new random
// target inside the unit ball every 1/20 s, glided between.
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

// --- CameraControl ---
struct CameraControl {
  // The cube map's face size and its initial fields of view (65 degrees).
  static constexpr MV::Int CUBE_SIZE = 256;
  static constexpr MV::Flt CUBE_FOV = 1.1344640f;

  MV::Int     mode = 1;
  MV::Camera  followCam;            // the follow mode's orbit: yaw, pitch, dist and `at` (yaw pi at construction)
  MV::OrientP facePoint;            // the player's skeleton point "face", copied every frame
  MV::Bool    cinematic = false;    // a scripted camera owns the view (modes 5 to 12)
  MV::Bool    fixedView = false;    // the follow mode shows markerMatrix instead of the orbit
  MV::Bool    peekView = false;     // the follow mode looks around from the marker's position
  MV::Bool    zoomedIn = false;     // the aiming zoom has reached the player's head
  CameraShake shake;                // its offset is added to the view every frame
  MV::Int     invertMouse = 0;      // from the settings (0 or 1); the update turns 0 into -1
  MV::Flt     yawSpeed = 1.7f, pitchSpeed = 1.5f; // sensitivity x 1.7 and x 1.5, set by the settings
  MV::Flt     sensitivity = 0.5f;   // from the settings
  MV::Flt     skipTime = 0;         // the cutscene director's hold-to-skip timer
  MV::Camera  viewCam;              // made the engine's current camera every frame
  // The environment cube map (CUBE_SIZE faces) that the gameplay draw
  // renders from cubeCam while cubeRequest is set; the mirrors write the
  // camera, the fields of view and the near distance.
  MV::Camera  cubeCam;
  MV::Image   cubeMap;
  MV::Bool    cubeRequest = false;
  MV::Flt     cubeFovX = CUBE_FOV, cubeFovY = CUBE_FOV, cubeNear = 0;
  MV::Bool    markerFound = false;  // cutToMarker has found a marker at least once
  MV::Bool    boneJump = false;     // the camera bone jumps: the picture holds
  MV::Bool    fadeAtShotEnd = false; // a black fade runs when the shot ends
  MV::Vec     drift{0, 0, 0};       // the shot's slow drift (times 0.05 a second of real time)
  MV::Vec     lookPoint{0, 0, 0};   // what a smoothly turning shot looks at
  const MV::CSkelBone* lookBone = nullptr; // the bone the shot keeps in view
  MV::Bool    lookAtBone = false, smoothLook = false;
  MV::Bool    aimZoom = false, aimHold = false; // telekinesis aims: zoom to the head; hold the yaw
  MV::Flt     savedZoom = 0;        // the follow distance when the aiming zoom began, minus 0.1
  MV::Vec     shotPos{0, 0, 0}, shotDir{0, 0, 0}, shotUp{0, 0, 0};
  MV::Flt     duration = 0, elapsed = 0; // of the shot or camera move
  MV::Vec     target{0, 0, 0};      // what a camera move looks at
  MV::Matrix  markerMatrix{MV::Vec(0, 0, 0), MV::Vec(0, 0, 0)}; // the last marker used
  MV::Bool    markerStay = false;   // the peek view does not end on the cancel binding
  MV::Vec     movePos{0, 0, 0}, moveAt{0, 0, 0}, moveDest{0, 0, 0}; // a camera move's eye, look-at, goal

  // Flags of the game's own that the gameplay frame and the player read;
  // no step of the controller sets them (scripts and tests may).
  MV::Bool grabEnabled = true;    // telekinesis may lift
  MV::Bool hidePlayer = false;    // the player is neither drawn nor moved by its frame
  MV::Bool keepBodyDrawn = false; // the body is drawn even with the camera in the head
  MV::Bool freeCursor = false;    // the cursor moves freely (not held at the centre)
  MV::Bool skipHint = false;      // the skip hint shows

  CameraControl();
  ~CameraControl();
  CameraControl(const CameraControl&) = delete;
  CameraControl& operator=(const CameraControl&) = delete;

  // Once a gameplay frame, after the world update: ends by making viewCam
  // the engine's current camera (but in mode 8, which places it itself).
  void update();
  // Gameplay shut, a loaded game, the player's links: mode 1, the flags,
  // sensitivity 0.5, the timers, the shot and move vectors, markerMatrix
  // zeroed. followCam, viewCam and the speeds stay.
  void reset();
  // On: mode 3 (depth of field range 1, focus 0); off: mode 1.
  void setInspectMode(MV::Bool on);
  // Mode 1, not cinematic, no bone looked at, elapsed 0.
  void setNormalMode();
  // The view on an animated bone for this frame (mode 8; scripts call it
  // every frame): at the bone's position, along its x axis, its y axis
  // negated as up. A bone faster than 15 a second keeps the last picture
  // until it slows below 3; while the director's cut runs the view holds.
  void followBone(const MV::CSkelBone* bone);
  // A shot (mode 7) from the marker of that name for `duration` seconds,
  // looking at lookBone (none: straight along the marker).
  void useCutsceneCamera(MV::Flt duration, const MV::Str& markerName, const MV::CSkelBone* lookBone, MV::Bool smoothLook);
  // A cut to the marker of that name for `duration` seconds; longFade: from
  // black, and a black fade at the shot's end. moveDir 0..3 chooses the
  // drift, 4 takes the marker's MoveDir, 5 or more keeps the last drift.
  void cutToMarker(MV::Flt duration, const MV::Str& markerName, MV::Bool longFade, MV::Int moveDir);
  // A fixed shot at pos along dir with up for `duration` seconds, focused on
  // focusPoint ((0,0,0): no focus). The side vector has no effect.
  void setFixedView(const MV::Vec& side, const MV::Vec& up, const MV::Vec& dir, const MV::Vec& pos,
                    MV::Flt duration, const MV::Vec& focusPoint);
  // The look-around (peek) view from the marker of that name; markerStay:
  // the cancel binding does not end it. The view turns on also without a
  // marker.
  void setMarkerCamera(const MV::Str& markerName, MV::Bool markerStay = false);
  // The spotted move (mode 10, 3 s) toward target + offset looking at target.
  void showSpotted(const MV::Vec& offset, const MV::Vec& target);
  // The reveal move (mode 11) toward target + offset for `duration` seconds.
  void lookAtTarget(const MV::Vec& offset, const MV::Vec& target, MV::Flt duration);
  // The level-up view (mode 5): a slow orbit about the player for `duration`.
  void levelUpView(const MV::Vec& offset, const MV::Vec& target, MV::Flt duration);
  // A close look (mode 12) at target from 0.3 back along dir, until the
  // cancel binding.
  void lookAtClose(const MV::Vec& dir, const MV::Vec& target);

  // The marker of that name in the marker container, searched from the
  // last to the first, ignoring case; null when none.
  static CamCutscene* FindMarker(const MV::Str& name);

 private:
  void followMode();
  void inspectMode();
  void levelUpMode();
  void shotMode();
  void moveMode();
  // What every shot does first: hands emptied, depth of field reset, the
  // power released (when asked), the player at rest, the half-second fade.
  void prepareShot(MV::Bool release);
  // The drift of moveDir 0..3 along markerMatrix; other values keep it.
  void driftBy(MV::Int moveDir);
  // A camera move starts from the view camera toward target + offset.
  void startMove(const MV::Vec& dest, const MV::Vec& target, MV::Flt duration);
};

CameraControl& GetCameraControl();

// The caller-facing readings that are choices (one place each):
// - the player is spotted: its power-interrupted flag (Player::interruptPower
//   sets it);
// - the player's busy flag is `cinematic`, its second busy flag `fixedView`.
MV::Bool CameraPlayerSpotted();
