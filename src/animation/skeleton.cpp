#include "animation/skeleton.h"

namespace MV {
Int Skeleton::hierarchyDistance(Int a, Int b) const {
  const Int n = bones.elms();
  if (UInt(a) >= UInt(n) || UInt(b) >= UInt(n)) return 255;
  // Up from a, each ancestor with its depth below a; a parent chain longer
  // than the bones is a cycle in corrupt data and ends the walk.
  Int up = 0;
  for (Int x = a; UInt(x) < UInt(n) && up <= n; x = bones[x].parent, up++) {
    Int down = 0;
    for (Int y = b; UInt(y) < UInt(n) && down <= n; y = bones[y].parent, down++)
      if (y == x) return Min(up + down, 255);
  }
  return 255;
}
} // namespace MV
