// Game::Chr: the walking character that the player and the non-player
// characters derive from. Its body is a capsule Controller moved by the
// physics, its look a skinned mesh posed through a CSkeleton. Owners write
// `input` every frame (or start an action that writes it for them); the
// update turns it into yaw, pitch and a velocity for the controller, blends
// a fixed set of default animations by the movement, bends the spine and
// head by the look pitch and keeps the feet on the ground. It also drops
// items onto a free spot beside itself, holds one item with a grab joint
// and hands its body to a ragdoll, fully or for a short physical reaction.
//
// Saved state, after the base's: variable-length 0, Bool moveWalking, Flt
// speed, turnSpeed, flyingSpeed, Vec2 angle, the controller's and the
// skeleton's blocks, the mesh's and material's names, Byte ragdollMode
// (then, unless 0, Flt ragdollTime and the ragdoll's state), Int dodging
// (then, unless 0, Flt dodgeStep), Vec2 moveDir, the 84 bytes of `anim`,
// Byte action (then, for ACTION_MOVE_TO, Vec moveTarget).
//
// Bodies: game_chr.cpp (creation, moves, update, drawing, enabling, saved
// state), chr_action.cpp (actions, input smoothing, turning, dodging, the
// controller's velocity), chr_animation.cpp (the animation cache, blend
// values, the pose), chr_items.cpp (dropping items, grabbing, ragdoll).
#pragma once
#include "animation/cskeleton.h"
#include "base/memc.h"
#include "game/game_item.h"
#include "game/game_obj.h"
#include "math/vec2.h"
#include "math/vec_int.h"
#include "mesh/material.h"
#include "mesh/meshes.h"
#include "physics/controller.h"
#include "physics/grab.h"
#include "physics/phys_hit.h"
#include "physics/ragdoll.h"

namespace MV {
struct SkelAnim;
namespace Game {
enum CHR_ACTION : Int {
  ACTION_NONE,     // driven by `input` from its owner
  ACTION_MOVE_TO,  // walking a navigation path to moveTarget
  ACTION_MOVE_DIR, // walking toward moveDir until broken
};
enum CHR_RAGDOLL : Int {
  RAGDOLL_NONE, // animated
  RAGDOLL_PART, // a short physical reaction blended into the animation
  RAGDOLL_FULL, // the ragdoll carries the body
};

struct Chr : Obj, ItemGrabber {
  // Movement wanted this frame; written by the owner or by an action.
  struct Input {
    Bool  crouch = false, walk = false;
    Flt   jump = 0;    // the jump velocity handed to the controller
    Int   dodge = 0;   // -1 left, 1 right
    VecI  move{0, 0, 0}; // x -1 left/1 right, y -1 down/1 up (flying), z -1 back/1 forward
    VecI2 turn{0, 0};    // x yaw direction, y pitch direction
  };

  // Blend values of the procedural animation, saved raw.
  struct AnimState {
    Flt turnL = 0, turnLTime = 0, turnR = 0, turnRTime = 0;
    Flt crouch = 0, move = 0, run = 0, back = 0, right = 0, strafe = 0, diagonal = 0, lean = 0;
    Flt time = 0, timeSpeed = 0, timeOffset = 0;
    Flt fly = 0, flyTiltSide = 0, flyTiltForward = 0, flyBank = 0, flyTurn = 0, flyForward = 0;
  };
  static_assert(sizeof(AnimState) == 84);

  // The default animations and bone indices of one skeleton, looked up
  // once (at creation and load), never by name per frame. A missing
  // animation file gives an empty binding that animates nothing; a bone
  // under neither of its names is -1.
  struct SkelAnimCache {
    SkelAnim *fistL = null, *fistR = null, *stand = null, *crouch = null, *turnL = null, *turnR = null,
             *walk = null, *run = null, *crouchF = null, *crouchL = null, *crouchR = null, *strafeWL = null,
             *strafeWR = null, *strafeL = null, *strafeR = null, *dodgeL = null, *dodgeR = null, *floating = null;
    Int head = -1, neck = -1, body = -1, bodyU = -1, armRU = -1, armLU = -1, legLU = -1, legRU = -1, legLD = -1,
        legRD = -1, handL = -1, handR = -1, footL = -1, footR = -1;

    void set(CSkeleton& skel);
  };

