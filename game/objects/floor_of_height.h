// The house floor of a height: 1 everywhere in the final scene (game mode
// 3); else 3 from 6 up, 2 from 3 to below 6, 1 above -1 to below 3, 0 at -1
// and below.
#pragma once
#include "base/types.h"

MV::Int FloorOfHeight(MV::Flt height);

// Whether two heights lie on the same house floor.
inline MV::Bool SameFloor(MV::Flt a, MV::Flt b) { return FloorOfHeight(a) == FloorOfHeight(b); }
