// The cursor's interaction: what the player's view ray hit, classified for
// the selected power. It decides the HUD's cursor picture, the object under
// the cursor the use key and the powers act on, whether the held item may
// be applied to the terrain there, and for telekinesis whether the power
// may act; it also names a character under the cursor, shows telekinesis'
// weight marks and starts a memory erase.
//
// Called by the player's view ray only when the ray hit something within
// reach, the journal is hidden, no power is acting, the inventory is closed
// and the hand holds no notebook; otherwise the ray clears the cursor itself.
#pragma once
#include "physics/phys_hit.h"

// HUD cursor kinds.
enum CURSOR_KIND : MV::Int {
  CURSOR_NORMAL, CURSOR_HAND, CURSOR_HAND_USE, CURSOR_HAND_WATCHED, CURSOR_EYE, CURSOR_TELEKINESIS,
  CURSOR_TELEKINESIS_BREAK, CURSOR_TELEKINESIS_FIXED, CURSOR_MIND_CONTROL, CURSOR_MIND_CONTROL_ITEM,
  CURSOR_MEMORY_ERASE,
};

void UpdateCursorInteraction(MV::PhysHit& hit);
