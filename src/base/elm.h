// The per-element callbacks of the type-erased containers, and the typed
// ones a container of T gets.
#pragma once
#include <new>
#include <type_traits>

#include "base/bytes.h"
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

// Brings elements [from, to) of a container to life, at(i) giving element i:
// each is zeroed first when asked, then constructed through new_elm.
template <typename At> void ElmsNew(At at, Int from, Int to, UInt elm_size, Bool zero, ElmFunc new_elm) {
  // Nothing to do per element for plain data that is not zeroed (byte
  // arrays grow by the megabyte through File).
  if (!zero && !new_elm) return;
  for (Int i = from; i < to; i++) {
    Ptr e = at(i);
    if (zero) Zero(e, elm_size);
    if (new_elm) new_elm(e);
  }
}

// Destroys elements [from, to) through del_elm, the last first.
template <typename At> void ElmsDel(At at, Int from, Int to, ElmFunc del_elm) {
  if (del_elm)
    for (Int i = to - 1; i >= from; i--) del_elm(at(i));
}
} // namespace MV
