// ImportBVH: a motion-capture text file's joint hierarchy as a skeleton and
// its motion as one animation.
#pragma once
#include "base/types.h"

namespace MV {
struct Animation;
struct Skeleton;
struct Str;

// One bone per joint (each "ROOT" a root of its own, in file order; at most
// 255 bones), pointing at its children's average or its end site; one
// animation bone per joint with position or rotation channels, times in
// seconds. Both mirrored in X. Either output may be null; those given are
// emptied first. False only when the file cannot be read.
Bool ImportBVH(const Str& name, Skeleton* skeleton, Animation* animation);
} // namespace MV
