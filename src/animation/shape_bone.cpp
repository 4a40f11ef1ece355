/*
 * Builds a bone's shape from its two ends and width.
 */
#include "animation/skeleton.h"
#include "math/shape.h"

namespace MV {
Shape ShapeBone(const SkelBone& bone) { return ShapeBone(bone.pos, bone.to(), bone.width); }
} // namespace MV
