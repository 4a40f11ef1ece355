// The script of each story character, chosen by the template's name: the
// script class, the display name, the follow-up cutscene after its death,
// its target day and its entry in the game data's character table.
#include "characters/enemy_manager.h"
#include "characters/butler.h"
#include "characters/driver.h"
#include "characters/enemy_script.h"
#include "characters/agnes.h"
#include "characters/butcher.h"
#include "characters/figures.h"
#include "characters/gardener.h"
#include "characters/janitor.h"
#include "characters/grandfather.h"
#include "characters/guest01.h"
#include "characters/maid01.h"
#include "characters/maid02.h"
#include "characters/maid03.h"
#include "characters/maid03naked.h"
#include "characters/police02.h"
#include "characters/mother.h"
#include "characters/mechanic.h"
#include "characters/police01.h"
#include "characters/priest01.h"
#include "characters/priest_extra.h"
#include "characters/tom.h"
#include "characters/tutor.h"
#include "characters/tutorial_agent.h"
#include "base/text_compare.h"
#include "objects/game_globals.h"

using namespace MV;

namespace {
// A script class that its character's work has not written yet behaves as
// the base script (every operation empty).
template <typename T> EnemyScript* MakeScript(EnemyManager& owner) { return new T(owner); }

struct ScriptRow {
  CChar8* object;   // the template's name, letter case ignored
  EnemyScript* (*make)(EnemyManager&);
  CChar8* display;
  Int     followUp; // -1: the default stays
  Int     targetDay; // -1: the default stays
  Int     entry;    // 0: no table entry
  Int     value1 = -1, value2 = -1; // the two cutscene values, -1: the defaults stay
};

const ScriptRow ScriptRows[] = {
    {"Guest01", MakeScript<Guest01>, "Gene", 7, 2, 2},
    {"Maid01", MakeScript<Maid01>, "Mary", 4, 1, 1},
    {"Maid02", MakeScript<Maid02>, "Jovita", 18, 7, 7},
    {"maid03n", MakeScript<Maid03naked>, "Susan", 30, 20, 0},
    {"Maid03", MakeScript<Maid03>, "Susan", 30, 13, 13},
    {"agnes", MakeScript<Agnes>, "Agnes", 13, 5, 5},
    {"Janitor", MakeScript<Janitor>, "Ivor", 9, 3, 3},
    {"Gardener", MakeScript<Gardener>, "Antonio", 22, 9, 9, 2, 30},
    {"Butcher", MakeScript<Butcher>, "Jed", 11, 4, 4},
    {"Tom", MakeScript<Tom>, "Tom", 20, 8, 8},
    {"Grandfather", MakeScript<Grandfather>, "Fabius", 26, 10, 10, 7, 30},
    {"Driver", MakeScript<Driver>, "Michael", 31, 14, 14},
    {"Police01", MakeScript<Police01>, "McGuffin", -1, -1, 21},
    {"Police02", MakeScript<Police02>, "Terrence", 35, -1, 17},
    {"PriestExtra", MakeScript<PriestExtra>, "Lagel", -1, -1, 18},
    {"Priest01", MakeScript<Priest01>, "Lagel", -1, -1, 18},
    {"Priest02", MakeScript<Priest01>, "Dicosimo", -1, -1, 19},
    {"Mechanic", MakeScript<Mechanic>, "Will", 32, 15, 15},
    {"Father", MakeScript<EnemyScript>, "Charles", 36, 20, 20},
    {"Butler", MakeScript<Butler>, "Alastair", 16, 6, 6},
    {"Tutor", MakeScript<Tutor>, "James", 29, 12, 12},
    {"Mother", MakeScript<Mother>, "Nancy", 33, 20, 16},
    {"sguest", MakeScript<EnemyScript>, "Wayne Preston", 27, 11, 11},
    {"TutorialAgent", MakeScript<TutorialAgent>, "Lucifer", -1, -1, 0},
    {"Devil", MakeScript<Devil>, "Lucifer", -1, -1, 0},
    {"Dummy", MakeScript<Dummy>, "Dummy", -1, -1, 0},
};
} // namespace

void EnemyManager::chooseScript(Str object_name) {
  for (const ScriptRow& r : ScriptRows) {
    if (!Equal(object_name(), r.object)) continue;
    delete script;
    script = r.make(*this);
    displayName = r.display;
    if (r.followUp >= 0) followUpCutscene = r.followUp;
    if (r.targetDay >= 0) targetDay = r.targetDay;
    if (r.value1 >= 0) cutsceneValue1 = r.value1, cutsceneValue2 = r.value2;
    GetGameGlobals().setCharacter(r.entry, this);
    return;
  }
}
