// CreditsWindow: the credits at the end of the story. The gameplay draw
// scrolls the language's credits text up the screen while they run; the
// window (the title and the way back to the main menu) shows when the menu
// is opened meanwhile. The window itself is the base: the game menu's
// helpers hide and fade it with the others.
#pragma once
#include "gui/text.h"
#include "gui/window.h"
#include "ui/menu_button.h"

struct CreditsWindow : MV::Window {
  static constexpr MV::Flt START_SCROLL = -6.3f; // the text block's centre, below the screen
  static constexpr MV::Flt SCROLL_SPEED = 0.05f; // per second of real time

  MenuButton backButton; // MENU 31
  MV::Text   titleText;  // MENU 30
  MV::Bool   running = false; // the credits are being shown (the ending starts them)
  MV::Flt    scroll = START_SCROLL;
  MV::Str    creditsText;     // the whole file, "\n" after every line

  // The text read anew, the window and its two widgets made (hidden).
  void create();
  // One frame of the credits while they run (the gameplay draw calls it).
  void draw();
  using MV::Window::draw;
};

// "data/localization/credits_" + code + ".txt".
MV::Str CreditsFile(const MV::Str& language);
// Every line of the file followed by "\n"; empty when it cannot be read.
MV::Str ReadCredits(const MV::Str& path);
// The back button's call: to the main menu at normal speed and view.
void OnCreditsBack(MV::Ptr);
