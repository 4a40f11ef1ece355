// The player's movement and body: walking input, the free camera, the path
// obstacle of the standing player, the pose's extra layers, footsteps with
// their prints in snow, one-off animations and the bicycle.
#include <cmath>

#include "animation/skel_anim.h"
#include "application/keyboard.h"
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/steam_achievements.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "math/obox.h"
#include "math/random.h"
#include "math/shape.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "physics/physics_world.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "player/ground_sounds.h"
#include "player/player.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

// Sections: walking; the pose; footsteps; one-off animations; the bicycle.

namespace {
constexpr Int KEY_Q = 16, KEY_E = 18, KEY_RIGHT_CTRL = 157;
// Every group but the bicycle's own (15).
constexpr UInt NOT_ITEMS = ~(1u << 15);

// The yaw of a forward axis, in the characters' convention.
Flt YawOf(const Vec& z) { return Angle(Vec2(z.x, z.z)) - PI / 2; }
} // namespace

// --- walking ---------------------------------------------------------------------------------

void Player::placeObstacle() {
  // One obstacle at a time, and none without a mesh for its size or an actor for its place.
  if (!mesh || !ctrl.actor.is() || obstaclePlaced) return;
  Box box = mesh->box;
  box *= 0.5f;
  // Built from the actor's matrix at this moment and not moved afterwards, so it has to be removed
  // before the player walks off; walkingInput() does that on a movement key.
  obstacle.create(Shape(OBox(box, ctrl.actor.matrix())), &Game::World.path());
  obstaclePlaced = true;
}

void Player::removeObstacle() {
  if (!obstaclePlaced) return;
  obstacle.del();
  obstaclePlaced = false;
}

void Player::walkingInput() {
  const Bool fwd = KeyOn(keyForward), back = KeyOn(keyBack), left = KeyOn(keyLeft), right = KeyOn(keyRight);
  const Bool moveKey = fwd || back || left || right;
  if (action != Game::ACTION_NONE) {
    // The key only breaks the action here; walking begins with a later call, once no action is
    // left.
    if (moveKey || Kb.b(KEY_Q) || Kb.b(KEY_E)) actionBreak();
    return;
  }
  if (levelUpRunning || shooting || GetCameraControl().cinematic || oneOffPlaying) {
    // Zeroed so that the last direction does not keep the player walking through a shot, a
    // level-up or a cutscene.
    input.move.x = input.move.z = 0;
    return;
  }
  if (Kb.b(KEY_Q) && Kb.b(KEY_E)) return;
  if (moveKey) {
    // Each call covers 15 percent of the remaining angle to the camera's yaw: 90 degrees apart,
    // the first call turns 13.5. The step is per call, not per second.
    angle.x = AngleNormalize(LerpAngle(angle.x, YawOf(Cam.matrix.z), 0.15f));
    removeObstacle();
  }
  // Opposite keys cancel out, so forward and back together give 0.
  input.move.z = Int(fwd) - Int(back);
  input.move.x = Int(right) - Int(left);
  const Bool run = KeyOn(keyRun);
  // Standing still puts the obstacle down; moving counts towards the achievement at 5 a second
  // when running and 2 when walking.
  if (!input.move.x && !input.move.z) placeObstacle();
  else if (CSteamAchievements* a = GetGameGlobals().achievements) a->addFeetWalked(Time.d() * (run ? 5 : 2));
  input.walk = !run;
  if (run) GetDayProgress().runNotice = false;
  // The same for both gaits; running differs by the walk flag and the animation's pace.
  speed = 3.5f;
  anim.timeSpeed = run ? 1.1666666f : 1.2068965f;
}

void Player::freeCamera() {
  input.move.x = input.move.z = 0;
  // Units per second: 10 normally, 1 with right Ctrl, 0.1 with the run key, which wins if both are
  // held.
  const Flt k = KeyOn(keyRun) ? 0.1f : Kb.b(KEY_RIGHT_CTRL) ? 1 : 10;
  const Flt step = k * Time.d();
  Vec&      p = Cam.matrix.pos;
  // Moves along the camera's own axes, so forward goes where it looks, up or down included.
  p += Cam.matrix.x * (step * (Flt(KeyOn(keyRight)) - Flt(KeyOn(keyLeft))));
  p += Cam.matrix.z * (step * (Flt(KeyOn(keyForward)) - Flt(KeyOn(keyBack))));
}

// --- the pose --------------------------------------------------------------------------------

