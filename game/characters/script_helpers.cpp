#include "characters/script_helpers.h"

#include "characters/enemy_manager.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "game/world_manager.h"
#include "game/waypoint.h"
#include "physics/actor.h"
#include "player/skill_manager.h"
#include "ui/journal.h"

using namespace MV;

namespace Script {
void PlayAction(EnemyManager& e, Int n, Flt blend_in, Flt blend_out, Bool hold) {
  e.playAction(n, 0, hold, blend_in, false, Vec(0, 0, 0), blend_out);
}

const Vec* WaypointPoint(const Game::Waypoint* w, Int n) {
  return w && n >= 0 && n < w->points.elms() ? &w->points[n].pos : nullptr;
}

const Vec* WorldWaypointPoint(const Str& name, Int n) { return WaypointPoint(Game::World.findWaypoint(name), n); }

void ShowGameText(Int n) {
  Str s;
  GetStoryScreen().showSubtitle(GetLocalization().text(s, Localization::GAMETEXT, n));
}

void FreezeBody(Actor& a) { a.collision(false).ray(false).kinematic(true).sleep(true); }
void FreeBody(Actor& a) {
  a.collision(true).ray(true).kinematic(false).sleep(false).vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
}

void RaiseProfile(Int profile, Flt level) { SetProfileProgress(profile, level, true); }

Bool PowerHolds(const Game::Obj* obj) {
  const SkillManager& sk = GetSkillManager();
  return obj && sk.phase == 1 && sk.target.get() == obj;
}
} // namespace Script
