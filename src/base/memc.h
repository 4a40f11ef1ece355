// Contiguous arrays: _Memc knows its elements by size and two callbacks;
// Memc<T> is the typed layer over it. Elements move (bitwise) when the array
// grows or elements are inserted or removed, so pointers into it last only
// until the next change of size.
#pragma once
#include <cstring>

#include "base/elm.h"
#include "base/sort_engine.h"

namespace MV {
struct File;

struct _Memc {
  explicit _Memc(UInt elm_size, ElmFunc new_elm = null, ElmFunc del_elm = null)
      : _elms(0), _elmSize(elm_size), _maxElms(0), _data(null), _new(new_elm), _del(del_elm) {}
  ~_Memc() {
    if (_data) del(); // without a block there are no elements either
  }
  _Memc(const _Memc&) = delete;
  _Memc& operator=(const _Memc&) = delete;

  Int  elms() const { return _elms; }
  UInt elmSize() const { return _elmSize; }
  UInt maxElms() const { return _maxElms; } // capacity: 0 or a power of two
  Ptr  data() const { return _data; }

  // No range checks.
  Ptr operator[](Int i) const { return static_cast<Byte*>(_data) + IntPtr(i) * IntPtr(_elmSize); }
  Ptr first() const { return _data; }
  Ptr last() const { return (*this)[_elms - 1]; }
  // Grows to i+1 zeroed elements when needed; a negative i ends the program.
  Ptr operator()(Int i);

  // Appended, constructed, not zeroed.
  Ptr New() {
    if (UInt(_elms) < _maxElms) { // room left: constructed in place
      Ptr e = (*this)[_elms++];
      if (_new) _new(e);
      return e;
    }
    return newGrow();
  }
  Ptr NewAt(Int i);   // inserted at i clamped to 0..elms
  // Returns the index of the first added element.
  Int addNum(Int n) {
    Int old = _elms;
    // Room left for elements that need no construction: only the count
    // changes (most instruction and list appends of a build).
    if (n > 0 && !_new && UInt(n) <= _maxElms - UInt(_elms)) _elms += n;
    else if (n > 0) addNumGrow(n);
    return old;
  }
  _Memc& setNum(Int n) {
    // Within the capacity, for elements that the change neither constructs
    // nor destroys, only the count changes.
    if (UInt(n) <= _maxElms && !(n > _elms ? _new : _del)) _elms = n;
    else grow(n, false);
    return *this;
  }
  _Memc& setNumZero(Int n); // added elements are zeroed before construction
  // Capacity for at least n elements (the power of two at or above n), so
  // that filling a list whose size is known allocates once; the elements
  // stay as they are.
  _Memc& reserve(Int n);

  // Indexes or addresses outside the used elements do nothing. Without
  // keep_order the last element takes the removed one's place.
  void remove(Int i, Bool keep_order = false) {
    if (UInt(i) >= UInt(_elms)) return;
    if (_del || keep_order) return removeSlow(i, keep_order);
    Int last = --_elms;
    if (i < last) moveElm((*this)[i], (*this)[last]);
  }
  void removeLast() { remove(_elms - 1); }
  // Elements [i, i + n) destroyed (the last first) and the later ones moved
  // down once; the range is clamped to the elements.
  void removeRange(Int i, Int n);
  // The same for elements whose bytes were moved elsewhere (the new owner
  // holds what they held): nothing is destroyed, the later ones move down.
  void removeMovedRange(Int i, Int n);
  // Elements are neither constructed nor destroyed from now on (plain records).
  void plain() { _new = _del = null; }
  void removeData(CPtr elm, Bool keep_order = false);

  Int  index(CPtr elm) const; // of the element containing the address, else -1
  Bool contains(CPtr elm) const { return index(elm) >= 0; }

  // Destroys the elements, keeps the capacity.
  _Memc& clear() {
    if (_elms) clearElms();
    return *this;
  }
  _Memc& del(); // and frees the block

  void copyTo(Ptr dest) const;  // elms * elmSize bytes
  void copyFrom(CPtr src);      // over the existing elements

