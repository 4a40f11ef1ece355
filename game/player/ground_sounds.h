// The sounds of the ground under the player: a footstep's file by ground
// kind and gait, and the bicycle's rolling loop by ground kind. Ground kinds
// are material user types (0 concrete, 1 gravel, 2 grass, 3 wood, 4 carpet,
// 5 concrete, 6 tile, 7 and 8 silent, 9 snow).
#pragma once
#include "base/str.h"

// The footstep of take n (1..5); empty for a silent kind. Snow ignores the gait.
MV::Str FootstepSound(MV::Int kind, MV::Bool run, MV::Int n);
// The rolling loop on that kind; a kind without one keeps `current`.
MV::Str BicycleSoundOf(MV::Int kind, const MV::Str& current);
