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

// The credits: the scroll the gameplay draws while they run, and the
// window with the way back.
struct CreditsWindow {
  MV::Bool running = false; // the credits are being shown
  MV::Bool visible = false; // its window is shown
  void     draw() {}        // the scrolling text; the credits' work draws it
};

// The window of a player caught by a character.
struct CaughtWindow {
  MV::Bool visible = false;
  void     update() {}      // its buttons; the caught window's work runs them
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
  CreditsWindow creditsWindow;
  CaughtWindow  caughtWindow;
  MV::Int       updates = 0;            // menu updates run (the menu's work adds its windows)

  // Rebuilds every window's texts in the current language; the menu's work
  // builds the windows, so there is nothing to rebuild before it.
  void rebuildTexts() {}
  void show(MV::Bool on) { open = on; }
  void toggle() { open = !open; }
  void update() { updates++; }
  // The menu's windows over the game; the menu's work draws them.
  void draw() {}
};

inline GameMenu& GetGameMenu() {
  static GameMenu m;
  return m;
}
