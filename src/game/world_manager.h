// Game::WorldManager: the game world (one instance, Game::World). It opens a
// world folder, keeps a grid of areas and brings them into and out of the
// world as the player moves (in one of three modes), makes the objects of
// the classes the game registered under type numbers, updates them around
// the physics step, saves and restores the world state, and paints decals
// and overlays on the terrain. A loader thread reads area files ahead; the
// world lock guards the grid, the area lists, the loader queue and the
// registry against it.
//
// Bodies: world_open.cpp (construction, opening, closing, registry,
// queries), world_stream.cpp (area states, the per-frame update, the loader
// thread), world_objects.cpp (making, updating, moving and linking objects),
// world_state.cpp (saving and loading the world state), world_terrain.cpp
// (terrain patches), world_ground.cpp (height, material and water
// queries), world_draw.cpp (the passes, the global World),
// world_draw_areas.cpp (the areas in view), world_folder.cpp (an empty
// world).
#pragma once
#include <atomic>
#include <typeinfo>

#include "base/crit_sect.h"
#include "base/grid.h"
#include "base/memb.h"
#include "base/mems.h"
#include "base/sync_event.h"
#include "base/thread.h"
#include "game/game_area.h"
#include "game/game_obj.h"
#include "game/mini_map.h"
#include "game/obj_container.h"
#include "game/path_graph.h"
#include "game/path_world.h"
#include "game/world_settings.h"
#include "math/rect.h"
#include "math/vec2.h"
#include "mesh/decal.h"
#include "mesh/mesh_overlay.h"

namespace MV {
struct Ball;
struct Capsule;
struct Color;
struct WaterParams;
namespace Game {
struct Waypoint;

enum WORLD_MODE : Int {
  WORLD_STREAM, // areas wanted by their distance from the updated position
  WORLD_FULL,   // every area with a file, active
  WORLD_MANUAL, // states set only through areaSetState
};

struct WorldManager {
  struct AreaState {
    VecI2      xz{0, 0};
    AREA_STATE state = AREA_UNLOADED;
    AreaState() = default;
    AreaState(const VecI2& xz, AREA_STATE state) : xz(xz), state(state) {}
    void set(const VecI2& xz, AREA_STATE state) { this->xz = xz, this->state = state; }
  };
  struct ObjTypeEntry {
    const std::type_info* type = null; // the class's run-time identity
    ObjContainer*         container = null;
  };
  // Terrain patches that fade out: drawn with an opacity of the seconds
  // left limited to 0..1, counted down by update and removed at 0.
  struct TimedDecal {
    Decal decal;
    Flt   time = 0; // seconds left
  };
  struct TimedOverlay {
    MeshOverlay overlay;
    Flt         time = 0;
  };

  // An empty world in the folder `world` (no trailing separator): its
  // folders down to world + "/Game/Area", then the settings in
  // world + "/Game/Settings". Nothing is reported: a world that could not be
  // made shows when it is opened.
  static void Create(const Str& world, const WorldSettings& settings);

  WorldManager();
  ~WorldManager();
  WorldManager(const WorldManager&) = delete;
  WorldManager& operator=(const WorldManager&) = delete;

  // --- opening, modes, registry ---
  WorldManager& init(WORLD_MODE mode, Flt range); // del, empty registry; before setObjType
  WorldManager& setObjType(ObjContainer& container, Int type, const std::type_info& cls);
  template <typename T> WorldManager& setObjType(ObjMemx<T>& container, Int type) {
    return setObjType(container, type, typeid(T));
  }
  Bool          NewTry(const Str& world);
  WorldManager& New(const Str& world); // ends the program when the world cannot open
  WorldManager& del();
  WorldManager& updateBreak() { _updateBreak = true; return *this; }

  Bool          loaded() const { return _worldDir.is(); }
  Bool          updated() const { return _updated; }
  Flt           updateProgress() const { return _updateProgress; }
  Flt           objUpdateTime() const { return _objUpdateTime; }
  const Str&    worldDir() const { return _worldDir; }
  const Str&    gameDir() const { return _gameDir; }
  const WorldSettings& settings() const { return _settings; }
  Flt           areaSize() const { return _settings.areaSize(); }
  PathWorld&    path() { return _pathWorld; }
  WORLD_MODE    mode() const { return _mode; }
  Bool          objectsAfterPhysics() const { return _objectsAfterPhysics; }
  Byte          frame() const { return _frame; }
  MiniMap&      miniMap() { return _miniMap; }
  const RectI&  visibleRect() const { return _visibleRect; }
  const RectI&  loadedRect() const { return _loadedRect; }
  Int           objTypes() const { return _objTypes.elms(); }
  const ObjTypeEntry& objType(Int i) const { return _objTypes[i]; }

