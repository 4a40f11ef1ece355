// Parts of an imported object by face id. The 3DS and ASE readers give each
// triangle the id pair (i, i) of its material and want one part per id that
// some triangle carries, in ascending order. The buckets are built in one
// pass, so a file naming thousands of materials stays linear where a copy
// per id would scan every face each time.
#pragma once
#include "base/memb.h"
#include "base/memc.h"
#include "mesh/mesh_base.h"

namespace MV {
// For every id at least min_id that a triangle's id.x holds, ascending: the
// id into `ids` and, into `parts`, the triangles of that id with the
// vertices they use (in their original order), restricted to flag. Edges
// and quads of src are not carried. Every triangle index must lie below
// src.vtxs().
void SplitTrisById(const MeshBase& src, Int min_id, UInt flag, Memb<MeshBase>& parts, Memc<Int>& ids);
} // namespace MV
