// A character's footsteps: at each step of the walking pose, near the
// player and moving, the sound of the ground below it by its gait.
#include "characters/enemy_manager.h"

#include "math/random.h"
#include "physics/physics_world.h"
#include "player/ground_sounds.h"

using namespace MV;

void EnemyManager::animateStepOccured() {
  // 1.
  if (!nearby || !(footstepRange > distToPlayer) || action == Game::ACTION_NONE) return;
  // 2. The ray looks past the character's own capsule.
  const Vec up = matrix().y.any() ? !matrix().y : Vec(0, 1, 0);
  PhysHit   hit;
  if (!Physics.ray(pos() + up * 1.5f, up * -3, &hit, ~0u, ctrl.actor)) return;
  // 3. - 5.
  const Str file = FootstepSound(GroundKindOf(hit.obj, pos(), false), running, Random(1, 5));
  if (!file.is()) return;
  footstep.pos(ctrl.actor.pos());
  footstep.create(file, pos(), footstepRange, false, 1).play();
  // 6.
  footstep.volume(footstepVolume).range(footstepRange);
}
