// The dispatch table: each cutscene number's script routine. The scene
// catalogue (scenes_*.cpp) installs its routines here; a number without one
// runs nothing (as 2 and 37 never do), and only a new start, reset or
// another caller's finish ends it. 42 has no routine: the director runs its
// fade inline.
#include "cutscenes/cutscene_director.h"

using namespace MV;

// The catalogue's routines, one per number (scenes_*.cpp).
namespace Scene {
void Cutscene01();
void Cutscene03();
void Cutscene04();
void Cutscene05();
void Cutscene06();
void Cutscene07();
void Cutscene08();
void Cutscene09();
void Cutscene10();
void Cutscene11();
void Cutscene12();
void Cutscene13();
void Cutscene14();
void Cutscene15();
void Cutscene16();
void Cutscene17();
void Cutscene18();
void Cutscene19();
void Cutscene20();
void Cutscene21();
void Cutscene22();
void Cutscene23();
void Cutscene24();
void Cutscene25();
void Cutscene26();
void Cutscene27();
void Cutscene28();
void Cutscene29();
void Cutscene30();
void Cutscene31();
void Cutscene32();
void Cutscene33();
void Cutscene34();
void Cutscene35();
void Cutscene36();
void Cutscene38();
void Cutscene39();
void Cutscene40();
void Cutscene41();
void Cutscene43();
} // namespace Scene

namespace {
CutsceneScript Scripts[CUTSCENE_NUMBERS] = {};

const struct {
  Int            number;
  CutsceneScript script;
} CATALOGUE[] = {
    {1, Scene::Cutscene01},
    {3, Scene::Cutscene03},
    {4, Scene::Cutscene04},
    {5, Scene::Cutscene05},
    {6, Scene::Cutscene06},
    {7, Scene::Cutscene07},
    {8, Scene::Cutscene08},
    {9, Scene::Cutscene09},
    {10, Scene::Cutscene10},
    {11, Scene::Cutscene11},
    {12, Scene::Cutscene12},
    {13, Scene::Cutscene13},
    {14, Scene::Cutscene14},
    {15, Scene::Cutscene15},
    {16, Scene::Cutscene16},
    {17, Scene::Cutscene17},
    {18, Scene::Cutscene18},
    {19, Scene::Cutscene19},
    {20, Scene::Cutscene20},
    {21, Scene::Cutscene21},
    {22, Scene::Cutscene22},
    {23, Scene::Cutscene23},
    {24, Scene::Cutscene24},
    {25, Scene::Cutscene25},
    {26, Scene::Cutscene26},
    {27, Scene::Cutscene27},
    {28, Scene::Cutscene28},
    {29, Scene::Cutscene29},
    {30, Scene::Cutscene30},
    {31, Scene::Cutscene31},
    {32, Scene::Cutscene32},
    {33, Scene::Cutscene33},
    {34, Scene::Cutscene34},
    {35, Scene::Cutscene35},
    {36, Scene::Cutscene36},
    {38, Scene::Cutscene38},
    {39, Scene::Cutscene39},
    {40, Scene::Cutscene40},
    {41, Scene::Cutscene41},
    {43, Scene::Cutscene43},
};
} // namespace

CutsceneScript CutsceneScriptOf(Int number) {
  return number >= 0 && number < CUTSCENE_NUMBERS ? Scripts[number] : nullptr;
}

void SetCutsceneScript(Int number, CutsceneScript script) {
  if (number >= 0 && number < CUTSCENE_NUMBERS) Scripts[number] = script;
}

void InstallCutsceneScripts() {
  for (CutsceneScript& s : Scripts) s = nullptr;
  for (const auto& c : CATALOGUE) SetCutsceneScript(c.number, c.script);
}
