// Section index: creation; the list; choosing a save.
#include "ui/load_window.h"

#include "file/file_find.h"
#include "frame/game_states.h"
#include "frame/localization.h"
#include "frame/text_styles.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "objects/game_globals.h"
#include "sound/sound_volume.h"
#include "ui/game_menu.h"
#include "ui/menu_windows.h"

using namespace MV;

// --- creation ---
void LoadWindow::create() {
  titleText.del();
  del();
  // Where the design is missing, a bare window tall enough for the list.
  CreateMenuPanel(*this, Rect(-0.5f, -D.h(), 0.5f, D.h()));
  const Flt cx = clientSize().x / 2;
  titleText.create(Rect(cx - 0.2f, -0.225f, cx + 0.2f, -0.175f), MenuText(49), &GetTextStyle(2));
  *this += titleText;
  fill();
}

// --- the list ---
void LoadWindow::fill() {
  for (MenuButton& b : entryButtons) b.del();
  fileNames.clear();
  const Str folder = GetGameGlobals().saveFolder + GetGameMenu().mainWindow.profileName;
  // Listings come sorted without case, so "autosave.sav" leads the chapter saves.
  for (FileFind ff(folder); fileNames.elms() < ENTRIES && ff();)
    if (ff.type == FSTD_FILE) fileNames.New() = ff.name;
  const Flt cx = clientSize().x / 2;
  for (Int i = 0; i < fileNames.elms(); i++) {
    Str label;
    if (i == 0) {
      label = MenuText(25);
    } else {
      // "Chapter 01.sav" shows as the chapter word and " 01".
      const Str& name = fileNames[i];
      const Int  keep = name.length() - 11;
      label = MenuText(52);
      for (Int c = 0; c < keep; c++) label += name[7 + c];
    }
    const Flt   y = -0.35f - 0.05f * i;
    MenuButton& b = entryButtons[i];
    b.create(Rect(cx - 0.2f, y - 0.025f, cx + 0.2f, y + 0.025f), label, 7);
    b.mode = 2;
    *this += b;
  }
}

// --- choosing a save ---
void LoadWindow::update() {
  for (Int i = 0; i < ENTRIES; i++) {
    MenuButton& b = entryButtons[i];
    if (!b() || i >= fileNames.elms()) continue;
    b.set(false, true);
    b.deactivate();
    GameMenu& m = GetGameMenu();
    m.loadName = fileNames[i];
    m.mainWindow.continueButton.disabled(false);
    m.loadRequested = true;
    m.inGame = true;
    m.mainWindow.setMode(true);
    m.show(false);
    StateGameplay.set(0.5f, false);
    SoundVolume.fx(0);
    return;
  }
}
