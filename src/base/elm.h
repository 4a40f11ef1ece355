// The per-element callbacks of the type-erased containers, and the typed
// ones a container of T gets.
#pragma once
#include <new>
#include <type_traits>

#include "base/types.h"

namespace MV {
typedef void (*ElmFunc)(Ptr elm); // constructs or destroys one element in place

template <typename T> void ElmConstruct(Ptr elm) { new (elm) T(); }
template <typename T> void ElmDestruct(Ptr elm) { static_cast<T*>(elm)->~T(); }

// Null for element types that need no construction (their new elements are
// left as the bytes were) or no destruction.
template <typename T> constexpr ElmFunc ElmNew() {
  if constexpr (std::is_abstract_v<T> || std::is_trivially_default_constructible_v<T>) return null;
  else return ElmConstruct<T>;
}
template <typename T> constexpr ElmFunc ElmDel() {
  if constexpr (std::is_abstract_v<T> || std::is_trivially_destructible_v<T>) return null;
  else return ElmDestruct<T>;
}
} // namespace MV
