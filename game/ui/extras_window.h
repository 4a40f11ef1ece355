// ExtrasWindow: the two extra levels ("extra" and "extra02"), played
// outside the story, each offered with its best score. The main menu's
// extras button opens it.
#pragma once
#include "gui/text.h"
#include "gui/window.h"
#include "ui/menu_button.h"

struct ExtrasWindow : MV::Window {
  MV::Text   titleText;       // MENU 51
  MV::Text   scoreTexts[2];   // MENU 33 + ": " + the level's best score
  MenuButton levelButtons[2]; // GAMETEXT 43 + " 1" / " 2"

  // The window (a copy of the menu design's "menuwin" when it loads), hidden,
  // with the scores as the extra levels keep them now.
  void create();
};

void OnExtra1(MV::Ptr);
void OnExtra2(MV::Ptr);
// Play starts in "World/" + world + ".world" (the gameplay start reads the
// menu's world name).
void StartExtraLevel(const MV::Str& world);
