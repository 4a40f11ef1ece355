// CreditsWindow: the credits, with the scroll the gameplay draws while they
// run. Until its contents are built it is an empty hidden window.
#pragma once
#include "gui/window.h"

struct CreditsWindow : MV::Window {
  MV::Bool running = false; // the credits are being shown

  void create();
  void draw() {} // the scrolling text, drawn by the gameplay while running
  using MV::Window::draw;
};
