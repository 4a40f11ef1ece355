#include "characters/enemy_manager.h"

#include "frame/steam_achievements.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "player/effects_manager.h"

using namespace MV;

void ChrFaceTowards(Game::Chr& chr, const Vec& p) {
  const Vec d = p - chr.pos();
  if (d.x * d.x + d.z * d.z > 0) chr.angle.x = Angle(Vec2(d.x, d.z)) - PI / 2;
}

void EnemyManager::turnTowards(const Vec& p) { ChrFaceTowards(*this, p); }

Vec EnemyManager::headPos() {
  if (const CSkelBone* head = skel.findBone("Head")) return head->center();
  return pos() + Vec(0, 1.7f, 0);
}

Bool EnemyManager::eraseMemory() {
  if (inactive) return false;
  if (Player* p = GetPlayer()) p->clearPowerInterrupt();
  return true;
}

void EnemyManager::startMindControl(Flt seconds) {
  state = STATE_CONTROLLED;
  controlTime = seconds;
  GetEffectsManager().dazedParticles(seconds, &skel);
  if (CSteamAchievements* a = GetGameGlobals().achievements) a->addMindControl();
}

void EnemyManager::controlledMoveTo(ItemObject& item) {
  if (state != STATE_CONTROLLED) return;
  actionMoveTo(item.pos());
  goal.set(&item);
  goalName = item.name;
  state = STATE_ORDERED;
}
