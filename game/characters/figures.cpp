/*
 * Sets one figure's manager flags once at set-up, and for the other tests the body against physics
 * group 5 each frame to burn it.
 */
#include "characters/figures.h"

#include "characters/enemy_manager.h"
#include "math/matrix.h"

using namespace MV;

namespace {
constexpr UInt FIRE_BALLS = 1u << 5; // the fire balls' physics group 5
}

void Devil::setup() {
  EnemyManager& e = *owner;
  e.standingChoice = 1;
  e.cutsceneActor = true;
  e.parallelWorld = true;
  e.noNightRest = true;
  e.targetDay = -1;
}

void Dummy::think() {
  EnemyManager& e = *owner;
  if (e.ctrl.actor.cuts(FIRE_BALLS)) e.burn(e.matrix().z * -0.1f, 100);
}
