#include "characters/enemy_manager.h"

#include "objects/game_globals.h"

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
