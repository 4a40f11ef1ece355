// The skeleton of a COLLADA document: one bone per bone node, in bone-number
// order (parents before children), placed by the nodes' scene matrices.
#include "animation/skeleton.h"
#include "base/text_copy.h"
#include "import/dae_animation.h"
#include "import/dae_skin.h"

namespace MV {
void CreateDaeSkeleton(DaeDocument& doc, Skeleton& skel, Animation* anim) {
  skel.del();
  skel.bones.setNum(doc.bones.elms());
  for (Int i = 0; i < doc.bones.elms(); i++) {
    const DaeNode& node = *doc.bones[i];
    SkelBone&      bone = skel.bones[i];
    Set(bone.name, node.name.is() ? node.name() : u"", Int(sizeof(bone.name)));
    bone.pos = node.world.pos;
    // The node's X axis points along the bone, its Y axis is the roll.
    Orient o(node.world.x, node.world.y);
    o.fix();
    bone.dir = o.dir;
    bone.perp = o.perp;
    bone.parent = 255;
    for (const DaeNode* p = node.parent; p; p = p->parent)
      if (p->bone >= 0) {
        bone.parent = Byte(p->bone);
        break;
      }
  }
  skel.setBoneLengths();
  if (anim) CreateDaeAnimation(doc, *anim, skel);
}
} // namespace MV
