// The dispatch table: each cutscene number's script routine. The scene
// catalogue installs its routines here; until a number has one, starting it
// runs nothing (as 2 and 37 never do), and only a new start, reset or
// another caller's finish ends it. 42 has no routine: the director runs its
// fade inline.
#include "cutscenes/cutscene_director.h"

using namespace MV;

namespace {
CutsceneScript Scripts[CUTSCENE_NUMBERS] = {};
} // namespace

CutsceneScript CutsceneScriptOf(Int number) {
  return number >= 0 && number < CUTSCENE_NUMBERS ? Scripts[number] : nullptr;
}

void SetCutsceneScript(Int number, CutsceneScript script) {
  if (number >= 0 && number < CUTSCENE_NUMBERS) Scripts[number] = script;
}
