// What the game menu's windows share: their texts and the design's panel
// they are drawn on.
#pragma once
#include "base/str.h"
#include "gui/window.h"

// MENU text n (category 42) in the current language.
MV::Str MenuText(MV::Int n);
// A window of the menu on the design's panel: a copy of the window "menuwin"
// of "hud/menu/menuwindow.gobj" (a bare panel of its size where the design is
// missing), hidden, on the desktop, flag bit 0 cleared.
void CreateMenuPanel(MV::Window& w);
