// The box of a skeleton (declared with Box): the bounds of its bone
// positions (the bones' starts; their ends are not included).
#include "animation/skeleton.h"
#include "math/box.h"

namespace MV {
Box::Box(const Skeleton& skel) {
  Int n = skel.bones.elms();
  if (n <= 0) { zero(); return; }
  min = max = skel.bones[n - 1].pos;
  for (Int i = n - 2; i >= 0; i--) include(skel.bones[i].pos);
}
} // namespace MV
