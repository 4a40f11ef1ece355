// PathMesh: one world area's navigation tile. create builds it from the
// area's geometry with Recast; the tile (Detour's own byte layout) and the
// area's compact heightfield are kept, the heightfield packed until an
// obstacle first needs it, so that the tile can be rebuilt with dynamic
// obstacles cut out (rebuild) without the source geometry. A PathWorld
// (path_world.h) shows the tile while the mesh is set into it.
//
// File form (also the area file's "PathMesh" chunk): cmpUIntV version 0, Int
// N, N tile bytes, and when N > 0 an Int M and M bytes of the packed
// heightfield (the compression container, LZMA level 4; path_mesh_file.cpp
// gives its raw form).
#pragma once
#include "math/vec_int.h"

namespace MV {
struct File;
struct MeshBase;
struct PathSettings;
struct PathMeshData;
struct Shape;

// Area ids of the heightfield: 0 not walkable, 1 and 2 the two walkable
// kinds (polygon flags 1 and 2), OBSTACLE_AREA covered by an obstacle.
constexpr Byte PATH_AREA_OBSTACLE = 63;
// The most polygons one tile may hold: Detour's polygon references are 32
// bits, shared between salt, tile and polygon bits (path_world.cpp).
constexpr Int PATH_TILE_POLYS = 1024;

struct PathMesh {
  PathMesh();
  ~PathMesh();
  PathMesh(const PathMesh&) = delete;
  PathMesh& operator=(const PathMesh&) = delete;

  // Leaves its path world and empties everything.
  void del();
  // A tile without obstacles exists (the area has walkable ground).
  Bool is() const;

  // The triangles of mesh (quads split (0, 1, 3) and (3, 1, 2)) with the
  // area ids of the face flag bytes (1 without them), voxelised over the
  // area's square, then the tile without obstacles. A mesh without walkable
  // ground gives true and no tile.
  Bool create(MeshBase& mesh, const VecI2& area, const PathSettings& settings);

  Bool save(File& f) const; // false when the data could not be written or packed
  // Another version, sizes beyond the data, or a tile Detour could not take
  // give false and an empty mesh. The heightfield stays packed.
  Bool load(File& f);

  PathMeshData* data() const { return _data; }
  VecI2         area() const; // its tile's coordinates

  // The tile again with the obstacles (count shapes) marked out, for a
  // controller of the given radius, height and climb. With no obstacles and
  // a tile already made, the tile returns unchanged without a build. A mesh
  // set into a path world stays in it.
  Bool rebuild(const Shape* obstacles, Int count, Flt radius, Flt height, Flt climb);
  // Leaves the path world (the tile is taken out of it).
  void detach();

 private:
  PathMeshData* _data;
};
} // namespace MV
