// Game::Destructible: an object that breaks into the parts of a destruct
// mesh (the template's "destruct") when struck. Static: one immovable
// actor of the template's body. Breakable: one sleeping dynamic actor per
// part, all at the object's matrix, the whole mesh drawn at the first.
// Piece: one part's mesh and actor. Disturbed, a breakable object splits:
// it becomes piece 0, the world makes one object of its class for each
// further part, and the pieces are tied to each other and to the world by
// breakable joints whose strength follows their masses. Joints to other
// pieces are kept by the pieces' ids and found again after loading.
//
// Saved state, after the base's: variable-length 0, Int32 piece, Flt
// scale, mode (byte), the material's and destruct mesh's names (strings);
// static and breakable: the mesh's and body's names, the first actor's
// matrix (48 bytes) and group (byte); piece: Int32 joint count, each
// joint's partner id (16 bytes; zero for the world), the actor's state.
#pragma once
#include "base/uid.h"
#include "game/game_obj.h"
#include "mesh/material.h"
#include "mesh/meshes.h"
#include "physics/actor.h"
#include "physics/destruct_mesh.h"
#include "physics/joint.h"
#include "physics/phys_body.h"

namespace MV::Game {
enum DESTRUCT_MODE : Int {
  DESTRUCT_STATIC,
  DESTRUCT_BREAKABLE,
  DESTRUCT_PIECE,
};

struct Destructible : Obj {
  struct Joint {
    Destructible* other = null; // valid while the live index maps otherId to it; null for the world
    UID           otherId;      // zero for a joint to the world
    MV::Joint     joint;
    Joint() { otherId.zero(); }
    // A joint is saved as its partner's id (16 bytes): the physics joint is
    // made again once the partner is found (linkReferences) or, for the
    // world, when the piece is loaded.
    void save(File& f);
    // The partner's id; the partner itself and the physics joint, which
    // belonged to the record's previous partner, are gone. False when the
    // file ends first (the record is then a joint to the world).
    Bool load(File& f);
  };

  Destructible() = default;
  Destructible(Destructible&&) = delete; // actors and joints are tied to their object
  Destructible& operator=(Destructible&&) = delete;

  void   create(ObjParams& params) override;
  Bool   canBeSaved() override { return _actors.elms() > 0; }
  void   pos(const Vec& pos) override;
  Vec    pos() override;
  void   matrix(const Matrix& matrix) override;
  Matrix matrix() override;
  void   memoryAddressChanged() override;
  void   linkReferences() override;
  Bool   update() override; // false for a piece whose part is gone
  UInt   drawPrepare() override; // draws the mesh itself: 0
  void   drawShadow() override;
  void   disable() override;
  void   enable() override;
  Bool   save(File& f) override;
  Bool   load(File& f) override;
  virtual Matrix matrixScaled(); // the first actor's, axes times the scale; identity without actors
  virtual void   toStatic();     // breakable only
  virtual void   toBreakable();  // static only
  virtual void   toPieces();     // static or breakable: split without joints

  DESTRUCT_MODE      mode() const { return DESTRUCT_MODE(_mode); }
  Int                piece() const { return _piece; }
  Flt                scale() const { return _scale; }
  Mesh*              mesh() const; // the part's in piece mode, else the whole
  const MaterialPtr& material() const { return _material; }
  DestructMesh*      destructMesh() const { return _destruct; }
  Int                actors() const { return _actors.elms(); }
  Actor&             actor(Int i) { return _actors[i]; }
  Int                joints() const { return _joints.elms(); }
  Joint&             joint(Int i) { return _joints[i]; }

 protected:
  Int           _mode = DESTRUCT_STATIC;
  Int           _piece = -1;
  Flt           _scale = 0;
  MeshPtr       _mesh;              // the whole mesh (static and breakable)
  Mesh*         _partMesh = null;   // the part's, inside the destruct mesh (piece)
  MaterialPtr   _material;
  PhysBodyPtr   _phys;
  DestructMesh* _destruct = null;   // of DestructMeshes, no reference held
  Memc<Actor>   _actors;
  Memc<Joint>   _joints;

  void split(Bool connect);
  void partActors(const Matrix& m, Byte group);
  void clearPhysics();
};
} // namespace MV::Game
