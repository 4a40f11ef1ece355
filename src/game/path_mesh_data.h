// PathMeshData: what a PathMesh holds, for the path mesh's own files and
// the path world. Recast's compact heightfield owns its arrays (rcAlloc).
#pragma once
#include <Recast.h>
#include <RecastAlloc.h>

#include "base/mems.h"
#include "math/vec_int.h"

namespace MV {
struct File;
struct PathMesh;
struct PathWorld;

struct PathMeshData {
  PathMesh*  owner = null;        // the mesh holding this record
  VecI2      area{0, 0};          // the area, also the tile's coordinates
  PathWorld* world = null;        // the path world showing the tile, or null
  Int        worldSlot = -1;      // its entry in the world's table of meshes
  Mems<Byte> tileData;            // without obstacles; empty: no walkable ground
  Mems<Byte> tileDataObstacles;   // with the obstacles that touch the area
  Bool       obstaclesApplied = false; // the world shows tileDataObstacles (even when empty)
  Mems<Byte> heightfieldPacked;   // as read from the file, until first needed
  UInt       fileUserId = 0;      // the tile header's user id as stored in the file
  rcCompactHeightfield heightfield;

  // The tile the world shows: with obstacles once they were applied.
  const Mems<Byte>& shownTile() const { return obstaclesApplied ? tileDataObstacles : tileData; }
  // Frees the heightfield's arrays and zeroes its record.
  void delHeightfield();
};

// Detour's checks of a tile from outside: the magic, the version, the
// section sizes of the header's counts filling exactly size bytes, and every
// index the search follows (polygon corners and neighbours, detail meshes,
// bounding-volume leaves) within its array. Off-mesh connections are
// refused: the engine makes none.
Bool PathTileValid(const Byte* data, Int size);

// The link of span s of column (x, y) toward dir as Recast's compact
// heightfield build makes it (and the compaction again): the first span of
// the neighbour column leaving room for the walkable height between the two
// within the walkable climb, when its place in the column fits a link;
// else RC_NOT_CONNECTED. Such links need not be mutual: with a climb above
// the height a span may link to a lower one than the span linking to it.
Int PathSpanLink(const rcCompactHeightfield& hf, Int x, Int y, const rcCompactSpan& s, Int dir);

// The raw heightfield form (before packing) written and read field by
// field; read refuses sizes that do not fill the data exactly, cells that
// do not hold the spans one after the other in order, and links other than
// the heights give (PathSpanLink): Recast's steps take both for granted.
void PathHeightfieldSave(const rcCompactHeightfield& hf, File& f);
Bool PathHeightfieldLoad(rcCompactHeightfield& hf, File& f);
// heightfieldPacked unpacked into the heightfield (the container's size
// checks, then the raw form's); false for any damage.
Bool PathUnpackHeightfield(PathMeshData& d);
} // namespace MV
