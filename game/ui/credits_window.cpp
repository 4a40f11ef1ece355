#include "ui/credits_window.h"

#include "ui/menu_windows.h"

void CreditsWindow::create() { CreateEmptyMenuWindow(*this); }
