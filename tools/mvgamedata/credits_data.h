// The credits the game scrolls at the end of the story, one text file per
// language the game has: "localization/credits_" + code + ".txt".
#pragma once
#include "game_data_parts.h"

namespace MVGameData {
bool WriteCredits(Out& out);
} // namespace MVGameData
