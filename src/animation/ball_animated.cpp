/*
 * Sets a ball from a box and a skeleton's matrix.
 */
#include "animation/cskeleton.h"
#include "math/ball.h"

namespace MV {
// Individual bone matrices are not consulted.
Ball& Ball::setAnimated(const Box& b, const CSkeleton& skel) { return set(b, skel.matrix()); }
} // namespace MV
