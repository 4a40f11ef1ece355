// What the game menu's windows share: their texts and the design's panel
// they are drawn on.
#pragma once
#include "base/str.h"
#include "gui/window.h"

// MENU text n (category 42) in the current language.
MV::Str MenuText(MV::Int n);
// A window of the menu on the design's panel: a copy of the window "menuwin"
// of "hud/menu/menuwindow.gobj" (a bar-less window of `bare` where the design
// is missing, by default the panel's size), hidden, on the desktop, flag bit
// 0 cleared.
void CreateMenuPanel(MV::Window& w, const MV::Rect& bare = MV::Rect(-0.6f, -0.9f, 0.6f, 0.6f));
