// Doubly linked list: one heap block per element, so elements never move
// and insertion next to any node is O(1). `_Meml` is the type-erased core,
// `Meml<T>` the typed form.
#pragma once
#include <cstddef>

#include "base/elm.h"

namespace MV {
// One heap block: the two links, then the element.
struct MemlNode {
  MemlNode* _prev;
  MemlNode* _next;

  MemlNode* prev() const { return _prev; }
  MemlNode* next() const { return _next; }
  Ptr       data() { return this + 1; }
  CPtr      data() const { return this + 1; }

  static MemlNode* OfData(CPtr elm) { return const_cast<MemlNode*>(static_cast<const MemlNode*>(elm) - 1); }
};
static_assert(sizeof(MemlNode) == 2 * sizeof(Ptr) && sizeof(MemlNode) % alignof(std::max_align_t) == 0,
              "elements follow the links at the heap's alignment");

struct _Meml {
  // `new_elm` constructs an element in place (it is not zeroed first),
  // `del_elm` destroys one; either may be null.
  explicit _Meml(UInt elm_size, ElmFunc new_elm = null, ElmFunc del_elm = null)
      : _elm_size(elm_size), _new(new_elm), _del(del_elm) {}
  ~_Meml() { del(); }
  _Meml(const _Meml&)            = delete;
  _Meml& operator=(const _Meml&) = delete;

  Int       elms() const { return _elms; }
  UInt      elmSize() const { return _elm_size; }
  MemlNode* first() const { return _first; }
  MemlNode* last() const { return _last; }

  MemlNode* add(); // appends a node at the end
  Ptr       New() { return add()->data(); }
  MemlNode* addBefore(MemlNode* node); // null node: nothing, null
  MemlNode* addAfter(MemlNode* node);

  void remove(MemlNode* node); // runs del, unlinks and frees; null: nothing
  void removeFirst() { remove(_first); }
  void removeLast() { remove(_last); }
  void removeData(CPtr elm) { if (elm) remove(MemlNode::OfData(elm)); } // elm must be in this list
  void removeIndex(Int i) { remove(nodeAt(i)); }

  Ptr  operator[](Int i) const; // null outside 0 .. elms-1
  Int  index(CPtr elm) const;   // -1 when not in the list
  Bool contains(CPtr elm) const { return index(elm) >= 0; }

  void setNum(Int n);           // removes from the end or appends; negative counts as 0
  void copyTo(Ptr dest) const;  // elements in list order into a contiguous buffer
  void copyFrom(CPtr src);      // consecutive buffer elements over the elements
  void clear();                 // runs del from first to last and frees every node
  void del() { clear(); }
  void clearNewDel() { _new = _del = null; } // from now on elements are neither constructed nor destroyed

 private:
  MemlNode* nodeAt(Int i) const; // walks from the nearer end; null out of range
  // A new constructed element between prev and next (null: that end of the list).
  MemlNode* link(MemlNode* prev, MemlNode* next);

  MemlNode* _first = null;
  MemlNode* _last  = null;
  Int       _elms  = 0;
  UInt      _elm_size;
  ElmFunc   _new, _del;
};

inline Int Elms(const _Meml& list) { return list.elms(); }

template <typename T> struct Meml : _Meml {
  static_assert(alignof(T) <= alignof(std::max_align_t), "elements sit at the heap's alignment");

  Meml() : _Meml(UInt(sizeof(T)), ElmNew<T>(), ElmDel<T>()) {}

  T&   New() { return *static_cast<T*>(_Meml::New()); }
  T*   operator[](Int i) const { return static_cast<T*>(_Meml::operator[](i)); } // null outside 0 .. elms-1
  void removeData(const T* elm) { _Meml::removeData(elm); }
  Int  index(const T* elm) const { return _Meml::index(elm); }
  Bool contains(const T* elm) const { return _Meml::contains(elm); }
  void copyTo(T* dest) const { _Meml::copyTo(dest); }
  void copyFrom(const T* src) { _Meml::copyFrom(src); }
};
} // namespace MV
