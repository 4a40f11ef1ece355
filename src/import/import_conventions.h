// What every model reader shares: emptying the outputs, part names cut to
// the engine's 32-character field, texture paths made usable from the
// model's folder, and parts made by face id with their material indexes.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct Mesh;
struct MeshBase;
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

// One new part of `mesh` per face id from `first_id` to src.maxId() (empty
// ones included), holding the faces whose id pair names it (copyId with
// every component). part_material_index, when given, gets each part's id.
// Returns the number of parts added.
Int ImportPartsById(Mesh& mesh, MeshBase& src, Int first_id, Memc<Int>* part_material_index);
} // namespace MV
