#include "base/sort.h"

#include <cstring>

#include "base/memb.h"
#include "base/memc.h"
#include "base/memory.h"
#include "base/memx.h"
#include "base/reorder.h"

namespace MV {
namespace {
// The sort runs on one of the access forms below. Each gives at(i) and the
// saved element pivot() in a form `after` compares (after(a, b): a belongs
// behind b), swap(i, j), save(i) (into the spare element), move(to, from)
// and restore(i) (from the spare element).

// Contiguous raw elements; N is the element size when known at compile time
// (0: the runtime size).
template <UInt N> struct Raw {
  Byte*       d;
  UIntPtr     n;
  Byte*       spare;
  CompareFunc compare;
  Int         sign;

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

// Plain numbers by < and >, always ascending.
template <typename T> struct Num {
  T* d;
  T  spare;

  T    at(Int i) const { return d[i]; }
  T    pivot() const { return spare; }
  Bool after(T a, T b) const { return a > b; }
  void swap(Int i, Int j) { T t = d[i]; d[i] = d[j]; d[j] = t; }
  void save(Int i) { spare = d[i]; }
  void move(Int to, Int from) { d[to] = d[from]; }
  void restore(Int i) { d[i] = spare; }
};

// A block array through its element access.
struct Blocks {
  const _Memb& m;
  Byte*        spare;
  CompareFunc  compare;
  Int          sign;

  CPtr at(Int i) const { return m[i]; }
  CPtr pivot() const { return spare; }
  Bool after(CPtr a, CPtr b) const { return compare(a, b) == sign; }
  void swap(Int i, Int j) { Swap(m[i], m[j], m.elmSize()); }
  void save(Int i) { std::memcpy(spare, m[i], m.elmSize()); }
  void move(Int to, Int from) { std::memcpy(m[to], m[from], m.elmSize()); }
  void restore(Int i) { std::memcpy(m[i], spare, m.elmSize()); }
};

template <typename P> void QuickSort(P& p, Int elms, Int small) {
  struct Range { Int l, h; };
  _Memc stack(sizeof(Range));
  // Ranges under `small` are left to the insertion pass; they need no entry.
  auto push = [&](Int l, Int h) {
    if (h - l >= small) *static_cast<Range*>(stack.New()) = Range{l, h};
  };
  push(0, elms - 1);
  while (stack.elms()) {
    Range r = *static_cast<Range*>(stack.last());
    stack.removeLast();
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
    push(l, j);
    push(i + 1, h);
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

template <UInt N> void SortRaw(Ptr data, Int elms, Int elm_size, CompareFunc compare, Bool reverse) {
  Ptr spare = Alloc(UIntPtr(elm_size));
  Raw<N> p{static_cast<Byte*>(data), UIntPtr(elm_size), static_cast<Byte*>(spare), compare, reverse ? -1 : 1};
  QuickSort(p, elms, 16);
  Free(spare);
}

template <typename T> void SortNum(T* data, Int elms, Bool reverse) {
  if (elms < 2) return;
  Num<T> p{data, T()};
  QuickSort(p, elms, 24);
  if (reverse) _ReverseOrder(data, elms, sizeof(T));
}

template <typename At> Bool Search(Int elms, CPtr value, Int& index, CompareFunc compare, At at) {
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
} // namespace

void _Sort(Ptr data, Int elms, Int elm_size, CompareFunc compare, Bool reverse) {
  if (elms < 2 || elm_size <= 0) return;
  switch (elm_size) {
    case 4: SortRaw<4>(data, elms, elm_size, compare, reverse); break;
    case 8: SortRaw<8>(data, elms, elm_size, compare, reverse); break;
    case 16: SortRaw<16>(data, elms, elm_size, compare, reverse); break;
    default: SortRaw<0>(data, elms, elm_size, compare, reverse); break;
  }
}

void Sort(Int* data, Int elms, Bool reverse) { SortNum(data, elms, reverse); }
void Sort(Flt* data, Int elms, Bool reverse) { SortNum(data, elms, reverse); }
void Sort(Dbl* data, Int elms, Bool reverse) { SortNum(data, elms, reverse); }

Bool _BinarySearch(CPtr data, Int elms, Int elm_size, CPtr value, Int& index, CompareFunc compare) {
  const Byte* d = static_cast<const Byte*>(data);
  return Search(elms, value, index, compare, [&](Int i) { return CPtr(d + IntPtr(i) * elm_size); });
}

_Memb& _Memb::sort(CompareFunc compare, Bool reverse) {
  if (_elms < 2 || !_elmSize) return *this;
  Ptr spare = Alloc(_elmSize);
  Blocks p{*this, static_cast<Byte*>(spare), compare, reverse ? -1 : 1};
  QuickSort(p, _elms, 16);
  Free(spare);
  return *this;
}

Bool _Memb::binarySearch(CPtr value, Int& index, CompareFunc compare) const {
  return Search(_elms, value, index, compare, [&](Int i) { return CPtr((*this)[i]); });
}

// The valid order of a stable-slot array: its list of slot numbers is sorted,
// the elements stay where they are.
namespace {
struct Slots {
  const _Memx& m;
  Int*         valid;
  Int          spare;
  CompareFunc  compare;
  Int          sign;

  CPtr at(Int i) const { return m.absElm(valid[i]); }
  CPtr pivot() const { return m.absElm(spare); }
  Bool after(CPtr a, CPtr b) const { return compare(a, b) == sign; }
  void swap(Int i, Int j) { Int t = valid[i]; valid[i] = valid[j]; valid[j] = t; }
  void save(Int i) { spare = valid[i]; }
  void move(Int to, Int from) { valid[to] = valid[from]; }
  void restore(Int i) { valid[i] = spare; }
};
} // namespace

_Memx& _Memx::sort(CompareFunc compare, Bool reverse) {
  if (elms() < 2) return *this;
  Slots p{*this, static_cast<Int*>(_valid.data()), 0, compare, reverse ? -1 : 1};
  QuickSort(p, elms(), 16);
  for (Int v = 0; v < elms(); v++) slotIndex(validSlot(v)) = v;
  return *this;
}

Bool _Memx::binarySearch(CPtr value, Int& index, CompareFunc compare) const {
  return Search(elms(), value, index, compare, [&](Int i) { return validElm(i); });
}
} // namespace MV
