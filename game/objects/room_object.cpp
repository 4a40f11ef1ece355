// RoomObject: its neighbours by id, the static objects it links, the
// quarter-second visibility and the saved record.
#include "objects/room_object.h"

#include "base/memc.h"
#include "base/text_scan.h"
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "game/param.h"
#include "game/world_manager.h"
#include "math/box.h"
#include "objects/game_globals.h"
#include "objects/saved_template.h"
#include "objects/static_object.h"

using namespace MV;

namespace {
constexpr Int ROOM_GROUP = 20, ROOM_STATICS_TYPE = 0;
constexpr Flt ROOM_TIMER_STOP = 0.5f, ROOM_LINK_SCALE = 1.2f;
} // namespace

void RoomObject::create(Game::ObjParams& p) {
  params = p;
  Game::Static::create(p);
  // A marker is a volume: its body neither stops anyone nor takes rays
  // (the characters' sight and the player's view pass through rooms).
  if (_actor.is()) _actor.group(ROOM_GROUP).collision(false).ray(false);
  if (const Param* v = p.findParam("roomid")) roomId = v->asInt();
  if (const Param* v = p.findParam("visible")) visibleText = v->asText();
}

void RoomObject::reveal(Bool withNeighbours) {
  visible = true;
  visibleTimer = 0;
  if (!withNeighbours) return;
  for (Int i = 0; i < visibleRooms.elms(); i++)
    if (RoomObject* other = visibleRooms[i].get()) other->reveal(false);
}

void RoomObject::linkRooms() {
  GameGlobals& g = GetGameGlobals();
  // The ids are separated by ':'; a trailing ':' (or no text) names no room.
  const Memc<Str> ids = Split(visibleText, u':');
  const Int       count = ids.elms() - (ids.last().is() ? 0 : 1);
  for (Int p = 0; p < count; p++) {
    const Int id = TextInt(ids[p]());
    for (Int i = 0; i < g.rooms.elms(); i++)
      if (g.rooms[i].roomId == id) visibleRooms.New().set(&g.rooms[i]);
  }
  linked = true;
  if (!_actor.is()) return;
  // Kept as the rooms of the house were laid out: the corners scale about
  // the world's origin, not the box's centre.
  const Box   box = _actor.box();
  Memc<Game::Obj*> found;
  Game::World.objGetAdd(found, Box(box.min * ROOM_LINK_SCALE, box.max * ROOM_LINK_SCALE), ROOM_STATICS_TYPE);
  for (Int i = 0; i < found.elms(); i++)
    if (auto* s = dynamic_cast<StaticObject*>(found[i])) s->room.set(this);
}

Bool RoomObject::update() {
  if (GetCameraControl().cinematic) reveal(false);
  // The room the player stands in shows itself and the rooms seen from it.
  if (Player* p = GetPlayer(); p && _actor.is() && Cuts(p->pos(), _actor.box())) reveal(true);
  if (!linked) linkRooms();
  if (visibleTimer < ROOM_TIMER_STOP) {
    visibleTimer += Time.d();
    if (visibleTimer > SHOWN_FOR) visible = false;
  }
  return true;
}

Bool RoomObject::save(File& f) { return Game::Static::save(f) && params.save(f) && f.writeOK(); }

Bool RoomObject::load(File& f) {
  if (!Game::Static::load(f)) return false;
  Game::ObjParams p;
  if (!ReadSavedTemplate(f, p)) return false;
  create(p);
  return true;
}