  CHR_ACTION    action = ACTION_NONE;
  Bool          moveWalking = false; // an action walks instead of running
  Flt           speed = 4.1f;        // running speed on the ground, m/s
  Flt           turnSpeed = 3.5f;    // rad/s at full turn input
  Flt           flyingSpeed = 25;
  Vec2          angle{0, 0};         // x yaw, y pitch
  Input         input;
  Controller    ctrl;
  CSkeleton     skel;
  MeshPtr       mesh;
  MaterialPtr   material; // replaces the mesh's materials while drawing
  Ragdoll       ragdoll;
  Vec           dirMove{0, 0, 0};    // smoothed movement, -1..1 per axis
  Vec2          dirTurn{0, 0};       // smoothed turning (x may reach 3 while an action turns)
  Int           dodging = 0;         // -1, 0 (none) or 1
  Flt           dodgeStep = 0;       // 1 down to 0
  Flt           dodgeAvailability = 0; // seconds until the next dodge may start
  Vec2          moveDir{0, 0};       // world x, z of ACTION_MOVE_DIR
  Vec           moveTarget{0, 0, 0}; // of ACTION_MOVE_TO
  Memc<Vec>     path;                // of ACTION_MOVE_TO, the next point last
  CHR_RAGDOLL   ragdollMode = RAGDOLL_NONE;
  Flt           ragdollTime = 0;     // since RAGDOLL_PART started
  AnimState     anim;
  SkelAnimCache skelAnimCache;
  Grab          grab;
  // A flag the game raises on the player's character while a scene holds
  // him (and clears after); not saved, and nothing in the controller acts
  // on it yet.
  Byte          sceneFlag = 0;

  // The animation time runs at speed / 6; idle animations start at a
  // random offset so that several characters are not in step.
  Chr();
  ~Chr() override; // lets go of the grabbed item first
  Chr(const Chr&) = delete;
  Chr& operator=(const Chr&) = delete;

  // --- virtual operations of Obj ---
  // Ends the program for a template without a mesh, without a skeleton
  // reachable from it, or with a physical body that is not one capsule.
  void   create(ObjParams& params) override;
  // Moves the skeleton, the capsule and the ragdoll by the difference;
  // orientation is the yaw's business and is ignored.
  void   pos(const Vec& pos) override;
  Vec    pos() override { return skel.pos(); }
  void   matrix(const Matrix& matrix) override { pos(matrix.pos); }
  Matrix matrix() override { return skel.matrix(); }
  Obj*   itemDropDown(Obj& item, const Matrix* matrix) override;
  void   memoryAddressChanged() override;
  Bool   update() override; // always true
  UInt   drawPrepare() override; // draws the mesh itself: 0
  void   drawShadow() override;
  void   disable() override;
  void   enable() override;
  Bool   save(File& f) override;
  // False for another version, a failing block, a name that does not load,
  // or an action or ragdoll mode no code knows (a damaged save).
  Bool   load(File& f) override;

  // --- virtual operations of its own, in slot order ---
  virtual Flt  animateFaceBlend(); // 1 within 3 m of the camera, 0 from 4 m
  virtual Bool animateFingers();   // within 14 m of the camera
  virtual Flt  animateAlignFeet(); // how much the feet keep to the ground
  virtual void animateStepOccured() {}
  virtual void animate();          // the frame's pose of the default animations
  virtual void animateUpdateMatrix(const Matrix& matrix) { skel.updateMatrix(matrix); }
  virtual void ragdollValidate();  // made on first need
  virtual void ragdollEnable();    // the ragdoll carries the body
  virtual void ragdollDisable();   // back to the controller
  virtual Bool ragdollBlend();     // a short reaction; false while fully ragdolled

  // --- actions and movement (chr_action.cpp) ---
  void actionBreak();
  // False (idle) without a path to the target.
  Bool actionMoveTo(const Vec& target);
  void actionMoveDir(const Vec& dir);
  Flt  desiredSpeed();
  void updateAction();
  void updateController();

  // --- animation (chr_animation.cpp) ---
  void updateAnimation();
  void updateAnimationAnim();

  // --- grabbing (chr_items.cpp) ---
  // Lets go of the held item, then holds `item` by its local point `pos`
  // unless another holder has it (or it has no body to hold).
  void   grabStart(Item& item, const Vec& pos, Flt power);
  void   grabStop() override;
  Bool   grabIs() const { return grab.is(); }
  Actor* grabbedActor() const { return grab.grabbedActor(); }
  Vec    grabPos() const { return grab.pos(); }
  void   grabPos(const Vec& pos) { grab.pos(pos); }

 private:
  void moveTowards(const Vec2& dir);
  Bool turnToAngle(Flt target, Flt current, Flt turn_speed, Flt move_speed);
  void updateMoveTo();
  void stopTurning();
  void stopMoving();
  Bool findPath(const Vec& from); // to moveTarget, the next point last
  // The ragdoll made when it has no bones yet; a failure ends the program
  // when required, else leaves it empty (false).
  Bool ragdollMake(Bool required);
};

// Overlap test of an item dropped at a character's centre: blocked by
// anything but the character itself.
struct ChrItemDropDownCuts : PhysCutsCallback {
  Bool blocked = false;
  Chr* chr = null;
  Bool hit(Int group, Ptr user, Obj* obj) override;
};
// Sweep of a dropped item: the nearest fraction of anything but the
// character.
struct ChrItemDropDownSweep : PhysHitCallback {
  Flt  frac = 1;
  Chr* chr = null;
  Bool hit(PhysHit& hit) override;
};
} // namespace Game
} // namespace MV
