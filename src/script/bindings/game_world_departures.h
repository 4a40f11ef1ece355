// Game world forms whose results, constness or operands differ from the
// engine operation's, and the operations the wrappers carry out themselves:
// the area's unchecked reads (an index outside the object list is a script
// fault), the mini map's and the world manager's conversions (one Flt factor,
// then both components times it; area coordinates rounded down, a quotient
// beyond Int saturating), objGet as clear then objGetAdd, and update from a
// 3D position through its x and z.
// The lists name these with via=; a method's object comes first.
#pragma once
#include "game/area_path.h"
#include "game/game_area.h"
#include "game/mini_map.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "game/world_settings.h"
#include "math/ball.h"
#include "math/box.h"
#include "math/capsule.h"
#include "math/rect.h"
#include "math/scalar.h"
#include "script/script_fault.h"

namespace MV::Departure {
// A free function of the framework (the wrappers take a namespace below MV
// for a class).
inline void GameDrawWaypoint(const Vec& pos, const Color& color, Flt radius) { Game::DrawWaypoint(pos, color, radius); }
inline void WaypointNew(Game::Waypoint& w, const Vec& pos) { w.New(pos); }
inline void WaypointNewAt(Game::Waypoint& w, Int index, const Vec& pos) { w.New(index, pos); }
inline void WaypointSaveFile(const Game::Waypoint& w, File& f) { w.save(f); }
inline Game::AreaPath& AreaPathWalkableSet(Game::AreaPath& p, Int x, Int y, Bool on) {
  p.walkable(x, y, on);
  return p;
}

inline Game::Area&     AreaDataArea(Game::Area::Data& d) { return *d.area(); }
inline const PathMesh* AreaDataPathMesh(Game::Area::Data& d) { return d.pathMesh(); }
inline Game::AreaPath* AreaDataPath(Game::Area::Data& d) { return d.path(); }
inline const Memc<Decal>&       AreaDataDecals(Game::Area::Data& d) { return d.decals(); }
inline const Memc<MeshOverlay>& AreaDataMeshOverlays(Game::Area::Data& d) { return d.meshOverlays(); }
inline VecI2           AreaXz(const Game::Area& a) { return a.xz(); }
inline Game::Obj&      AreaObjAt(const Game::Area& a, Int i) { return a.obj(ScriptIndex(i, a.objs())); }
inline Game::Area::Data* AreaDataRead(Game::Area& a) { return a.data(); }

inline Vec2 MiniMapWorldToArea(const Game::MiniMap& m, const Vec2& v) { return v * (1 / m.areaSize()); }
inline Vec2 MiniMapAreaToWorld(const Game::MiniMap& m, const Vec2& v) { return v * m.areaSize(); }
inline Vec2 MiniMapAreaToImage(const Game::MiniMap& m, const Vec2& v) { return v * (1 / Flt(m.areasPerImage())); }
inline Vec2 MiniMapImageToArea(const Game::MiniMap& m, const Vec2& v) { return v * Flt(m.areasPerImage()); }
inline Vec2 MiniMapWorldToImage(const Game::MiniMap& m, const Vec2& v) {
  return v * (1 / (Flt(m.areasPerImage()) * m.areaSize()));
}
inline Vec2 MiniMapImageToWorld(const Game::MiniMap& m, const Vec2& v) {
  return v * (Flt(m.areasPerImage()) * m.areaSize());
}

inline void WorldSettingsSaveFile(const Game::WorldSettings& s, File& f) { s.save(f); }

inline const PathWorld& WorldManagerPath(const Game::WorldManager& w) {
  return const_cast<Game::WorldManager&>(w).path();
}
inline Vec2 WorldManagerAreaToWorldPos(Game::WorldManager& w, const VecI2& xz) {
  const Flt f = w.areaSize();
  return Vec2(Flt(xz.x) * f, Flt(xz.y) * f);
}
inline VecI2 WorldManagerWorldToAreaPos2(Game::WorldManager& w, const Vec2& xz) {
  const Flt f = 1 / w.areaSize();
  return VecI2(Floor(xz.x * f), Floor(xz.y * f)); // Floor saturates beyond Int
}
inline VecI2 WorldManagerWorldToAreaPos3(Game::WorldManager& w, const Vec& pos) {
  return WorldManagerWorldToAreaPos2(w, Vec2(pos.x, pos.z));
}
inline RectI WorldManagerWorldToAreaRect(Game::WorldManager& w, const Rect& r) { return w.worldToAreaPos(r); }
inline void  WorldManagerAreaSetState(Game::WorldManager& w, Memc<Game::WorldManager::AreaState>& s, Bool others) {
  w.areaSetState(s, others);
}
inline Game::Area* WorldManagerAreaActive(Game::WorldManager& w, const VecI2& xz) { return w.areaActive(xz); }
inline Game::Area* WorldManagerAreaLoaded(Game::WorldManager& w, const VecI2& xz) { return w.areaLoaded(xz); }
inline Flt WorldManagerHmHeight(Game::WorldManager& w, const Vec2& xz, Bool smooth) { return w.hmHeight(xz, smooth); }
inline const MaterialPtr& WorldManagerHmMaterial(Game::WorldManager& w, const Vec2& xz) { return w.hmMaterial(xz); }
inline Game::AreaPath* WorldManagerPathGet(Game::WorldManager& w, const VecI2& xy) { return w.pathGet(xy); }
inline Bool WorldManagerPathWalkable(Game::WorldManager& w, const Vec& pos) { return w.pathWalkable(pos); }
inline void WorldManagerPathBuild(Game::WorldManager& w) { w.pathBuild(); }
template <typename S>
inline Game::WorldManager& WorldManagerObjGet(Game::WorldManager& w, Memc<Game::Obj*>& list, const S& s, Int type) {
  list.clear();
  return w.objGetAdd(list, s, type);
}
inline Game::WorldManager& WorldManagerObjGetBall(Game::WorldManager& w, Memc<Game::Obj*>& l, const Ball& b, Int t) {
  return WorldManagerObjGet(w, l, b, t);
}
inline Game::WorldManager& WorldManagerObjGetCapsule(Game::WorldManager& w, Memc<Game::Obj*>& l, const Capsule& c,
                                                     Int t) {
  return WorldManagerObjGet(w, l, c, t);
}
inline Game::WorldManager& WorldManagerObjGetBox(Game::WorldManager& w, Memc<Game::Obj*>& l, const Box& b, Int t) {
  return WorldManagerObjGet(w, l, b, t);
}
inline Bool WorldManagerUpdated(Game::WorldManager& w) { return w.updated(); }
inline Flt  WorldManagerUpdateProgress(Game::WorldManager& w) { return w.updateProgress(); }
inline void WorldManagerUpdateBreak(Game::WorldManager& w) { w.updateBreak(); }
inline void WorldManagerUpdate2(Game::WorldManager& w, const Vec2& xz) { w.update(xz); }
// The height is ignored: the world streams by x and z.
inline void WorldManagerUpdate3(Game::WorldManager& w, const Vec& pos) { w.update(Vec2(pos.x, pos.z)); }

} // namespace MV::Departure
