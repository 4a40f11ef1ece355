// Binding a table of bones (names and parents, kept by meshes and cloth
// meshes for the skeleton they were made for) to a skeleton by bone name.
#pragma once
#include "animation/skeleton.h"
#include "base/memc.h"
#include "base/text_compare.h"

namespace MV {
// Nothing happens when the table already names the skeleton's bones in
// order. Otherwise the vertexes' bone indexes are remapped (when the table
// has bones) and the table becomes the skeleton's. A bone the skeleton
// lacks hands its vertexes to what its parent maps to, its nearest
// surviving ancestor (255 when there is none).
//   name(i), parent(i): the table's bone i;
//   remap(const Memc<Byte>&): moves the vertexes to the skeleton's indexes;
//   set(const Byte* parents, CChar8* const* names, Int count): the new table.
template <typename Name, typename Parent, typename Remap, typename Set>
void BindBoneTable(const Skeleton& s, Int count, Name name, Parent parent, Remap remap, Set set) {
  const Int bones = s.bones.elms();
  if (count == bones) {
    Bool same = true;
    for (Int i = 0; i < bones && same; i++) same = Equal(name(i), s.bones[i].name);
    if (same) return;
  }
  if (count) {
    Memc<Byte> map;
    for (Int i = 0; i < count; i++) {
      Int now = s.findBoneI(name(i));
      if (now < 0) {
        Byte up = parent(i);
        now = up < map.elms() ? map[up] : 255;
      }
      map.New() = Byte(now);
    }
    remap(map);
  }
  Memc<Byte>    parents;
  Memc<CChar8*> names;
  for (Int i = 0; i < bones; i++) {
    parents.New() = s.bones[i].parent;
    names.New() = s.bones[i].name;
  }
  set(bones ? &parents[0] : null, bones ? &names[0] : null, bones);
}
} // namespace MV
