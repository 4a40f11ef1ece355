/*
 * Builds a hidden window over the whole display with one centred message, then counts drawn frames
 * and hands over to a load of the profile's autosave. create() has to run first, as it makes the
 * text and zeroes the counter that update() advances.
 */
#include "ui/caught_window.h"

#include "frame/game_states.h"
#include "frame/loading_screen.h"
#include "frame/localization.h"
#include "frame/text_styles.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "objects/game_globals.h"
#include "player/player.h"
#include "ui/game_menu.h"
#include "ui/menu_windows.h"

using namespace MV;

void CaughtWindow::create() {
  messageText.del();
  del();
  Window::create(Rect(-D.w(), -D.h(), D.w(), D.h()), Str()).barVisible(false);
  hide();
  if (Gui.desktop()) Gui += *this;
  const Flt cx = clientSize().x / 2;
  messageText.create(Rect(cx - 0.1f, -0.74f, cx + 0.1f, -0.66f), MenuText(47), &GetTextStyle(6));
  *this += messageText;
  flag &= ~1;
  timer = 0;
}

void CaughtWindow::update() {
  // Counted in drawn frames, not in time: the notice stays about fifty frames.
  timer += 0.01f;
  if (timer <= 0.5f) return;
  // Zeroed before the load so that the next notice counts its full stretch again.
  timer = 0;
  if (Player* p = GetPlayer()) p->gameOver = false;
  GameMenu& m = GetGameMenu();
  m.show(false);
  Saves.load(GetGameGlobals().saveFolder + m.mainWindow.profileName + "/autosave.sav");
  GetLoadingScreen().start();
}
