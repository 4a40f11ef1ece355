// Searches over the project tree. Every search runs over a container from
// its last element to its first, an item before its children.
#pragma once
#include "base/memc.h"
#include "edit/code/editor/item.h"

namespace MV::Edit {
// The item whose children directly hold `item`; null for a top-level item
// or one not in the tree.
Item* FindItemParent(Memx<Item>& items, const Item* item);
// The element of `items` that is `item` or holds it.
Item* FindItemTop(Memx<Item>& items, const Item* item);
Item* FindItem(Memx<Item>& items, const UID& id);
// True when `item` or an item below it is a file with that path.
Bool ItemContainsPath(const Item& item, const Str& path);
// Removes the non-constant items with those ids, with their subtrees;
// constant items and everything below them are left alone.
void RemoveItems(Memx<Item>& items, const Memc<UID>& ids);
} // namespace MV::Edit
