// The light a carried flashlight throws: the player's and every character's
// use the same cone, so they look alike.
#pragma once
#include "base/types.h"

namespace MV {
struct Matrix;
}

// Adds the cone for this frame only: from 0.2 along the flashlight's y axis,
// pointing along it, warm white, faintly volumetric. m is the flashlight's
// matrix; range in metres.
void FlashlightCone(const MV::Matrix& m, MV::Flt range);
