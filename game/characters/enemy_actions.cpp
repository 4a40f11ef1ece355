// The animations a character plays beyond walking: the numbered actions of
// state 9, the layered overlay, the prop attachment and the flashlight pose.
// The chair is in enemy_chair.cpp, the cutscene animation in
// enemy_cutscene_anim.cpp.
//
// Index: actions · the overlay · the prop · the flashlight pose
#include "characters/enemy_manager.h"

#include "animation/animation.h"
#include "animation/skel_anim.h"
#include "base/time.h"
#include "player/player.h"

using namespace MV;

// --- actions -----------------------------------------------------------------------------

void EnemyManager::playAction(Int n, Flt duration, Bool holdOn, Flt in, Bool kinematic, const Vec& point, Flt out) {
  // 1.
  actionKinematic = kinematic;
  prevState = state;
  state = 9;
  // 2. the player walks through an acting character
  if (Player* p = player ? player : GetPlayer(); p && p->ctrl.actor.is()) ctrl.actor.ignore(p->ctrl.actor, true);
  // 3.
  if (n >= 1 && n <= 6) actionAnim = actions[n - 1];
  // 4.
  actionBreak();
  bindMotion(mainMotion, actionAnim);
  // 5. the box stands in for the body
  if (!blockBox.is())
    if (const CSkelBone* body = skel.findBone("Body")) createBlockBox(body->center(), Vec(0.35f));
  // 6.
  if (duration == 0) duration = mainMotion.is() ? mainMotion.skelAnim->length() : 0;
  blendIn = in;
  actionEndTime = Time.time() + duration;
  hold = holdOn;
  currentActionNumber = n;
  blendOut = out;
  // 7.
  actionPoint = point == Vec(0, 0, 0) ? pos() + matrix().z : point;
}

void EnemyManager::setActionAnim(Int n, const Str& path) {
  if (n >= 1 && n <= 6) actions[n - 1] = path;
}

// --- the overlay -------------------------------------------------------------------------

void EnemyManager::animateOverlay() {
  if (!extraPending) {
    extraAnimTime = 0;
    return;
  }
  extraAnimTime += Time.d();
  // An overlay the data lacks poses nothing (binding it would end the program).
  if (skel.skeleton() && extraAnim.is() && Animations.get(extraAnim))
    if (const SkelAnim* a = skel.findSkelAnim(extraAnim)) skel.animate(a, extraAnimTime, extraBlend, true);
  extraPending = false;
}

// --- the prop ----------------------------------------------------------------------------

void EnemyManager::setAttachment(Game::Obj* obj, const Str& point, const Str& event1, const Str& event2) {
  attachObj = obj;
  attachPoint = point;
  attachEvent1 = event1;
  attachEvent2 = event2;
  attachOn = true;
}

// --- the flashlight pose -----------------------------------------------------------------

void EnemyManager::playFlashlightAnim() {
  if (talking || eyelids != 0) return;
  // The light reaches it frame after frame; binding again would hold the
  // pose at its first frame with no blend.
  if (flashlightMotion.is()) return;
  bindMotion(flashlightMotion, "anim/vedrin/flashlight.anim");
}
