#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/device_data.h"

void CutsceneDirector::reset() {
  music.del();
  effects.del();
  number = 0;
  soundsPaused = false;
  desaturate = false;
}

CutsceneDirector& GetCutsceneDirector() {
  static CutsceneDirector d;
  return d;
}

CameraControl& GetCameraControl() {
  static CameraControl c;
  static const bool kept = (KeepsDeviceData([] { c.mirrorTarget.del(); }), true);
  (void)kept;
  return c;
}