  // --- coordinates and areas ---
  VecI2 worldToAreaPos(const Vec2& xz) const;
  VecI2 worldToAreaPos(const Vec& pos) const; // x and z
  RectI worldToAreaPos(const Rect& rect) const;
  Vec2  areaToWorldPos(const VecI2& xz) const;
  // Through the area table: inside the visible (loaded) rectangle only.
  Area* areaActive(const VecI2& xz) const;
  Area* areaLoaded(const VecI2& xz) const;
  // The grid's area (made when `create`), whatever its state.
  Area* areaGrid(const VecI2& xz, Bool create);
  // The waypoint file of that name in the game folder's "Waypoint/"; null
  // for an empty name or a file that does not load.
  Waypoint* findWaypoint(const Str& name);
  // The same for a waypoint that must exist: one that does not load ends
  // the program with the cache's message; null for an empty name.
  Waypoint* getWaypoint(const Str& name);

  // --- streaming (world_stream.cpp) ---
  Flt           activeRange() const { return _activeRange; }
  WorldManager& activeRange(Flt range);
  Int           activeRadius() const { return _activeRadius; }
  Int           activeLimit() const { return _activeLimit; }
  Int           inactiveLimit() const { return _inactiveLimit; }
  Int           cacheLimit() const { return _cacheLimit; }
  AREA_STATE    wantedState(const VecI2& xz) const;
  WorldManager& update(const Vec2& xz);
  WorldManager& update(const Vec& pos) { return update(Vec2(pos.x, pos.z)); }
  WorldManager& areaSetState(Memc<AreaState>& states, Bool unloadOthers = false);

  // --- objects (world_objects.cpp) ---
  Bool objCreate(ObjParams& params, const Matrix& matrix, const UID* id = null);
  Obj* objCreateNear(ObjParams& params, const Matrix& matrix, const UID* id = null);
  Bool objInject(Int type, File& f, const Vec* pos = null);
  WorldManager& objGetAdd(Memc<Obj*>& list, const Ball& ball, Int type = -1);
  WorldManager& objGetAdd(Memc<Obj*>& list, const Capsule& capsule, Int type = -1);
  WorldManager& objGetAdd(Memc<Obj*>& list, const Box& box, Int type = -1);
  WorldManager& objGet(Memc<Obj*>& list, const Ball& ball, Int type = -1);
  WorldManager& objGet(Memc<Obj*>& list, const Capsule& capsule, Int type = -1);
  WorldManager& objGet(Memc<Obj*>& list, const Box& box, Int type = -1);
  // During linking: the first lookup entry with that id and how many share
  // it (0 when none).
  Int objFindById(const UID& id, Int& count) const;
  Obj* objLookup(Int i) const { return _lookup[i]; }

  // --- world state (world_state.cpp) ---
  void save(File& f, void (*extra)(File& f) = null);
  Bool load(File& f, Bool (*extra)(File& f) = null);

  // --- region graph ---
  // The graph of the walkability grids of the active areas (rebuilt after
  // every area update), the grid of an area, whether a position is
  // walkable, the region node under a position (its cell to cell), and the
  // regions on the way from one node to another.
  PathGraph path_graph;
  Bool      pathBuild(const PathGraphArea* areas, Int count) { return path_graph.build(areas, count); }
  Bool      pathBuild(); // over the active areas; each area's first node goes to its data
  AreaPath* pathGet(const VecI2& xy) const { return path_graph.get(xy); }
  Bool      pathWalkable(const Vec& pos) const { return path_graph.walkable(pos); }
  Int       pathNodeAt(const Vec& pos, VecI2& cell) const { return path_graph.nodeAt(pos, cell); }
  Bool      pathFindNodes(Int from, Int to, Memc<Int>& nodes) { return path_graph.findNodes(from, to, nodes); }
  PathFind& pathFind() { return path_graph.search; }

  // --- terrain patches (world_terrain.cpp) ---
  Memc<TimedDecal>   timed_decals;
  Memc<TimedOverlay> timed_overlays;
  // Nothing without a material. The decal is limited to the surfaces marked
  // as terrain; it lasts `time` seconds, fading out in its last one.
  WorldManager& terrainAddDecal(const Color& color, const MaterialPtr& material, const Matrix& matrix, Flt time);
  // An overlay on every mesh of the loaded areas the box -1..1 under
  // matrix reaches (meshes it cannot be made on are skipped), each lasting
  // `time` seconds.
  WorldManager& terrainAddOverlay(const MaterialPtr& material, const Matrix& matrix, Flt time);

  // --- terrain queries (world_ground.cpp) ---
  // The height and the material under a position from the data of the
  // loaded (or cached) area there; 0 and the null material without one.
  Flt                hmHeight(const Vec2& xz, Bool smooth = true) const;
  const MaterialPtr& hmMaterial(const Vec2& xz) const;
  // The water at pos: the ocean when it is on and pos is on or below its
  // plane (the signed distance goes to *depth), else the last water area of
  // the loaded area under pos that has pos under it (its depth below the
  // surface to *depth). Null for none.
  WaterParams* waterUnder(const Vec& pos, Flt* depth = null);
  // Under the world lock, every area in the world and cached chooses its
  // meshes' shaders again (the display's options changed).
  void setShader();

