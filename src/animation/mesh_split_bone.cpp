// MeshLod::splitBone: the faces of one bone moved into a part of their own,
// named after the bone when the skeleton is given.
#include "animation/skeleton.h"
#include "base/text_copy.h"
#include "mesh/mesh.h"

namespace MV {
// As splitPart, the new part takes no techniques: it has no render buffers yet.
MeshLod& MeshLod::splitBone(Int part, Int bone, const Skeleton* skel) {
  if (UInt(part) >= UInt(parts.elms())) return *this;
  parts.setNum(parts.elms() + 1); // may move the parts: references only after it
  MeshPart &src = parts[part], &dest = parts[parts.elms() - 1];
  src.base.splitBone(dest.base, bone, ~0u);
  src.copyParams(dest, false);
  if (skel && UInt(bone) < UInt(skel->bones.elms())) Set(dest.name, skel->bones[bone].name, Int(sizeof(dest.name)));
  return *this;
}
} // namespace MV
