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

  MV::Bool running() const { return number != 0; }
  // Stops any cutscene and its sounds.
  void     reset();
  // One step of the running cutscene; the cutscenes' work runs them.
  void     update() {}
};

CutsceneDirector& GetCutsceneDirector();
