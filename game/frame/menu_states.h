// The two screens before play. The intro plays the intro video in step with
// its own sound track after a two-second logo, then hands over to the main
// menu. The main menu opens the small menu world as its background, reads
// the settings and key bindings, loads the game menu and moves a swaying
// camera through the world while the menu runs.
#pragma once
#include "base/types.h"

MV::Bool IntroInit();
MV::Bool IntroUpdate();
void     IntroDraw();
MV::Bool MainMenuInit();
MV::Bool MainMenuUpdate();
void     MainMenuDraw();

// The main menu's own values between its frames.
struct MainMenuFrame {
  MV::Flt  fadeAlpha = 255;      // the black cover over the menu world, 0..255
  MV::Bool wasInactive = false;  // the application lost the focus in the menu
  MV::Bool propsRefreshArmed = false; // a profile choice must refresh the props
};
MainMenuFrame& GetMainMenuFrame();

// The number the menu props are measured against: the files of the profile
// folder, 7 counted as 6 and more than 7 counted two less.
MV::Int MenuPropsCount(MV::Int files);
// Shows the props of the menu world the current profile has earned (those
// whose "id" is at most the count) and hides the rest; disarms the refresh.
void RefreshMenuProps();
