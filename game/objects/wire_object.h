// WireObject (world object type 19): a hanging wire or rope, simulated as
// the ragdoll of its template's skeleton. Its bone "pick" can be hinged to
// an item ("attachItem"); the player then carries the item with the wire
// following it, and a wire that was not "attached" from the start lets the
// item fall off when the player lets go. Character scripts attach and
// detach it. The wire's own actor never collides: the ragdoll is the body.
//
// Saved: the creation parameters alone; the first update after a load runs
// the set-up again, so only "attached" wires are joined again.
//
// Index: fields · virtual slots · operations
#pragma once
#include "animation/cskeleton.h"
#include "base/str.h"
#include "game/game_obj.h"
#include "game/obj_params.h"
#include "mesh/material.h"
#include "mesh/meshes.h"
#include "objects/obj_ref.h"
#include "physics/actor.h"
#include "physics/joint.h"
#include "physics/phys_body.h"
#include "physics/ragdoll.h"

struct ItemObject;

struct WireObject : MV::Game::Obj {
  static constexpr MV::Flt  CHECK_STEP = 0.5f;   // seconds between the range checks
  static constexpr MV::Byte GROUP = 13, DOMINANCE = 4;
  static constexpr MV::Flt  RAGDOLL_ANGULAR_DAMPING = 10, ACTOR_ANGULAR_DAMPING = 5;

  // --- fields ---
  MV::Str             name;               // "name"
  MV::Flt             scale = 0;          // the template's
  MV::MaterialPtr     material;
  MV::MeshPtr         mesh;
  MV::PhysBodyPtr     phys;
  MV::Actor           actor;              // its own body: kinematic, asleep, colliding with nothing
  MV::CSkeleton       skel;               // posed by the ragdoll
  MV::Vec             position{0, 0, 0};  // the template's place: the range test's
  MV::Game::ObjParams params;             // the creation parameters, saved
  MV::Bool            removalRequest = false; // the next update deletes the wire
  MV::Ragdoll         ragdoll;
  MV::Actor*          pick = nullptr;     // the actor of the ragdoll bone "pick"
  MV::Actor           holder;             // a kinematic copy of the body at the top bone
  ObjRef<ItemObject>  item;
  MV::Flt             holderSize = 0;     // "distance"
  MV::Str             itemName;           // "attachItem"
  MV::Joint           joint;              // the pick actor to the item
  MV::Vec             anchor{0, 0, 0}, axis{0, 1, 0};
  MV::Bool            setUp = false;      // the first update's set-up is done
  MV::Bool            attached = false;   // "attached"
  MV::Bool            dropOnRelease = false; // "attached" was false
  MV::Bool            near = false;       // within range of the viewer (twice a second)
  MV::Flt             checkTimer = 0;

  WireObject() = default;
  ~WireObject() override { release(); }
  WireObject(const WireObject&) = delete;
  WireObject& operator=(const WireObject&) = delete;

  // --- virtual slots ---
  // A template whose mesh has no skeleton ends the program ("Skeleton
  // missing " and the name): world data the wire cannot do without.
  void       create(MV::Game::ObjParams& p) override;
  void       pos(const MV::Vec& p) override;
  MV::Vec    pos() override;
  void       matrix(const MV::Matrix& m) override;
  MV::Matrix matrix() override;
  void       memoryAddressChanged() override { actor.obj(this); }
  MV::Bool   update() override; // false once the removal was requested
  MV::UInt   drawPrepare() override;
  MV::Bool   save(MV::File& f) override;
  // The parameter block, then creation. A record that cannot be read, whose
  // template has no skeleton or whose bodies cannot be made fails: a saved
  // game is the user's file.
  MV::Bool   load(MV::File& f) override;
  // The actor's matrix with its axes scaled.
  MV::Matrix matrixScaled();

  // --- operations ---
  // With a valid item: the pick bone is hinged to the item at the centre of
  // the item's box, and neither it nor the player's body pushes the pick.
  void attachObject();
  // The joint goes and the holder stops colliding.
  void detach();

 private:
  MV::Matrix unit{MV::Vec(0, 0, 0), MV::Vec(0, 0, 0)}; // the template's matrix, unit axes
  MV::Bool build(MV::Game::ObjParams& p, MV::Bool saved); // false: a saved record it cannot take
  void     firstUpdate();
  void     release();
};
