// Wavefront OBJ: reading with the MTL libraries it names, and writing one
// level of a mesh. The writer is the exact inverse of the reader's
// conventions (x negated, v flipped, winding reversed), so a mesh written
// and read again keeps its orientation and facing.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct Mesh;
struct MeshLod;
struct XMaterial;

// One part per group, materials in library order, the material index of
// every group (filled even without a mesh). False only when the OBJ file
// cannot be read.
Bool ImportOBJ(const Str& name, Mesh* mesh, Memc<XMaterial>* materials, Memc<Int>* part_material_index);

// One group per part: positions, first texture coordinates, normals and
// faces. False when the file cannot be created or written.
Bool ExportOBJ(const Str& name, MeshLod& lod);
} // namespace MV
