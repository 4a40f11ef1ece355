// Binding a mesh to a skeleton: the vertex bone indexes follow the bones by
// name, through the bone map the mesh keeps of the skeleton it was made for.
#include "animation/skeleton.h"
#include "base/text_compare.h"
#include "mesh/mesh.h"

namespace MV {
Mesh& Mesh::skeleton(Skeleton* s) {
  _skeleton = s;
  if (!s || !s->is()) return *this;
  Int bones = s->bones.elms();
  if (bone_map_elms == bones) {
    Bool same = true;
    for (Int i = 0; i < bones && same; i++) same = Equal(boneMapName(i), s->bones[i].name);
    if (same) return *this;
  }
  if (bone_map_elms) {
    // A bone that is gone hands its vertices to its nearest surviving ancestor.
    Memc<Byte> remap;
    for (Int i = 0; i < bone_map_elms; i++) {
      Int now = s->findBoneI(boneMapName(i));
      if (now < 0) {
        Byte parent = boneMapParent(i);
        now = parent < remap.elms() ? remap[parent] : 255;
      }
      remap.New() = Byte(now);
    }
    boneRemap(remap);
  }
  Memc<Byte> parents;
  Memc<CChar8*> names;
  for (Int i = 0; i < bones; i++) {
    parents.New() = s->bones[i].parent;
    names.New() = s->bones[i].name;
  }
  setBoneMap(bones ? &parents[0] : null, bones ? &names[0] : null, bones);
  return *this;
}
} // namespace MV
