#include "ui/caught_window.h"

#include "ui/menu_windows.h"

using namespace MV;

void CaughtWindow::create() {
  CreateEmptyMenuWindow(*this);
  timer = 0;
}

void CaughtWindow::update() {}
