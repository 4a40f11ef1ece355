// The model editor's test frame: the editor started with the model editor
// installed, the model editor's hooks recording what the core asks of the
// share that is not built yet, a menu bar with the entries the core ticks
// and enables, and the model's data reset before each test (Edit::ME
// outlives the tests).
#pragma once
#include <string>
#include <vector>

#include "base/text_copy.h"
#include "file/file.h"
#include "edit/asset/material_editor_model.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_install.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/asset/rename_window.h"
#include "testing/editor_frame.h"
#include "testing/lod_choice.h"

namespace model_editor_test {
using namespace MV;

// What the hooks were asked, in order.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
inline int OpenTool = 0;
inline Str LodText;

inline void MenuToggle(Node<CMenuElm>& n, CChar* name) { (n += name).flag(CMENU_TOGGLE); }

// The menus the core reads and writes: its three menus with the ticks, and
// the six mode entries.
inline void TestMenus(Node<CMenuElm>& bar) {
  bar += u"ME File";
  bar += u"ME Edit";
  Node<CMenuElm>& view = bar.New();
  view.create(u"ME View");
  const std::pair<CChar*, std::vector<CChar*>> groups[] = {
      {u"Directional Light", {u"Off", u"Forward", u"Diagonal"}},
      {u"Ambient Light", {u"0.0", u"0.3", u"0.5", u"1.0"}},
      {u"Camera Screen Controls", {u"Digital Pad", u"Analog Pad", u"Drag", u"Arrows"}}};
  for (const auto& g : groups) {
    Node<CMenuElm>& sub = view.New();
    sub.create(g.first);
    for (CChar* item : g.second) MenuToggle(sub, item);
    // The screen controls' two switches, as the view menu has them.
    if (Str(g.first) == u"Camera Screen Controls") {
      (sub += u"Orientation").create(u"Orientation", [] { Edit::ME.toggleCube(); }).flag(CMENU_TOGGLE);
      (sub += u"Zoom").create(u"Zoom", [] { Edit::ME.toggleZoom(); }).flag(CMENU_TOGGLE);
    }
  }
  for (CChar* m : {u"Mesh", u"Skeleton", u"Animation", u"Physics", u"Particle", u"Destructible"}) {
    Node<CMenuElm>& n = bar.New();
    n.create(m);
    n += u"Item";
  }
}

template <int I> void ToolCreate() { Calls().push_back("create " + std::to_string(I)); }
template <int I> void ToolHide() { Calls().push_back("hide " + std::to_string(I)); }

inline void RecordingHooks() {
  using H = Edit::ModelEditor::Hooks;
  H& h = Edit::MEHooks;
  h = H();
  h.createMenus = TestMenus;
  void (*const creates[])() = {ToolCreate<0>, ToolCreate<1>, ToolCreate<2>, ToolCreate<3>,
                               ToolCreate<4>, ToolCreate<5>, ToolCreate<6>, ToolCreate<7>};
  void (*const hides[])() = {ToolHide<0>, ToolHide<1>, ToolHide<2>, ToolHide<3>,
                             ToolHide<4>, ToolHide<5>, ToolHide<6>, ToolHide<7>};
  for (int i = 0; i < Edit::ModelEditor::TOOLS; i++) h.toolCreate[i] = creates[i], h.toolHide[i] = hides[i];
  h.particlesCreate = [] { Calls().push_back("particles create"); };
  h.particlesVisible = [](Bool on) { Calls().push_back(on ? "particles on" : "particles off"); };
  h.importCreate = [] { Calls().push_back("import create"); };
  h.destructVisible = [](Bool on) { Calls().push_back(on ? "destruct on" : "destruct off"); };
  h.transPanelOp = [](Int o) { Calls().push_back("op " + std::to_string(o)); };
  // The tool windows not built here show by OpenTool, the mesh tool number.
  h.toolVisible[Edit::ModelEditor::TOOL_FUR_LENGTH] = [] { return Bool(OpenTool == 2); };
  h.toolVisible[Edit::ModelEditor::TOOL_TEX_MAP] = [] { return Bool(OpenTool == 4); };
  h.toolVisible[Edit::ModelEditor::TOOL_MESH_SIMPLIFY] = [] { return Bool(OpenTool == 7); };
  h.toolVisible[Edit::ModelEditor::TOOL_MESH_EDIT_LOD] = [] { return Bool(OpenTool == 8); };
  h.lodDistance = [](const Str& t) { LodText = t; };
}

// The model's data back to the construction defaults (the controls are
// built again by each start of the editor).
inline void ResetModel() {
  Edit::ModelEditor& me = Edit::ME;
  Edit::MEUndo.del();
  me.target.zero();
  me.mesh.del();
  me.backgroundMesh.del();
  me.skel.del();
  me.cskel.del();
  me.anim.del();
  me.phys.del();
  me.particles.del();
  me.meshChanged = me.skelChanged = me.animChanged = me.physChanged = me.particlesChanged = false;
  me.curMode = me.curOp = -1;
  me.animKeyMode = 0;
  me.animTime = 0;
  me.pickDist = 0;
  me.dirLight = me.ambient = 0;
  me.selectedPart = me.lastPart = -1;
  me.selectedLod = 0;
  me.selectedEvent = me.selectedBone = me.selectedSlot = me.selectedPhysPart = -1;
  me.vtxSel.clear();
  me.faceSel.clear();
  for (int e = 0; e < Edit::ModelEditor::ELEMENTS; e++) me.elementName(e).clear();
}

// An element's file bytes, written to memory.
template <typename T> std::string Bytes(const T& data) {
  File f;
  f.writeMem();
  EXPECT_TRUE(data.save(f));
  f.pos(0);
  std::string out(size_t(f.size()), '\0');
  f.get(out.data(), Int(out.size()));
  return out;
}

// A box of the given size at the centre as one part's data.
inline void BoxPart(MeshPart& p, const Vec& center, Flt half, CChar8* name) {
  p.base.create(Box(center - half, center + half));
  Set(p.name, name, 32);
}

// Level 0 with `parts` boxes (render data made, as a loaded mesh has it) in a row along x, then extra levels with the
// given part counts and switching distances (squared in the mesh).
inline void MakeMesh(int parts, const std::vector<std::pair<int, Flt>>& lods = {}) {
  Mesh& m = Edit::ME.mesh;
  m.create(parts);
  for (int i = 0; i < parts; i++) BoxPart(m.parts[i], Vec(Flt(i) * 2, 0, 0), 0.5f, "part");
  for (const auto& l : lods) {
    MeshLod& lod = m.newLod();
    lod.create(l.first);
    lod.dist2 = l.second * l.second;
    for (int i = 0; i < l.first; i++) BoxPart(lod.parts[i], Vec(Flt(i) * 2, 0, 0), 0.5f, "lod");
  }
  m.setRender();
  m.setBox();
}

class ModelEditorFrame : public MVTest::EditorFrame {
 protected:
  void hooks() override {
    Edit::InstallModelEditor();
    RecordingHooks();
    Calls().clear();
    OpenTool = 0;
    LodText.clear();
    ResetModel();
  }
  // No technique files here: the parts' render data is made without any.
  void SetUp() override {
    EditorFrame::SetUp();
    MVTest::NoteLodChoices(true);
  }
  void TearDown() override {
    ResetModel(); // the render buffers go while the display lives
    MVTest::NoteLodChoices(false);
    EditorFrame::TearDown();
    Edit::MEHooks = Edit::ModelEditor::Hooks();
    Edit::MaterialModel = Edit::MaterialModelSeam();
  }
  static bool Tick(const char* path) { return Edit::MainMenu(Str(path)); }
  static bool Enabled(const char* top) {
    for (Int i = 0; i < Edit::MainMenu.elms(); i++)
      if (Equal(Edit::MainMenu.elm(i).name(), Str(top)()))
        return !Edit::MainMenu.elm(i).hidden && !Edit::MainMenu.elm(i).menu.disabled();
    return false;
  }
  static bool Called(const std::string& what) {
    for (const std::string& c : Calls())
      if (c == what) return true;
    return false;
  }
};
} // namespace model_editor_test
