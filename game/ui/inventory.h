// Inventory: the player's items. The inventory's work builds the window,
// the list and the hand; here are the hand, the list and the window state
// the frame and the saved games touch, and the resets they call.
#pragma once
#include <vector>

#include "base/types.h"

struct ItemObject;

struct Inventory {
  ItemObject*              hand = nullptr;     // the item held in the hand, or none
  std::vector<ItemObject*> items;              // the items carried, in list order
  ItemObject*              selected = nullptr; // the item chosen in the list (its icon shows on the HUD)
  MV::Bool                 windowOpen = false; // the inventory window is shown
  MV::Int                  resets = 0;         // times reset since start (the list and its resources rebuilt)

  void emptyHand() { hand = nullptr; }
  // Out of the carried list (and the hand and the selection).
  void removeItem(ItemObject& item) {
    std::erase(items, &item);
    if (hand == &item) hand = nullptr;
    if (selected == &item) selected = nullptr;
  }
  // Empties the item list and releases the held resources; the images are
  // made again at the next use.
  void reset() {
    emptyHand();
    items.clear();
    selected = nullptr;
    windowOpen = false;
    resets++;
  }
  // Keeps the held item in the hand; the inventory's work moves it.
  void updateHand() {}
  // The window's per-frame work; the inventory's work runs it.
  void update() {}
};

inline Inventory& GetInventory() {
  static Inventory v;
  return v;
}