namespace {
void TurnBone(CSkeleton& skel, CChar8* name, const Vec& axis_angle) {
  // A skeleton without the bone is left alone. The turn is added to what the bone already has, so
  // it belongs after the animations it adjusts.
  if (CSkelBone* b = skel.findBone(name)) b->rot.axis += axis_angle;
}
// The angle in x-z between a forward axis and the direction to a point.
Flt AngleTo(const Vec& from, const Vec& forward, const Vec& to) {
  const Vec2 d(to.x - from.x, to.z - from.z), f(forward.x, forward.z);
  // A point straight above or below has no direction in x-z and counts as dead ahead.
  if (!d.any() || !f.any()) return 0;
  // Normalized so the short way round is used: 170 minus -170 degrees is 340, which becomes -20.
  return AngleNormalize(Angle(d) - Angle(f));
}
} // namespace

// Lays the extra layers over the character's base pose, so the base call comes first and the bone
// turns follow the animations they adjust. A cutscene view swaps the power, carry, hand and shot
// layers for the one-off animation.
void Player::animate() {
  Game::Chr::animate();
  const Flt     dt = Time.d(), now = Time.appTime();
  const Bool    scriptedView = GetCameraControl().cinematic;
  ItemObject*   held = GetInventory().heldItem();
  const Vec     forward = skel.matrix().z;
  if (!scriptedView) {
    if (powerMotion.is()) skel.animate(powerMotion, true);
    if (carryMotion.is()) skel.animate(carryMotion.skelAnim, carryMotion.time, carryBlend);
    if (held && !held->revolver) {
      skel.animate(fingersAnim, held->blendFactor, 1);
      TurnBone(skel, "HandR", Vec(0, 0, DegToRad(held->turnDeg)));
    }
    if ((shooting || levelUpRunning) && shootMotion.is()) skel.animate(shootMotion);
  } else if (oneOffMotion.is() && now < busyUntil) {
    skel.animate(oneOffMotion);
  }
  // The sine makes the arm's swing fade out smoothly: 0 with the object straight ahead, 0.9 with
  // it at a right angle.
  if (held && held->weight == 2 && liftPose) TurnBone(skel, "ArmLU", Vec(0.9f * Sin(AngleTo(pos(), forward, held->pos())), 0, 0));
  if (oneOffAtMotion.is() && oneOffPlaying) {
    const Vec2 d(animTarget.x - pos().x, animTarget.z - pos().z);
    // Out of reach, the player is sent towards the target on each call; within reach the walk is
    // broken off and the animation plays.
    if (d.length() >= animReach) {
      actionMoveDir(animTarget - pos());
    } else {
      actionBreak();
      skel.animate(oneOffAtMotion);
    }
  }
  skel.animate(eyeLidAnim, now, 1);
  if (lookAtActive) {
    // The look builds up over one second, then switches itself off and fades over another, so one
    // request lasts about two seconds.
    lookAtWeight += dt;
    if (lookAtWeight >= 1) {
      lookAtWeight = 1;
      lookAtActive = false;
    }
  } else if (lookAtWeight > 0) {
    lookAtWeight = Max(0.0f, lookAtWeight - dt);
  }
  if (lookAtWeight > 0) {
    // Through the sine a point right behind the player gives no turn, and the weight eases the
    // turn in and out.
    const Flt turn = Sin(AngleTo(pos(), forward, lookAtPos)) * lookAtWeight;
    TurnBone(skel, "Head", Vec(0, 0, turn));
    TurnBone(skel, "Spine1", Vec(0, 0, turn));
  }
  if (!lookAtActive && pointsFound && !scriptedView && power != 4) {
    const Flt a = AngleTo(pos(), forward, cursorTarget);
    // The limit is 110 degrees to either side; beyond it the head keeps its last angle instead of
    // following the cursor.
    if (Abs(a) <= 1.9198622f) AdjustValTime(headAngle, a, 0.25f, dt);
    TurnBone(skel, "Head", Vec(0, 0, Sin(headAngle)));
  }
}

// --- footsteps -------------------------------------------------------------------------------

Int Player::groundKindBelow(UInt groups, Bool items, Vec* hitPos) {
  // Falls back to the world's up when the skeleton's y axis is zero and gives no direction.
  const Vec up = skel.matrix().y.any() ? !skel.matrix().y : Vec(0, 1, 0);
  PhysHit   hit;
  // Goes from 1.5 above the player's position to 1.5 below it; -1 tells the callers there is no
  // ground in that span.
  if (!Physics.ray(pos() + up * 1.5f, up * -3, &hit, groups)) return -1;
  if (hitPos) *hitPos = hit.pos;
  return GroundKindOf(hit.obj, pos(), items);
}

