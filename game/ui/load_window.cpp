#include "ui/load_window.h"

#include "ui/menu_windows.h"

using namespace MV;

void LoadWindow::create() { CreateEmptyMenuWindow(*this); }

void LoadWindow::fill() {}

void LoadWindow::update() {}
