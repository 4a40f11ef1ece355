// The garden's season ground: every cached material under the garden's
// ground folder switched between its own file and its "_snow" or "_fall"
// variant beside it, with the presets' ground flags kept. Grass (technique
// 10) is darkened in green and blue for the fall.
#pragma once
#include "base/types.h"

// The folder whose materials change with the season.
inline constexpr const char16_t* GARDEN_GROUND_FOLDER = u"Scene/outside/garden/ground/materials";

void SnowGroundOn();
void SnowGroundOff();
void FallGroundOn();
void FallGroundOff();
