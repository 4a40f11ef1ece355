// ObjectHitDetect: the overlap search with which an extra priest notices a
// heavy item touching him - an item of weight class 3 or above (fixed,
// heavy, not today's) is a blow and ends the search.
#pragma once
#include "physics/phys_hit.h"

struct ObjectHitDetect : MV::PhysCutsCallback {
  static constexpr MV::Int LIGHTEST_BLOW = 3; // the weight class from which an item strikes

  // Set by the last object told (the operation `hit` names the callback's
  // one slot, so the flag has a name of its own).
  MV::Bool hitFound = false;

  // True goes on searching: false once a heavy item is found.
  MV::Bool hit(MV::Int group, MV::Ptr user, MV::Game::Obj* obj) override;
};
