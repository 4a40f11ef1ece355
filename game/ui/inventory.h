// Inventory: the player's items. The inventory's work fills it; nothing before that calls it.
#pragma once

struct Inventory {};

inline Inventory& GetInventory() {
  static Inventory v;
  return v;
}
