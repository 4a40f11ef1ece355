// Sitting on a chair: the walk to it, the slide onto its seat, the seated
// pose held at the animation's "clipIn" event until the script asks the
// character to stand up, and the stand-up (turned round on a "chairturn"
// chair). The character stays in state 26 until its script moves it on.
//
// Index: sitting down · the chair step · standing up
#include "characters/enemy_manager.h"

#include "base/exit.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "objects/game_globals.h"
#include "objects/static_object.h"

using namespace MV;

// --- sitting down ------------------------------------------------------------------------

Bool EnemyManager::useChair(const Str& chairNameIn) {
  auto&         statics = GetGameGlobals().statics;
  StaticObject* found = nullptr;
  for (Int i = statics.elms() - 1; i >= 0 && !found; i--)
    if (statics[i].chair && Equal(statics[i].objName(), chairNameIn())) found = &statics[i];
  if (!found) return false;
  chairPos = Vec(0, 0, 0);
  chairName = chairNameIn;
  state = 26;
  chairSpeed = 1;
  actionKinematic = false;
  chair.set(found);
  moveTo(found->pos(), true);
  if (!found->chairAnim.is()) Exit(Str("Error. Chair ") + chairName + " was missing an animation.");
  bindMotion(chairMotion, found->chairAnim);
  if (found->chairLoopAnim.is()) bindMotion(chairLoopMotion, found->chairLoopAnim);
  return true;
}

// --- the chair step ----------------------------------------------------------------------

void EnemyManager::updateChair() {
  if (action != Game::ACTION_NONE) return; // still walking to the chair
  const Flt dt = Time.d();
  // 1. the walk is over: from here the controller slides
  if (chairPos == Vec(0, 0, 0)) {
    ctrl.actor.kinematic(true);
    chairPos = pos();
    actionKinematic = true;
  }
  // 2.
  if (StaticObject* c = chair.get()) {
    const Vec seat = c->pos();
    AdjustValTime(chairPos, seat, 0.1f, dt);
    ctrl.actor.kinematicMoveTo(chairPos); // the controller's origin is at its feet
    faceTowards(seat + c->matrix().z);
    chairTurn = c->chairTurn;
  }
  // 3. the seated pose holds at "clipIn"
  if (chairSpeed > 0 && chairMotion.eventOccured("clipIn")) {
    if (!blockBox.is())
      if (const CSkelBone* body = skel.findBone("Body")) createBlockBox(body->center() + Vec(0, 1, 0), Vec(0.2f, 0.75f, 0.2f));
    chairSpeed = 0;
  }
  // 4.
  if (standUpAwaited) chairSpeed = 1;
  // 5. the seated loop while held
  if (chairSpeed == 0) chairLoopMotion.updateIn(1, 1);
  else if (chairMotion.eventAfter("clipIn")) chairLoopMotion.updateOut(1);
  // 6. standing up
  if (chairMotion.updateAuto(3, 10, chairSpeed)) return;
  if (chairTurn) angle.x += PI;
  chairTurn = false;
  actionKinematic = false;
  standUpDone = true;
  ctrl.actor.kinematic(false);
}

// --- standing up -------------------------------------------------------------------------

Bool EnemyManager::consumeSignal() {
  if (standUpDone) {
    standUpDone = standUpAwaited = false;
    return true;
  }
  standUpAwaited = true;
  return false;
}
