// What the game menu's windows share: their texts and the empty window of
// those whose contents are still to be built.
#pragma once
#include "base/str.h"
#include "gui/window.h"

// MENU text n (category 42) in the current language.
MV::Str MenuText(MV::Int n);
// A window of the menu whose contents are still to be built: a hidden,
// bar-less window over the middle of the screen, on the desktop.
void CreateEmptyMenuWindow(MV::Window& w);
