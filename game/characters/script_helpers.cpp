/*
 * Shorthands over engine calls that spare the behaviour scripts a check after each lookup: a
 * missing waypoint, point, held object or player makes the step do nothing or hand back null or
 * false. They keep no state of their own and work on what is passed in and on the game's global
 * managers. Point lookups return an address inside the waypoint's own array, so it holds only as
 * long as that array does.
 */
#include "characters/script_helpers.h"

#include "characters/enemy_manager.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "game/obj_params.h"
#include "game/world_manager.h"
#include "game/waypoint.h"
#include "math/matrix.h"
#include "math/orient.h"
#include "mesh/mesh.h"
#include "objects/flashlight_cone.h"
#include "objects/item_object.h"
#include "objects/world_time.h"
#include "physics/actor.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/journal.h"

using namespace MV;

namespace Script {
void PlayAction(EnemyManager& e, Int n, Flt blend_in, Flt blend_out, Bool hold) {
  e.playAction(n, 0, hold, blend_in, false, Vec(0, 0, 0), blend_out);
}

const Vec* WaypointPoint(const Game::Waypoint* w, Int n) {
  // With 3 points, n from 0 to 2 gives an address, while 3 or -1 gives null.
  return w && n >= 0 && n < w->points.elms() ? &w->points[n].pos : nullptr;
}

const Vec* WorldWaypointPoint(const Str& name, Int n) { return WaypointPoint(Game::World.findWaypoint(name), n); }

void ShowGameText(Int n) {
  Str s;
  GetStoryScreen().showSubtitle(GetLocalization().text(s, Localization::GAMETEXT, n));
}

void FreezeBody(Actor& a) { a.collision(false).ray(false).kinematic(true).sleep(true); }
void FreeBody(Actor& a) {
  // Both velocities are zeroed so that the body starts from rest once physics moves it again.
  a.collision(true).ray(true).kinematic(false).sleep(false).vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
}

void RaiseProfile(Int profile, Flt level) { SetProfileProgress(profile, level, true); }

Bool PowerHolds(const Game::Obj* obj) {
  const SkillManager& sk = GetSkillManager();
  // Null is refused first, since an empty target could otherwise compare equal to it.
  return obj && sk.phase == 1 && sk.target.get() == obj;
}

void HeedDoorNoise(EnemyManager& e, Flt reach) {
  Player* p = GetPlayer();
  if (!p || GetWorldTime().dayNight != WorldTime::NIGHT) return;
  // Waiting already: a second wait would send it back into the wait itself.
  if (e.state == 14) e.rotateTowards(p->lastDoorPos);
  else if (p->doorUsed && Dist(p->lastDoorPos, e.pos()) < reach) e.setWaitState(3, e.state);
}

Bool HoldAt(Game::Obj* obj, const OrientP* point) {
  if (!obj || !point) return false;
  Matrix m;
  m.setPosDir(point->pos, point->dir, point->perp);
  obj->matrix(m);
  return true;
}

void CarryFlashlight(EnemyManager& e, ItemObject* flashlight, const OrientP* hand, Flt range) {
  if (!flashlight) return;
  e.playOverlayAnim("Anim/Vedrin/carryflashlight.anim", true, 1);
  // The flashlight is placed before the cone is made from its matrix, or the light would trail the
  // hand by a frame.
  HoldAt(flashlight, hand);
  FlashlightCone(flashlight->matrix(), range);
  if (GetWorldTime().day > 10) flashlight->markUsed();
}

ItemObject* NewFlashlight() {
  Game::ObjParams* tpl = Game::ObjParams::_Objs.get(u"obj/wayne_flashlight.obj");
  return tpl ? dynamic_cast<ItemObject*>(Game::World.objCreateNear(*tpl, Matrix(1, Vec(0, 0, 0)))) : nullptr;
}

void ReadyToCarry(ItemObject& item) {
  item.actor().kinematic(true);
  if (item.mesh()) item.mesh()->showAll();
}

void UseUp(ObjRef<ItemObject>& ref) {
  if (ItemObject* it = ref.get()) {
    it->markUsed();
    ref.clear();
  }
}
} // namespace Script
