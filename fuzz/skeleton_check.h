// Shared by the fuzz targets that make skeletons: what any skeleton must
// hold, whatever the bytes were.
#pragma once
#include "animation/skeleton.h"
#include "fuzz_util.h"

namespace MVFuzz {
// Every bone's parent is none (255) or a bone listed before it.
inline void CheckParentsFirst(const MV::Skeleton& s) {
  for (MV::Int i = 0; i < s.bones.elms(); i++) FUZZ_CHECK(s.bones[i].parent == 255 || s.bones[i].parent < i);
}
} // namespace MVFuzz
