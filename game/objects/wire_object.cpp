// WireObject: creation (the body, the ragdoll, the ignored group pairs),
// the first update's set-up (the item, the holder), joining and letting go,
// the per-frame update, drawing and the saved block.
//
// Index: creation · set-up · attach and detach · update · drawing · save and load
#include "objects/wire_object.h"

#include "base/exit.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "file/file.h"
#include "game/obj_matrix.h"
#include "game/param.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/saved_template.h"
#include "physics/physics_world.h"
#include "ui/inventory.h"

using namespace MV;

namespace {
constexpr Byte WIRE_GROUP_CHARACTERS = 9, WIRE_GROUP_CONTROLLERS = 28;
constexpr Flt  WIRE_HOLDER_FACTOR = 2.5f, WIRE_HOLDER_MARGIN = 0.1f;

Skeleton* WireSkeleton(const Game::ObjParams& p) { return p.mesh() ? p.mesh()->skeleton() : nullptr; }
} // namespace

// --- creation ---

void WireObject::release() {
  // The joint holds the pick actor, which lives in the ragdoll, so the joint goes first and the
  // pointer is cleared before the bones are deleted.
  joint.del();
  holder.del();
  pick = nullptr;
  ragdoll.del();
  skel.del();
  actor.del();
}

// Shared by create and load: a saved record that fails returns false, where world data goes on to
// Exit or to the engine's own create. After a false the wire may be half built; release clears it
// at the next build or in the destructor.
Bool WireObject::build(Game::ObjParams& p, Bool saved) {
  release();
  params = p;
  scale = p.scale();
  material = p.material();
  mesh = p.mesh();
  phys = p.phys();
  unit = Game::UnitAxes(p.matrixFinal());
  position = unit.pos;
  if (phys) {
    if (!actor.createTry(*phys, 1, scale, false)) {
      if (saved) return false;
      actor.create(*phys, 1, scale, false); // world data: the engine's own message
    }
    actor.matrix(unit).adamping(ACTOR_ANGULAR_DAMPING).obj(this);
  }
  itemName.clear();
  name.clear();
  holderSize = 0;
  attached = false;
  if (const Param* v = p.findParam("attachItem")) itemName = v->asText();
  if (const Param* v = p.findParam("distance")) holderSize = v->asFlt();
  if (const Param* v = p.findParam("name")) name = v->asText();
  if (const Param* v = p.findParam("attached")) attached = v->asBool();
  Skeleton* sk = WireSkeleton(p);
  if (!sk) {
    if (saved) return false;
    Exit(Str("Skeleton missing ") + name);
  }
  skel.create(sk, scale, matrix());
  if (!ragdoll.createTry(skel, 1)) {
    if (saved) return false;
    ragdoll.create(skel, 1); // world data: the engine's own message
  }
  // The skeleton is put in its rest pose at the wire's place before the ragdoll takes its bones
  // from it.
  skel.clear().updateMatrix(matrix()).updateVelocities();
  ragdoll.fromSkel(skel, Vec(0, 0, 0), false).group(GROUP).dominance(DOMINANCE);
  Physics.ignore(GROUP, GROUP, true)
      .ignore(WIRE_GROUP_CONTROLLERS, GROUP, true)
      .ignore(GROUP, WIRE_GROUP_CONTROLLERS, true)
      .ignore(GROUP, WIRE_GROUP_CHARACTERS, true);
  // Points into the ragdoll, so it is good only until ragdoll.del. Without such a bone it stays
  // null and attachObject does nothing.
  if (Ragdoll::Bone* b = ragdoll.findBone("pick")) pick = &b->actor;
  actor.collision(false).ray(false).kinematic(true).sleep(true);
  removalRequest = setUp = dropOnRelease = near = false;
  item.clear();
  checkTimer = 0;
  return true;
}

void WireObject::create(Game::ObjParams& p) { build(p, false); }

void WireObject::pos(const Vec& p) {
  if (actor.is()) actor.pos(p);
  unit.pos = p;
}
Vec WireObject::pos() { return actor.is() ? actor.pos() : unit.pos; }

