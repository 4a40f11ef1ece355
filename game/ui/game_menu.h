// GameMenu: the game's one menu - the main menu over the menu world before
// play and the pause menu opened with Escape during play. It owns every
// menu window, the menu's decoration objects, the shade drawn behind the
// buttons and the requests the gameplay start reads (the world of a new
// game, the save to load, a re-initialisation).
#pragma once
#include "graphics/image.h"
#include "gui/gui_objs.h"
#include "ui/caught_window.h"
#include "ui/credits_window.h"
#include "ui/extras_window.h"
#include "ui/journal.h"
#include "ui/key_binding_window.h"
#include "ui/load_window.h"
#include "ui/main_menu_window.h"
#include "ui/options_window.h"

namespace MV {
struct Font;
}

struct GameMenu final {
  // Two slots kept for the menu's callers: the first ignores its argument,
  // the second answers true.
  virtual void     notify(MV::Int) {}
  virtual MV::Bool ready() { return true; }

  MV::Str          worldName;          // a new game starts in "World/" + it + ".world"
  MV::Str          loadName = "0";     // the profile's save to load when play starts
  MV::Bool         loadRequested = false, reinitRequested = false;
  MV::GuiObjs      menuObjects;        // "hud/menu/menu.gobj"
  const MV::Font*  font = nullptr;     // "fonts/Times New Roman64.font"
  MV::Bool         open = false;
  MV::Bool         inGame = false;     // the pause menu of a running game
  MV::Image        shadeImage;         // 256 x 256, darkens the screen's left part
  LoadWindow       loadWindow;
  OptionsWindow    optionsWindow;
  MainMenuWindow   mainWindow;
  CreditsWindow    creditsWindow;
  ExtrasWindow     extrasWindow;
  Journal          journal;
  KeyBindingWindow keyBindingWindow;
  CaughtWindow     caughtWindow;
  MV::Int          updates = 0;        // frames of update run

  GameMenu(); // every window hidden until load makes it
  GameMenu(const GameMenu&) = delete;
  GameMenu& operator=(const GameMenu&) = delete;

  // Everything built anew; each start of the main menu calls it. True.
  MV::Bool load();
  void     show(MV::Bool open);
  void     toggle() { show(!open); }
  MV::Bool update();
  void     draw();
  // GameVersion from the working copy's metadata or the version file.
  MV::Bool readVersion();
  void     hideWindows();
  void     fadeOutWindows();
  void     showMenuObjects();
  void     showCaughtWindow();
  // Every window's texts again in the current language (only while open).
  void     rebuildTexts();
};

GameMenu& GetGameMenu();
