// The minimal array: a block of exactly `elms` elements, no spare capacity.
#pragma once
#include <cstring>
#include <utility>

#include "base/elm.h"
#include "base/exit.h"
#include "base/memb.h"
#include "base/memory.h"

namespace MV {
struct File;

// Where a Mems of T gets and returns its blocks: the engine's heap. A type
// whose lists come and go in bulk (expression nodes) specialises it, before
// its first Mems is used, to keep freed blocks for reuse. free is told the
// block's element count.
template <typename T> struct MemsBlocks {
  static T* alloc(Int elms) {
    T* p = null;
    return Alloc(p, elms);
  }
  static void free(T*& data, Int /*elms*/) { Free(data); }
};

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
  ~Mems() {
    if (_data) del();
  }
  // The same count and elements, in order, as a block list (of pointers, say).
  Mems& operator=(const Memb<T>& src) {
    setNum(src.elms());
    for (Int i = 0; i < _elms; i++) _data[i] = src[i];
    return *this;
  }

  Int elms() const { return _elms; }
  T*  data() const { return _data; }
  T&  operator[](Int i) const { return _data[i]; } // no check
  // Element i; the array grows to i + 1 elements (plain ones zeroed) when i
  // is not below the count. A negative i ends the program.
  T& operator()(Int i) {
    if (i < 0) Exit("i<0 inside Mems::operator()(Int i)");
    if (i >= _elms) {
      Int old = _elms;
      setNum(i + 1);
      if constexpr (std::is_trivially_default_constructible_v<T>)
        std::memset(static_cast<Ptr>(_data + old), 0, UIntPtr(UInt(_elms - old)) * sizeof(T));
    }
    return _data[i];
  }
  // Appends one constructed element.
  T& New() {
    setNum(_elms + 1);
    return _data[_elms - 1];
  }
  // Removes element i (an index outside does nothing); the later ones move down.
  Mems& remove(Int i) {
    if (UInt(i) >= UInt(_elms)) return *this;
    T* p = MemsBlocks<T>::alloc(_elms - 1);
    if constexpr (!std::is_trivially_destructible_v<T>) _data[i].~T();
    if (i) std::memcpy(static_cast<Ptr>(p), static_cast<CPtr>(_data), UIntPtr(UInt(i)) * sizeof(T));
    if (Int after = _elms - 1 - i)
      std::memcpy(static_cast<Ptr>(p + i), static_cast<CPtr>(_data + i + 1), UIntPtr(UInt(after)) * sizeof(T));
    MemsBlocks<T>::free(_data, _elms);
    _data = p;
    _elms--;
    return *this;
  }
  // Mems<Byte> only: an Int count, then the bytes.
  Bool save(File& f) const;
  Bool load(File& f);

  // A new block of exactly n elements (null for 0): the first min(n, elms)
  // are moved bitwise, removed ones destroyed, added ones constructed.
  Mems& setNum(Int n) {
    const Int old = _elms;
    setNumRaw(n);
    if constexpr (!std::is_trivially_default_constructible_v<T>)
      for (Int i = old; i < _elms; i++) new (&_data[i]) T();
    return *this;
  }
  // setNum leaving the added elements unconstructed: the caller constructs
  // each (in place, or by moving a live element's bytes in) before the list
  // is read or destroyed. For a caller that would only write over them.
  Mems& setNumRaw(Int n) {
    if (n < 0) n = 0;
    if (n == _elms) return *this;
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (Int i = _elms - 1; i >= n; i--) _data[i].~T();
    T* p = MemsBlocks<T>::alloc(n);
    // keep is positive; through UInt the optimizer sees a bounded size too.
    if (Int keep = n < _elms ? n : _elms)
      std::memcpy(static_cast<Ptr>(p), static_cast<CPtr>(_data), UIntPtr(UInt(keep)) * sizeof(T));
    MemsBlocks<T>::free(_data, _elms);
    _data = p;
    _elms = n;
    return *this;
  }
  // setNum for plain elements, the added ones zeroed: every byte past the
  // old count reads 0. A negative n counts as 0; the same count does nothing.
  Mems& setNumZero(Int n) {
    static_assert(std::is_trivially_default_constructible_v<T>, "setNumZero is for plain elements");
    if (n < 0) n = 0;
    Int old = _elms;
    setNum(n);
    if (n > old) std::memset(static_cast<Ptr>(_data + old), 0, UIntPtr(UInt(n - old)) * sizeof(T));
    return *this;
  }
  // Exchanges the two blocks, allocating nothing.
  void swap(Mems& other) {
    std::swap(_data, other._data);
    std::swap(_elms, other._elms);
  }
  // Plain elements only: hands the block (made by Alloc, to be Freed) to the
  // caller and leaves the array empty.
  T* release() {
    static_assert(std::is_trivially_destructible_v<T>, "release is for plain elements");
    T* d = _data;
    _data = null;
    _elms = 0;
    return d;
  }
  Mems& del() {
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (Int i = _elms - 1; i >= 0; i--) _data[i].~T();
    MemsBlocks<T>::free(_data, _elms);
    _elms = 0;
    return *this;
  }

 private:
  T*  _data = null;
  Int _elms = 0;
};
template <> Bool Mems<Byte>::save(File& f) const;
template <> Bool Mems<Byte>::load(File& f);
} // namespace MV
