// The world build's terrain pass and the game area file it starts: for one
// area with its build mark, the terrain's "Heightmap", "Mesh" and "Phys",
// its objects by access mode, decals, the walkability grid and the area
// data's own chunks; large embedded objects go to the build's embed list,
// mesh overlays to its overlay list, object ids to its UID lists.
#pragma once
#include "base/types.h"

namespace MV::Edit {
struct Area;
struct BuildState;
struct HeightmapWorkspace;

void BuildTerrainPass(BuildState& b, Area& area, HeightmapWorkspace& ws);
} // namespace MV::Edit
