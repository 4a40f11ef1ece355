/*
 * Connects the public sort and search calls to the templates of the sort engine. Each call wraps
 * its compare function or number array in an access form, and the engine does the ordering through
 * it. Numbers are compared directly, without a function call through a pointer.
 */
#include "base/sort.h"
#include "base/sort_engine.h"

#include <cstring>

#include "base/memb.h"
#include "base/memc.h"
#include "base/memory.h"
#include "base/memx.h"
#include "base/reorder.h"

namespace MV {
namespace {
// Plain numbers by < and >, always ascending.
template <typename T> struct Num {
  T* d;
  // Holds the pivot while partitioning and later the element being inserted; the two uses never
  // overlap.
  T  spare;

  T    at(Int i) const { return d[i]; }
  T    pivot() const { return spare; }
  Bool after(T a, T b) const { return a > b; }
  void swap(Int i, Int j) { T t = d[i]; d[i] = d[j]; d[j] = t; }
  void save(Int i) { spare = d[i]; }
  void move(Int to, Int from) { d[to] = d[from]; }
  void restore(Int i) { d[i] = spare; }
};

template <typename T> void SortNum(T* data, Int elms, Bool reverse) {
  if (elms < 2) return;
  Num<T> p{data, T()};
  // Ranges of up to 24 elements are left to the final insertion pass.
  SortEngine::QuickSort(p, elms, 24);
  if (reverse) _ReverseOrder(data, elms, sizeof(T));
}
} // namespace

void _Sort(Ptr data, Int elms, Int elm_size, CompareFunc compare, Bool reverse) {
  SortEngine::SortRaw(data, elms, elm_size, SortEngine::Generic{compare}, reverse);
}

void Sort(Int* data, Int elms, Bool reverse) { SortNum(data, elms, reverse); }
void Sort(Flt* data, Int elms, Bool reverse) { SortNum(data, elms, reverse); }
void Sort(Dbl* data, Int elms, Bool reverse) { SortNum(data, elms, reverse); }

Bool _BinarySearch(CPtr data, Int elms, Int elm_size, CPtr value, Int& index, CompareFunc compare) {
  const Byte* d = static_cast<const Byte*>(data);
  // Expects ascending order under `compare`, so an array sorted with `reverse` does not qualify.
  // Searching 10, 20, 30 for 25 gives false and index 2.
  return SortEngine::Search(elms, value, index, SortEngine::Generic{compare},
                            [&](Int i) { return CPtr(d + IntPtr(i) * elm_size); });
}

// Elements change places by their bytes, so a pointer kept from before may show another element
// afterwards.
_Memb& _Memb::sort(CompareFunc compare, Bool reverse) {
  SortEngine::SortBlocks(*this, SortEngine::Generic{compare}, reverse);
  return *this;
}

Bool _Memb::binarySearch(CPtr value, Int& index, CompareFunc compare) const {
  return SortEngine::Search(_elms, value, index, SortEngine::Generic{compare}, [&](Int i) { return CPtr((*this)[i]); });
}

_Memx& _Memx::sort(CompareFunc compare, Bool reverse) { return _sort(SortEngine::Generic{compare}, reverse); }

Bool _Memx::binarySearch(CPtr value, Int& index, CompareFunc compare) const {
  // The index counts as validElm does.
  return SortEngine::Search(elms(), value, index, SortEngine::Generic{compare}, [&](Int i) { return validElm(i); });
}
} // namespace MV