void WireObject::matrix(const Matrix& m) {
  if (actor.is()) actor.matrix(m);
  unit = m;
}
Matrix WireObject::matrix() { return actor.is() ? actor.matrix() : unit; }

Matrix WireObject::matrixScaled() { return matrix().scaleOrn(scale); }

// --- set-up ---

void WireObject::firstUpdate() {
  setUp = true;
  GameGlobals& g = GetGameGlobals();
  item.clear();
  // Walked backwards and stopped at the first hit: of several items with the name, the last is
  // taken.
  for (Int i = g.items.elms() - 1; i >= 0; i--)
    if (Equal(g.items[i].name, itemName)) {
      item.set(&g.items[i]);
      break;
    }
  Actor* top = ragdoll.bones() ? &ragdoll.bone(0).actor : nullptr;
  // With no "distance" given, box centres 2 apart give a size of 5 and, less the margin, a holder
  // scale of 4.9.
  if (holderSize == 0 && pick && top) holderSize = WIRE_HOLDER_FACTOR * Dist(pick->box().center(), top->box().center());
  // A holder of no size could not be made: the wire then goes without one.
  const Flt holderScale = holderSize - WIRE_HOLDER_MARGIN;
  if (phys && top && holderScale > 0 && holder.createTry(*phys, 1, holderScale, true)) {
    holder.pos(top->box().center());
    holder.collision(false).ray(false).kinematic(true).sleep(true);
  }
  ragdoll.adamping(RAGDOLL_ANGULAR_DAMPING);
  // The top bone is pinned as a kinematic body, and the rest of the ragdoll hangs from it.
  if (top) top->collision(false).ray(false).kinematic(true).sleep(true);
  if (attached) attachObject();
  else dropOnRelease = true;
}

// --- attach and detach ---

void WireObject::attachObject() {
  ItemObject* it = item.get();
  if (!it || !pick) return;
  if (Player* p = GetPlayer()) pick->ignore(p->ctrl.actor);
  pick->ignore(it->actor());
  anchor = it->actor().box().center();
  axis = Vec(0, 1, 0);
  // The pick is moved before the hinge is made, so that both bodies meet at the anchor when they
  // are joined.
  pick->pos(anchor);
  joint.createHinge(*pick, &it->actor(), anchor, axis, false);
}

void WireObject::detach() {
  if (!joint.is()) return;
  joint.del();
  holder.collision(false);
}

// --- update ---

Bool WireObject::update() {
  // 1.
  if (removalRequest) return false;
  if (!setUp) firstUpdate();
  // 2.
  checkTimer += Time.d();
  // near starts false, so a new wire is neither posed nor drawn until the first check, half a
  // second in.
  if (checkTimer >= CHECK_STEP) {
    checkTimer = 0;
    near = GetGameGlobals().nearPlayer(position, false);
  }
  if (!near) return true;
  // 3.
  if (ragdoll.is()) ragdoll.toSkel(skel);
  // 4.
  ItemObject* it = item.get();
  if (!it || !pick) return true;
  if (GetInventory().heldItem() == it) {
    // The holder's collision flag also marks that this was done, so the pick is woken when the
    // carrying starts and not on every frame of it.
    if (joint.is() && !holder.collision()) {
      holder.collision(true);
      pick->sleep(false);
    }
  } else if (joint.is()) {
    holder.collision(false);
    pick->sleep(false);
    // This also undoes an attachObject made while the item is not in the player's hands; a wire
    // "attached" from the start keeps its joint.
    if (dropOnRelease) joint.del();
  }
  return true;
}

// --- drawing ---

UInt WireObject::drawPrepare() {
  if (!near) return 0;
  if (mesh) {
    // The lock overrides the material of whatever is drawn while it is set, so it must be null
    // again before other meshes draw.
    MaterialLock = material();
    mesh->draw(skel);
    MaterialLock = null;
  }
  return 1;
}

// --- save and load ---

Bool WireObject::save(File& f) { return params.save(f) && f.writeOK(); }

Bool WireObject::load(File& f) {
  Game::ObjParams p;
  if (!ReadSavedTemplate(f, p)) return false;
  return build(p, true);
}
