// CaughtWindow: the full-screen notice shown when the player is caught;
// after about fifty drawn frames it reloads the profile's autosave.
#pragma once
#include "gui/text.h"
#include "gui/window.h"

struct CaughtWindow : MV::Window {
  MV::Text messageText;
  MV::Flt  timer = 0; // 0.01 per drawn frame

  void create();
  // Once per drawn frame while shown.
  using MV::Window::update;
  void update();
};
