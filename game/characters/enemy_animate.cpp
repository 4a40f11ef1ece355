// A character's pose each frame (the engine character's animate slot): the
// walking pose, the layered motions by state, the overlay, the chair, the
// look around, the cutscene face and the eyelids.
#include "characters/enemy_manager.h"

#include "animation/cskeleton.h"
#include "base/time.h"

using namespace MV;

void EnemyManager::animate() {
  // 1.
  if (!nearby || inactive || state == 1 || animOff) return;
  // 2. Without the walking pose the frame still starts from the bind pose:
  // the turns added below would otherwise pile up frame after frame.
  if (!actionKinematic) Game::Chr::animate();
  else skel.clear();
  // 3.
  skel.animate(doorMotion, true).animate(flashlightMotion, true);
  if (state == 9 || state == 12 || state == 21 || state == STATE_CUTSCENE) skel.animate(mainMotion, true);
  else skel.animate(mcMotion, false);
  // 4.
  animateOverlay();
  // 5.
  if (state == 26) skel.animate(chairMotion, true).animate(chairLoopMotion, true);
  // 6.
  lookAround();
  // 7.
  if (state == STATE_CUTSCENE && faceMotion.is()) skel.animate(faceMotion, true);
  // 8.
  if (eyelids >= 0 && eyelids < 3 && eyelidAnims[eyelids]) skel.animate(eyelidAnims[eyelids], Time.time(), 1);
}
