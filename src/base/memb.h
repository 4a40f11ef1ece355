// Block arrays: elements live in blocks of a power-of-two count, so an
// element never moves while it exists, however far the array grows.
#pragma once
#include "base/elm.h"
#include "base/sort_engine.h"

namespace MV {
struct File;

struct _Memb {
  // block_elms is rounded up to a power of two (0 and 1 give 1).
  _Memb(UInt elm_size, UInt block_elms, ElmFunc new_elm = null, ElmFunc del_elm = null);
  ~_Memb() { del(); }
  _Memb(const _Memb&) = delete;
  _Memb& operator=(const _Memb&) = delete;

  Int  elms() const { return _elms; }
  UInt elmSize() const { return _elmSize; }
  UInt blockElms() const { return _blockElms; }

  // No range checks.
  Ptr operator[](Int i) const {
    return static_cast<Byte*>(_blockTable[UInt(i) >> _shift]) + UIntPtr(UInt(i) & (_blockElms - 1)) * _elmSize;
  }
  Ptr first() const { return (*this)[0]; }
  Ptr last() const { return (*this)[_elms - 1]; }
  // Grows to i+1 zeroed elements when needed; a negative i ends the program.
  Ptr operator()(Int i);
  Ptr safeElm(Int i) const { return UInt(i) < UInt(_elms) ? (*this)[i] : null; }

  Ptr New(); // appended, constructed, not zeroed
  Int addNum(Int n);
  // Growing into a new block with an element size of 0 ends the program.
  _Memb& setNum(Int n);
  _Memb& setNumZero(Int n);

  void remove(Int i, Bool keep_order = false); // out of range: nothing
  void removeLast();
  void removeData(CPtr elm, Bool keep_order = false);

  Int  index(CPtr elm) const; // of the element containing the address, else -1
  Bool contains(CPtr elm) const { return index(elm) >= 0; }

  _Memb& clear(); // destroys the elements; the blocks stay
  _Memb& del();   // and frees the blocks and the table

  void copyTo(Ptr dest) const; // all elements, contiguous
  // The raw array form of _Memc::saveRaw, byte for byte (file/mem_raw.cpp).
  Bool saveRaw(File& f) const;

  // Element contents move between the (fixed) element addresses.
  _Memb& sort(CompareFunc compare, Bool reverse = false);
  Bool   binarySearch(CPtr value, Int& index, CompareFunc compare) const;

 protected:
  // Empties the array and gives it another element class.
  void setClass(UInt elm_size, ElmFunc new_elm, ElmFunc del_elm);
  friend struct _Memx; // its slots change class with its elements

 private:
  Int     _elms;
  UInt    _elmSize, _blockElms;
  UInt    _blocks; // entries of the block table
  Int     _shift;  // log2 of _blockElms
  Ptr*    _blockTable;
  ElmFunc _new, _del;

  void grow(Int n, Bool zero);
};

inline Int Elms(const _Memb& m) { return m.elms(); }

template <typename T> struct Memb : _Memb {
  // An abstract T gets element size 0 until replaceClass names the class.
  explicit Memb(UInt block_elms = 32) : _Memb(std::is_abstract_v<T> ? 0 : sizeof(T), block_elms, ElmNew<T>(), ElmDel<T>()) {}

  T& operator[](Int i) const { return *static_cast<T*>(_Memb::operator[](i)); }
  T& first() const { return *static_cast<T*>(_Memb::first()); }
  T& last() const { return *static_cast<T*>(_Memb::last()); }
  T& operator()(Int i) { return *static_cast<T*>(_Memb::operator()(i)); }
  T* safeElm(Int i) const { return static_cast<T*>(_Memb::safeElm(i)); }
  T& New() { return *static_cast<T*>(_Memb::New()); }
  Memb& setNum(Int n) { _Memb::setNum(n); return *this; }
  Memb& setNumZero(Int n) { _Memb::setNumZero(n); return *this; }
  Memb& clear() { _Memb::clear(); return *this; }
  Memb& del() { _Memb::del(); return *this; }

  // Elements become C, a class derived from T (T must sit at the start of
  // C). Existing elements are destroyed first.
  template <typename C> Memb& replaceClass() {
    static_assert(std::is_base_of_v<T, C> && !std::is_abstract_v<C>, "replaceClass needs a concrete class derived from T");
    setClass(sizeof(C), ElmNew<C>(), ElmDel<C>());
    return *this;
  }

  Memb& sort(Int compare(const T& a, const T& b), Bool reverse = false) {
    SortEngine::SortBlocks(static_cast<const _Memb&>(*this), SortEngine::Typed<T, T>{compare}, reverse);
    return *this;
  }
  template <typename V> Bool binarySearch(const V& value, Int& index, Int compare(const T& a, const V& b)) const {
    return SortEngine::Search(elms(), &value, index, SortEngine::Typed<T, V>{compare},
                              [this](Int i) { return CPtr(_Memb::operator[](i)); });
  }
};
} // namespace MV
