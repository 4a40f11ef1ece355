// GameMenu: the main and pause menu with its windows. The menu's work fills
// it; here are the open flag the frame reads, the options window's detail
// level the settings record, and the text rebuild a language change asks for.
#pragma once
#include "base/types.h"

struct OptionsWindow {
  MV::Int detailLevel = 2; // the detail level last applied
};

struct GameMenu {
  MV::Bool      open = false;
  MV::Bool      inGame = false;
  OptionsWindow optionsWindow;

  // Rebuilds every window's texts in the current language; the menu's work
  // builds the windows, so there is nothing to rebuild before it.
  void rebuildTexts() {}
};

inline GameMenu& GetGameMenu() {
  static GameMenu m;
  return m;
}
