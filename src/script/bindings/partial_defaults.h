// Classes whose script default constructor writes only part of the object
// (see Bind::PartialDefault).
#pragma once
#include <cstddef>
#include <type_traits>

#include "math/edge_walker.h"
#include "script/bindings/bind_frame.h"

namespace MV::Bind {
// A walker made by a script only stops being active: step() does nothing
// until start() sets everything else, so nothing else is written.
template <> struct PartialDefault<EdgeWalker> : std::true_type {
  static_assert(std::is_standard_layout_v<EdgeWalker> && std::is_same_v<decltype(EdgeWalker::walking), Bool>);
  MV_SCRIPT_ACCESS static void build(Ptr at) {
    ScriptWrite<Bool>(static_cast<Byte*>(at) + offsetof(EdgeWalker, walking), false);
  }
};
} // namespace MV::Bind
