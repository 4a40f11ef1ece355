// Stable-slot arrays: elements keep their addresses, removal moves nothing
// and freed slots are reused, last freed first. Each slot starts with an Int
// holding the element's valid index, or its place in the free list plus
// 0x80000000, so an element finds its valid index in O(1).
#pragma once
#include "base/memb.h"
#include "base/memc.h"

namespace MV {
struct _Memx {
  // elm_align: the element's alignment; the slot header is padded to it so
  // that elements stay aligned.
  _Memx(UInt elm_size, UInt block_elms, ElmFunc new_elm = null, ElmFunc del_elm = null, UInt elm_align = 4);
  ~_Memx() { del(); }
  _Memx(const _Memx&) = delete;
  _Memx& operator=(const _Memx&) = delete;

  Int  elms() const { return _valid.elms(); }
  Int  validElms() const { return _valid.elms(); }
  Int  absElms() const { return _abs.elms(); } // slots, live and free
  UInt elmSize() const { return _elmSize; }

  // No checks.
  Ptr operator[](Int i) const { return absElm(validSlot(i)); }
  Ptr validElm(Int i) const { return absElm(validSlot(i)); }
  Ptr first() const { return validElm(0); }
  Ptr last() const { return validElm(elms() - 1); }
  Ptr absElm(Int i) const { return static_cast<Byte*>(_abs[i]) + _head; }

  Ptr New();          // at the end of the valid order; a reused slot is not cleared
  Ptr NewAt(Int i);   // at valid index i clamped to 0..elms

  // Out-of-range indexes, free slots and foreign addresses do nothing.
  void removeValid(Int i, Bool keep_order = false);
  void removeAbs(Int i, Bool keep_order = false);
  void removeData(CPtr elm, Bool keep_order = false);
  void removeLast() { removeValid(elms() - 1); }
  _Memx& setNum(Int n);

  Int  validIndex(CPtr elm) const; // of a live element, else -1
  Int  absIndex(CPtr elm) const;   // slot of a live or freed element, else -1
  Bool contains(CPtr elm) const { return validIndex(elm) >= 0; }

  // Exchanges two live elements in the valid order; out of range or equal:
  // nothing.
  void swapOrder(Int a, Int b);

  _Memx& clear(); // destroys the live elements, forgets every slot
  _Memx& del();   // and frees the memory

  // Permute the valid order only: every element keeps its address.
  _Memx& sort(CompareFunc compare, Bool reverse = false);
  Bool   binarySearch(CPtr value, Int& index, CompareFunc compare) const;

 protected:
  Ptr newSlot(); // New without constructing: the caller builds the element in it
  // Empties the container and gives it another element class.
  void setClass(UInt elm_size, ElmFunc new_elm, ElmFunc del_elm, UInt elm_align);
  // newSlot for an element built by the caller as the class of that size
  // and constructor; another class than the container's ends the program.
  Ptr newSlotFor(UInt elm_size, ElmFunc new_elm);

  // sort over any comparison (base/sort_engine.h): the list of slot numbers
  // is sorted, then every slot learns its new valid index.
  template <typename Cmp> _Memx& _sort(Cmp compare, Bool reverse) {
    SortEngine::SortSlots(*this, static_cast<Int*>(_valid.data()), elms(), compare, reverse);
    for (Int v = 0; v < elms(); v++) slotIndex(validSlot(v)) = v;
    return *this;
  }
 private:
  _Memb   _abs;          // slots: header then element
  _Memc   _valid, _free; // slot numbers of live elements (valid order) and of freed slots
  ElmFunc _new, _del;
  UInt    _elmSize, _head; // element size, header bytes before the element

  Int  validSlot(Int i) const { return static_cast<const Int*>(_valid.data())[i]; }
  Int& slotIndex(Int slot) const { return *static_cast<Int*>(_abs[slot]); }
  Ptr  slotOf(CPtr elm) const { return const_cast<Byte*>(static_cast<const Byte*>(elm)) - _head; }
};

inline Int Elms(const _Memx& m) { return m.elms(); }

template <typename T> struct Memx : _Memx {
  explicit Memx(UInt block_elms = 32) : _Memx(sizeof(T), block_elms, ElmNew<T>(), ElmDel<T>(), alignof(T)) {}

  T& operator[](Int i) const { return *static_cast<T*>(_Memx::operator[](i)); }
  T& validElm(Int i) const { return *static_cast<T*>(_Memx::validElm(i)); }
  T& first() const { return *static_cast<T*>(_Memx::first()); }
  T& last() const { return *static_cast<T*>(_Memx::last()); }
  T& absElm(Int i) const { return *static_cast<T*>(_Memx::absElm(i)); }
  T& New() { return *static_cast<T*>(_Memx::New()); }
  // Built from the arguments instead of by the default constructor.
  // Only while the elements are T itself: a replaced class is built by its
  // own default constructor.
  template <typename A0, typename... A> T& New(A0&& a0, A&&... a) {
    return *new (newSlotFor(sizeof(T), ElmNew<T>())) T(static_cast<A0&&>(a0), static_cast<A&&>(a)...);
  }
  T& NewAt(Int i) { return *static_cast<T*>(_Memx::NewAt(i)); }
  Memx& setNum(Int n) { _Memx::setNum(n); return *this; }
  Memx& clear() { _Memx::clear(); return *this; }
  Memx& del() { _Memx::del(); return *this; }

  // Elements become C, a class derived from T (T must sit at the start of
  // C); they are still reached as T. Existing elements are destroyed first.
  template <typename C> Memx& replaceClass() {
    static_assert(std::is_base_of_v<T, C> && !std::is_abstract_v<C>, "replaceClass needs a concrete class derived from T");
    setClass(sizeof(C), ElmNew<C>(), ElmDel<C>(), alignof(C));
    return *this;
  }

  Memx& sort(Int compare(const T& a, const T& b), Bool reverse = false) {
    _sort(SortEngine::Typed<T, T>{compare}, reverse);
    return *this;
  }
  template <typename V> Bool binarySearch(const V& value, Int& index, Int compare(const T& a, const V& b)) const {
    return SortEngine::Search(elms(), &value, index, SortEngine::Typed<T, V>{compare},
                              [this](Int i) { return CPtr(_Memx::validElm(i)); });
  }
};
} // namespace MV
