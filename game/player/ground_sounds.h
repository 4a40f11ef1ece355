// The ground under a walker (the player or a character) and its sounds: the
// ground kind of what a ray down hit, a footstep's file by ground kind and
// gait, and the bicycle's rolling loop by ground kind. Ground kinds are
// material user types (0 concrete, 1 gravel, 2 grass, 3 wood, 4 carpet,
// 5 concrete, 6 tile, 7 and 8 silent, 9 snow).
#pragma once
#include "base/str.h"
#include "math/vec.h"

namespace MV::Game {
struct Obj;
}

// The kind of what a ray down hit at `at`: a static object's or a wall's
// first mesh part (an item's too when `items` is set), else the terrain's
// material at at's x and z, 0 without one.
MV::Int GroundKindOf(MV::Game::Obj* hit, const MV::Vec& at, MV::Bool items);
// The footstep of take n (1..5); empty for a silent kind. Snow ignores the gait.
MV::Str FootstepSound(MV::Int kind, MV::Bool run, MV::Int n);
// The rolling loop on that kind; a kind without one keeps `current`.
MV::Str BicycleSoundOf(MV::Int kind, const MV::Str& current);
