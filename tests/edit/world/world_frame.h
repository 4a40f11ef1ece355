// For the world editor in the editor's test frame: a view draw that draws
// nothing, set before start-up, so that the world editor keeps it. The
// tests drive menus and windows; the 3D views' sky would need effect
// shader files that the generated data folder does not hold.
#pragma once
#include "edit/world/world_editor.h"

namespace world_test {
inline void NoWorldViews() { MV::Edit::World.viewDraw = [](MV::Viewport&) {}; }
} // namespace world_test
