/*
 * Recursive walks over the project tree that locate an item by address, id or file path, or prune
 * items by id. They keep no state of their own, and a returned pointer leads into the tree itself,
 * so it is good only while that item stays there.
 */
#include "edit/code/editor/item_queries.h"

namespace MV::Edit {
Item* FindItemParent(Memx<Item>& items, const Item* item) {
  if (!item) return nullptr;
  for (Int i = items.elms() - 1; i >= 0; i--) {
    Item& parent = items[i];
    for (Int c = parent.children.elms() - 1; c >= 0; c--)
      if (&parent.children[c] == item) return &parent;
    if (Item* found = FindItemParent(parent.children, item)) return found;
  }
  return nullptr;
}

Item* FindItemTop(Memx<Item>& items, const Item* item) {
  for (Int i = items.elms() - 1; i >= 0; i--)
    if (items[i].holds(item)) return &items[i];
  return nullptr;
}

Item* FindItem(Memx<Item>& items, const UID& id) {
  for (Int i = items.elms() - 1; i >= 0; i--) {
    if (items[i].id == id) return &items[i];
    if (Item* found = FindItem(items[i].children, id)) return found;
  }
  return nullptr;
}

Bool ItemContainsPath(const Item& item, const Str& path) {
  if (item.type == ITEM_FILE && EqualPath(item.full_name, path)) return true;
  for (Int i = item.children.elms() - 1; i >= 0; i--)
    if (ItemContainsPath(item.children[i], path)) return true;
  return false;
}

void RemoveItems(Memx<Item>& items, const Memc<UID>& ids) {
  // Going from the end keeps the indexes still to be visited valid: with five elements, removing
  // number 3 moves only number 4, which was already handled.
  for (Int i = items.elms() - 1; i >= 0; i--) {
    Item& item = items[i];
    if (item.constant) continue;
    Bool listed = false;
    for (Int n = 0; n < ids.elms() && !listed; n++) listed = ids[n] == item.id;
    if (listed)
      items.removeValid(i, true);
    else
      RemoveItems(item.children, ids);
  }
}
} // namespace MV::Edit
