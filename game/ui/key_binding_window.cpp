#include "ui/key_binding_window.h"

#include "ui/menu_windows.h"

void KeyBindingWindow::create() { CreateEmptyMenuWindow(*this); }
