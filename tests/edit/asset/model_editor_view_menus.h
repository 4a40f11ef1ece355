// The test menus of the view drawing and overlay tests: the mesh tools'
// menus plus every toggle the views and the overlay read, named in another
// case than the drawing asks for them.
#pragma once
#include "mesh_tools_frame.h"

namespace model_editor_test {
inline void ViewMenus(Node<CMenuElm>& bar) {
  mesh_tools_test::MeshMenus(bar);
  Node<CMenuElm>& view = mesh_tools_test::Child(bar, u"ME View");
  for (CChar* t : {u"Box", u"Ground", u"Identity Matrix", u"vertex normals", u"Vertex", u"Vertex Back-Faced",
                   u"Skeleton Points", u"Skeleton Bones", u"Textures", u"Wireframe", u"Bloom", u"Sky"})
    MenuToggle(view, t);
  MenuToggle(mesh_tools_test::Child(bar, u"Skeleton"), u"vertex paint mode");
  MenuToggle(mesh_tools_test::Child(bar, u"Particle"), u"Draw Shape");
}

// The frame of those tests: the mesh tools' frame with these menus.
class ModelEditorViewFrame : public mesh_tools_test::MeshToolsFrame {
 protected:
  void hooks() override {
    MeshToolsFrame::hooks();
    Edit::MEHooks.createMenus = ViewMenus;
  }
  static void Toggle(CChar* path, bool on) { Edit::MainMenu(Str(path), on, true); }
};
} // namespace model_editor_test