  _Memc& sort(CompareFunc compare, Bool reverse = false);
  Bool   binarySearch(CPtr value, Int& index, CompareFunc compare) const;

  // Raw file form (file/mem_raw.cpp): the count as an Int, then the element
  // bytes as they lie in memory. loadRaw refuses a count the File cannot
  // hold (false, the array emptied, nothing allocated).
  Bool saveRaw(File& f) const;
  Bool loadRaw(File& f);

 private:
  Int     _elms;
  UInt    _elmSize, _maxElms; // capacity: 0 or a power of two
  Ptr     _data;
  ElmFunc _new, _del;

  void grow(Int n, Bool zero);
  void addNumGrow(Int n);
  void clearElms();
  Ptr  newGrow();
  void removeSlow(Int i, Bool keep_order);
  // One element between two distinct slots; common sizes without a call.
  void moveElm(Ptr dest, CPtr src) const {
    switch (_elmSize) {
      case 4: std::memcpy(dest, src, 4); break;
      case 8: std::memcpy(dest, src, 8); break;
      case 16: std::memcpy(dest, src, 16); break;
      default: if (_elmSize) std::memcpy(dest, src, _elmSize); break;
    }
  }
};

inline Int Elms(const _Memc& m) { return m.elms(); }

template <typename T> struct Memc : _Memc {
  Memc() : _Memc(sizeof(T), ElmNew<T>(), ElmDel<T>()) {}
  Memc(const Memc& src) : Memc() { *this = src; }
  // Element by element through T's assignment, after matching the count.
  Memc& operator=(const Memc& src) {
    if (this != &src) {
      setNum(src.elms());
      for (Int i = 0; i < elms(); i++) (*this)[i] = src[i];
    }
    return *this;
  }

  T* data() const { return static_cast<T*>(_Memc::data()); }
  T& operator[](Int i) const { return *static_cast<T*>(_Memc::operator[](i)); }
  T& first() const { return *data(); }
  T& last() const { return *static_cast<T*>(_Memc::last()); }
  T& operator()(Int i) { return *static_cast<T*>(_Memc::operator()(i)); }
  T& New() { return *static_cast<T*>(_Memc::New()); }
  T& NewAt(Int i) { return *static_cast<T*>(_Memc::NewAt(i)); }
  Memc& setNum(Int n) { _Memc::setNum(n); return *this; }
  Memc& setNumZero(Int n) { _Memc::setNumZero(n); return *this; }
  Memc& reserve(Int n) { _Memc::reserve(n); return *this; }
  Memc& clear() { _Memc::clear(); return *this; }
  Memc& del() { _Memc::del(); return *this; }

  Memc& sort(Int compare(const T& a, const T& b), Bool reverse = false) {
    SortEngine::SortRaw(data(), elms(), Int(elmSize()), SortEngine::Typed<T, T>{compare}, reverse);
    return *this;
  }
  template <typename V> Bool binarySearch(const V& value, Int& index, Int compare(const T& a, const V& b)) const {
    return SortEngine::Search(elms(), &value, index, SortEngine::Typed<T, V>{compare},
                              [this](Int i) { return CPtr(_Memc::operator[](i)); });
  }

  // By value, for arrays of plain values (Int, Ptr), searched from the last
  // element to the first.
  Int  find(const T& v) const {
    for (Int i = elms() - 1; i >= 0; i--)
      if ((*this)[i] == v) return i;
    return -1;
  }
  Bool has(const T& v) const { return find(v) >= 0; }
  // Adds v when absent; true when it was added.
  Bool include(const T& v) {
    if (has(v)) return false;
    New() = v;
    return true;
  }
  // Removes v, keeping the order (remove takes an index); true when it was there.
  Bool exclude(const T& v) {
    Int i = find(v);
    if (i < 0) return false;
    _Memc::remove(i, true);
    return true;
  }
  // Removes v when present, else adds it; true when it was added.
  Bool toggle(const T& v) { return exclude(v) ? false : (New() = v, true); }
};
} // namespace MV
