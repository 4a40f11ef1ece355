// Inside the sorts: the quicksort and the binary search, templates over the
// comparison so that a typed compare function is called through its own
// type (calling it through the generic CompareFunc type is undefined) and
// still with exactly one indirect call per comparison. For the containers'
// headers and sort.cpp; everyone else uses base/sort.h.
#pragma once
#include <cstring>

#include "base/memory.h"
#include "base/reorder.h"
#include "base/sort.h"

namespace MV {
namespace SortEngine {
// --- comparisons: compare(a, b) on the addresses of two elements ---------------------------------

struct Generic {
  CompareFunc f;
  Int operator()(CPtr a, CPtr b) const { return f(a, b); }
};

template <typename A, typename B> struct Typed {
  Int (*f)(const A& a, const B& b);
  Int operator()(CPtr a, CPtr b) const { return f(*static_cast<const A*>(a), *static_cast<const B*>(b)); }
};

// --- access forms ----------------------------------------------------------------------------------
// The sort runs on one of these. Each gives at(i) and the saved element
// pivot() in a form `after` compares (after(a, b): a belongs behind b),
// swap(i, j), save(i) (into the spare element), move(to, from) and
// restore(i) (from the spare element).

// Contiguous raw elements; N is the element size when known at compile time
// (0: the runtime size).
template <UInt N, typename Cmp> struct Raw {
  Byte*   d;
  UIntPtr n;
  Byte*   spare;
  Cmp     compare;
  Int     sign;

  UIntPtr size() const { return N ? N : n; }
  CPtr    at(Int i) const { return d + UIntPtr(i) * size(); }
  CPtr    pivot() const { return spare; }
  Bool    after(CPtr a, CPtr b) const { return compare(a, b) == sign; }
  void    swap(Int i, Int j) {
    Byte* a = d + UIntPtr(i) * size();
    Byte* b = d + UIntPtr(j) * size();
    if constexpr (N != 0) {
      Byte t[N];
      std::memcpy(t, a, N);
      std::memcpy(a, b, N);
      std::memcpy(b, t, N);
    } else {
      Swap(a, b, UInt(n));
    }
  }
  void save(Int i) { std::memcpy(spare, at(i), size()); }
  void move(Int to, Int from) { std::memcpy(d + UIntPtr(to) * size(), at(from), size()); }
  void restore(Int i) { std::memcpy(d + UIntPtr(i) * size(), spare, size()); }
};

// A block array (anything with operator[] giving an element's address and
// elmSize()) through its element access.
template <typename M, typename Cmp> struct Blocks {
  const M& m;
  Byte*    spare;
  Cmp      compare;
  Int      sign;

  CPtr at(Int i) const { return m[i]; }
  CPtr pivot() const { return spare; }
  Bool after(CPtr a, CPtr b) const { return compare(a, b) == sign; }
  void swap(Int i, Int j) { Swap(m[i], m[j], m.elmSize()); }
  void save(Int i) { std::memcpy(spare, m[i], m.elmSize()); }
  void move(Int to, Int from) { std::memcpy(m[to], m[from], m.elmSize()); }
  void restore(Int i) { std::memcpy(m[i], spare, m.elmSize()); }
};

// A list of slot numbers ordered by the elements in those slots
// (m.absElm(slot)); the elements stay where they are.
template <typename M, typename Cmp> struct Slots {
  const M& m;
  Int*     valid;
  Int      spare;
  Cmp      compare;
  Int      sign;

  CPtr at(Int i) const { return m.absElm(valid[i]); }
  CPtr pivot() const { return m.absElm(spare); }
  Bool after(CPtr a, CPtr b) const { return compare(a, b) == sign; }
  void swap(Int i, Int j) { Int t = valid[i]; valid[i] = valid[j]; valid[j] = t; }
  void save(Int i) { spare = valid[i]; }
  void move(Int to, Int from) { valid[to] = valid[from]; }
  void restore(Int i) { valid[i] = spare; }
};

// --- the algorithms --------------------------------------------------------------------------------

// Quicksort with the median of three and an explicit range stack; ranges
// under `small` elements are finished by one insertion pass.
template <typename P> void QuickSort(P& p, Int elms, Int small) {
  struct Range { Int l, h; };
  // Each partition pushes at most one range larger than half its own, so
  // the stack never holds more than 2 * log2(elms) ranges.
  Range stack[64];
  Int   top = 0;
  auto push = [&](Int l, Int h) {
    if (h - l >= small) stack[top++] = Range{l, h};
  };
  push(0, elms - 1);
  while (top) {
    Range r = stack[--top];
    Int l = r.l, h = r.h, m = Int((UInt(l) + UInt(h)) >> 1);
    if (p.after(p.at(l), p.at(h))) p.swap(l, h);
    if (p.after(p.at(l), p.at(m))) p.swap(l, m);
    if (p.after(p.at(m), p.at(h))) p.swap(m, h);
    p.save(m);
    p.swap(m, h - 1);
    // e[l] and the pivot at h-1 stop both scans.
    Int i = l, j = h - 1;
    for (;;) {
      do i++; while (p.after(p.pivot(), p.at(i)));
      do j--; while (p.after(p.at(j), p.pivot()));
      if (j < i) break;
      p.swap(i, j);
    }
    p.swap(i, h - 1);
    // The smaller side last, so that it is taken next and the stack stays
    // logarithmic.
    if (j - l > h - i) {
      push(l, j);
      push(i + 1, h);
    } else {
      push(i + 1, h);
      push(l, j);
    }
  }
  // Every element already lies in its small range, so this pass is short.
  for (Int k = 1; k < elms; k++) {
    if (!p.after(p.at(k - 1), p.at(k))) continue;
    p.save(k);
    Int j = k;
    do {
      p.move(j, j - 1);
      j--;
    } while (j > 0 && p.after(p.at(j - 1), p.pivot()));
    p.restore(j);
  }
}

// Sorts of short lists run often in tight loops (skin influences, say): the
// spare element of a known small size lives on the stack, not the heap.
template <UInt N, typename Cmp> void SortRawN(Ptr data, Int elms, Int elm_size, Cmp compare, Bool reverse) {
  alignas(16) Byte local[N ? N : 1];
  Ptr spare = N ? static_cast<Ptr>(local) : Alloc(UIntPtr(elm_size));
  Raw<N, Cmp> p{static_cast<Byte*>(data), UIntPtr(elm_size), static_cast<Byte*>(spare), compare, reverse ? -1 : 1};
  QuickSort(p, elms, 16);
  if constexpr (!N) Free(spare);
}

template <typename Cmp> void SortRaw(Ptr data, Int elms, Int elm_size, Cmp compare, Bool reverse) {
  if (elms < 2 || elm_size <= 0) return;
  switch (elm_size) {
    case 4: SortRawN<4>(data, elms, elm_size, compare, reverse); break;
    case 8: SortRawN<8>(data, elms, elm_size, compare, reverse); break;
    case 16: SortRawN<16>(data, elms, elm_size, compare, reverse); break;
    default: SortRawN<0>(data, elms, elm_size, compare, reverse); break;
  }
}

template <typename M, typename Cmp> void SortBlocks(const M& m, Cmp compare, Bool reverse) {
  if (m.elms() < 2 || !m.elmSize()) return;
  Ptr spare = Alloc(m.elmSize());
  Blocks<M, Cmp> p{m, static_cast<Byte*>(spare), compare, reverse ? -1 : 1};
  QuickSort(p, m.elms(), 16);
  Free(spare);
}

// Sorts the slot numbers valid[0 .. elms-1] by their elements.
template <typename M, typename Cmp> void SortSlots(const M& m, Int* valid, Int elms, Cmp compare, Bool reverse) {
  if (elms < 2) return;
  Slots<M, Cmp> p{m, valid, 0, compare, reverse ? -1 : 1};
  QuickSort(p, elms, 16);
}

// compare(at(i), value) over sorted elements: true and the index of an
// equal element, or false and the index at which `value` would be inserted.
template <typename Cmp, typename At> Bool Search(Int elms, CPtr value, Int& index, Cmp compare, At at) {
  Int lo = 0, hi = elms - 1;
  while (hi >= lo) {
    Int mid = Int((UInt(lo) + UInt(hi)) >> 1), r = compare(at(mid), value);
    if (r < 0) lo = mid + 1;
    else if (r > 0) hi = mid - 1;
    else {
      index = mid;
      return true;
    }
  }
  index = lo;
  return false;
}
} // namespace SortEngine
} // namespace MV
