// KeyBindingWindow: the sixteen key bindings. Until its rows are built it
// is an empty hidden window.
#pragma once
#include "gui/window.h"

struct KeyBindingWindow : MV::Window {
  void create();
  using MV::Window::update;
  void update() {} // its rows, once they exist
};
