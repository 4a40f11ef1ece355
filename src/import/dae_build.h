// The builders of ImportDAE that run after linking: the mesh from every
// instanced geometry, and the materials.
#pragma once
#include "import/dae_document.h"

namespace MV {
struct Mesh;
struct Skeleton;
struct XMaterial;

// Parts for every instanced geometry of every visual scene; V negated on
// UV sets 0-3; the box set. part_material_index may be null.
void CreateDaeMesh(DaeDocument& doc, Mesh& mesh, Memc<Int>* part_material_index, const Skeleton& skel);
// Position of the material bound to the symbol in doc.materials, -1 when none.
Int  DaeMaterialIndex(const DaeDocument& doc, const Str& symbol, const Memb<DaeMaterialBinding>& bindings);
// One XMaterial per material with an effect; texture paths fixed from folder.
void CreateDaeMaterials(const DaeDocument& doc, Memc<XMaterial>& out, const Str& folder);
} // namespace MV
