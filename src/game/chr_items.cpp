// Game::Chr: dropping an item onto a free spot beside the character,
// holding an item with the grab joint, and the ragdoll's modes.
#include "base/exit.h"
#include "game/alternating_index.h"
#include "game/game_chr.h"
#include "math/matrix3.h"

namespace MV::Game {
Bool ChrItemDropDownCuts::hit(Int, Ptr, Obj* obj) {
  if (obj == chr) return true;
  blocked = true;
  return false;
}

Bool ChrItemDropDownSweep::hit(PhysHit& h) {
  if (h.obj != chr && h.frac < frac) frac = h.frac;
  return true;
}

Obj* Chr::itemDropDown(Obj& item, const Matrix* matrix) {
  Item* it = dynamic_cast<Item*>(&item);
  if (matrix || !it) return Obj::itemDropDown(item, matrix);
  const Flt yaw = angle.x, radius = ctrl.radius();
  Matrix    M;
  M.orn().setRotateY(-yaw);
  M.pos = ctrl.center();
  Actor& actor = it->actor();
  actor.matrix(M);

  ChrItemDropDownCuts cuts;
  cuts.chr = this;
  actor.cuts(cuts, ~0u);
  if (cuts.blocked) {
    // Something already stands where the character is: straight in front.
    const Flt a = yaw + PI / 2;
    M.pos += Vec(Cos(a) * radius, ctrl.height() * 0.25f, Sin(a) * radius);
  } else {
    // The freest of five directions (ahead first, then alternately to the
    // sides) at three heights; the earlier one wins a tie.
    Flt       best = -1;
    Vec       best_move(0, 0, 0);
    const Flt d = radius + 0.3f;
    for (UInt i = 0; i < 5; i++) {
      const Flt a = yaw + AlternatingIndex(i) * (PI / 3) + PI / 2;
      for (Flt y : {0.5f, 0.0f, -0.5f}) {
        const Vec            move(Cos(a) * d, y, Sin(a) * d);
        ChrItemDropDownSweep sweep;
        sweep.chr = this;
        actor.sweep(move, sweep);
        if (sweep.frac > best) best = sweep.frac, best_move = move;
      }
    }
    M.pos += best_move;
  }
  return Obj::itemDropDown(item, &M);
}

void Chr::grabStart(Item& item, const Vec& pos, Flt power) {
  grabStop();
  // An item another holder has is not taken over; one without a body has
  // nothing to hold.
  if (!item.grabber && item.actor().is()) {
    grab.create(item.actor(), pos, power);
    item.grabber = this;
  }
}

void Chr::grabStop() {
  if (!grab.is()) return;
  if (Item* it = dynamic_cast<Item*>(grab.grabbedActor()->obj()))
    if (it->grabber == this) it->grabber = null;
  grab.del();
}

Bool Chr::ragdollMake(Bool required) {
  if (ragdoll.bones()) return true;
  if (!ragdoll.createTry(skel, 1, false)) {
    if (required) Exit("Can't create Ragdoll");
    ragdoll.del();
    return false;
  }
  ragdoll.obj(this);
  ragdoll.ignore(ctrl.actor);
  return true;
}

void Chr::ragdollValidate() { ragdollMake(true); }

void Chr::ragdollEnable() {
  if (ragdollMode == RAGDOLL_FULL) return;
  ragdollValidate();
  const Vec vel = ctrl.actor.vel();
  ctrl.actor.collision(false).ray(false).kinematic(true).sleep(true);
  ragdoll.active(true).gravity(true).fromSkel(skel, vel);
  ragdollMode = RAGDOLL_FULL;
}

void Chr::ragdollDisable() {
  if (ragdollMode != RAGDOLL_FULL) return;
  ragdoll.active(false);
  ctrl.actor.collision(true).ray(true).kinematic(false).sleep(false).vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
  ragdollMode = RAGDOLL_NONE;
}

Bool Chr::ragdollBlend() {
  if (ragdollMode == RAGDOLL_FULL) return false;
  ragdollValidate();
  ragdoll.active(true).gravity(false).fromSkel(skel, ctrl.actor.vel());
  ragdollTime = 0;
  ragdollMode = RAGDOLL_PART;
  return true;
}
} // namespace MV::Game
