// The skin pictures the options window gives the engine GUI: the button
// (also the slider's, the slide bar's and the context menu's picture) and
// the check box's two looks.
#pragma once
#include "game_data_parts.h"

namespace MVGameData {
// "gui/text/button.gfx", "gui/text/checkbox1.gfx" (off) and
// "gui/text/checkbox2.gfx" (on).
bool WriteOptionsLook(Out& out);
} // namespace MVGameData
