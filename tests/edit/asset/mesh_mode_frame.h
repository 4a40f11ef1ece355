// The test frame of the Mesh mode input: the view-drawing frame (mesh
// tools' menus and stand-in tool windows, the "ME View" toggles) with the
// mesh mode's input installed, the model editor in the Mesh mode, and a
// fixture part standing in front of the bottom-left view's camera, facing
// it, so that every vertex projects into that view:
// - vertexes 0 to 8: a 3 x 3 grid 0.2 apart (vertex 4 the centre), four
//   quads (0 1 4 3, 1 2 5 4, 3 4 7 6, 4 5 8 7) facing the camera;
// - vertex 9 at the centre's position (used by no face);
// - vertexes 10 to 12: a triangle of its own to the right of the grid.
// Normals face the camera; positions are read through View().
#pragma once
#include <algorithm>
#include <vector>

#include "application/kb_codes.h"
#include "edit/asset/mesh_mode.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "math/tri.h"
#include "model_editor_view_menus.h"

namespace mesh_mode_test {
using namespace MV;
using Edit::ME;
using Edit::MEUndo;
using Edit::ModelEditor;

class MeshModeFrame : public model_editor_test::ModelEditorViewFrame {
 protected:
  void hooks() override {
    ModelEditorViewFrame::hooks();
    Edit::InstallMeshMode();
  }
  void SetUp() override {
    ModelEditorViewFrame::SetUp();
    ME.mode(ModelEditor::MESH);
    ME.op(0);
    Toggle(u"ME View/Vertex Back-faced", true);
    makePart();
    frame();
  }
  void TearDown() override {
    button(0, false), button(1, false);
    ME.rectActive = ME.rectAllowed = false;
    ME.rectTime = 0;
    ModelEditorViewFrame::TearDown();
  }

  // The view the fixture stands in; its camera made the active one.
  static Edit::Viewport4::View& View() {
    ME.view[2].setViewportCamera();
    return ME.view[2];
  }
  // A vertex's (or any point's) place on the screen through that view.
  static Vec2 Screen(const Vec& p) {
    View();
    Vec2 s;
    EXPECT_TRUE(PosToScreen(p, s));
    return s;
  }
  static Vec2 ScreenOf(Int vtx, Int part = 0) { return Screen(ME.mesh.parts[part].base.vtx.pos(vtx)); }
  // The fixture's world point at grid cell (x, y), 0.2 apart, from the centre, 1 in front of the camera.
  static Vec At(Flt x, Flt y) {
    const Matrix& c = View().camera.matrix;
    return c.pos + c.z * 1.0f + c.x * (x * 0.2f) + c.y * (y * 0.2f);
  }
  static MeshBase& Base(Int part = 0) { return ME.mesh.parts[part].base; }

  // The fixture in `parts` parts (each one copy, the later ones moved away
  // out of the view), part `sel` selected, nothing selected or lit.
  static void makePart(Int parts = 1, Int sel = 0) {
    ME.mesh.create(parts);
    for (Int i = 0; i < parts; i++) fillPart(ME.mesh.parts[i].base, Flt(i) * 100);
    ME.mesh.setRender();
    ME.mesh.setBox();
    ME.selectedPart = -2; // so that selPart clears the selections
    ME.selPart(sel, false);
    ME.litVtx = ME.litFace = -1;
    ME.meshChanged = false;
    MEUndo.del();
  }
  static void fillPart(MeshBase& b, Flt away) {
    const Matrix& c = View().camera.matrix;
    b.create(13, 0, 1, 4, VTX_NRM);
    for (Int y = 0; y < 3; y++)
      for (Int x = 0; x < 3; x++) b.vtx.pos(y * 3 + x) = At(Flt(x - 1) + away, Flt(1 - y));
    b.vtx.pos(9) = b.vtx.pos(4);
    b.vtx.pos(10) = At(3 + away, 0), b.vtx.pos(11) = At(4 + away, 0), b.vtx.pos(12) = At(3 + away, 1);
    for (Int v = 0; v < 13; v++) b.vtx.nrm(v) = -c.z;
    const VecI4 quads[4] = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}};
    for (Int q = 0; q < 4; q++) b.quad.ind(q) = Facing(b, quads[q]);
    VecI4 t = Facing(b, VecI4(10, 11, 12, 12));
    b.tri.ind(0) = VecI(t.x, t.y, t.z);
  }
  // The corners in the order whose face normal points at the camera.
  static VecI4 Facing(const MeshBase& b, const VecI4& q) {
    const Vec n = GetNormal(b.vtx.pos(q.x), b.vtx.pos(q.y), b.vtx.pos(q.z));
    if (Dot(n, View().camera.matrix.z) < 0) return q;
    return q.z == q.w ? VecI4(q.z, q.y, q.x, q.x) : VecI4(q.w, q.z, q.y, q.x);
  }

  // Modifier keys, as the keyboard gives them.
  static void ctrl(bool down) { key(KB_LCTRL, down); }
  static void shift(bool down) { key(KB_LSHIFT, down); }
  static void alt(bool down) { key(KB_LALT, down); }
  // A click as a user makes one: the mouse there first (a press takes the
  // GUI object under the mouse of the frame before), then the button down
  // and up.
  void clickAt(const Vec2& p, int b = 0) {
    mouseTo(p);
    frame();
    click(p, b);
  }
  static std::vector<Int> Sorted(const Memc<Int>& m) {
    std::vector<Int> v(m.data(), m.data() + m.elms());
    std::sort(v.begin(), v.end());
    return v;
  }
};
} // namespace mesh_mode_test
