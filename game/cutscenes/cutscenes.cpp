/*
 * Clears part of the one shared director's state and hands that instance out.
 */
#include "cutscenes/cutscene_director.h"

using namespace MV;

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
