// Inventory: the items the player carries and the one in his hand, and the
// inventory window (open and close, the grid of icons, taking an item into
// the hand, combining two). update runs the window from the gameplay draw;
// updateHand the use and drop keys outside it, from the gameplay update.
//
// The inventory never owns its items: they stay world objects. It holds
// them by reference, so an item the world has since deleted (unloaded with
// its area, broken) drops out of the list and the hand instead of being
// read through a stale pointer.
#pragma once
#include "base/memb.h"
#include "graphics/image.h"
#include "objects/obj_ref.h"

struct ItemObject;

struct Inventory {
  MV::Bool                  open = false;   // the window is shown
  MV::Memb<ObjRef<ItemObject>> items{32};   // carried items, in the order added
  MV::Bool                  noticeActive = false;
  MV::Flt                   noticeTime = 0; // seconds the new-item notice has shown
  MV::ImagePtr              lastItemIcon;
  MV::Int                   selected = 0, lastSelected = 0;
  ObjRef<ItemObject>        combineSource;
  MV::Bool                  combining = false;
  ObjRef<ItemObject>        held;           // the item in the player's hand
  MV::Vec                   noisePos{0, 0, 0}; // where an item last broke
  MV::Bool                  noise = false;  // an item broke since the flag was last cleared

  // Start of play: nothing held or carried, the window closed.
  void reset();
  // The window, from the gameplay draw.
  void update();
  // The use and drop keys outside the window, from the gameplay update.
  MV::Bool updateHand();
  // The selection by the wheel and the arrow keys (the window open).
  void scroll();

  // Only pocket items are stored; notice: the new-item notice shows.
  void        addItem(ItemObject& item, MV::Bool notice);
  void        removeItem(ItemObject& item);
  // The item at the selection; null when there is none (or it is gone).
  ItemObject* selectedItem();
  ItemObject* heldItem() { return held.get(); }
  MV::Int     count() const { return items.elms(); }
  void        clearHand();
  void        putAwayHeldItem();
  void        dropHeldItem();
  void        emptyHands();
  void        take(ItemObject& item); // into the hand from the world (weight 1 or 2)
  // Items the world has deleted leave the list and the hand.
  void        dropVanished();

 private:
  void combine(ItemObject& into, ItemObject& from);
  void clearMarks();
  void setPlayerKinematic(MV::Bool on);
};

Inventory& GetInventory();
