/*
 * Hands out elements from numbered slots and reuses the slots of removed ones. _abs holds the
 * slots, _valid lists the used slot numbers in element order, and _free lists those waiting for
 * reuse. An Int at the start of each slot points back to its place in one of the two lists, so an
 * element's address leads to its index without a search. Whatever changes a list must therefore
 * update the headers of the slots it moved.
 */
#include "base/memx.h"

#include "base/exit.h"

namespace MV {
static const UInt FREE_BIT = 0x80000000u;

static UInt HeadSize(UInt elm_align) { return elm_align > 4 ? elm_align : 4; }
// Whole slots keep both the header Int and the element aligned.
static UInt SlotSize(UInt elm_size, UInt elm_align) {
  // The rounding needs a power of two: size 10 with alignment 8 gives 18, rounded up to 24.
  UInt a = HeadSize(elm_align), s = elm_size + a;
  return (s + a - 1) & ~(a - 1);
}

_Memx::_Memx(UInt elm_size, UInt block_elms, ElmFunc new_elm, ElmFunc del_elm, UInt elm_align)
    : _abs(SlotSize(elm_size, elm_align), block_elms), _valid(sizeof(Int)), _free(sizeof(Int)), _new(new_elm),
      _del(del_elm), _elmSize(elm_size), _head(HeadSize(elm_align)) {}

void _Memx::setClass(UInt elm_size, ElmFunc new_elm, ElmFunc del_elm, UInt elm_align) {
  // Elements must go while the old destructor and slot layout still apply.
  del();
  _abs.setClass(SlotSize(elm_size, elm_align), null, null);
  _new = new_elm;
  _del = del_elm;
  _elmSize = elm_size;
  _head = HeadSize(elm_align);
}

Ptr _Memx::New() {
  Ptr e = newSlot();
  if (_new) _new(e);
  return e;
}

Ptr _Memx::newSlotFor(UInt elm_size, ElmFunc new_elm) {
  // The caller constructs the element itself, so its type must still match the one the container
  // was set up for.
  if (elm_size != _elmSize || new_elm != _new) Exit("Memx::New with arguments after 'replaceClass'.");
  return newSlot();
}

// The slot lists hold plain Ints (no callbacks): they are read and grown
// as Int arrays, without the general element paths.
static Int& IntAt(const _Memc& list, Int i) { return static_cast<Int*>(list.data())[i]; }

Ptr _Memx::newSlot() {
  Int slot;
  if (Int n = _free.elms()) {
    slot = IntAt(_free, n - 1);
    // Taking the last entry leaves the positions stored in the other free slots' headers right.
    _free.setNum(n - 1);
  } else {
    slot = _abs.addNum(1);
  }
  Int v = _valid.addNum(1);
  IntAt(_valid, v) = slot;
  Ptr s = _abs[slot];
  *static_cast<Int*>(s) = v; // the slot's header: its valid index
  return static_cast<Byte*>(s) + _head;
}

Ptr _Memx::NewAt(Int i) {
  if (i < 0) i = 0;
  if (i > elms()) i = elms();
  Ptr e = New();
  // The new element starts at the end and moves forward by neighbour swaps; only slot numbers
  // change places, so no element's address changes.
  for (Int v = elms() - 1; v > i; v--) swapOrder(v - 1, v);
  return e;
}

void _Memx::swapOrder(Int a, Int b) {
  if (UInt(a) >= UInt(elms()) || UInt(b) >= UInt(elms()) || a == b) return;
  Int* valid = static_cast<Int*>(_valid.data());
  Int t = valid[a];
  valid[a] = valid[b];
  valid[b] = t;
  slotIndex(valid[a]) = a;
  slotIndex(valid[b]) = b;
}

void _Memx::removeValid(Int i, Bool keep_order) {
  if (UInt(i) >= UInt(elms())) return;
  Int slot = validSlot(i);
  Int f = _free.addNum(1);
  IntAt(_free, f) = slot;
  // The top bit makes the header negative, marking the slot free: f = 2 is stored as 0x80000002.
  slotIndex(slot) = Int(UInt(f) + FREE_BIT);
  _valid.remove(i, keep_order);
  if (keep_order) {
    // Every later entry moved down by one, so each header is renumbered; without keep_order only
    // the former last entry moved.
    for (Int v = i; v < elms(); v++) slotIndex(validSlot(v)) = v;
  } else if (i < elms()) {
    slotIndex(validSlot(i)) = i;
  }
  // _valid no longer names this element, so its address comes from the saved slot number.
  if (_del) _del(absElm(slot));
}

void _Memx::removeAbs(Int i, Bool keep_order) {
  if (UInt(i) >= UInt(_abs.elms())) return;
  Int v = slotIndex(i);
  // A free slot's negative header ends the call here, so a second removal does nothing.
  if (v >= 0) removeValid(v, keep_order);
}

void _Memx::removeData(CPtr elm, Bool keep_order) {
  Int v = validIndex(elm);
  if (v >= 0) removeValid(v, keep_order);
}

_Memx& _Memx::setNum(Int n) {
  if (n < 0) n = 0;
  while (elms() < n) New();
  for (Int v = elms() - 1; v >= n; v--) removeValid(v);
  return *this;
}

Int _Memx::validIndex(CPtr elm) const {
  if (!elm || !elms()) return -1;
  Int v = *static_cast<const Int*>(slotOf(elm));
  // The header alone proves nothing: the index must lead back to the same address. A free slot's
  // negative value fails the unsigned comparison.
  if (UInt(v) < UInt(elms()) && absElm(validSlot(v)) == elm) return v;
  return -1;
}

Int _Memx::absIndex(CPtr elm) const {
  if (!elm || !_abs.elms()) return -1;
  Int v = *static_cast<const Int*>(slotOf(elm));
  // Unlike validIndex, this also finds slots of removed elements, through their position in _free.
  if (v < 0) {
    UInt f = UInt(v) - FREE_BIT;
    if (f < UInt(_free.elms())) {
      Int slot = static_cast<const Int*>(_free.data())[f];
      if (absElm(slot) == elm) return slot;
    }
  } else if (v < elms() && absElm(validSlot(v)) == elm) {
    return validSlot(v);
  }
  return -1;
}

_Memx& _Memx::clear() {
  // Runs before the lists are emptied, because validElm finds the elements through them.
  ElmsDel([this](Int v) { return validElm(v); }, 0, elms(), _del);
  _abs.clear();
  _valid.clear();
  _free.clear();
  return *this;
}

_Memx& _Memx::del() {
  clear();
  _abs.del();
  _valid.del();
  _free.del();
  return *this;
}
} // namespace MV
