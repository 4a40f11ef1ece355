// The intro and main-menu states as the gameplay needs them until the
// menu's work builds them: the intro goes straight on to the main menu; the
// main menu makes the profile's save folder, chooses the main world and
// starts a new game.
#pragma once
#include "base/types.h"

MV::Bool IntroInit();
MV::Bool IntroUpdate();
void     IntroDraw();
MV::Bool MainMenuInit();
MV::Bool MainMenuUpdate();
void     MainMenuDraw();

// The profile the main menu chooses while it has no profile window.
inline constexpr const char* DefaultProfile = "Player";
