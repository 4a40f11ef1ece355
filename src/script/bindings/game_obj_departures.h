// Game object forms whose results or operands differ from the engine
// operation's: the saves and the template setters return nothing to
// scripts, operator!= is the negation of ==, the character's grab queries
// read its Grab member, an item's holder is stored as given, and the item
// container is given as the list of base objects scripts walk.
// The framework's free functions pass through (the wrappers take a
// namespace below MV for a class).
// The lists name these with via=; a method's object comes first. The saves
// call through the object, so the dynamic class's override runs.
#pragma once
#include "game/game_animatable.h"
#include "game/game_chr.h"
#include "game/game_destructible.h"
#include "game/game_door.h"
#include "game/game_item.h"
#include "game/game_obj.h"
#include "game/game_particles.h"
#include "game/game_static.h"
#include "game/obj_container.h"
#include "game/obj_params.h"

namespace MV::Departure {
inline Int     GameObjType(const Str8& name) { return Game::ObjType(name); }
inline CChar8* GameObjTypeName(Int number) { return Game::ObjTypeName(number); }

#define MV_GAME_SAVE(C) \
  inline void GameSave##C(Game::C& o, File& f) { o.save(f); }
MV_GAME_SAVE(Obj)
MV_GAME_SAVE(Static)
MV_GAME_SAVE(Kinematic)
MV_GAME_SAVE(Animatable)
MV_GAME_SAVE(Destructible)
MV_GAME_SAVE(Item)
MV_GAME_SAVE(Door)
MV_GAME_SAVE(Chr)
MV_GAME_SAVE(ObjLightPoint)
MV_GAME_SAVE(ObjLightCone)
MV_GAME_SAVE(ObjParticles)
#undef MV_GAME_SAVE

inline Bool   ChrGrabIs(Game::Chr& c) { return c.grab.grabbedActor() != null; }
inline Actor* ChrGrabbedActor(Game::Chr& c) { return c.grab.grabbedActor(); }
inline Vec    ChrGrabPos(Game::Chr& c) { return c.grab.actor.pos(); }
inline void   ChrGrabPosSet(Game::Chr& c, const Vec& pos) { c.grab.pos(pos); }
// Only the pointer: the character is not told (it keeps its own grab).
inline void ItemGrabberSet(Game::Item& i, Game::Chr* chr) { i.grabber = chr; }

// The items an object holds, walked by scripts as a list of base objects
// (its element size steps from one to the next): the container's stable
// array when its elements start with their Obj part; otherwise, and for an
// object that holds none, null. Called through the object, so the dynamic
// class's container is the one given.
inline Memx<Game::Obj>* ObjItemContainer(Game::Obj& o) {
  Game::ObjContainer* items = o.itemContainer();
  return items ? static_cast<Memx<Game::Obj>*>(items->objBaseList()) : null;
}

inline void ObjParamsSetType(Game::ObjParams& o, Bool ovr, const Str8& type) { o.type(ovr, type); }
inline void ObjParamsSetAccess(Game::ObjParams& o, Bool ovr, Game::OBJ_ACCESS access) { o.access(ovr, access); }
inline void ObjParamsSetPath(Game::ObjParams& o, Bool ovr, Game::OBJ_PATH path) { o.path(ovr, path); }
inline void ObjParamsSetMesh(Game::ObjParams& o, Bool ovr, const MeshPtr& mesh) { o.mesh(ovr, mesh); }
inline void ObjParamsSetMaterial(Game::ObjParams& o, Bool ovr, const MaterialPtr& m) { o.material(ovr, m); }
inline void ObjParamsSetPhys(Game::ObjParams& o, Bool ovr, const PhysBodyPtr& phys) { o.phys(ovr, phys); }
inline void ObjParamsSetScale(Game::ObjParams& o, Bool ovr, const Vec& scale) { o.scale(ovr, scale); }
inline void ObjParamsSetAlign(Game::ObjParams& o, Bool ovr, ALIGN_TYPE x, ALIGN_TYPE y, ALIGN_TYPE z) {
  o.align(ovr, x, y, z);
}
inline void ObjParamsSetBase(Game::ObjParams& o, const Game::ObjParams::ObjParamsPtr& base) { o.base(base); }
inline void ObjParamsSaveFile(const Game::ObjParams& o, File& f, CChar* folder) { o.save(f, folder); }
inline Bool ObjParamsDiffers(const Game::ObjParams& a, const Game::ObjParams& b) { return !(a == b); }
} // namespace MV::Departure
