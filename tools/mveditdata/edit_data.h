// The world editor's files as the engine's own writers make them: area
// files, world settings files and global-object records, for the tests'
// fixtures and the fuzz targets' seeds. The areas are built in the world
// editor record (Edit::World), whose folders and settings the caller sets.
#pragma once
#include <string>

#include "base/types.h"
#include "math/vec_int.h"

namespace MV::Edit {
struct Area;
}

namespace MVEditData {
// The kept chunk of FillArea: a name no reader here knows, and its bytes.
extern const char* const UnknownChunkName;
std::string              UnknownChunkBytes();

// The area at xz, emptied and loaded, then given a heightmap (one height
// raised), three objects at its centre row (the second selected), a
// walkability grid with one blocked cell and the unknown chunk.
MV::Edit::Area& FillArea(const MV::VecI2& xz);
// area.save(f, all) as bytes.
std::string AreaBytes(MV::Edit::Area& area, bool all);
// An area file of the older object form: "Object" version 0 with `objects`
// template bodies at the area's centre, then a "Heightmap".
std::string LegacyAreaBytes(const MV::VecI2& xz, MV::Int objects);
// Edit::WorldSettings written as version 1 (with stamped path settings),
// or the version 0 form (the game world settings record alone).
std::string WorldSettingsBytes(MV::Int version);
// A global object's record: version 1 (rect) or the version 0 form
// (areaRect), followed by `extra` bytes of the kind's own.
std::string GlobalRecordBytes(MV::Int version, const std::string& extra = "");

// --- waypoints, lakes and rivers ---
// Into the world editor's containers, with fixed ids and times: two
// waypoints ("Patrol": three points in loop mode 1; "Guard Walk": two points
// in ping-pong), a lake of two polygons (a square 10 m a side at height 2,
// and one of only two points) and a river with a branch (a chain of three
// vertices, the middle one joined to a fourth).
void FillGlobals();
void ClearGlobals(); // every waypoint, lake and river of the world editor gone
// Their records as their savers write them: 0 "Patrol", 1 "Guard Walk",
// 2 the lake, 3 the river (FillGlobals first).
std::string GlobalObjectBytes(int which);
// A waypoint record of version 0 (the rectangle of areas (2, 3, 2, 3), no
// base record) with two points.
std::string WaypointV0Bytes();
// The river's record with two more edges: to vertex 99 and from vertex 1
// to itself.
std::string RiverBadEdgesBytes();
// Two water parameter files written by the engine's writer into the
// folder: "calm.water" and "murky.water" (density underwater 0.1 and 0.9).
bool WriteWaterFiles(const std::string& folder);

// --- the world build's fixture ---
// The areas (0, 0) .. (2, 2) of the world editor, in memory, with fixed ids:
// heightmaps of BuildFixtureHeight, palette "m1.mtrl" everywhere with
// "m2.mtrl" and "m3.mtrl" weighted at pixel (1, 1) of area (1, 1) (m3 the
// largest), a dynamic object (mesh "box.mesh") in (0, 0), a constant one
// without a mesh in (1, 1), a small embedded tree ("tree.mesh", uniform
// scale) in (1, 1), an embedded rock ("rock.mesh") in (0, 1) scaled 2 x 1 x 1
// so that it is clipped into its neighbours, three grass objects
// ("grass.mesh") in (2, 2), a decal ("OBJ_DECAL", "m1.mtrl") in (2, 1) and a
// mesh overlay ("OBJ_MESH_OVERLAY", "m2.mtrl") in (1, 2), both 4 m wide (their
// companions come from the factories the caller installed), a square lake in
// (2, 0), a river across (0, 2), a two-point waypoint "Road" from (0, 0) to
// (2, 2) and the walkability grid of (1, 0) with its right half blocked. The
// caller's loaders make the meshes and materials.
constexpr MV::Byte BUILD_DYNAMIC_ID = 0x40, BUILD_CONST_ID = 0x50;
MV::Flt BuildFixtureHeight(const MV::VecI2& area, MV::Int x, MV::Int y); // area units
void    FillBuildWorld();

// Every fixture into a folder: "Area/<x, z>" files, "Settings" (version 1),
// "Settings0", "Global-0" and "Global-1". False when a file cannot be written.
bool WriteFixtures(const std::string& folder);
// The fuzz targets' seeds under <fuzz folder>/corpus/<target>/seed-*.
bool WriteSeeds(const std::string& fuzz_folder);
} // namespace MVEditData
