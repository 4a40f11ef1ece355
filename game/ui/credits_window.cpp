// The credits: reading the text, the window, the scroll and the way back.
#include "ui/credits_window.h"

#include "base/time.h"
#include "file/file_text.h"
#include "frame/game_states.h"
#include "frame/localization.h"
#include "frame/text_styles.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/font.h"
#include "gui/gui.h"
#include "ui/game_menu.h"
#include "ui/menu_windows.h"

using namespace MV;

Str CreditsFile(const Str& language) { return S + "data/localization/credits_" + language + ".txt"; }

// Line by line, blank lines kept: the credits' spacing is the file's.
Str ReadCredits(const Str& path) {
  Str      text;
  FileText f;
  if (!f.read(path)) return text;
  while (!f.end()) text += f.fullLine() + u"\n";
  return text;
}

void CreditsWindow::create() {
  running = false;
  scroll = START_SCROLL;
  creditsText = ReadCredits(CreditsFile(GetLocalization().language));
  del(); // the widgets of a previous build with it
  Window::create(Rect(0, -0.5f, 1.2f, 0.5f), Str()).barVisible(false);
  hide();
  if (Gui.desktop()) Gui += *this;
  titleText.create(Rect(0, -0.14f, 0.2f, -0.06f), MenuText(30));
  *this += titleText;
  backButton.create(Rect(0, -0.24f, 0.2f, -0.16f), MenuText(31));
  backButton.func(OnCreditsBack);
  *this += backButton;
  flag &= ~1;
}

void CreditsWindow::draw() {
  GameMenu& m = GetGameMenu();
  if (m.open && hidden()) {
    // Escape during the credits opens the menu: its way back shows instead.
    m.hideWindows();
    m.mainWindow.fadeOut();
    show();
  }
  if (!hidden()) return;
  // Real time: a change of the game's speed leaves the scroll alone.
  scroll += SCROLL_SPEED * Time.rd();
  DisplayDraw::text(GetTextStyle(4), Rect(-0.5f, scroll - 1.5f, 0.5f, scroll + 1.5f), creditsText(), AUTO_LINE_OFF);
}

void OnCreditsBack(Ptr) {
  GameMenu& m = GetGameMenu();
  m.reinitRequested = true;
  m.loadRequested = false;
  D.viewFov(1.1344640f, FOV_MODE(0)); // 65 degrees
  Time.speed(1);
  m.creditsWindow.running = false;
  StateMainMenu.set(0, false);
}
