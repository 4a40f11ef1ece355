// What every model reader shares: emptying the outputs, part names cut to
// the engine's 32-character field, and texture paths made usable from the
// model's folder.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct Mesh;
struct MeshPart;
struct Skeleton;
struct XAnimation;
struct XMaterial;

// Deletes the mesh and skeleton and empties the lists (each when given).
void ImportEmpty(Mesh* mesh, Skeleton* skeleton, Memc<XAnimation>* animations, Memc<XMaterial>* materials,
                 Memc<Int>* part_material_index);

// At most 31 characters of the name, always terminated.
void ImportPartName(MeshPart& part, const Str& name);

// XMaterial::fixPath with the model file's folder, once per material.
void ImportFixPaths(Memc<XMaterial>& materials, const Str& model_name);
} // namespace MV
