// PathWorld: the searchable union of the path meshes set into it - a Detour
// navigation mesh with one tile per area and its query object - answering
// path, nearest-surface, nearest-wall and ray queries, and cutting the
// shapes of its dynamic obstacles (PathObstacle: doors, the player, objects
// in the way) out of the tiles they touch. Obstacles take effect at the
// next query: every query first rebuilds the tiles marked since.
//
// The queries' `walkable` selects polygon flags by its two low bits: 1 the
// ground of area kind 1, 2 of kind 2, 3 both, 0 none.
//
// Detour's polygon references are 32 bits here: a world holds at most
// PATH_WORLD_TILES tiles of PATH_TILE_POLYS polygons (path_mesh.h). The
// tiles' user id names the world's entry of the mesh (plus one), never an
// address.
#pragma once
#include "base/memc.h"
#include "math/shape.h"
#include "math/vec.h"
#include "math/vec_int.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace MV {
struct Color;
struct PathMesh;
struct PathMeshData;
struct PathObstacle;

constexpr Int PATH_WORLD_TILES = 4096;

struct PathWorld {
  PathWorld();
  ~PathWorld();
  PathWorld(const PathWorld&) = delete;
  PathWorld& operator=(const PathWorld&) = delete;

  // Tiles of areaSize metres, empty. False ("Can't initialize PathWorld" in
  // the log) when Detour refuses.
  Bool create(Flt areaSize);
  // Every mesh leaves, every obstacle is dropped (their handles read as
  // none from then on).
  void del();
  Flt  areaSize() const { return _areaSize; }

  // Puts mesh's tile at area xy, replacing what was there; null removes it.
  // False for a mesh of another area, a tile Detour refuses, or a full world.
  Bool set(PathMesh* mesh, const VecI2& xy);

  // The path from start to end: start first, the end (moved to the closest
  // reachable point when the way stops short) last; at most maxPoints
  // points (0, negative or beyond 2048 mean 2048).
  Bool find(const Vec& start, const Vec& end, Memc<Vec>& path, Int maxPoints = 0, UInt walkable = 3);
  // The closest point of the ground within extents (half sizes); out is
  // left alone on failure.
  Bool nearestSurface(const Vec& pos, const Vec& extents, Vec& out, UInt walkable = 3);
  // The nearest wall within maxDistance; on failure the given outputs are
  // zeroed.
  Bool nearestWall(const Vec& pos, Flt maxDistance, Flt* distance = null, Vec* hitPos = null, Vec* hitNormal = null,
                   UInt walkable = 3);
  // Along the ground from start toward end: true with the fraction, point
  // and wall normal of a wall between them; else false with 1, end and a
  // zero normal.
  Bool ray(const Vec& start, const Vec& end, Flt* hitFrac = null, Vec* hitPos = null, Vec* hitNormal = null,
           UInt walkable = 3);
  // The ground (alpha 0: edges only) lifted by yOffset, through the batcher.
  void draw(Byte alpha, Flt yOffset, const Color& wallColor, const Color& innerColor);

  // --- internal: obstacles and tiles ---
  void updateObstacles();                 // rebuilds the marked meshes, each once
  void obstaclesChanged(const Shape& s);  // marks the meshes s touches
  void rebuildMesh(PathMeshData& mesh);   // with the obstacles touching its tile
  Bool setMesh(PathMeshData* mesh, const VecI2& xy);
  void _hideTile(PathMeshData& mesh);   // out of the navigation mesh, still a member
  Bool _showTile(PathMeshData& mesh);   // its shown tile back in
  void _removeMesh(PathMeshData& mesh); // no longer a member
  dtNavMesh*      navMesh() const { return _navMesh; }
  dtNavMeshQuery* query() const { return _query; }
  Int  tiles() const;                   // tiles in the navigation mesh
  Long meshRebuilds() const { return _rebuilds; } // rebuildMesh runs, for tests

 private:
  friend struct PathObstacle;
  struct State;
  struct Obstacle {
    Shape shape;
    UInt  generation = 0;
    Bool  used = false;
  };
  Flt             _areaSize = 0, _ctrlRadius = 0, _ctrlHeight = 0;
  dtNavMesh*      _navMesh = null;
  dtNavMeshQuery* _query = null;
  State*          _state = null;
  Memc<PathMeshData*> _dirty;
  Memc<Obstacle>  _obstacles; // slots; a freed one is reused with the next generation
  Memc<Int>       _freeObstacles;
  U64             _id = 0; // this creation's number; 0 until created
  Long            _rebuilds = 0;

  Box  widened(const Shape& s) const;
  Bool queryReady();
};

// The path world of obstacles created without one (the world manager sets
// its own); null for none.
PathWorld* PathWorldDefault();
void       PathWorldDefault(PathWorld* world);

// A shape cut out of a path world's tiles. Its handle stays harmless when
// the world is deleted or created again: the obstacle then reads as none.
struct PathObstacle {
  PathObstacle() = default;
  ~PathObstacle() { del(); }
  PathObstacle(const PathObstacle&) = delete;
  PathObstacle& operator=(const PathObstacle&) = delete;

  // Type none: true, no obstacle. Rectangles, circles, tori, cones, planes
  // and unknown types: false. A null world takes PathWorldDefault().
  Bool  create(const Shape& shape, const PathWorld* world = null);
  // The tiles under the old and the new shape are marked; a refused type
  // deletes the obstacle. Nothing for an obstacle that does not exist.
  void  shape(const Shape& s);
  Shape shape() const; // type none when there is no obstacle
  void  del();

 private:
  U64  _world = 0;
  Int  _slot = -1;
  UInt _generation = 0;

  PathWorld* world() const; // the live world, when the slot is still this obstacle's
};
} // namespace MV
