// CutsceneDirector: runs the numbered cutscenes. The cutscenes' work fills
// it (start, the per-frame step); here are the running number, its two
// sounds and the flags that the frame, the story screen and the music read.
#pragma once
#include "sound/sound.h"

struct CutsceneDirector {
  MV::Int   number = 0;            // running cutscene, 0 none
  MV::Sound music, effects;
  MV::Bool  soundsPaused = false;
  MV::Bool  desaturate = false;
  // The cut ramp after a "cut" or "cutF" event (0 up to 1, 5 a second) and
  // whether the last cut was faded; the camera's bone view reads them.
  MV::Flt   cutTime = 1;
  MV::Bool  fadeCut = false;

  MV::Bool running() const { return number != 0; }
  // Stops any cutscene and its sounds.
  void     reset();
  // Starts a numbered cutscene (the other three values are its script's).
  void     start(MV::Int n, MV::Int, MV::Int, MV::Int) { number = n; }
  // One step of the running cutscene. The cutscenes' work gives each its
  // script; one without a script ends at its first step.
  void     update() { number = 0; }
};

CutsceneDirector& GetCutsceneDirector();
