// The building floor of a height: 3 from 6 up, 2 from 3 to 6, 1 below 3.
#pragma once
#include "base/types.h"

inline MV::Int FloorOfHeight(MV::Flt height) { return height >= 6 ? 3 : height >= 3 ? 2 : 1; }

// Whether two heights lie on the same building floor.
inline MV::Bool SameFloor(MV::Flt a, MV::Flt b) { return FloorOfHeight(a) == FloorOfHeight(b); }
