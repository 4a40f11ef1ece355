// The test frame of the mesh tools, the transform panel and the geometry
// commands: the model editor frame with the real transform panel, stand-ins
// for the four tool windows built by other parts of the editor (shown
// flags and a call log), and a "Mesh" menu whose entries run the commands
// as a click on them does.
#pragma once
#include <string>
#include <vector>

#include "edit/asset/mesh_geometry.h"
#include "edit/asset/mesh_tools.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/asset/trans_panel.h"
#include "edit/shell/editor.h"
#include "model_editor_frame.h"

namespace mesh_tools_test {
using namespace MV;
using Edit::ME;
using Edit::ModelEditor;

// --- the tool windows of other parts of the editor ---
inline bool                     Shown[ModelEditor::TOOLS];
// The log keeps the order of the calls, so a case can tell that one window was hidden before
// another was shown.
inline std::vector<std::string> ToolCalls;
// The hooks are plain function pointers and cannot carry a tool number with them. A template gives
// each number its own function with the number built in.
template <int T> Bool StubVisible() { return Shown[T]; }
// Showing is logged even when the tool is shown already, and the entry tells an activating call
// from a plain one.
template <int T> void StubShow(Bool activate) {
  Shown[T] = true;
  ToolCalls.push_back((activate ? "activate " : "show ") + std::to_string(T));
}
// Hiding is logged only for a tool that is shown. Code that closes every other tool therefore
// leaves no entries for those already closed, and a case can compare the whole log.
template <int T> void StubHide() {
  if (Shown[T]) ToolCalls.push_back("hide " + std::to_string(T));
  Shown[T] = false;
}
// All three hooks of one tool are replaced together, so that they work on the same flag.
template <int T> void StubTool(ModelEditor::Hooks& h) {
  h.toolVisible[T] = StubVisible<T>;
  h.toolShow[T] = StubShow<T>;
  h.toolHide[T] = StubHide<T>;
}

// --- the "Mesh" menu ---
inline void Tool(Int t) { ME.setMeshTool(t); }
// A menu entry takes a function without arguments, so the tool number becomes part of the
// function. Choosing such an entry goes through setMeshTool, which also switches an active tool
// off.
template <Int T> void ToolCmd() { Tool(T); }

// ("Scale XY/2" and the other halving entries hold a slash, which menu
// paths cannot reach; the tests queue those commands as the menu would.)
struct Entry {
  // Slashes part the menu levels, so a name in the path cannot hold one itself.
  CChar* path; // under "Mesh"
  void (*func)();
};
inline const std::vector<Entry>& MeshEntries() {
  namespace C = Edit::MeshCmd;
  // The list is built at the first call and kept, so the reference given out stays good for later
  // calls.
  static const std::vector<Entry> entries = {
      {u"Rename Part", C::RenamePart},
      {u"Copy Part", C::CopyPart},
      {u"Remove Part", C::RemovePart},
      {u"Part Flags/No PhysBody", C::PartNoPhysBody},
      {u"Part Flags/Hidden", C::PartHidden},
      {u"Add/Box", C::AddBox},
      {u"Add/Ball", C::AddBall},
      {u"Add/Ball'", C::AddBall2},
      {u"Add/Capsule", C::AddCapsule},
      {u"Add/Tube", C::AddTube},
      {u"Add/Cone", C::AddCone},
      {u"Add/Torus", C::AddTorus},
      {u"Convert/Triangles to Quads", C::TriToQuad},
      {u"Convert/Quads to Triangles", C::QuadToTri},
      {u"Weld/Vertexes", C::WeldVtxs},
      {u"Weld/Vertexes (Full)", C::WeldVtxsFull},
      {u"Weld/Normals", C::WeldNormals},
      {u"Weld/Skin", C::WeldSkin},
      {u"Join Parts/With ..", C::JoinWith},
      {u"Join Parts/With the same Material and Name", C::JoinSameMaterialName},
      {u"Join Parts/With the same Material", C::JoinSameMaterial},
      {u"Join Parts/With the same Name", C::JoinSameName},
      {u"Join Parts/All", C::JoinAll},
      {u"Optimize/Simplify", ToolCmd<ModelEditor::MESH_TOOL_SIMPLIFY>},
      {u"Optimize/Weld Coplanar Faces", C::WeldCoplanar},
      {u"Optimize/Weld Coplanar Faces (aggressive)", C::WeldCoplanarAggressive},
      {u"Set Normals", C::SetNormals},
      {u"Set Duplicates", C::SetDuplicates},
      {u"Set Vertex Color Alpha as Tesselation Intensity", C::SetTessIntensity},
      {u"Transform/Reverse", C::Reverse},
      {u"Transform/Subdivide", C::Subdivide},
      {u"Transform/Vertex Normals Y++", C::NormalsYUp},
      {u"Texture Transform/Custom", ToolCmd<ModelEditor::MESH_TOOL_TEX_CUSTOM>},
      {u"Texture Transform/Flip X", C::TexFlipX},
      {u"Texture Transform/Flip Y", C::TexFlipY},
      {u"Texture Transform/Scale XY*2", C::TexScaleDouble},
      {u"Texture Transform/Scale X*2", C::TexScaleXDouble},
      {u"Texture Transform/Scale Y*2", C::TexScaleYDouble},
      {u"Texture Transform/Rotate 45 deg CW", C::TexRotateCW},
      {u"Texture Transform/Rotate 45 deg CCW", C::TexRotateCCW},
      {u"Texture Operations/Set Texture Mapping", ToolCmd<ModelEditor::MESH_TOOL_TEX_MAP>},
      {u"Texture Operations/Swap Texture Coordinates", C::SwapTexCoords},
      {u"Vertex-Face/Delete selected", C::DeleteSelected},
      {u"Vertex-Face/Split selected to new MeshPart", C::SplitSelected},
      {u"Vertex-Face/Add face from selected vertexes", C::AddFace},
      {u"Vertex-Face/Add reversed face from selected vertexes", C::AddFaceReversed},
      {u"Remove/Normals", C::Remove<VTX_NRM>},
      {u"Remove/Texture Coordinates 1", C::Remove<VTX_TEX1>},
      {u"Remove/Face Normals", C::Remove<0x1040000>},
      {u"Remove/Unused Vertexes", C::RemoveUnusedVtxs},
      {u"Remove/Degenerate Faces", C::RemoveDegenerateFaces},
      {u"Lod Properties", ToolCmd<ModelEditor::MESH_TOOL_LOD>},
      {u"Cloth/Edit", ToolCmd<ModelEditor::MESH_TOOL_CLOTH>},
      {u"Cloth/Toggle All Vertexes", C::ClothToggleAll},
      {u"Vertex Fur Length/Paint", ToolCmd<ModelEditor::MESH_TOOL_FUR_LENGTH>},
      {u"Tree Leaf Attachment/Manual", ToolCmd<ModelEditor::MESH_TOOL_LEAF_MANUAL>},
      {u"Tree Leaf Attachment/Randomize Leaf Unique Color", C::RandomizeLeafColor},
      {u"Tree Leaf Attachment/Randomize Leaf Unique Bending", C::RandomizeLeafBending},
  };
  return entries;
}

// An existing child of that name is used again, so "Add/Box" and "Add/Ball" end up under one
// "Add"; otherwise a new one is appended.
inline Node<CMenuElm>& Child(Node<CMenuElm>& n, const Str& name) {
  for (Int i = 0; i < n.children.elms(); i++)
    if (Equal(n.children[i].name(), name())) return n.children[i];
  Node<CMenuElm>& c = n.New();
  c.create(name);
  return c;
}

inline void MeshMenus(Node<CMenuElm>& bar) {
  // The frame's own menus come first. If they already hold a "Mesh" menu, the entries below are
  // added to it.
  model_editor_test::TestMenus(bar);
  Node<CMenuElm>& mesh = Child(bar, u"Mesh");
  for (const Entry& e : MeshEntries()) {
    Node<CMenuElm>* n = &mesh;
    Str             path = e.path, name;
    // The path is walked character by character, going one level down at each slash. For
    // "Weld/Normals" the slash turns "Weld" into the current node, and "Normals" is left over as
    // the entry's name.
    for (Int i = 0; i < path.length(); i++) {
      if (path[i] == '/') {
        n = &Child(*n, name);
        // Without this the next level's name would still begin with the one above it, as in
        // "WeldNormals".
        name.clear();
      } else {
        name += path[i];
      }
    }
    // The last name has no slash after it, so it is handled here. Child finds or makes the node,
    // and create then gives it its command.
    Child(*n, name).create(name, e.func);
  }
}

// Cases get the real transform panel, while the other four tool windows are only flags and log
// entries. Commands are reached through the menu built above, so a case also covers the way from
// the entry to its function.
class MeshToolsFrame : public model_editor_test::ModelEditorFrame {
 protected:
  void hooks() override {
    // The base fills in its hooks first; the menu and tool hooks set below then take the place of
    // what it chose.
    ModelEditorFrame::hooks();
    ModelEditor::Hooks& h = Edit::MEHooks;
    Edit::InstallTransPanel();
    h.createMenus = MeshMenus;
    StubTool<ModelEditor::TOOL_FUR_LENGTH>(h);
    StubTool<ModelEditor::TOOL_TEX_MAP>(h);
    StubTool<ModelEditor::TOOL_MESH_SIMPLIFY>(h);
    StubTool<ModelEditor::TOOL_MESH_EDIT_LOD>(h);
    // The flags and the log are globals that outlive a test, so both are cleared here; otherwise a
    // tool left open in one case would still count as open in the next.
    for (bool& s : Shown) s = false;
    ToolCalls.clear();
    Edit::MEUndo.del();
  }
  void SetUp() override {
    ModelEditorFrame::SetUp();
    // The commands work in model mode, so it is entered here and given one frame before the body
    // of a case runs.
    Edit::Mode(Edit::MODE_MODEL);
    frame();
  }
  void TearDown() override {
    Edit::MEUndo.del(); // its mesh's buffers go while the display lives
    ModelEditorFrame::TearDown();
  }

  // Runs "Mesh/<path>" as a click on the entry does.
  void run(const char* path) { ASSERT_TRUE(barRun(std::string("Mesh/") + path)) << path; }
  static bool messaged() {
    // Both the title and the text have to match, so another error box does not count.
    for (const auto& m : messages())
      if (m.first == "Error" && m.second == "No Mesh Part selected.") return true;
    return false;
  }
  // The main menu's tick of "Mesh/<path>".
  static bool ticked(const char* path) { return Edit::MainMenu(Str((std::string("Mesh/") + path).c_str())); }
};
} // namespace mesh_tools_test
