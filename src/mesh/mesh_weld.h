// Welding values across the parts of a level: the parts' editable meshes,
// in part order, get equal values where their vertices coincide (a level
// calls it with its parts' meshes).
#pragma once
#include "mesh/mesh_base.h"

namespace MV {
// Positions within pos_eps (each axis) are grouped across all meshes; for
// the kinds of flag (reduced to those any mesh has) every vertex of a group
// takes the group's position, normalised direction sum or average. A kind
// is welded among the vertices whose mesh has that array; the others keep
// theirs. Bone indices and weights are not welded across meshes. With
// VTX_POS and remove_degenerate_faces, every mesh then drops its degenerate
// faces. A negative or NaN tolerance, or no vertex, does nothing.
void WeldVtxValues(MeshBase* const* meshes, Int num, UInt flag, Flt pos_eps, Bool remove_degenerate_faces);
} // namespace MV
