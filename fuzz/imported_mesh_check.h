// Shared by the fuzz targets of the model importers: what any imported mesh
// must hold, whatever the bytes were.
#pragma once
#include "animation/skeleton.h"
#include "base/str.h"
#include "fuzz_util.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "skeleton_check.h"

namespace MVFuzz {
// Every triangle and quad of every part names only vertices the part holds.
inline void CheckPartFaces(const MV::Mesh& mesh) {
  using MV::Int;
  using MV::UInt;
  for (Int i = 0; i < mesh.parts.elms(); i++) {
    const MV::MeshBase& b = mesh.parts[i].base;
    for (Int t = 0; t < b.tris(); t++)
      for (Int k = 0; k < 3; k++) FUZZ_CHECK(UInt(b.tri.ind(t)[k]) < UInt(b.vtxs()));
    for (Int q = 0; q < b.quads(); q++)
      for (Int k = 0; k < 4; k++) FUZZ_CHECK(UInt(b.quad.ind(q)[k]) < UInt(b.vtxs()));
  }
}

// One material index per part, each -1 or a material of the list.
inline void CheckPartMaterials(const MV::Mesh& mesh, const MV::Memc<MV::XMaterial>& materials,
                               const MV::Memc<MV::Int>& indexes) {
  FUZZ_CHECK(indexes.elms() == mesh.parts.elms());
  for (MV::Int i = 0; i < indexes.elms(); i++) FUZZ_CHECK(indexes[i] >= -1 && indexes[i] < materials.elms());
}

// The two bone bytes of every skinned vertex name the root (0) or a bone
// of the skeleton (stored plus one).
inline void CheckVertexBones(const MV::Mesh& mesh, const MV::Skeleton& skeleton) {
  for (MV::Int i = 0; i < mesh.parts.elms(); i++) {
    const MV::MeshBase& b = mesh.parts[i].base;
    if (!b.vtx.matrix()) continue;
    for (MV::Int v = 0; v < b.vtxs(); v++)
      FUZZ_CHECK(b.vtx.matrix(v).x <= skeleton.bones.elms() && b.vtx.matrix(v).y <= skeleton.bones.elms());
  }
}

// The bytes as the scratch file `name`, read by `import` (which fails only
// for a file it cannot open) into a mesh with materials, then both checks.
template <typename Import> void CheckImportsSoundly(const std::string& name, const uint8_t* data, size_t size,
                                                    Import import) {
  MV::Str                 path = EngineName(WriteScratch(name, data, size));
  MV::Mesh                mesh;
  MV::Memc<MV::XMaterial> materials;
  MV::Memc<MV::Int>       indexes;
  FUZZ_CHECK(import(path, &mesh, &materials, &indexes));
  CheckPartMaterials(mesh, materials, indexes);
  CheckPartFaces(mesh);
}
} // namespace MVFuzz