void Player::animateStepOccured() {
  // Keeps the ray below from hitting the player's own actor. It is switched on again at the end,
  // so an early return in between would leave it off.
  ctrl.actor.ray(false);
  footstepSound.pos(pos());
  // Changes foot on each step; true stands for the left print, false for the right.
  footToggle = !footToggle;
  Vec       at;
  const Int kind = groundKindBelow(~0u, true, &at);
  if (kind >= 0) {
    const Bool run = KeyOn(keyRun);
    // Worked out afresh on each step that finds ground, and set again below for ground kind 9 when
    // on foot.
    inSnow = false;
    const Str sound = FootstepSound(kind, run, Random(1, 5));
    if (sound.is()) footstepSound.create(sound, false, 0.1f).play();
    if (kind == 9) {
      if (!onBicycle) inSnow = true;
      if (anim.time < 0.4f) footToggle = false;
      const Matrix bone = skel.bones() > 1 ? skel.bone(1).matrix() : skel.matrix();
      const Vec    side = bone.x * 0.08f, ahead = bone.z * 0.15f;
      // The print lies 0.08 to the foot's side of the hit point and 0.15 ahead, along the bone's
      // axes.
      const Vec    print = (footToggle ? at - side : at + side) + ahead;
      MaterialPtr  decal;
      decal.get(footToggle ? u"Decal/footstep_l.mtrl" : u"Decal/footstep_r.mtrl");
      GetEffectsManager().particlesAt(Random(18, 22), print + Vec(0, 0.05f, 0), u"snow_splash.particle", false,
                                      Vec(0, 0, 0));
      // Facing up, turned about its own z by the bone's yaw, 0.15 large.
      Matrix3 up;
      up.setDir(Vec(0, 1, 0));
      Matrix m;
      m.setRotateZ(YawOf(bone.z));
      m *= up;
      m *= 0.15f;
      // Set after the scaling, which would otherwise shrink the position too.
      m.pos = print;
      if (decal) Game::World.terrainAddOverlay(decal, m, 10);
    }
  }
  ctrl.actor.ray(true);
}

// --- one-off animations ----------------------------------------------------------------------

namespace {
// Gives 0 for a motion without an animation, so the callers' extra seconds still apply.
Flt MotionLength(const Motion& m) { return m.skelAnim ? m.skelAnim->length() : 0; }
} // namespace

void Player::playAnimation(const Str& a) {
  scripted = true;
  actionBreak();
  skel.clear();
  oneOffMotion.set(skel, a);
  // Read after the motion is set, as it needs the new length: a 3 second animation begun at 10
  // keeps the player busy until 15.
  busyUntil = Time.appTime() + MotionLength(oneOffMotion) + 2;
}

void Player::stopAnimation() {
  scripted = false;
  oneOffMotion.clear();
  busyUntil = 0;
}

void Player::playAnimationFor(const Str& a, Flt seconds) {
  scripted = true;
  actionBreak();
  skel.clear();
  oneOffMotion.set(skel, a);
  // The caller's time replaces the length, and a shorter one cuts the animation off, since
  // animate() stops laying it on at busyUntil.
  busyUntil = Time.appTime() + seconds;
}

// Uses a motion of its own, apart from playAnimation(); oneOffPlaying makes animate() play it and
// walkingInput() hold the player still.
void Player::playAnimationHere(const Str& a, Bool inPlace) {
  actionBreak();
  skel.clear();
  oneOffAtMotion.set(skel, a);
  animInPlace = inPlace;
  oneOffPlaying = true;
  animTarget = pos();
}

void Player::playAnimationAt(const Str& a, const Vec& p, Flt r) {
  playAnimationHere(a, false);
  // Has to follow playAnimationHere(), which sets the target to the player's own position.
  animTarget = p;
  animReach = r;
}

// Takes the body out of the physics and plays the fall. Only a fatal one leaves scripted and
// takenDown set; resetForNewDay() restores the actor.
void Player::takeDown(Bool fatal) {
  ctrl.actor.collision(false).ray(false).kinematic(true).sleep(true);
  // Ends an animation at a target, so animate() does not walk the fallen player on towards it.
  oneOffPlaying = animInPlace = false;
  actionBreak();
  scripted = fatal;
  skel.clear();
  oneOffMotion.set(skel, u"anim/vedrin/taken_down.anim");
  busyUntil = Time.appTime() + MotionLength(oneOffMotion) + 4;
  takenDown = fatal;
  GetCameraControl().levelUpView(matrix().z, eyePoint(), 12);
}

void Player::wakeUpInRoom() {
  // A body without the animation keeps its stand (the engine's look-up would
  // end the program).
  if (SkelAnim* stand = skel.findSkelAnim(u"Anim/vedrin/stand.anim")) skelAnimCache.stand = stand;
  // A cutscene already under way is not replaced, and wokeUp then stays as it was.
  if (!GetCutsceneDirector().running()) {
    GetCutsceneDirector().start(41, 7, 30, 0);
    wokeUp = true;
  }
}

// --- the bicycle -----------------------------------------------------------------------------