  // --- drawing (world_draw.cpp, world_draw_areas.cpp) ---
  // The world's part of the renderer's current pass: prepare (the draw
  // areas' objects and static content queued), shadow, overlay (patches)
  // and water; nothing in other passes.
  void draw();
  // The areas in view, nearest first along the view (once a frame), and
  // those the shadow map's frustum holds.
  void setDrawAreas();
  void setShadowAreas();
  // The active areas the current frustum's ground footprint reaches, in
  // rows and columns or (sorted) nearest first along the view within the
  // view range.
  void areasInFrustum(Memc<Area*>& list, Bool sorted);
  const Memc<Area*>& drawAreas() const { return _drawAreas; }
  const Memc<Area*>& shadowAreas() const { return _shadowAreas; }
  // Another view's areas (spare 0 the mirror's, sorted; 1 a light's, not):
  // at its beginning the draw areas are exchanged with the spare list and
  // filled for the current frustum, at its end exchanged back.
  void areasForView(Int spare, Bool begin, Bool sorted);
  // Cells the last areasInFrustum looked at: bounded by the visible
  // rectangle whatever the frustum's reach.
  Int frustumCells() const { return _frustumCells; }
  void areaDrawPrepare(Area& area);
  void areaDrawShadow(Area& area);
  void drawOverlay(); // the overlay pass's part of draw()
  void drawWater();   // the water pass's part of draw()

  // --- internal: area transitions (world_stream.cpp) ---
  void updateAreas();
  void areaChangeState(Area& area, AREA_STATE wanted, File& f);
  void areaLoadData(Area& area, Bool progress, File& f);
  void areaLoad(Area& area, Bool active, File& f);
  void areaCache(Area& area);
  void areaUnload(Area& area);
  void areaActivate(Area& area);
  void areaDeactivate(Area& area);
  void areaSaveObjs(Area& area);
  void areaDelObjs(Area& area);
  void checkAreaLimits();
  void listAreaFiles();
  Bool areaReadData(Area& area, File& f); // the file into new data; false when it does not open
  Str  areaFile(const VecI2& xz) const;
  static Bool ThreadLoadAreas(Thread& thread);
  Area::Data* (*areaDataFactory)(Area& area);
  // --- internal: objects (world_objects.cpp) ---
  Bool areaObjCreate(Area& area, Bool active, AreaObj& obj, Bool constant);
  Bool areaObjLoad(Area& area, Bool active, CChar* typeName, File& f);
  void updateObjects();
  void updateObj(Obj& obj);
  void updateObjAreas();
  Bool objMoveToArea(Area& area, Obj& obj, Int oldState);
  void objSaveTo(Area& area, Obj& obj);
  void objDelete(Obj& obj); // from its container
  void _objGone(Obj* obj);   // an object being destroyed leaves the linking lists
  void linkNewObjects();
  ObjContainer* container(Int type) const {
    return UInt(type) < UInt(_objTypes.elms()) ? _objTypes[type].container : null;
  }

 private:
  typedef Area::Data Data;
  Bool                 _objectsAfterPhysics = true;
  MiniMap              _miniMap;
  Str                  _worldDir, _gameDir;
  Bool                 _centreSet = false;
  std::atomic<Bool>    _loaderInterrupt{false};
  Int                  _areasToLoad = 0;
  WORLD_MODE           _mode = WORLD_STREAM;
  Bool                 _updated = false;
  std::atomic<Bool>    _updateBreak{false};
  Byte                 _frame = 0;
  std::atomic<Flt>     _updateProgress{0};
  Int                  _activeRadius = 0;
  Int                  _activeLimit = 0, _inactiveLimit = 0, _cacheLimit = 0;
  Flt                  _activeRange = 0;
  Vec2                 _lastCentrePos{0, 0};
  VecI2                _centre{0, 0};
  Memc<ObjTypeEntry>   _objTypes;
  Memc<Obj*>           _newObjs;
  Memc<Obj*>           _lookup;
  Memc<VecI2>          _rowRanges;
  RectI                _visibleRect{0, 0, -1, -1};
  RectI                _loadedRect{0, 0, -1, -1};
  Memc<Area*>          _activeAreas;
  Memc<Area*>          _areaTable;
  Memc<Area*>          _drawAreas, _shadowAreas, _spareAreas[2];
  Memc<Area*>          _inactiveAreas;
  Memc<Area*>          _cachedAreas;
  Memc<Area*>          _loaderQueue;
  Grid<Area>           _grid{this};
  PathWorld            _pathWorld;
  WorldSettings        _settings;
  CritSect             _lock;
  Thread               _thread;
  SyncEvent            _loaderEvent;
  Flt                  _objUpdateTime = 0;
  Bool                 _filesListed = false;
  Int                  _frustumCells = 0;

  friend struct Area;
  void addProgress();
  void areaListRemove(Area& area);
};
extern WorldManager World;
} // namespace Game
} // namespace MV
