// What the game menu's windows share: their texts, the design's panel they
// are drawn on, and the empty window of those whose contents are still to be
// built.
#pragma once
#include "base/str.h"
#include "gui/window.h"

// MENU text n (category 42) in the current language.
MV::Str MenuText(MV::Int n);
// A window of the menu whose contents are still to be built: a hidden,
// bar-less window over the middle of the screen, on the desktop.
void CreateEmptyMenuWindow(MV::Window& w);
// A window of the menu on the design's panel: a copy of the window "menuwin"
// of "hud/menu/menuwindow.gobj" (a bare panel of its size where the design is
// missing), hidden, on the desktop, flag bit 0 cleared.
void CreateMenuPanel(MV::Window& w);
