#include "frame/menu_states.h"

#include "file/fs.h"
#include "frame/game_states.h"
#include "graphics/display.h"
#include "objects/game_globals.h"
#include "ui/game_menu.h"

using namespace MV;

Bool IntroInit() { return true; }

Bool IntroUpdate() {
  StateMainMenu.set();
  return true;
}

void IntroDraw() { D.clear(BLACK); }

Bool MainMenuInit() {
  Saves.mode = GameSaves::MENU;
  GameMenu& m = GetGameMenu();
  if (!m.mainWindow.profileName.is()) m.mainWindow.profileName = DefaultProfile;
  const Str folder = GetGameGlobals().saveFolder + m.mainWindow.profileName;
  if (!FExistStd(folder)) FCreateDirs(folder);
  return true;
}

Bool MainMenuUpdate() {
  GameMenu& m = GetGameMenu();
  m.worldName = "world";
  m.loadRequested = false;
  StateGameplay.set();
  return true;
}

void MainMenuDraw() { D.clear(BLACK); }
