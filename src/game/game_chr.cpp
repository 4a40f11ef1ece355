// Game::Chr: construction, creation from a template, moves, the per-frame
// update, drawing, enabling and the saved state.
#include "game/game_chr.h"

#include "animation/skeletons.h"
#include "base/exit.h"
#include "base/path.h"
#include "file/file.h"
#include "game/obj_params.h"
#include "game/saved_name.h"
#include "graphics/frustum.h"
#include "math/ball.h"
#include "math/random.h"
#include "physics/phys_body.h"

namespace MV::Game {
// Runs a character built from a capsule controller, an animated skeleton and a ragdoll made on
// demand. create() and load() set up the controller first, then the skeleton, then the animation
// cache that depends on it. In update() ragdollMode decides who leads: a full ragdoll writes the
// skeleton, otherwise action, animation and controller run in that order. Drawing uses the
// resulting skeleton in both cases.
Chr::Chr() {
  anim.timeSpeed = speed / 6;
  anim.timeOffset = RandomF();
}

// Clears the held item's grabber, which would otherwise still point to this character after it is
// gone.
Chr::~Chr() { grabStop(); }

void Chr::create(ObjParams& params) {
  const Matrix m = params.matrixFinal();
  const Flt    s = params.scale();
  // Sizes for a template without a body: scale 2 gives radius 0.5 and height 2, while scale 1
  // gives radius 0.4, because 0.25 is below the minimum.
  Flt          radius = Max(0.4f, s * 0.25f), height = s;
  Vec          center = m.pos;
  if (const PhysBody* body = params.phys()()) {
    // A body must be exactly one capsule; anything else ends the program.
    if (body->parts.elms() != 1 || body->parts[0].type() != PHYS_SHAPE ||
        body->parts[0].shape.type != SHAPE_CAPSULE)
      Exit("Character Controller can be created only from PhysBody Capsule");
    const Capsule& c = body->parts[0].shape.capsule;
    radius = c.r * s;
    height = c.h * s;
    center = c.pos * m;
  }
  if (material != params.material()) material = params.material();
  if (mesh != params.mesh()) mesh = params.mesh();
  if (!mesh) Exit("Attempting to create a character without Mesh");
  Skeleton* skeleton = mesh->skeleton();
  // A mesh without its own skeleton falls back on a file of the same name: a mesh named "a/b.mesh"
  // looks for "a/b.skel".
  if (!skeleton)
    if (CChar* name = _Meshes.name(mesh())) skeleton = Skeletons.get((GetExtNot(Str(name)) + ".skel")());
  if (!skeleton) Exit("Attempting to create a character without Skeleton");
  ctrl.createCapsule(radius, height, center, &m.pos);
  ctrl.actor.obj(this);
  skel.create(skeleton, s, m);
  // The cache is bound to the skeleton just created, so it must be set again whenever skel is
  // rebuilt, as load() does.
  skelAnimCache.set(skel);
  // Yaw 0 faces +z: for z axis (0, 0, 1) the angle is PI / 2, less PI / 2 gives 0. Facing +x gives
  // -PI / 2. itemDropDown() adds the same PI / 2 back to get the direction ahead.
  angle.x = Angle(Vec2(m.z.x, m.z.z)) - PI / 2;
}

void Chr::pos(const Vec& p) {
  // Everything moves by one offset, which keeps the parts' relative places. Going from (1, 0, 0)
  // to (3, 0, 0) moves an actor at (1, 1, 0) to (3, 1, 0).
  const Vec d = p - pos();
  skel.move(d);
  ctrl.actor.pos(ctrl.actor.pos() + d);
  // Tests for bones and not for the mode, since a ragdoll stays built after ragdollDisable().
  if (ragdoll.bones()) ragdoll.pos(ragdoll.pos() + d);
}

void Chr::memoryAddressChanged() {
  ctrl.actor.obj(this);
  ragdoll.obj(this);
}

Bool Chr::update() {
  if (ragdollMode == RAGDOLL_FULL) {
    ragdoll.toSkel(skel);
  } else {
    updateAction();
    updateAnimation();
    updateController();
  }
  // Comes last, so the velocities are taken from the pose that either branch has just written.
  skel.updateVelocities(true);
  return true;
}

UInt Chr::drawPrepare() {
  if (mesh) {
    Ball b;
    // The ball is fitted to the animated skeleton, so culling follows the current pose.
    if (Frustum(b.setAnimated(mesh->box, skel))) {
      MaterialLock = material();
      mesh->draw(skel);
      MaterialLock = null;
    }
  }
  return 0;
}

void Chr::drawShadow() {
  if (mesh) {
    Ball b;
    if (Frustum(b.setAnimated(mesh->box, skel))) {
      MaterialLock = material();
      mesh->drawShadow(skel);
      MaterialLock = null;
    }
  }
}

void Chr::disable() {
  Obj::disable();
  ctrl.actor.kinematic(true);
  if (ragdollMode != RAGDOLL_NONE) ragdoll.kinematic(true);
}

void Chr::enable() {
  Obj::enable();
  // A full ragdoll keeps the controller's actor kinematic, as ragdollEnable() left it; only the
  // ragdoll is released.
  ctrl.actor.kinematic(ragdollMode == RAGDOLL_FULL);
  if (ragdollMode != RAGDOLL_NONE) ragdoll.kinematic(false);
}

Bool Chr::save(File& f) {
  if (!Obj::save(f)) return false;
  f.cmpUIntV(0);
  f.putBool(moveWalking);
  f.putFlt(speed).putFlt(turnSpeed).putFlt(flyingSpeed);
  f.put(&angle, 8);
  if (!ctrl.save(f) || !skel.save(f)) return false;
  PutSavedName(f, mesh);
  PutSavedName(f, material);
  f.putByte(Byte(ragdollMode));
  if (ragdollMode != RAGDOLL_NONE) {
    f.putFlt(ragdollTime);
    if (!ragdoll.saveState(f, true)) return false;
  }
  f.putInt(dodging);
  // Written only for a nonzero dodging; load() makes the same test to stay in step with the file.
  if (dodging) f.putFlt(dodgeStep);
  f.put(&moveDir, 8);
  // Stored as raw memory, so a change to the layout of anim changes the save format.
  f.put(&anim, sizeof(anim));
  f.putByte(Byte(action));
  if (action == ACTION_MOVE_TO) f.put(&moveTarget, 12);
  return f.writeOK();
}

Bool Chr::load(File& f) {
  if (!Obj::load(f)) return false;
  UInt ver;
  if (!f.getUIntV(ver) || ver != 0) return false;
  Byte walking;
  if (!f.get(&walking, 1) || !f.get(&speed, 4) || !f.get(&turnSpeed, 4) || !f.get(&flyingSpeed, 4) ||
      !f.get(&angle, 8))
    return false;
  moveWalking = walking != 0;
  if (!ctrl.load(f)) return false;
  ctrl.actor.obj(this);
  if (!skel.load(f)) return false;
  skelAnimCache.set(skel);
  if (!GetSavedName(f, mesh) || !GetSavedName(f, material)) return false;
  Byte mode;
  // Checked before the cast, because the mode decides whether ragdoll data follows in the file.
  if (!f.get(&mode, 1) || mode > RAGDOLL_FULL) return false;
  ragdollMode = CHR_RAGDOLL(mode);
  if (ragdollMode != RAGDOLL_NONE) {
    // A saved skeleton that cannot carry a ragdoll (none, a broken scale)
    // fails the load rather than the program.
    if (!f.get(&ragdollTime, 4) || !skel.skeleton() || !ragdollMake(false)) return false;
    ragdollValidate();
    // The bones must exist before their state can be read, hence ragdollMake() above.
    if (!ragdoll.loadState(f)) return false;
    ragdoll.obj(this);
  }
  if (!f.get(&dodging, 4) || (dodging && !f.get(&dodgeStep, 4))) return false;
  if (!f.get(&moveDir, 8) || !f.get(&anim, sizeof(anim))) return false;
  Byte act;
  if (!f.get(&act, 1) || act > ACTION_MOVE_DIR) return false;
  action = CHR_ACTION(act);
  if (action == ACTION_MOVE_TO) {
    Vec target;
    if (!f.get(&target, 12)) return false;
    // The target goes through actionMoveTo(), the regular way to start this action, instead of
    // being stored directly.
    actionMoveTo(target);
  }
  return true;
}
} // namespace MV::Game
