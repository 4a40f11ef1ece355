// LineTypes: one TOKEN_TYPE per character of a line. Most lines are short,
// so their types are held in the line itself and only a longer line's take a
// block: a source loaded or compiled makes one fewer block a line.
#pragma once
#include "base/types.h"

namespace MV::Edit {
struct LineTypes {
  static constexpr Int INLINE = 24; // fills the room a general array would take

  LineTypes() = default;
  ~LineTypes() { release(); }
  LineTypes(const LineTypes&) = delete;
  LineTypes& operator=(const LineTypes&) = delete;

  Int   elms() const { return _elms; }
  // The held bytes move with the object (modes are swapped bitwise), so the
  // address is taken from where it lies now.
  Byte* data() const { return _heap ? _heap : const_cast<Byte*>(_inline); }
  Byte& operator[](Int i) const { return data()[i]; } // no range check

  // The first min(old, n) types kept; added ones are left as the bytes were.
  LineTypes& setNum(Int n) {
    if (n < 0) n = 0;
    if (UInt(n) > capacity()) grow(n);
    _elms = n;
    return *this;
  }
  LineTypes& clear() {
    _elms = 0;
    return *this;
  }

 private:
  Byte* _heap = null; // null: the types are in _inline
  Int   _elms = 0;
  UInt  _cap = 0; // of the block
  Byte  _inline[INLINE];

  UInt capacity() const { return _heap ? _cap : UInt(INLINE); }
  void grow(Int n);
  void release();
};
} // namespace MV::Edit
