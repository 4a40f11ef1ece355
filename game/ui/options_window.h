// OptionsWindow: the game menu's settings window. Until its controls are
// built it is an empty hidden window on the desktop; it records the detail
// level the settings last applied.
#pragma once
#include "gui/window.h"

struct OptionsWindow : MV::Window {
  MV::Int detailLevel = 2; // the detail level last applied

  void create();
};
