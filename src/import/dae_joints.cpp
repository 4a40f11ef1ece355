// Skin joints matched to bone nodes: by the node's sid only, never by its id
// or name. Joints that match nothing keep 0 and so bind to bone 0.
#include "base/text_compare.h"
#include "import/dae_link.h"
#include "import/dae_skin.h"

namespace MV {
namespace {
void MapNodeJoints(DaeDocument& doc, const DaeNode& node) {
  for (Int c = 0; c < doc.controllers.elms(); c++) {
    DaeController& ctrl = doc.controllers[c];
    for (Int s = 0; s < ctrl.skins.elms(); s++) {
      DaeSkin& skin = ctrl.skins[s];
      if (!skin.joint_names) continue;
      for (Int n = skin.joint_names->names.elms() - 1; n >= 0; n--)
        if (const Str8* name = skin.joint_names->name(n))
          if (Equal((*name)(), node.sid())) skin.joint_map(n) = Byte(node.bone);
    }
  }
}

void MapJointsIn(DaeDocument& doc, Memb<DaeNode>& nodes) {
  for (Int i = 0; i < nodes.elms(); i++) {
    DaeNode& n = nodes[i];
    if (n.bone >= 0 && n.sid.is()) MapNodeJoints(doc, n);
    MapJointsIn(doc, n.children);
  }
}
} // namespace

void MapDaeJoints(DaeDocument& doc) {
  for (Int s = 0; s < doc.visual_scenes.elms(); s++) MapJointsIn(doc, doc.visual_scenes[s].nodes);
}
} // namespace MV
