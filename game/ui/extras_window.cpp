#include "ui/extras_window.h"

#include "ui/menu_windows.h"

void ExtrasWindow::create() { CreateEmptyMenuWindow(*this); }
