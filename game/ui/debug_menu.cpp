#include "ui/debug_menu.h"

#include "objects/environment_presets.h"

void DebugMenu::reset() { GetEnvironmentPresets().clearFlags(); }
