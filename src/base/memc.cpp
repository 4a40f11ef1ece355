/*
 * Grows, shrinks and edits an array whose elements are known only by a byte size and two optional
 * callbacks. Inline calls of the class settle the cheap cases and come here when a block must grow
 * or a callback must run. Growth at the end goes through grow, which enlarges the block before
 * raising the count. Inserting and removing shift later elements as raw bytes, so the callbacks
 * see only elements that begin or end their life.
 */
#include "base/memc.h"

#include "base/exit.h"
#include "base/bytes.h"
#include "base/integer.h"
#include "base/memory.h"

namespace MV {
// Element i of the container, for the range helpers of base/elm.h.
static auto ElmAt(const _Memc& m) { return [&m](Int i) { return m[i]; }; }

Ptr _Memc::operator()(Int i) {
  if (i < 0) Exit("i<0 inside _Memc::operator()(Int i)");
  // The sum is made in 64 bits: i = 0x7FFFFFFF gives 0x80000000, which _GrownCount refuses instead
  // of wrapping to a negative count.
  if (i >= _elms) setNumZero(_GrownCount(I64(i) + 1, _elmSize));
  return (*this)[i];
}

void _Memc::grow(Int n, Bool zero) {
  if (n < 0) n = 0;
  if (n > _elms) {
    Int old = _elms;
    if (UInt(n) > _maxElms) {
      UInt cap = CeilPow2(UInt(n));
      // Sizes in full width: a 32-bit product would wrap into a short block.
      _Realloc(_data, MulSize(cap, _elmSize), UIntPtr(_elms) * _elmSize);
      _maxElms = cap;
    }
    _elms = n;
    ElmsNew(ElmAt(*this), old, n, _elmSize, zero, _new);
  } else if (n < _elms) {
    // Destroyed while still counted; the capacity stays, so growing again needs no new block.
    ElmsDel(ElmAt(*this), n, _elms, _del);
    _elms = n;
  }
}

_Memc& _Memc::reserve(Int n) {
  if (n > 0 && UInt(n) > _maxElms) {
    UInt cap = CeilPow2(UInt(n));
    _Realloc(_data, MulSize(cap, _elmSize), UIntPtr(_elms) * _elmSize);
    _maxElms = cap;
  }
  return *this;
}
_Memc& _Memc::setNumZero(Int n) { grow(n, true); return *this; }

void _Memc::addNumGrow(Int n) { grow(_GrownCount(I64(_elms) + n, _elmSize), false); }

Ptr _Memc::newGrow() { return (*this)[addNum(1)]; }

Ptr _Memc::NewAt(Int i) {
  if (i < 0) i = 0;
  if (i > _elms) i = _elms;
  Int old = _elms;
  _elms = _GrownCount(I64(old) + 1, _elmSize);
  UIntPtr size = _elmSize;
  if (UInt(_elms) > _maxElms) {
    UInt cap = CeilPow2(UInt(_elms));
    // A fresh block lets each part go straight to its final place: with 4 elements and i = 1,
    // element 0 stays first and elements 1 to 3 land in slots 2 to 4.
    Byte* p = static_cast<Byte*>(Alloc(MulSize(cap, size)));
    Byte* d = static_cast<Byte*>(_data);
    Copy(p, d, i * size);
    Copy(p + (i + 1) * size, d + i * size, (old - i) * size);
    Free(_data);
    _data = p;
    _maxElms = cap;
  } else {
    Copy((*this)[i + 1], (*this)[i], (old - i) * size);
  }
  Ptr e = (*this)[i];
  // The slot is not cleared, so without _new it holds leftover bytes.
  if (_new) _new(e);
  return e;
}

void _Memc::removeSlow(Int i, Bool keep_order) {
  // Must precede the copy, which overwrites this element's bytes.
  if (_del) _del((*this)[i]);
  Int last = _elms - 1;
  if (i < last) {
    if (keep_order) Copy((*this)[i], (*this)[i + 1], UIntPtr(last - i) * _elmSize);
    else Copy((*this)[i], (*this)[last], _elmSize);
  }
  _elms = last;
}

void _Memc::removeRange(Int i, Int n) {
  if (i < 0) {
    // A negative start shortens the range: i = -2, n = 5 becomes i = 0, n = 3.
    n += i;
    i = 0;
  }
  if (n > _elms - i) n = _elms - i;
  if (n <= 0) return;
  ElmsDel(ElmAt(*this), i, i + n, _del);
  if (Int after = _elms - i - n) Copy((*this)[i], (*this)[i + n], UIntPtr(after) * _elmSize);
  _elms -= n;
}

void _Memc::removeMovedRange(Int i, Int n) {
  if (i < 0) {
    n += i;
    i = 0;
  }
  if (n > _elms - i) n = _elms - i;
  if (n <= 0) return;
  if (Int after = _elms - i - n) Copy((*this)[i], (*this)[i + n], UIntPtr(after) * _elmSize);
  _elms -= n;
}

// A foreign address gives index -1, which remove ignores.
void _Memc::removeData(CPtr elm, Bool keep_order) { remove(index(elm), keep_order); }

Int _Memc::index(CPtr elm) const {
  UIntPtr e = UIntPtr(elm), d = UIntPtr(_data);
  // An empty array or zero element size makes the range empty, so the division below never sees
  // zero.
  if (!_data || e < d || e - d >= UIntPtr(_elms) * _elmSize) return -1;
  return Int((e - d) / _elmSize);
}

void _Memc::clearElms() {
  ElmsDel(ElmAt(*this), 0, _elms, _del);
  _elms = 0;
}

_Memc& _Memc::del() {
  clear();
  Free(_data);
  _maxElms = 0;
  return *this;
}

void _Memc::copyTo(Ptr dest) const { Copy(dest, _data, UIntPtr(_elms) * _elmSize); }
void _Memc::copyFrom(CPtr src) { Copy(_data, src, UIntPtr(_elms) * _elmSize); }

_Memc& _Memc::sort(CompareFunc compare, Bool reverse) {
  _Sort(_data, _elms, Int(_elmSize), compare, reverse);
  return *this;
}

Bool _Memc::binarySearch(CPtr value, Int& index, CompareFunc compare) const {
  return _BinarySearch(_data, _elms, Int(_elmSize), value, index, compare);
}
} // namespace MV
