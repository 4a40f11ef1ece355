// GameMenu: the main and pause menu with its windows. The menu's work fills
// it; here are the open flag and the requests the gameplay frame reads (the
// world chosen for a new game, the save to load, a re-initialisation), the
// profile chosen in the main menu, the options window's detail level the
// settings record, and the text rebuild a language change asks for.
#pragma once
#include "base/str.h"
#include "base/types.h"

struct OptionsWindow {
  MV::Int detailLevel = 2; // the detail level last applied
};

struct GameMenu {
  MV::Bool      open = false;
  MV::Bool      inGame = false;
  OptionsWindow optionsWindow;
  MV::Str       worldName;          // the world of a new game: "World/" + it + ".world"
  MV::Str       loadName = "0";     // the save of the profile to load
  MV::Str       profile;            // the main menu's chosen profile
  MV::Bool      loadRequested = false, reinitRequested = false;
  MV::Bool      mapVisible = false;     // the map book's window
  MV::Bool      creditsRunning = false; // the credits window runs
  MV::Int       updates = 0;            // menu updates run (the menu's work adds its windows)

  // Rebuilds every window's texts in the current language; the menu's work
  // builds the windows, so there is nothing to rebuild before it.
  void rebuildTexts() {}
  void show(MV::Bool on) { open = on; }
  void toggle() { open = !open; }
  void update() { updates++; }
};

inline GameMenu& GetGameMenu() {
  static GameMenu m;
  return m;
}
