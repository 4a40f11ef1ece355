// UsableTrigger (world object type 23): a place where the player puts one
// particular item by using it there while holding it. The item is dropped
// and fixed in a set pose; characters' scripts poll whether it is in. A
// "fuse" trigger also switches a light on ("shackBulb", "shackLight") with
// a short camera move. Characters watching the player refuse the use unless
// "spot" is off. With "disabled" off it exists only while the music box
// raises the parallel-world item flag.
//
// Saved: the creation parameters ("OBJ\0" block), then Byte spare (0),
// Byte fuse done, Byte fuse, Byte active; a fuse trigger's light follows
// active on load.
//
// Index: fields · virtual slots · operations
#pragma once
#include "animation/motion.h"
#include "animation/cskeleton.h"
#include "base/str.h"
#include "game/game_static.h"
#include "game/obj_params.h"
#include "objects/obj_ref.h"

struct ItemObject;

struct UsableTrigger : MV::Game::Static {
  // --- fields ---
  MV::CSkeleton       skel;               // the mesh's, animated
  MV::Motion          motion;             // "Anim/items/usableTrigger.anim", looping
  MV::Game::ObjParams params;             // the template, saved and replayed by load
  MV::Str             item;               // "item": the name of the item that belongs here
  ObjRef<ItemObject>  target;             // that item, while it is still in the world
  MV::Bool            disabled = true;    // "disabled"; off: exists only in the parallel world
  MV::Bool            fuse = false, fuseDone = false; // the item is "fuse"; its sequence finished
  MV::Bool            spare = false;      // always 0, kept in the record
  MV::Bool            spot = true;        // "spot": refused while a character watches
  MV::Bool            usable = false;     // the player holds the target, ready for use
  MV::Bool            inRange = false;    // usable and within 2 of the player
  MV::Bool            active = false;     // the item has been put in
  MV::Bool            removeRequest = false; // the next update deletes it
  MV::Int             rotateZ = 0, rotateX = 0; // "rotateZ", "rotateX": the placed item's pose; 0 not set
  MV::Flt             sequenceTimer = 0;  // real seconds since the fuse sequence started
  MV::Flt             checkTimer = 0;

  UsableTrigger() = default;
  UsableTrigger(const UsableTrigger&) = delete;
  UsableTrigger& operator=(const UsableTrigger&) = delete;

  // --- virtual slots ---
  void     create(MV::Game::ObjParams& p) override;
  MV::Bool update() override; // false once removal is requested
  MV::UInt drawPrepare() override;
  void     drawBlend() override;
  void     drawBehind() override { drawBlend(); }
  MV::Bool save(MV::File& f) override;
  // False for a short or damaged record.
  MV::Bool load(MV::File& f) override;

  // --- operations ---
  MV::Bool isUsable() const { return usable; }
  MV::Bool isActive() const { return active; }
  void     setTarget(ItemObject* it); // null clears it
  // The fuse's light: on, "shackBulb" glows, "shackLight" is on and the
  // item named like the trigger's is placed here; off, both go out.
  void     switchLight(MV::Bool on);
  // The pose a placed item takes here, from "rotateZ" / "rotateX".
  MV::Matrix placedPose() const;
  // The item is put in: fixed in the pose here, the trigger's body out of the way.
  void     place(ItemObject& it);
  // The player's use here holding `held` (the update calls it on the use
  // button; the run harness directly): refused while watched when "spot"
  // is set, else the item is dropped and put in.
  void     use(ItemObject& held);
};
