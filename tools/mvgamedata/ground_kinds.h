// The ground kinds a thrown item lands on (ground_kinds_data.cpp): the
// terrain materials of user types 1 to 6, which PaintGroundKinds lays out
// in strips over its area's material map (other areas are left alone); and
// the photo camera's "obj/special/photo.obj" with its model and icon (after
// the world's materials).
#pragma once
#include "game/game_area.h"
#include "game_data_parts.h"

namespace MVGameData {
bool WriteGroundKinds(Out& out);
void PaintGroundKinds(MV::Game::Area::Data& d, const MV::VecI2& xz);
bool WritePhotoTemplate(Out& out);
} // namespace MVGameData
