// Path-finding forms whose constness or result differs from the engine
// operation's: the world's queries and drawing are const to scripts (they
// change no path data the script can see; the engine keeps its query object
// and batcher state inside), the two saves return nothing, and the obstacle's
// shape and a grid cell's flags are read through non-const texts.
// The lists name these with via=; a method's object comes first.
#pragma once
#include "game/path_find.h"
#include "game/path_mesh.h"
#include "game/path_settings.h"
#include "game/path_world.h"

namespace MV::Departure {
inline Shape PathObstacleShape(PathObstacle& o) { return o.shape(); }
inline UInt  PathFindPixelFlag(PathFind& f, Int x, Int y) { return f.pixelFlag(x, y); }
inline void PathMeshSave(const PathMesh& o, File& f) { o.save(f); }
inline void PathSettingsSave(const PathSettings& o, File& f) { o.save(f); }
inline Bool PathWorldFind(const PathWorld& o, const Vec& start, const Vec& end, Memc<Vec>& path, Int maxPoints,
                          UInt walkable) {
  return const_cast<PathWorld&>(o).find(start, end, path, maxPoints, walkable);
}
inline Bool PathWorldNearestSurface(const PathWorld& o, const Vec& pos, const Vec& extents, Vec& out, UInt walkable) {
  return const_cast<PathWorld&>(o).nearestSurface(pos, extents, out, walkable);
}
inline Bool PathWorldNearestWall(const PathWorld& o, const Vec& pos, Flt maxDistance, Flt* distance, Vec* hitPos,
                                 Vec* hitNormal, UInt walkable) {
  return const_cast<PathWorld&>(o).nearestWall(pos, maxDistance, distance, hitPos, hitNormal, walkable);
}
inline Bool PathWorldRay(const PathWorld& o, const Vec& start, const Vec& end, Flt* hitFrac, Vec* hitPos,
                         Vec* hitNormal, UInt walkable) {
  return const_cast<PathWorld&>(o).ray(start, end, hitFrac, hitPos, hitNormal, walkable);
}
inline void PathWorldDraw(const PathWorld& o, Byte alpha, Flt yOffset, const Color& wall, const Color& inner) {
  const_cast<PathWorld&>(o).draw(alpha, yOffset, wall, inner);
}
} // namespace MV::Departure
