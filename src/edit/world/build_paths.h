// What the world build's path passes make of one area: the geometry its
// navigation mesh is built from, each face with its path flag.
#pragma once
#include "base/memc.h"
#include "math/vec_int.h"

namespace MV {
struct MeshBase;
} // namespace MV
namespace MV::Edit {
struct BuiltArea;

// Path flags of the faces (the navigation mesh's area kinds).
enum PATH_FACE_FLAG : Byte {
  PATH_FLAG_BLOCK  = 0, // objects that fully block
  PATH_FLAG_GROUND = 1, // everything walkable
  PATH_FLAG_WATER  = 2, // lakes, rivers and the global water plane
};

// One mesh of: every part of the area's bodies; every part of its embedded
// objects and of its constant and dynamic objects (placed by their
// matrices) but those whose path mode ignores them, blockers flagged
// PATH_FLAG_BLOCK; every water surface; and, with `water_plane`, a square
// over the area at that height (PATH_FLAG_WATER).
void PathSource(BuiltArea& area, const VecI2& xz, Flt area_size, const Flt* water_plane, MeshBase& out);
// Copies of the sources joined, faces without a flag given PATH_FLAG_GROUND.
void JoinPathSources(const MeshBase* const* sources, Int count, MeshBase& out);
} // namespace MV::Edit
