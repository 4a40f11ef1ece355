// PathWorld::State: the Detour filters and the table of member meshes,
// kept out of path_world.h so that its users need no Detour headers.
#pragma once
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <unordered_map>
#include <vector>

#include "base/memc.h"
#include "game/path_world.h"

namespace MV {
struct PathMeshData;

struct PathWorld::State {
  struct Entry {
    PathMeshData* mesh = null; // null: a free entry
    dtTileRef     ref = 0;     // its tile in the navigation mesh, 0 none
  };
  static U64 Key(const VecI2& xy) { return (U64(UInt(xy.x)) << 32) | UInt(xy.y); }

  dtQueryFilter                filters[4]; // filter k includes the polygons of flags k
  std::vector<Entry>           meshes;     // the tiles' user ids are these indices plus one
  std::vector<Int>             free;
  std::unordered_map<U64, Int> byArea;
  Memc<Shape>                  scratchShapes;
  Memc<PathMeshData*>          scratchDirty;
  // Query scratch: the corridor and the straight path.
  dtPolyRef corridor[2048];
  Flt       straight[2048 * 3];
};

PathWorld* PathWorldById(U64 id);
} // namespace MV
