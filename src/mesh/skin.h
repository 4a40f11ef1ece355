// Skinning influences and their reduction to the engine's two-bone form.
#pragma once
#include "base/memc.h"
#include "math/vec.h"

namespace MV {
struct Skeleton;

// One influence: a matrix index (0 the root, i + 1 bone i) and its weight.
struct IndexWeight {
  Int index;
  Flt weight;
};

// Sorts the influences by weight, largest first; with a skeleton, hands the
// weight of the smallest entry, while more than two remain, to the entries
// nearest to it in the bone hierarchy (only the entries 0 to L-2 of a list
// of L+1 are searched, as imported skins were built with), then keeps the
// first two: matrix (i0, i1, 0, 0), blend w0 / (w0 + w1). No influence or
// zero weights give (0, 0, 0, 0) and 0; one influence (i, i, 0, 0) and 0.
// Defined in the animation library (animation/mesh_skin.cpp).
void SetSkin(const Memc<IndexWeight>& skin, VecB4& matrix, Flt& blend, const Skeleton* skeleton);
// The same over count influences at skin.
void SetSkin(const IndexWeight* skin, Int count, VecB4& matrix, Flt& blend, const Skeleton* skeleton);
} // namespace MV
