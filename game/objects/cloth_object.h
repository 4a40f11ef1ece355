// clothObject (world object type 18): a hanging piece of simulated cloth -
// curtains, washing, banners. The physics cloth is made from the mesh's
// ".clothmesh"; the vertices the cloth mesh marks fixed hold it up, on its
// own actor or the world, or - with "attached01" and "attached02" - two of
// them on the two items of those names. It simulates and draws only within
// 15 of the player and is gone from its removal day ("delday") on.
//
// Saved: the creation parameters alone.
//
// Index: fields · virtual slots
#pragma once
#include "animation/cloth.h"
#include "base/str.h"
#include "game/game_obj.h"
#include "game/obj_params.h"
#include "mesh/material.h"
#include "mesh/meshes.h"
#include "physics/actor.h"
#include "physics/phys_body.h"

struct clothObject : MV::Game::Obj {
  static constexpr MV::Flt CHECK_STEP = 0.5f, NEAR_RANGE = 15;
  static constexpr MV::Int NO_REMOVAL_DAY = 99;
  static constexpr MV::Byte ACTOR_GROUP = 30;

  // --- fields ---
  MV::Str             name;                 // "name"
  MV::Bool            pickup = false;       // "pickup": the cursor may select it
  MV::Int             removalDay = NO_REMOVAL_DAY; // "delday"
  MV::Bool            hidden = false;       // not drawn
  MV::Flt             scale = 0;
  MV::MaterialPtr     material;
  MV::MeshPtr         mesh;
  MV::PhysBodyPtr     phys;
  MV::Actor           actor;                // kinematic, colliding with nothing
  MV::Vec             position{0, 0, 0};
  MV::Game::ObjParams params;               // the creation parameters, saved
  MV::Cloth           cloth;                // empty when its mesh could not be had
  MV::Str             attachName1, attachName2; // "attached01", "attached02"
  MV::Actor*          attachActor1 = nullptr;   // the actors of the two items found
  MV::Actor*          attachActor2 = nullptr;
  MV::Bool            attached = false;     // the fixed vertices hold
  MV::Bool            near = false;         // the player within 15 (twice a second)
  MV::Flt             checkTimer = 0;

  clothObject() = default;
  clothObject(const clothObject&) = delete;
  clothObject& operator=(const clothObject&) = delete;

  // --- virtual slots ---
  void       create(MV::Game::ObjParams& p) override;
  void       pos(const MV::Vec& p) override { position = p; }
  MV::Vec    pos() override { return position; }
  void       matrix(const MV::Matrix& m) override { position = m.pos; }
  MV::Matrix matrix() override { return MV::Matrix(position); }
  void       memoryAddressChanged() override;
  MV::Bool   update() override; // false from the removal day on
  MV::UInt   drawPrepare() override;
  void       drawShadow() override;
  MV::Bool   save(MV::File& f) override;
  // The parameter block, then creation; a block that cannot be read fails.
  MV::Bool   load(MV::File& f) override;

 private:
  void attachFixed();  // with fewer than two item names
  void attachItems();  // the first update with both names
  MV::Actor* holder(); // the cloth's own actor when it has a body, else the world (null)
};
