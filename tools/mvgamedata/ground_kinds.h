// The ground kinds walkers step on and thrown items land on
// (ground_kinds_data.cpp): the terrain materials of user types 0 to 9,
// which PaintGroundKinds lays out in strips over its area's material map
// (other areas are left alone), and their footstep sounds (written with the
// other sounds); and the photo camera's "obj/special/photo.obj" with its
// model and icon (after the world's materials).
#pragma once
#include <string>
#include <vector>

#include "game/game_area.h"
#include "game_data_parts.h"

namespace MVGameData {
bool WriteGroundKinds(Out& out);
std::vector<std::string> FootstepSounds();
void PaintGroundKinds(MV::Game::Area::Data& d, const MV::VecI2& xz);
bool WritePhotoTemplate(Out& out);
} // namespace MVGameData
