// Internal to the pak lookups: the walk over a path's components shared by
// Pak::find and PakSet::find.
#pragma once
#include "base/path.h"
#include "base/text_compare.h"

namespace MV {
// Copies the next component of `path` (up to "/", "\" or the end) into
// `part` and returns its length, or -1 when it is empty or has PATH_ELMS
// characters or more (such a component is never found).
inline Int PakPathPart(CChar* path, Char (&part)[PATH_ELMS]) {
  Int n = 0;
  for (; path[n] && !IsSlash(path[n]); n++) {
    if (n >= PATH_ELMS - 1) return -1;
    part[n] = path[n];
  }
  part[n] = 0;
  return n ? n : -1;
}

// Binary search of `part` among `num` entries starting at `first`, whose
// names name(i) are sorted ignoring case; -1 when absent.
template <typename NameOf> Int PakSearch(Int first, Int num, CChar* part, NameOf name) {
  Int lo = first, hi = first + num;
  while (lo < hi) {
    Int mid = lo + (hi - lo) / 2;
    Int c = Compare(name(mid), part);
    if (!c) return mid;
    if (c < 0) lo = mid + 1;
    else hi = mid;
  }
  return -1;
}

// The walk: the range starts at the root entries and becomes each found
// entry's children. Returns the index of the entry at the path, or -1.
template <typename Table> Int PakFindIndex(CChar* path, Int root_count, const Table& table) {
  if (!path || root_count <= 0) return -1;
  Int  first = 0, num = root_count;
  Char part[PATH_ELMS];
  for (;;) {
    Int n = PakPathPart(path, part);
    if (n < 0) return -1;
    Int i = PakSearch(first, num, part, [&](Int j) { return table.name(j); });
    if (i < 0 || !path[n]) return i;
    first = table.childrenOffset(i);
    num = table.childrenNum(i);
    path += n + 1;
  }
}
} // namespace MV
