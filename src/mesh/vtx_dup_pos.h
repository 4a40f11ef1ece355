// VtxDupPos: one point of a coincidence search across several meshes (the
// parts of a level, the meshes of a group): its position, three indices
// the caller fills to find its vertex again, and the search's result.
#pragma once
#include "math/vec.h"

namespace MV {
struct Box;

struct VtxDupPos {
  Vec pos;
  Int vtx, part, mesh; // for the caller
  Int dup;             // the record this one duplicates, or its own index
};

// Sets dup of every record: the first earlier-visited record that is its own
// representative and lies within eps on each axis, searched over a grid on
// box (positions outside it count in its border cells), else the record itself.
void SetVtxDupPos(VtxDupPos* data, Int num, const Box& box, Flt eps);
} // namespace MV
