// Classes whose declared destructor leaves the object as it is, so that a
// script's destruction of one only advances (see Bind::Untouched).
#pragma once
#include "base/secure.h"
#include "game/blend_object.h"
#include "physics/phys_hit.h"
#include "script/bindings/bind_frame.h"

namespace MV::Bind {
// Virtual for the ciphers derived from it, with an empty body
// (base/secure.cpp): nothing of the object changes.
template <> struct EmptyDestructor<Secure> : std::true_type {};
// Interfaces with nothing of their own to release: the blended object's
// destructor has an empty body (game/game_draw.cpp), the query callbacks'
// are defaulted.
template <> struct EmptyDestructor<BlendObject> : std::true_type {};
template <> struct EmptyDestructor<PhysHitCallback> : std::true_type {};
template <> struct EmptyDestructor<PhysCutsCallback> : std::true_type {};
} // namespace MV::Bind
