// The shared parts of the model readers.
#include "import/import_conventions.h"

#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "base/path.h"
#include "base/text_copy.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"

namespace MV {
// Common steps of the model readers; emptying the outputs up front means that a reader which fails
// early leaves no old results.
void ImportEmpty(Mesh* mesh, Skeleton* skeleton, Memc<XAnimation>* animations, Memc<XMaterial>* materials,
                 Memc<Int>* part_material_index) {
  if (mesh) mesh->del();
  if (skeleton) skeleton->del();
  if (animations) animations->del();
  if (materials) materials->del();
  if (part_material_index) part_material_index->del();
}

// An empty name is passed as an empty literal, so Set does not depend on what name() returns then.
void ImportPartName(MeshPart& part, const Str& name) { Set(part.name, name.is() ? name() : u"", Int(sizeof(part.name))); }

void ImportFixPaths(Memc<XMaterial>& materials, const Str& model_name) {
  // Taken once, as every material shares the model's folder.
  Str folder = GetPath(model_name);
  for (Int i = 0; i < materials.elms(); i++) materials[i].fixPath(folder);
}
} // namespace MV
