// The world build's per-area passes after the terrain pass. Each runs on a
// worker thread for one area cell at a time, returns at once without work or
// progress while a stop is requested, writes only its own area's game file
// and work list, and touches the shared lists and progress only under the
// build lock.
#pragma once

namespace MV::Edit {
struct Area;
struct BuildState;

// Objects of the embed list clipped to the area: a second "Mesh" and "Phys".
void BuildEmbedPass(BuildState& b, Area& area);
// The overlay list's decals laid over the area's meshes: "Mesh Overlay".
void BuildOverlayPass(BuildState& b, Area& area);
// The lakes and rivers of the work list clipped to the area: "Water".
void BuildWaterPass(BuildState& b, Area& area);
// The area's walkable and blocking geometry into the path-source list (its
// index into the area's work list).
void BuildPathSourcePass(BuildState& b, Area& area);
// The area's navigation mesh from its own and its eight neighbours' path
// sources: "PathMesh".
void BuildPathMeshPass(BuildState& b, Area& area);
} // namespace MV::Edit
