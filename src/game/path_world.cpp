// PathWorld: creation, the table of member meshes, setting tiles, and the
// obstacles' bookkeeping. Queries: path_world_query.cpp; obstacles:
// path_obstacle.cpp.
#include "game/path_world.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/exit.h"
#include "base/log.h"
#include "game/path_mesh.h"
#include "game/path_mesh_data.h"
#include "game/path_world_state.h"
#include "math/scalar.h"

namespace MV {
namespace {
// The live worlds by creation number: obstacles find theirs here, so a
// handle never reaches a world that was deleted or created again.
// Never destroyed: a global world may be deleted after the statics.
std::vector<std::pair<U64, PathWorld*>>& PathWorldsLive() {
  static auto* live = new std::vector<std::pair<U64, PathWorld*>>;
  return *live;
}
// Numbers start at 1 because 0 means no world: PathWorldById(0) finds nothing.
U64        PathWorldNextId = 1;
PathWorld* PathWorldDefaultPtr = null;
} // namespace

PathWorld* PathWorldDefault() { return PathWorldDefaultPtr; }
void       PathWorldDefault(PathWorld* world) { PathWorldDefaultPtr = world; }

PathWorld* PathWorldById(U64 id) {
  if (id)
    for (auto& w : PathWorldsLive())
      if (w.first == id) return w.second;
  return null;
}

PathWorld::PathWorld() = default;
PathWorld::~PathWorld() {
  del();
  if (PathWorldDefaultPtr == this) PathWorldDefaultPtr = null;
}

// The member meshes are not deleted, they only lose their link to this world, and that must happen
// while _state still holds the table. Taking the world off the live list makes handles with the
// old number find nothing.
void PathWorld::del() {
  if (_state) {
    for (auto& e : _state->meshes)
      if (e.mesh) e.mesh->world = null, e.mesh->worldSlot = -1;
    delete _state;
    _state = null;
  }
  auto& live = PathWorldsLive();
  // After an erase, i-- looks at the same index again; at index 0 it wraps round and the loop's
  // i++ brings it back to 0.
  for (size_t i = 0; i < live.size(); i++)
    if (live[i].second == this) live.erase(live.begin() + Long(i)), i--;
  _id = 0;
  _areaSize = _ctrlRadius = _ctrlHeight = 0;
  _dirty.del();
  _obstacles.del();
  _freeObstacles.del();
  dtFreeNavMeshQuery(_query), _query = null;
  dtFreeNavMesh(_navMesh), _navMesh = null;
}

Bool PathWorld::create(Flt areaSize) {
  del();
  _state = new State;
  // Filter 0 includes no flags, so it matches no polygon; filter 3 matches both kinds of ground.
  for (Int k = 0; k < 4; k++) {
    _state->filters[k].setIncludeFlags(UShort(k));
    _state->filters[k].setExcludeFlags(0);
  }
  _navMesh = dtAllocNavMesh();
  _query = dtAllocNavMeshQuery();
  if (!_navMesh || !_query) Exit("Out of Memory");
  dtNavMeshParams p;
  // The zeroed origin puts tile (0, 0) at the world's origin, so tile coordinates and area
  // coordinates are the same numbers.
  std::memset(&p, 0, sizeof(p));
  p.tileWidth = p.tileHeight = areaSize;
  // Detour packs salt, tile and polygon numbers into one 32-bit reference and refuses fewer than
  // 10 bits of salt. 4096 tiles take 12 bits, which leaves at most 10 for polygons, or 1024 in a
  // tile.
  p.maxTiles = PATH_WORLD_TILES;
  p.maxPolys = PATH_TILE_POLYS;
  if (dtStatusFailed(_navMesh->init(&p)) || dtStatusFailed(_query->init(_navMesh, 4096))) {
    LogN("Can't initialize PathWorld");
    del();
    return false;
  }
  _areaSize = areaSize;
  // The world gets its number and joins the live list only once Detour has accepted it, so a
  // failed creation can't be found by number.
  _id = PathWorldNextId++;
  PathWorldsLive().push_back({_id, this});
  return true;
}

Int PathWorld::tiles() const {
  if (!_navMesh) return 0;
  Int n = 0;
  // The const pointer picks the public getTile(); the non-const overload of dtNavMesh is private.
  // A tile slot without a header is free.
  const dtNavMesh* nav = _navMesh;
  for (Int i = 0; i < nav->getMaxTiles(); i++)
    if (nav->getTile(i)->header) n++;
  return n;
}

// --- members and their tiles ------------------------------------------------------------------

void PathWorld::_hideTile(PathMeshData& d) {
  // A mesh that is no member has slot -1, which as unsigned is larger than any table and ends
  // here.
  if (!_state || UInt(d.worldSlot) >= _state->meshes.size()) return;
  State::Entry& e = _state->meshes[size_t(d.worldSlot)];
  if (e.ref) _navMesh->removeTile(e.ref, null, null);
  e.ref = 0;
}

Bool PathWorld::_showTile(PathMeshData& d) {
  if (!_state || UInt(d.worldSlot) >= _state->meshes.size()) return false;
  State::Entry& e = _state->meshes[size_t(d.worldSlot)];
  if (e.ref) _navMesh->removeTile(e.ref, null, null), e.ref = 0;
  const Mems<Byte>& tile = d.shownTile();
  if (!tile.elms()) return true; // nothing walkable to show
  if (!PathTileValid(tile.data(), tile.elms())) {
    LogN(S + "PathWorld: the tile of area " + d.area + " is damaged");
    return false;
  }
  dtMeshHeader* h = reinterpret_cast<dtMeshHeader*>(tile.data());
  // The user id is written into the tile's own header before the tile is added; the plus one keeps
  // 0 from naming entry 0.
  h->userId = UInt(d.worldSlot) + 1;
  // With flags 0 Detour does not take over the bytes but keeps using them in place, so the mesh
  // must not free or move its shown tile before _hideTile().
  if (dtStatusFailed(_navMesh->addTile(tile.data(), tile.elms(), 0, 0, &e.ref))) {
    e.ref = 0;
    LogN(S + "PathWorld: no room for the tile of area " + d.area + " (at most " + PATH_WORLD_TILES + " tiles)");
    return false;
  }
  return true;
}

void PathWorld::_removeMesh(PathMeshData& d) {
  if (d.world != this || !_state) return;
  // Hiding needs worldSlot, so it comes before the slot is given up. The mesh also leaves the
  // dirty list, or updateObstacles() would later follow a pointer to a mesh that may be gone.
  _hideTile(d);
  _dirty.exclude(&d);
  State::Entry& e = _state->meshes[size_t(d.worldSlot)];
  _state->byArea.erase(State::Key(d.area));
  e.mesh = null;
  _state->free.push_back(d.worldSlot);
  d.world = null;
  d.worldSlot = -1;
}

Bool PathWorld::set(PathMesh* mesh, const VecI2& xy) { return setMesh(mesh ? mesh->data() : null, xy); }

Bool PathWorld::setMesh(PathMeshData* mesh, const VecI2& xy) {
  PathMeshData* old = null;
  if (_state) {
    auto it = _state->byArea.find(State::Key(xy));
    if (it != _state->byArea.end()) old = _state->meshes[size_t(it->second)].mesh;
  }
  if (old && old == mesh) return true;
  // The old member goes before the new mesh is checked, so when the new one is refused the area
  // stays empty.
  if (old) _removeMesh(*old);
  if (!_navMesh) return !mesh;
  // Detour accepts one tile per place and layer, so the place must be empty before addTile().
  if (const dtMeshTile* t = _navMesh->getTileAt(xy.x, xy.y, 0)) _navMesh->removeTile(_navMesh->getTileRef(t), null, null);
  if (!mesh || !mesh->tileData.elms()) return true;
  // A mesh belongs to one world at a time, since it has a single world pointer and slot.
  if (mesh->world) mesh->world->_removeMesh(*mesh);
  if (mesh->area != xy) return false;
  if (!PathTileValid(mesh->tileData.data(), mesh->tileData.elms())) {
    LogN(S + "PathWorld: the tile of area " + xy + " is damaged");
    return false;
  }
  const dtMeshHeader* h = reinterpret_cast<const dtMeshHeader*>(mesh->tileData.data());
  // The first mesh sets the walker's size for widened(); later ones leave it as it is until del()
  // resets it to 0.
  if (_ctrlRadius == 0) _ctrlRadius = h->walkableRadius, _ctrlHeight = h->walkableHeight;

  Int slot;
  // Freed entries stay in the table and are used again, so the slots and user ids of the other
  // members never shift.
  if (!_state->free.empty()) slot = _state->free.back(), _state->free.pop_back();
  else slot = Int(_state->meshes.size()), _state->meshes.push_back({});
  _state->meshes[size_t(slot)] = {mesh, 0};
  _state->byArea[State::Key(xy)] = slot;
  mesh->world = this;
  mesh->worldSlot = slot;
  // Shows the tile, with the obstacles touching it cut out. A damaged
  // heightfield empties the mesh, which leaves the world; a tile that could
  // not be shown (damaged, or no room) takes it out.
  rebuildMesh(*mesh);
  if (mesh->world != this) return false;
  // An empty shown tile is no failure: the mesh stays a member without a tile, and a later rebuild
  // can show it again.
  if (!_state->meshes[size_t(slot)].ref && mesh->shownTile().elms()) {
    _removeMesh(*mesh);
    return false;
  }
  return true;
}

// --- obstacles --------------------------------------------------------------------------------

Box PathWorld::widened(const Shape& s) const {
  // Cutting affects where a walker's centre may be, so the box grows sideways by its radius and
  // downward by its height, as a head can hit a shape from below. With radius 0.5 and height 2, x
  // 4..5 and y 1..3 become x 3.5..5.5 and y -1..3.
  Box b(s);
  b.min.x -= _ctrlRadius, b.max.x += _ctrlRadius;
  b.min.z -= _ctrlRadius, b.max.z += _ctrlRadius;
  b.min.y -= _ctrlHeight;
  return b;
}

static Box PathTileBounds(const PathMeshData& d) {
  // The bounds come from the uncut tile, so a mesh whose shown tile is cut away entirely is still
  // found when the obstacle leaves. The caller must have checked that tileData is not empty.
  const dtMeshHeader* h = reinterpret_cast<const dtMeshHeader*>(d.tileData.data());
  return Box(Vec(h->bmin[0], h->bmin[1], h->bmin[2]), Vec(h->bmax[0], h->bmax[1], h->bmax[2]));
}

void PathWorld::obstaclesChanged(const Shape& s) {
  if (!_state || !(_areaSize > 0)) return;
  const Box b = widened(s);
  auto touch = [&](PathMeshData* m) {
    if (m && m->tileData.elms() && Cuts(b, PathTileBounds(*m))) _dirty.include(m);
  };
  // Floor keeps negative areas right: with areaSize 32, x from -3 to 40 covers areas -1 to 1.
  const Long x0 = Floor(b.min.x / _areaSize), x1 = Floor(b.max.x / _areaSize);
  const Long z0 = Floor(b.min.z / _areaSize), z1 = Floor(b.max.z / _areaSize);
  // A shape wider than the members are many: the members are looked at instead.
  if (Dbl(x1 - x0 + 1) * Dbl(z1 - z0 + 1) > Dbl(_state->byArea.size())) {
    for (auto& e : _state->meshes) touch(e.mesh);
    return;
  }
  for (Long z = z0; z <= z1; z++)
    for (Long x = x0; x <= x1; x++) {
      auto it = _state->byArea.find(State::Key(VecI2(Int(x), Int(z))));
      if (it != _state->byArea.end()) touch(_state->meshes[size_t(it->second)].mesh);
    }
}

void PathWorld::rebuildMesh(PathMeshData& d) {
  if (!d.tileData.elms()) return;
  _rebuilds++;
  const Box tile = PathTileBounds(d);
  Memc<Shape>& list = _state->scratchShapes;
  list.clear();
  // Every obstacle touching the tile is gathered, not just the one that moved, because the list
  // passed on is the whole set to cut.
  for (Int i = 0; i < _obstacles.elms(); i++)
    if (_obstacles[i].used && Cuts(widened(_obstacles[i].shape), tile)) list.New() = _obstacles[i].shape;
  const dtMeshHeader* h = reinterpret_cast<const dtMeshHeader*>(d.tileData.data());
  // The sizes are this tile's own, not the world's, and are copied out before rebuild(), which may
  // replace the bytes h points into.
  const Flt radius = h->walkableRadius, height = h->walkableHeight, climb = h->walkableClimb;
  d.owner->rebuild(list.data(), list.elms(), radius, height, climb);
}

void PathWorld::updateObstacles() {
  // This also covers a world without _state, since del() empties the dirty list too.
  if (!_dirty.elms()) return;
  // A mesh whose heightfield turns out damaged leaves the world while the
  // list is walked: the list is taken first.
  Memc<PathMeshData*>& list = _state->scratchDirty;
  list.clear();
  for (Int i = 0; i < _dirty.elms(); i++) list.New() = _dirty[i];
  // Emptied before the rebuilding starts, so that a mark made meanwhile is kept for the next
  // update.
  _dirty.clear();
  for (Int i = list.elms() - 1; i >= 0; i--)
    if (list[i]->world == this) rebuildMesh(*list[i]);
}
} // namespace MV