namespace {
void RidingAnimations(Player& p) {
  Game::Chr::SkelAnimCache& c = p.skelAnimCache;
  c.walk = c.run = p.skel.getSkelAnim(u"Anim/vedrin/ride.anim");
  c.stand = p.skel.getSkelAnim(u"Anim/vedrin/ride_idle.anim");
}
void WalkingAnimations(Player& p) {
  Game::Chr::SkelAnimCache& c = p.skelAnimCache;
  // A pace taken from the speed left over from before, 3.5 giving 0.875; walkingInput() sets its
  // own once the player walks.
  p.anim.timeSpeed = p.speed * 0.25f;
  c.run = p.skel.getSkelAnim(u"Anim/vedrin/run.anim");
  c.walk = p.skel.getSkelAnim(u"Anim/vedrin/walk2.anim");
  c.stand = p.skel.getSkelAnim(u"Anim/vedrin/stand.anim");
  // Stopped here so that both ways of getting off, toggleRiding() and setRiding(), silence the
  // wheels.
  p.bicycleSound.stop();
}
} // namespace

void Player::toggleRiding() {
  onBicycle = !onBicycle;
  if (onBicycle) {
    RidingAnimations(*this);
    // Turning on the spot shows the standing pose of the current mode, so this follows the choice
    // of animations.
    skelAnimCache.turnL = skelAnimCache.turnR = skelAnimCache.stand;
    GetInventory().emptyHands();
    ctrl.radius(0.3f);
  } else {
    WalkingAnimations(*this);
    skelAnimCache.turnL = skelAnimCache.turnR = skelAnimCache.stand;
    ctrl.radius(0.16f);
  }
  actionBreak();
  // Otherwise the last steering input would go on turning the player.
  input.turn.x = 0;
}

// Sets the given state rather than flipping it. Unlike toggleRiding() it leaves the controller's
// radius, the turn animations and the hands to the caller.
void Player::setRiding(Bool on) {
  onBicycle = on;
  if (on) RidingAnimations(*this);
  else WalkingAnimations(*this);
  actionBreak();
  input.turn.x = 0;
}

void Player::updateBicycle() {
  ItemObject* bike = tricycle.get();
  // The bicycle is carried along by hand further down, so its actor must neither push against the
  // rider nor move by itself.
  if (bike) bike->actor().collision(false).ray(false).kinematic(true).sleep(true);
  if (KeyPushed(keyDrop)) {
    if (!GetJournal().visible()) setRiding(false);
    else GetInventory().putAwayHeldItem();
    ctrl.radius(0.16f);
    return;
  }
  const Bool fwd = KeyOn(keyForward), back = KeyOn(keyBack), run = KeyOn(keyRun);
  input.move.z = Int(fwd) - Int(back);
  const Bool moving = input.move.z != 0;
  if (moving)
    if (CSteamAchievements* a = GetGameGlobals().achievements) a->addFeetCycled(Time.d() * (run ? 6 : 2));
  if (moving) {
    // The loop is started only when silent; creating it on each call would keep restarting it.
    if (!bicycleSound.playing()) bicycleSound.create(bicycleSoundName, true, 0.5f).play();
  } else {
    bicycleSound.stop();
  }
  // Leaves out the bicycle's own group, so the ray finds the ground and not the bicycle under the
  // rider.
  const Int kind = groundKindBelow(NOT_ITEMS, false, nullptr);
  // A new ground swaps the loop at once, but only while moving; at a standstill the old kind is
  // kept and the change is noticed on setting off.
  if (kind >= 0 && kind != groundKind && moving) {
    groundKind = kind;
    bicycleSoundName = BicycleSoundOf(kind, bicycleSoundName);
    bicycleSound.create(bicycleSoundName, true, 0.5f).play();
  }
  // Steering is mirrored in reverse: left gives 1 going forward and -1 going back. Standing still
  // gives 0, so the rider cannot turn on the spot.
  input.turn.x = input.move.z == 1 ? Int(KeyOn(keyLeft)) - Int(KeyOn(keyRight))
               : input.move.z == -1 ? Int(KeyOn(keyRight)) - Int(KeyOn(keyLeft))
                                    : 0;
  if (bike) bike->setHidden(moving);
  input.walk = !run;
  if (run) {
    if (bike) bike->wheelSpeed = speed / 3;
    speed = 5;
    anim.timeSpeed = 1.6666666f;
  } else {
    speed = 10;
    if (bike) bike->wheelSpeed = 1.25f;
    anim.timeSpeed = speed * 0.125f;
  }
  if (bike) {
    const Matrix b = bike->matrix();
    Matrix       m;
    // Puts the bicycle 0.14 below the player and 0.06 back along its own previous z axis, facing
    // the way the skeleton faces.
    m.setPosDir(pos() - Vec(0, 0.14f, 0) - b.z * 0.06f, skel.matrix().z, Vec(0, 1, 0));
    bike->actor().matrix(m);
    bike->update();
  }
}
