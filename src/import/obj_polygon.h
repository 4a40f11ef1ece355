// The OBJ reader's rule for faces of five or more corners: passes over the
// corner list from its third-last corner down to its first, emitting every
// triple that faces the polygon's normal and removing its middle corner,
// until a pass emits nothing or two corners remain.
#pragma once
#include <vector>

#include "math/vec.h"

namespace MV {
// `pos` holds the position of each of the `count` corners. Appends the
// emitted triangles as corner numbers (into pos), in emission order.
void ObjEarPasses(const Vec* pos, Int count, std::vector<VecI>& tris);
} // namespace MV
