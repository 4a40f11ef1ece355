#include "ui/options_window.h"

#include "ui/menu_windows.h"

void OptionsWindow::create() { CreateEmptyMenuWindow(*this); }
