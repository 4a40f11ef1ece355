/*
 * Strips childless bones whose names end in "Nub", walking from the last index down so that a
 * removal shifts only bones already visited.
 */
#include "animation/remove_nub_bones.h"

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "base/text_compare.h"
#include "mesh/mesh.h"

namespace MV {
void RemoveNubBones(Mesh* mesh, Skeleton& skeleton, Memc<Animation*>& animations) {
  for (Int i = skeleton.bones.elms() - 1; i >= 0; i--) {
    const SkelBone& bone = skeleton.bones[i];
    if (!Ends(bone.name, "Nub")) continue;
    Bool parent = false;
    for (Int b = 0; b < skeleton.bones.elms() && !parent; b++) parent = skeleton.bones[b].parent == i;
    if (parent) continue;
    // Tracks go first: bone refers into the array that removeBone shortens, so its name is usable
    // only before that call.
    for (Int a = 0; a < animations.elms(); a++)
      if (Animation* anim = animations[a])
        for (Int k = anim->bones.elms() - 1; k >= 0; k--)
          if (Equal(anim->bones[k].name, bone.name)) anim->bones.remove(k);
    Memc<Byte> remap;
    skeleton.removeBone(i, &remap);
    if (mesh) mesh->boneRemap(remap);
  }
}
} // namespace MV
