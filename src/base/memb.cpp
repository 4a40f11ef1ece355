/*
 * Stores elements in equally sized blocks reached through a table of pointers. Growth and
 * shrinking by count go through grow, which adds blocks and constructs or destroys elements; only
 * del gives blocks back. Removal instead copies element bytes between slots, so an address stays
 * fixed but may come to hold another element.
 */
#include "base/memb.h"

#include "base/exit.h"
#include "base/bytes.h"
#include "base/integer.h"
#include "base/memory.h"

namespace MV {
// Element i of the container, for the range helpers of base/elm.h.
static auto ElmAt(const _Memb& m) { return [&m](Int i) { return m[i]; }; }

_Memb::_Memb(UInt elm_size, UInt block_elms, ElmFunc new_elm, ElmFunc del_elm)
    : _elms(0), _elmSize(elm_size), _blockElms(CeilPow2(block_elms)), _blocks(0), _shift(HighestBit(_blockElms)),
      _blockTable(null), _new(new_elm), _del(del_elm) {}

// The old elements and blocks must go first: they need the old destructor, and the blocks were
// allocated for the old element size.
void _Memb::setClass(UInt elm_size, ElmFunc new_elm, ElmFunc del_elm) {
  del();
  _elmSize = elm_size;
  _new = new_elm;
  _del = del_elm;
}

Ptr _Memb::operator()(Int i) {
  if (i < 0) Exit("i<0 inside _Memb::operator()(Int i)");
  if (i >= _elms) setNumZero(_GrownCount(I64(i) + 1, _elmSize));
  return (*this)[i];
}

void _Memb::grow(Int n, Bool zero) {
  if (n < 0) n = 0;
  if (n > _elms) {
    // Blocks needed, rounded up: with 32 elements a block, n = 33 gives 64 >> 5 = 2.
    UIntPtr needed = (UIntPtr(n) + _blockElms - 1) >> _shift;
    if (needed > _blocks) {
      if (!_elmSize)
        Exit("Attempting to create an object of zero size in Memb container.\n"
             "The Memb is not initialized or it is abstract and 'replaceClass' hasn't been called.");
      // The table grows to a power of two and every new entry gets its block at once, so needing 5
      // blocks allocates 8.
      UInt blocks = CeilPow2(UInt(needed));
      Ptr table = _blockTable;
      _Realloc(table, MulSize(blocks, sizeof(Ptr)), UIntPtr(_blocks) * sizeof(Ptr));
      _blockTable = static_cast<Ptr*>(table);
      for (UInt b = _blocks; b < blocks; b++) _blockTable[b] = Alloc(MulSize(_blockElms, _elmSize));
      _blocks = blocks;
    }
    Int old = _elms;
    _elms = n;
    ElmsNew(ElmAt(*this), old, n, _elmSize, zero, _new);
  } else if (n < _elms) {
    ElmsDel(ElmAt(*this), n, _elms, _del);
    _elms = n;
  }
}

_Memb& _Memb::setNum(Int n) { grow(n, false); return *this; }
_Memb& _Memb::setNumZero(Int n) { grow(n, true); return *this; }

// Returns the index of the first added element, or the unchanged count when n <= 0.
Int _Memb::addNum(Int n) {
  Int old = _elms;
  if (n > 0) setNum(_GrownCount(I64(_elms) + n, _elmSize));
  return old;
}

Ptr _Memb::New() { return (*this)[addNum(1)]; }

void _Memb::remove(Int i, Bool keep_order) {
  if (UInt(i) >= UInt(_elms)) return;
  // Only the removed element is destroyed. The last slot is given up without a destructor call,
  // because its contents live on in the slot they were copied to.
  if (_del) _del((*this)[i]);
  Int last = _elms - 1;
  if (i < last) {
    if (keep_order)
      for (Int k = i; k < last; k++) Copy((*this)[k], (*this)[k + 1], _elmSize);
    else
      Copy((*this)[i], (*this)[last], _elmSize);
  }
  _elms = last;
}

void _Memb::removeLast() { remove(_elms - 1); }
// An address outside the array gives index -1, which remove ignores.
void _Memb::removeData(CPtr elm, Bool keep_order) { remove(index(elm), keep_order); }

Int _Memb::index(CPtr elm) const {
  if (!elm) return -1;
  UIntPtr e = UIntPtr(elm), block_size = UIntPtr(_blockElms) * _elmSize;
  UIntPtr used = (UIntPtr(_elms) + _blockElms - 1) >> _shift;
  for (UIntPtr b = 0; b < used; b++) {
    UIntPtr start = UIntPtr(_blockTable[b]);
    if (e >= start && e - start < block_size) {
      UIntPtr i = (e - start) / _elmSize + b * _blockElms;
      // The last used block can have spare slots; an address in one of them is not an element.
      return i < UIntPtr(_elms) ? Int(i) : -1;
    }
  }
  return -1;
}

_Memb& _Memb::clear() {
  ElmsDel(ElmAt(*this), 0, _elms, _del);
  _elms = 0;
  return *this;
}

_Memb& _Memb::del() {
  clear();
  for (UInt b = _blocks; b--;) Free(_blockTable[b]);
  Free(_blockTable);
  _blocks = 0;
  return *this;
}

void _Memb::copyTo(Ptr dest) const {
  if (!dest) return;
  Byte* d = static_cast<Byte*>(dest);
  UIntPtr block_size = UIntPtr(_blockElms) * _elmSize;
  // With 32 elements a block, 70 elements are copied as 2 whole blocks and a rest of 6.
  UInt full = UInt(_elms) >> _shift;
  for (UInt b = 0; b < full; b++, d += block_size) Copy(d, _blockTable[b], block_size);
  if (UInt rest = UInt(_elms) & (_blockElms - 1)) Copy(d, _blockTable[full], UIntPtr(rest) * _elmSize);
}
} // namespace MV
