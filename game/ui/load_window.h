// LoadWindow: the game menu's list of the current profile's save files
// (the autosave first, then the chapter saves); choosing one starts play
// from it.
#pragma once
#include "base/memc.h"
#include "gui/text.h"
#include "gui/window.h"
#include "ui/menu_button.h"

struct LoadWindow : MV::Window {
  static constexpr MV::Int ENTRIES = 22;

  MV::Text          titleText;
  MenuButton        entryButtons[ENTRIES];
  MV::Memc<MV::Str> fileNames;

  // The window (a copy of the menu design's "menuwin" when it loads), its
  // title, and the list filled.
  void create();
  // The list rebuilt from the profile folder.
  void fill();
  // A pushed entry starts play from its file.
  using MV::Window::update;
  void update();
};
