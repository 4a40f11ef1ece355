// The linking passes of ImportDAE (see dae_link.h). Node trees are at most
// DAE_MAX_DEPTH deep (the reader skips deeper nodes), so the walks recurse.
#include "import/dae_link.h"

#include "base/text_compare.h"

namespace MV {
namespace {
template <typename F> void EachNode(Memb<DaeNode>& nodes, F&& f) {
  for (Int i = 0; i < nodes.elms(); i++) {
    f(nodes[i]);
    EachNode(nodes[i].children, f);
  }
}
template <typename F> void EachSceneNode(DaeDocument& doc, F&& f) {
  for (Int s = 0; s < doc.visual_scenes.elms(); s++) EachNode(doc.visual_scenes[s].nodes, f);
}
} // namespace

void LinkDaeEffect(DaeDocument& doc) {
  for (Int i = 0; i < doc.materials.elms(); i++) {
    DaeMaterial& m = doc.materials[i];
    m.effect = m.effect_url.is() ? doc.findEffect(m.effect_url) : null;
  }
}

void LinkDaeSkins(DaeDocument& doc) {
  for (Int c = 0; c < doc.controllers.elms(); c++) {
    DaeController& ctrl = doc.controllers[c];
    for (Int s = 0; s < ctrl.skins.elms(); s++) {
      DaeSkin& skin = ctrl.skins[s];
      skin.geometry = doc.findGeometry(skin.source);
      if (skin.geometry) skin.geometry->skin = &skin;
    }
  }
}

void NumberDaeBones(DaeDocument& doc) {
  doc.bones.clear();
  EachSceneNode(doc, [&](DaeNode& n) {
    n.bone = -1;
    if (n.is_bone && doc.bones.elms() < DAE_MAX_BONES) {
      n.bone = doc.bones.elms();
      doc.bones.New() = &n;
    }
  });
}

void SetDaeWorld(DaeDocument& doc) {
  // Parents come before their children in the walk.
  EachSceneNode(doc, [](DaeNode& n) { n.world = n.parent ? n.local * n.parent->world : n.local; });
}

void ResetDaeAnimated(DaeDocument& doc) {
  EachSceneNode(doc, [](DaeNode& n) { n.animated = n.local; });
}

void LinkDaeAll(DaeDocument& doc) {
  LinkDaeEffect(doc);
  LinkDaeChannels(doc);
  LinkDaeSkins(doc);
  NumberDaeBones(doc);
  MapDaeJoints(doc);
  SetDaeWorld(doc);
  ResetDaeAnimated(doc);
}
} // namespace MV
