// Binding a mesh to a skeleton: the vertex bone indexes follow the bones by
// name, through the bone map the mesh keeps of the skeleton it was made for.
#include "animation/bone_table_bind.h"
#include "mesh/mesh.h"

namespace MV {
Mesh& Mesh::skeleton(Skeleton* s) {
  _skeleton = s;
  if (!s || !s->is()) return *this;
  BindBoneTable(
      *s, bone_map_elms, [this](Int i) { return boneMapName(i); }, [this](Int i) { return boneMapParent(i); },
      [this](const Memc<Byte>& remap) { boneRemap(remap); },
      [this](const Byte* parents, CChar8* const* names, Int count) { setBoneMap(parents, names, count); });
  return *this;
}
} // namespace MV
