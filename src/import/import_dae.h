// ImportDAE: a COLLADA document into one mesh, one skeleton, one animation,
// the materials and the part material indexes.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct Animation;
struct Mesh;
struct Skeleton;
struct XMaterial;

// Every output may be null (not wanted); the given ones are emptied first.
// False only when the file cannot be read or has no "COLLADA" element.
Bool ImportDAE(const Str& name, Mesh* mesh, Skeleton* skeleton, Animation* animation, Memc<XMaterial>* materials,
               Memc<Int>* part_material_index);
} // namespace MV
