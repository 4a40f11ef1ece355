// The pass rule over a linked list of corners. A triple that failed stays
// failed as long as its two following corners do not change (the normal it
// is compared with is fixed), so a pass only re-tests corners whose
// successors changed: the result equals running every pass in full, in
// O(count) tests instead of O(count^2).
#include "import/obj_polygon.h"

namespace MV {
void ObjEarPasses(const Vec* pos, Int count, std::vector<VecI>& tris) {
  if (count < 3) return;
  Vec n(0, 0, 0);
  for (Int k = 0; k < count; k++) {
    const Vec &a = pos[k], &b = pos[(k + 1) % count], &c = pos[(k + 2) % count];
    n += Cross(b - a, c - a);
  }
  std::vector<Int>  next(static_cast<size_t>(count)), prev(static_cast<size_t>(count));
  std::vector<char> removed(size_t(count), 0);
  for (Int i = 0; i < count; i++) {
    next[size_t(i)] = i + 1 < count ? i + 1 : -1;
    prev[size_t(i)] = i - 1;
  }
  Int left = count;
  // Corners to test in the coming pass, highest first (list order is the
  // original order, so corner numbers order them).
  std::vector<Int> dirty, again;
  for (Int i = count - 1; i >= 0; i--) dirty.push_back(i);
  while (left > 2 && !dirty.empty()) {
    Bool   emitted = false;
    size_t d = 0;
    Int    cur = -1; // a corner to test at once: the one below an emission
    again.clear();
    for (;;) {
      if (cur < 0) {
        while (d < dirty.size() && removed[size_t(dirty[d])]) d++;
        if (d >= dirty.size()) break;
        cur = dirty[d++];
      } else
        while (d < dirty.size() && dirty[d] >= cur) d++; // passed by
      const Int b = next[size_t(cur)], c = b >= 0 ? next[size_t(b)] : -1;
      if (c < 0) { // one of the last two corners: no triple starts here
        cur = -1;
        continue;
      }
      const Vec &pa = pos[cur], &pb = pos[b], &pc = pos[c];
      if (Dot(Cross(pb - pa, pc - pa), n) > 0) {
        tris.push_back(VecI(cur, b, c));
        removed[size_t(b)] = 1;
        next[size_t(cur)] = c;
        prev[size_t(c)] = cur;
        left--;
        emitted = true;
        again.push_back(cur); // its successors changed
        if (left <= 2) break;
        cur = prev[size_t(cur)]; // the next lower triple, tested in this pass
      } else
        cur = -1;
    }
    if (!emitted) break;
    dirty.swap(again);
  }
}
} // namespace MV
