// Game::Obj: the base of every object of the game world. The world keeps
// objects in one container per registered class (obj_container.h), links
// each to the area it stands in, and drives it only through the virtual
// operations below, in this slot order: made from a template or loaded,
// updated once per frame, asked each frame which draw passes it wants
// (bit 1 << RENDER_MODE each; the renderer's lists then call those draws),
// enabled and disabled with its area, saved with its area or the saved game.
//
// Objects are also indexed by id while they live (ObjLive): a pointer kept
// by another object is valid when the index still maps its id to it.
//
// Bodies: game_obj.cpp (fields, type, areas, saving), obj_items.cpp (the
// item moves), obj_live.cpp (the live-object index), game_draw.cpp (filing
// the draws).
#pragma once
#include "base/memc.h"
#include "base/uid.h"
#include "math/matrix.h"

namespace MV {
struct File;
struct Vec;
namespace Game {
struct Area;
struct ObjParams;
struct ObjContainer;

struct Obj {
  Obj();
  // Destroyed by its container: leaves its area and the live index, type
  // -1 and a zero UID. Virtual, so that no container can destroy a part.
  virtual ~Obj();
  // Moving an object's body: every field goes along, nothing is indexed
  // (the container's typed move fixes the index after the exchange).
  Obj(Obj&& src) noexcept;
  Obj& operator=(Obj&& src) noexcept;
  Obj(const Obj&) = delete;
  Obj& operator=(const Obj&) = delete;

  // --- virtual operations, in slot order ---
  virtual void  create(ObjParams& params) = 0;
  virtual Bool  canBeSaved() { return true; }
  virtual Obj*  reliesOn() { return null; } // updated before this one each frame
  virtual void  pos(const Vec& pos) = 0;
  virtual Vec   pos() = 0;
  virtual void  matrix(const Matrix& matrix) = 0;
  virtual Matrix matrix() = 0;
  virtual ObjContainer* itemContainer() { return null; } // the items it holds; none
  virtual void  itemRemoved() {}          // after an item left its container
  virtual void  itemRemoved(Obj& /*item*/) {} // before an item leaves it
  virtual void  itemAdded(Obj& /*item*/) {}   // after an item entered it
  virtual void  itemPickUp(Obj& item);
  virtual Obj*  itemDropDown(Obj& item, const Matrix* matrix);
  virtual void  itemGetFrom(Obj& item, Obj& from);
  virtual void  itemPutTo(Obj& item, Obj& to);
  virtual void  memoryAddressChanged() {} // now at another address
  virtual void  pickedUp() {}             // an item, before it leaves the world
  virtual void  droppedDown() {}          // an item, after it entered the world
  virtual void  linkReferences() {}       // stored ids to pointers, after loading
  virtual Bool  update() = 0;             // false: the world deletes it
  virtual UInt  drawPrepare() = 0;        // the further draw passes wanted
  virtual void  drawShadow() {}
  virtual void  drawOverlay() {}
  virtual void  drawBlend() {}
  virtual void  drawPalette() {}
  virtual void  drawPalette1() {}
  virtual void  drawSolid() {}
  virtual void  drawAmbient() {}
  virtual void  drawOutline() {}
  virtual void  drawBehind() {}
  virtual void  disable() {}
  virtual void  enable();
  // Variable-length version 0, the UID, and the held items when it holds
  // any (Int32 count, each item's own save).
  virtual Bool  save(File& f);
  // Version 0 only; the UID is kept as read (and indexed).
  virtual Bool  load(File& f);

  // --- non-virtual ---
  // The registry's number of the object's class: the cached one when its
  // entry still names the class, else the highest entry that does (then
  // cached), else -1 (nothing cached).
  Int  type();
  const UID& id() const { return _id; }
  Bool isConst() const { return _const; }
  Area* area() const { return _area; }
  Byte updateFrame() const { return _updateFrame; }
  // The world's container for the object's type number; null beyond the
  // registry.
  ObjContainer* worldContainer();
  // Leaves the old area's list and joins the new one's when they differ.
  void setArea(Area* area);
  // Leaves its area's list (unordered) and forgets it; false without one.
  Bool areaRemove();
  // Into the area under its position, through the world manager; true when
  // already there.
  Bool updateArea();

  // The item-container form: Int32 count, then each element's save. Reading
  // clears the container first; the first failure fails it all.
  static Bool LoadObjs(ObjContainer& objs, File& f);
  static Bool SaveObjs(const ObjContainer& objs, File& f);

  // --- the world manager's ---
  void _setId(const UID& id); // re-indexed
  void _setConst(Bool on) { _const = on; }
  void _setType(Int type) { _type = type; }
  void _setUpdateFrame(Byte frame) { _updateFrame = frame; }
  void _clearArea() { _area = null; }

 protected:
  // A class's swapBody exchanges the base fields with this (the container's
  // typed move then fixes the index and the areas' lists).
  void swapBase(Obj& other) noexcept;

 private:
  friend void ObjBodiesSwapped(Obj& a, Obj& b);
  Bool  _const = false;
  Byte  _updateFrame = 0;
  Int   _type = -1;
  UID   _id;
  Area* _area = null;

};

// The live-object index: whether obj is a live object whose id is `id`
// (a pointer stored with the id it had), and a live object of an id (any
// one of them when several share it).
Bool ObjLive(const Obj* obj, const UID& id);
Obj* ObjLive(const UID& id);
Int  ObjLiveCount();

// Asks the object for its drawPrepare mask and files its custom draws into
// the lists by it (the blend record at `pos`); nothing is filed while
// object callbacks are suppressed.
void DrawPrepareObj(Obj& obj, const Vec& pos);
} // namespace Game
} // namespace MV
