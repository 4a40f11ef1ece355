/*
 * Tests a candidate face's bones against the split's used table without changing that table, then
 * marks them in a separate step that rereads the vertex words instead of the list.
 */
#include "mesh/split_part.h"

#include "base/exit.h"

namespace MV {
Bool SplitPart::addTemp(const UInt* vtx_matrix, Int n) {
  new_bones = 0;
  for (Int i = n; --i >= 0;)
    for (Int k = 0; k < 2; k++) {
      Byte b = Byte(vtx_matrix[i] >> (8 * k));
      if (used[b]) continue;
      Bool listed = false;
      for (UInt j = 0; j < new_bones; j++)
        if (new_bone[j] == b) {
          listed = true;
          break;
        }
      if (listed) continue;
      if (new_bones >= 16) Exit("SplitPart::addTemp");
      new_bone[new_bones++] = b;
    }
  // Exactly 60 still fits: 58 used plus 2 new passes, 59 plus 2 does not.
  return bones + Int(new_bones) < MAX_BONES + 1;
}

void SplitPart::add(const UInt* vtx_matrix, Int n) {
  for (Int i = 0; i < n; i++)
    for (Int k = 0; k < 2; k++) {
      Byte b = Byte(vtx_matrix[i] >> (8 * k));
      if (!used[b]) {
        used[b] = true;
        bones++;
      }
    }
}
} // namespace MV
