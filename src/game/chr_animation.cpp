// Game::Chr: the default animations and bones of a skeleton, the blend
// values derived from the movement, the layered pose, the look pitch, the
// body matrix, the feet on the ground and the ragdoll's short reaction.
//
// Procedural turns of a bone are added to its rotation accumulator (axis
// times angle), where the animations' rotations also gather.
#include "animation/animation.h"
#include "animation/skel_anim.h"
#include "base/time.h"
#include "game/game_chr.h"
#include "graphics/camera.h"
#include "math/scalar.h"

namespace MV::Game {
namespace {
// What a missing animation file binds to: it animates nothing and has no
// events.
SkelAnim EmptySkelAnim;

// Never returns null, so animate() can layer the animations and ask them for events without
// testing each one.
SkelAnim* DefaultAnim(CSkeleton& skel, CChar* file) {
  // Asked of the cache first: a missing file must not end the program.
  if (!skel.skeleton() || !Animations.get(file)) return &EmptySkelAnim;
  SkelAnim* a = skel.findSkelAnim(file);
  return a ? a : &EmptySkelAnim;
}
// The second name is tried only when the first is not found; the result can still be negative, so
// users of the index check it.
Int BoneOf(const CSkeleton& skel, CChar8* name, CChar8* other) {
  const Int i = skel.findBoneI(name);
  return i >= 0 ? i : skel.findBoneI(other);
}
void Turn(CSkeleton& skel, Int bone, const Vec& axis_angle) {
  if (bone >= 0 && bone < skel.bones()) skel.bone(bone).rot.axis += axis_angle;
}
constexpr Flt AlmostZero = 0.0002f;
constexpr Flt RagdollPartTime = 0.34f;
} // namespace

// The bindings and bone indices hold for this skeleton only, so a character given another one
// needs this run again before it is animated.
void Chr::SkelAnimCache::set(CSkeleton& skel) {
  fistL = DefaultAnim(skel, u"anim/fist-l.anim");
  fistR = DefaultAnim(skel, u"anim/fist-r.anim");
  stand = DefaultAnim(skel, u"anim/stand2.anim");
  crouch = DefaultAnim(skel, u"anim/crouch.anim");
  turnL = DefaultAnim(skel, u"anim/turn-l.anim");
  turnR = DefaultAnim(skel, u"anim/turn-r.anim");
  walk = DefaultAnim(skel, u"anim/walk.anim");
  run = DefaultAnim(skel, u"anim/run.anim");
  crouchF = DefaultAnim(skel, u"anim/crouch-f.anim");
  crouchL = DefaultAnim(skel, u"anim/crouch-l.anim");
  crouchR = DefaultAnim(skel, u"anim/crouch-r.anim");
  strafeWL = DefaultAnim(skel, u"anim/strafe-wl.anim");
  strafeWR = DefaultAnim(skel, u"anim/strafe-wr.anim");
  strafeL = DefaultAnim(skel, u"anim/strafe-l.anim");
  strafeR = DefaultAnim(skel, u"anim/strafe-r.anim");
  dodgeL = DefaultAnim(skel, u"anim/dodge-l.anim");
  dodgeR = DefaultAnim(skel, u"anim/dodge-r.anim");
  floating = DefaultAnim(skel, u"anim/float.anim");
  head = BoneOf(skel, "Bip01_Head", "Head");
  neck = BoneOf(skel, "Bip01_Neck", "Neck");
  body = BoneOf(skel, "Bip01_Pelvis", "Body");
  bodyU = BoneOf(skel, "Bip01_Spine1", "BodyU");
  armRU = BoneOf(skel, "Bip01_R_UpperArm", "ArmRU");
  armLU = BoneOf(skel, "Bip01_L_UpperArm", "ArmLU");
  legLU = BoneOf(skel, "Bip01_L_Thigh", "LegLU");
  legRU = BoneOf(skel, "Bip01_R_Thigh", "LegRU");
  legLD = BoneOf(skel, "Bip01_L_Calf", "LegLD");
  legRD = BoneOf(skel, "Bip01_R_Calf", "LegRD");
  handL = BoneOf(skel, "Bip01_L_Hand", "HandL");
  handR = BoneOf(skel, "Bip01_R_Hand", "HandR");
  footL = BoneOf(skel, "Bip01_L_Toe0", "FootL0");
  footR = BoneOf(skel, "Bip01_R_Toe0", "FootR0");
}

// Full up to a Dist2 of 9, half at 12.5, nothing from 16 on.
Flt Chr::animateFaceBlend() { return Sat((16 - Dist2(pos(), Cam.matrix.pos)) / 7); }
Bool Chr::animateFingers() { return Dist2(pos(), Cam.matrix.pos) <= 196; }
// How strongly updateAnimation pulls the lower toe to the ground: 0 when standing or walking
// forward upright, 1 when strafing or crouched. A standing character reaches the full weight at a
// crouch of 0.1 already, as Sat(10 * 0.1) is 1. Flight fades it out.
Flt Chr::animateAlignFeet() {
  if (anim.fly >= 0.9998f) return 0;
  const Flt s = anim.strafe * anim.move;
  const Flt c = (1 - (1 - anim.crouch) * anim.move) * Sat(10 * anim.crouch);
  return (s + (1 - s) * c) * (1 - anim.fly);
}

void Chr::updateAnimationAnim() {
  const Flt           dt = Time.d();
  // Taken before anim.move changes below. While move is 0 no walking layer has any weight, so the
  // choices of gait and side that are passed this flag can change without being seen.
  const Bool          still = (anim.move == 0), flying = ctrl.flying();
  const SkelAnimCache& c = skelAnimCache;

  const Bool fingers = animateFingers();
  skel.disable(c.footL, !fingers).disable(c.footR, !fingers);
  skel.disableChildren(c.handL, !fingers).disableChildren(c.handR, !fingers);
  skel.disableChildren(c.head, animateFaceBlend() <= 0);

  AdjustValBool(anim.turnL, input.turn.x == 1 && !flying, 15 * dt, 4 * dt);
  AdjustValBool(anim.turnR, input.turn.x == -1 && !flying, 15 * dt, 4 * dt);
  // The turning steps advance with the actual turn rate and start over once the layer has faded
  // out.
  anim.turnLTime = anim.turnL == 0 ? 0 : anim.turnLTime + Abs(dirTurn.x) * dt;
  anim.turnRTime = anim.turnR == 0 ? 0 : anim.turnRTime + Abs(dirTurn.x) * dt;

  const Bool moving = input.move.x || input.move.z || (input.move.y && flying);
  const Bool running = moving && !input.walk && !input.crouch && !ctrl.crouched();
  // Changed only while there is input: after a stop the last gait, and below likewise the last
  // direction, stays in place while anim.move fades, so the legs don't switch animation on the way
  // to standing.
  if (moving) AdjustValBoolSet(anim.run, running, still, 6 * dt);
  if (input.move.z) AdjustValBoolSet(anim.back, input.move.z == -1, still, 4 * dt);
  AdjustValDir(anim.diagonal, flying ? 0 : input.move.z * input.move.x, 6 * dt);
  if (input.move.x) AdjustValBoolSet(anim.right, input.move.x == 1, still, 6 * dt);
  if (input.move.x || input.move.z)
    AdjustValBoolSet(anim.strafe, input.move.z == 0 && input.move.x != 0, still, 6 * dt);
  // Going down takes 0.5 s, and updateController shrinks the capsule only at 1. Asking
  // ctrl.crouched() too keeps the body low while the capsule still is, even with the input
  // released.
  AdjustValBool(anim.crouch, input.crouch || ctrl.crouched(), 2 * dt, 1.5f * dt);
  AdjustValBool(anim.move, (input.move.x || input.move.z) && !flying, 6 * dt);

  // At most 0.12 (about 7°) at a full run and 0.035 at a walk. The clamp matters because
  // turnToAngle can drive dirTurn.x up to 3.
  const Flt lean = (flying ? 0 : 1) * (0.035f + 0.085f * anim.run) * Mid(dirTurn.x, -1.0f, 1.0f) * anim.move;
  AdjustValTime(anim.lean, lean, 0.000001f, dt);
  AdjustValTime(anim.fly, flying ? 1 : 0, 0.001f, dt);

  if (anim.fly > AlmostZero) {
    const Bool fast = input.move.z == 1 && running;
    const Flt  side = fast ? 0 : -0.3f * dirMove.x;
    // Fast flight lies nearly flat, at 1.37 (about 79°). Climbing at dirMove.y 1 raises the body
    // to about 34°, and descending tips it to at most 101°, as -0.5 is the lowest value used.
    const Flt  forward = fast ? 1.3707963f - Max(dirMove.y, -0.5f) * (PI / 4) : 0.3f * dirMove.z;
    const Flt  bank = fast ? dirMove.x * (PI / 4) : 0;
    const Flt  turn = fast ? input.turn.x * (PI / 6) : 0;
    AdjustValTime(anim.flyTiltSide, side, 0.02f, dt);
    AdjustValTime(anim.flyTiltForward, forward, 0.02f, dt);
    AdjustValTime(anim.flyBank, bank, 0.02f, dt);
    AdjustValTime(anim.flyForward, fast ? 1 : 0, 0.02f, dt);
    AdjustValTime(anim.flyTurn, turn, 0.05f, dt);
  } else {
    anim.flyTiltSide = anim.flyTiltForward = anim.flyBank = anim.flyTurn = anim.flyForward = 0;
  }
  anim.time = still ? 0 : anim.time + anim.timeSpeed * dt;
}

void Chr::animate() {
  const AnimState&     A = anim;
  const SkelAnimCache& c = skelAnimCache;
  const Flt            dt = Time.d();

  const Flt h = (1 - A.crouch) * (1 - A.move);
  const Flt l = LerpSmoothPow(0, 1, A.turnL * h, 2.5f), m = LerpSmoothPow(0, 1, A.turnR * h, 2.5f);
  // o, b and k split A.move between walking, running and crouching, and strafe and right split
  // each again. With the two standing layers the weights sum to 1, so keep that when adding a
  // layer. Moving fully with run 0.75, no crouch and no strafe gives walk 0.25 and run 0.75.
  const Flt o = (1 - A.run) * (1 - A.crouch) * A.move, b = A.run * (1 - A.crouch) * A.move, k = A.crouch * A.move;
  const Flt t = (1 - A.strafe) * o, u = (1 - A.strafe) * b, v = (1 - A.strafe) * k;
  const Flt left = A.strafe * (1 - A.right), right = A.strafe * A.right;
  const Flt kL = k * left, kR = k * right, oL = o * left, oR = o * right, bL = b * left, bR = b * right;

  // Footsteps of the heaviest moving layer; only a strictly heavier one
  // replaces an earlier one.
  if (ctrl.onGround() && A.move > 0.25f) {
    const struct {
      const SkelAnim* anim;
      Flt             weight;
    } steps[] = {{c.crouchF, v}, {c.walk, t}, {c.run, u}, {c.crouchL, kL}, {c.crouchR, kR},
                 {c.strafeWL, oL}, {c.strafeWR, oR}, {c.strafeL, bL}, {c.strafeR, bR}};
    const SkelAnim* best = null;
    Flt             weight = 0;
    for (const auto& s : steps)
      if (s.weight > weight) best = s.anim, weight = s.weight;
    // The stretch of animation time covered by this frame, so that windows of successive frames
    // adjoin and a step is neither missed nor reported twice.
    const Flt window = A.timeSpeed * dt;
    if (best && weight > 0.25f && best->eventOccured("step", A.time - window, window)) animateStepOccured();
  }

  const Flt D = 10 * A.timeOffset + Time.time();
  skel.clear()
      .animate(c.fistR, D, 1)
      .animate(c.fistL, D, 1)
      .animate(c.stand, D, h)
      .animate(c.crouch, D, A.crouch * (1 - A.move))
      .animate(c.turnL, A.turnLTime, l, true)
      .animate(c.turnR, A.turnRTime, m, true)
      .animate(c.walk, A.time, (1 - A.back) * t)
      .animate(c.walk, -A.time, A.back * t)
      .animate(c.run, A.time, (1 - A.back) * u)
      .animate(c.run, -A.time, A.back * u)
      .animate(c.crouchF, A.time, (1 - A.back) * v)
      .animate(c.crouchF, -A.time, A.back * v)
      .animate(c.crouchL, A.time, kL)
      .animate(c.crouchR, A.time, kR)
      .animate(c.strafeWL, A.time, oL)
      .animate(c.strafeWR, A.time, oR)
      .animate(c.strafeL, A.time, bL)
      .animate(c.strafeR, A.time, bR)
      .animate(c.floating, D, A.fly, true);
  // dodgeStep counts down, so 1 - dodgeStep plays forwards. The weight peaks at 1 halfway and is
  // 0.84 at dodgeStep 0.25.
  if (dodging == -1 || dodging == 1)
    skel.animate(dodging < 0 ? c.dodgeL : c.dodgeR, 1 - dodgeStep, Sqrt(Sin(PI * dodgeStep)), true);
}

// The order matters: the crouch slide is measured on skel itself, so it comes before animate(),
// which clears the pose. The bone turns are added to that pose before animateUpdateMatrix(), and
// the feet are placed from the bone matrices after it.
void Chr::updateAnimation() {
  const Flt            dt = Time.d();
  const SkelAnimCache& c = skelAnimCache;
  updateAnimationAnim();

  // Crouching keeps the left toe where standing had it: the slide between
  // the two poses is taken out of the body's position.
  Bool shifted = false;
  Vec  shift(0, 0, 0);
  if (anim.fly < 0.9998f && c.footL >= 0 && c.footL < skel.bones() && anim.crouch > AlmostZero) {
    // The same time as in animate(), so the poses measured here match the ones shown.
    const Flt D = 10 * anim.timeOffset + Time.time();
    const Vec p = skel.skeleton()->bones[c.footL].pos;
    skel.clear().animate(c.stand, D, 1).updateMatrixParents(MatrixIdentity, c.footL);
    const Vec p1 = p * skel.bone(c.footL).matrix();
    skel.animate(c.crouch, D, anim.crouch, true).updateMatrixParents(MatrixIdentity, c.footL);
    const Vec p2 = p * skel.bone(c.footL).matrix();
    shift = p1 - p2;
    // Only the horizontal slide is undone; the height must stay, or crouching would not lower the
    // body properly.
    shift.y = 0;
    shifted = true;
  }

  animate();

  // Look pitch, shared by the spine, neck and head; e turns it around for
  // skeletons whose spine axes point the other way.
  const Skeleton* S = skel.skeleton();
  const Flt       e = (c.body < 0 || !S) ? 1.0f : Flt(Sign(S->bones[c.body].perp.z));
  const Flt       g = (1 - anim.fly * anim.flyForward) * e * angle.y;
  // On the ground body, upper body, neck and head take a quarter of g each. In full hover each
  // takes a fifth, and the body matrix adds the last one through g - 4 * share: a g of 0.8 gives
  // 0.2 each, then 0.16.
  const Flt       share = g / (anim.fly + 4);
  const Flt       head_share = e * anim.fly * anim.flyTiltForward * 0.5f + share;
  // Moving diagonally, R turns the whole body by 45°; four bones twist back 11.25° each, so the
  // head keeps to the look direction.
  const Flt       twist = anim.diagonal * (-PI / 16);
  if (c.body >= 0) {
    Vec side = Cross(skel.root.orn.perp, skel.root.orn.dir);
    side.z = -side.z;
    // Parallel axes give a zero cross product, which has no direction to normalize.
    if (!side.any()) side = Vec(1, 0, 0);
    side.normalize();
    Turn(skel, c.body, side * (-e * share) + Vec(0, twist, 0));
  }
  if (c.head >= 0 && S) { // without a head there is no axis for the upper body
    const SkelBone& H = S->bones[c.head];
    Vec             side = Cross(H.perp, H.dir);
    side.normalize();
    Turn(skel, c.bodyU, side * share + Vec(0, 0, twist));
    Turn(skel, c.neck, side * head_share + Vec(0, 0, twist));
    Turn(skel, c.head, side * head_share + Vec(0, 0, twist));
    if (c.head < skel.bones()) skel.bone(c.head).pos.z -= anim.flyBank * anim.fly;
  }

  // The body matrix: turns, leans and flight tilts about the capsule's
  // centre, then the yaw.
  Matrix3 R;
  // The yaw comes last, so the tilts and leans before it stay relative to the way the character
  // faces.
  R.setRotateY(anim.flyTurn * anim.fly + anim.diagonal * (PI / 4))
      .rotateZ((anim.flyTiltSide - anim.flyBank) * anim.fly + (1 - anim.strafe) * anim.lean)
      .rotateX((anim.flyTiltForward - anim.flyForward * angle.y) * anim.fly +
               (2 * anim.right - 1) * anim.strafe * anim.lean - (g - 4 * share) * e)
      .rotateY(-angle.x);
  const Vec o = ctrl.shapeOffset();
  // o - o * R keeps the capsule's centre fixed: o lands on pos + o whatever R is.
  Matrix    M(R, ctrl.actor.pos() + (o - o * R));
  if (shifted) M.pos += shift * R;

  // Legs dangle against the flight's motion.
  if (anim.fly > AlmostZero) {
    Vec v = ctrl.actor.vel();
    // With a fixed fall of 6 only the horizontal speed sets the angle: 6 gives 45°, and hovering
    // in place gives 0, which skips the block and its cross product of parallel vectors.
    v.y = -6;
    const Vec down(0, -1, 0);
    Flt       k = Log2(1 + 0.2f * AbsAngleBetween(v, down)) * (1 - anim.flyForward) * anim.fly;
    if (k > AlmostZero) {
      k = Min(k, 0.4f);
      // Dividing by R takes the world axis into the body's own space, where the bones are turned.
      const Vec d = (CrossN(v, down) / R) * k;
      for (Int bone : {c.legLU, c.legRU})
        if (bone >= 0 && bone < skel.bones()) skel.bone(bone).pos += d;
      if (d.x > AlmostZero)
        for (Int bone : {c.legLD, c.legRD})
          if (bone >= 0 && bone < skel.bones()) skel.bone(bone).pos.x += d.x;
    }
  }

  animateUpdateMatrix(M);

  const Flt a = animateAlignFeet();
  if (a > AlmostZero && S && c.footL >= 0 && c.footR >= 0 && c.footL < skel.bones() && c.footR < skel.bones()) {
    const Flt ground = ctrl.actor.pos().y + o.y - ctrl.height() / 2;
    const Flt lower = Min((S->bones[c.footL].pos * skel.bone(c.footL).matrix()).y,
                          (S->bones[c.footR].pos * skel.bone(c.footR).matrix()).y);
    // Moves the whole skeleton, not the legs alone. With the ground at 10, the lower toe at 10.12
    // and a at 1 it goes down by 0.09; at half weight, by 0.045.
    skel.offset(Vec(0, (ground - lower + 0.03f) * a, 0));
  }

  if (ragdollMode == RAGDOLL_PART) {
    ragdollTime += dt;
    if (ragdollTime >= RagdollPartTime) {
      ragdollMode = RAGDOLL_NONE;
      ragdoll.active(false);
    } else {
      const Flt t = ragdollTime * (1 / RagdollPartTime);
      // Rises over the first tenth of the time, then falls off slowly: the blend is 0.22 at t
      // 0.05, 0.34 at t 0.5 and close to 0 at the end, so switching the ragdoll off causes no
      // jump.
      Flt       w = 1 - t * t;
      if (t < 0.1f) w *= 10 * t;
      ragdoll.toSkelBlend(skel, 0.45f * w);
    }
  }
}
} // namespace MV::Game
