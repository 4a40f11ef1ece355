// ImportASE: the geometry objects and materials of an ASCII scene export
// (ASE) text file.
#pragma once
#include "base/memc.h"

namespace MV {
struct Mesh;
struct Str;
struct XMaterial;

// One part per geometry object, or per sub-material id when the object's
// material has sub-materials; materials flattened parent first. Z-up
// converted, v negated, the file's normals rotated by the node transform or
// computed. Each output may be null; those given are emptied first. False
// only when the file cannot be read.
Bool ImportASE(const Str& name, Mesh* mesh, Memc<XMaterial>* materials, Memc<Int>* part_material_index);
} // namespace MV
