// The minimal array: a block of exactly `elms` elements, no spare capacity.
#pragma once
#include <cstring>

#include "base/elm.h"
#include "base/memory.h"

namespace MV {
template <typename T> struct Mems {
  Mems() = default;
  Mems(const Mems& src) { *this = src; }
  // Element by element through T's assignment, after matching the count.
  Mems& operator=(const Mems& src) {
    if (this != &src) {
      setNum(src.elms());
      for (Int i = 0; i < _elms; i++) _data[i] = src._data[i];
    }
    return *this;
  }
  ~Mems() { del(); }

  Int elms() const { return _elms; }
  T*  data() const { return _data; }
  T&  operator[](Int i) const { return _data[i]; } // no check

  // A new block of exactly n elements (null for 0): the first min(n, elms)
  // are moved bitwise, removed ones destroyed, added ones constructed.
  Mems& setNum(Int n) {
    if (n < 0) n = 0;
    if (n == _elms) return *this;
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (Int i = _elms - 1; i >= n; i--) _data[i].~T();
    T* p = null;
    Alloc(p, n);
    // keep is positive; through UInt the optimizer sees a bounded size too.
    if (Int keep = n < _elms ? n : _elms)
      std::memcpy(static_cast<Ptr>(p), static_cast<CPtr>(_data), UIntPtr(UInt(keep)) * sizeof(T));
    Free(_data);
    if constexpr (!std::is_trivially_default_constructible_v<T>)
      for (Int i = _elms; i < n; i++) new (&p[i]) T();
    _data = p;
    _elms = n;
    return *this;
  }
  Mems& del() {
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (Int i = _elms - 1; i >= 0; i--) _data[i].~T();
    Free(_data);
    _elms = 0;
    return *this;
  }

 private:
  T*  _data = null;
  Int _elms = 0;
};
} // namespace MV
