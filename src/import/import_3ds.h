// Import3DS: the triangle meshes of a binary 3DS chunk file with their
// material names, diffuse colours and texture names.
#pragma once
#include "base/memc.h"

namespace MV {
struct Mesh;
struct Str;
struct XMaterial;

// One part per object, or per material group of an object (faces in no
// group form a part of their own with material index -1); Z-up converted,
// v negated, normals computed. Each output may be null; those given are
// emptied first. False only when the file cannot be opened.
Bool Import3DS(const Str& name, Mesh* mesh, Memc<XMaterial>* materials, Memc<Int>* part_material_index);
} // namespace MV
