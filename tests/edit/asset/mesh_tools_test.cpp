// The mesh tools and the commands on whole parts: which tool is active and
// how each is switched, the part commands and their message, joining in two
// steps, the primitive parts, splitting the selection, cloth toggling and
// the leaf randomisations - each reached through its menu entry.
#include <gtest/gtest.h>

#include <set>

#include "base/cache_loader.h"
#include "edit/asset/material_editor.h"
#include "edit/asset/rename_window.h"
#include "gui/gui.h"
#include "mesh/material.h"
#include "mesh_tools_frame.h"

namespace mesh_tools_test {
namespace {
using Edit::MEUndo;

// The cases set the mesh and the selection directly, run a menu entry, and read the parts, the
// changed mark, the snapshot and the message.
class MeshToolsTest : public MeshToolsFrame {};

// A plane of (n - 1)² quads as one part's data (vertex i at (i % n, i / n)).
void PlanePart(MeshPart& p, int n, CChar8* name) {
  // There are n vertexes to a side, so n = 3 gives 9 vertexes and 4 quads.
  p.base.createPlane(n, n, VTX_TEX0);
  Set(p.name, name, 32);
  // The drawn data is made as well, so the part is complete before a command works on it.
  p.setRender(true);
}

// --- tools -----------------------------------------------------------------------------------------
TEST_F(MeshToolsTest, ActiveToolFollowsTheTestOrder) {
  Edit::TransPanel& panel = Edit::TransPanelWin;
  struct Row {
    std::vector<int>         windows; // shown tool windows (TOOL numbers)
    std::vector<const char*> ticks;   // ticked "Mesh/..." entries
    bool                     panel;
    int                      tool;
  };
  // Rows with several tools on decide which of them comes first. Together they give the order:
  // transform, fur length, simplify, texture mapping, LOD, cloth, manual leaf, custom texture. Fur
  // wins over simplify in one row, for example, and simplify over texture mapping in the next.
  const Row rows[] = {
      {{}, {}, false, ModelEditor::MESH_TOOL_NONE},
      {{}, {}, true, ModelEditor::MESH_TOOL_TRANSFORM},
      {{ModelEditor::TOOL_FUR_LENGTH, ModelEditor::TOOL_MESH_SIMPLIFY}, {}, true, ModelEditor::MESH_TOOL_TRANSFORM},
      {{ModelEditor::TOOL_MESH_SIMPLIFY, ModelEditor::TOOL_FUR_LENGTH}, {}, false, ModelEditor::MESH_TOOL_FUR_LENGTH},
      {{ModelEditor::TOOL_TEX_MAP, ModelEditor::TOOL_MESH_SIMPLIFY}, {}, false, ModelEditor::MESH_TOOL_SIMPLIFY},
      {{ModelEditor::TOOL_MESH_EDIT_LOD, ModelEditor::TOOL_TEX_MAP}, {"Cloth/Edit"}, false, ModelEditor::MESH_TOOL_TEX_MAP},
      {{ModelEditor::TOOL_MESH_EDIT_LOD}, {"Cloth/Edit"}, false, ModelEditor::MESH_TOOL_LOD},
      {{}, {"Texture Transform/Custom", "Tree Leaf Attachment/Manual", "Cloth/Edit"}, false, ModelEditor::MESH_TOOL_CLOTH},
      {{}, {"Texture Transform/Custom", "Tree Leaf Attachment/Manual"}, false, ModelEditor::MESH_TOOL_LEAF_MANUAL},
      {{}, {"Texture Transform/Custom"}, false, ModelEditor::MESH_TOOL_TEX_CUSTOM},
  };
  for (const Row& r : rows) {
    // The states are set by hand and not through setMeshTool, which switches the other tools off
    // and so could not leave two on at once.
    for (bool& s : Shown) s = false;
    for (int w : r.windows) Shown[w] = true;
    for (const char* t : {"Cloth/Edit", "Tree Leaf Attachment/Manual", "Texture Transform/Custom"}) {
      // All three ticks are written for each row, on or off, so none is left over from the row
      // before.
      bool on = false;
      for (const char* k : r.ticks) on |= std::string(k) == t;
      Edit::MainMenu(Str((std::string("Mesh/") + t).c_str()), on, true);
    }
    if (r.panel) panel.show();
    else panel.hide();
    EXPECT_EQ(ME.meshTool(), r.tool) << r.tool;
  }
}

TEST_F(MeshToolsTest, MaterialEditorIsTheLastTool) {
  // Only the window underneath is created, with a small rectangle, as being visible is what
  // matters for the choice of tool.
  Edit::MaterialEdit.Window::create(Rect(-0.2f, -0.2f, 0.2f, 0.2f));
  Edit::MaterialEdit.show();
  EXPECT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_MATERIAL);
  Edit::MainMenu(u"Mesh/Texture Transform/Custom", true, true);
  // The custom texture tool, the last of the others in the order, still goes before an open
  // material editor.
  EXPECT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_TEX_CUSTOM);
  // The tick and the editor are shared by all cases, so both are put back before the end.
  Edit::MainMenu(u"Mesh/Texture Transform/Custom", false, true);
  Edit::MaterialEdit.hide();
  Edit::MaterialEdit.Window::del();
  EXPECT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_NONE);
}

TEST_F(MeshToolsTest, EachMenuToolSwitchesTheOthersOff) {
  // Each tool entry chosen from all tools off: what shows and what is ticked.
  struct Row {
    const char* entry;
    int         window; // the TOOL shown (activated), -1 none
    const char* tick;   // the entry ticked, null none
  };
  const Row rows[] = {
      {"Vertex Fur Length/Paint", ModelEditor::TOOL_FUR_LENGTH, nullptr},
      {"Optimize/Simplify", ModelEditor::TOOL_MESH_SIMPLIFY, nullptr},
      {"Texture Operations/Set Texture Mapping", ModelEditor::TOOL_TEX_MAP, nullptr},
      {"Lod Properties", ModelEditor::TOOL_MESH_EDIT_LOD, nullptr},
      {"Cloth/Edit", -1, "Cloth/Edit"},
      {"Tree Leaf Attachment/Manual", -1, "Tree Leaf Attachment/Manual"},
      {"Texture Transform/Custom", -1, "Texture Transform/Custom"},
  };
  for (const Row& r : rows) {
    // The log is emptied so that it holds only what this entry does.
    ToolCalls.clear();
    run(r.entry);
    for (int w : {ModelEditor::TOOL_FUR_LENGTH, ModelEditor::TOOL_MESH_SIMPLIFY, ModelEditor::TOOL_TEX_MAP,
                  ModelEditor::TOOL_MESH_EDIT_LOD})
      EXPECT_EQ(Shown[w], w == r.window) << r.entry << " " << w;
    if (r.window >= 0) {
      // The log must hold this single call: no other window was open, so there was nothing to
      // hide.
      EXPECT_EQ(ToolCalls, std::vector<std::string>{"activate " + std::to_string(r.window)});
    }
    // A null tick stops the comparison before a string is made from it, and then none of the three
    // may be ticked.
    for (const char* t : {"Cloth/Edit", "Tree Leaf Attachment/Manual", "Texture Transform/Custom"})
      EXPECT_EQ(ticked(t), r.tick && std::string(r.tick) == t) << r.entry << " " << t;
    EXPECT_FALSE(Edit::TransPanelWin.visible());
    // The same entry again switches it off.
    run(r.entry);
    // Running an entry twice ends with no tool active, which is also the state the next row starts
    // from.
    EXPECT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_NONE) << r.entry;
  }
}

TEST_F(MeshToolsTest, ToolsReplaceEachOther) {
  run("Cloth/Edit");
  EXPECT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_CLOTH);
  run("Optimize/Simplify"); // a window tool unticks cloth editing
  EXPECT_FALSE(ticked("Cloth/Edit"));
  EXPECT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_SIMPLIFY);
  // The simplify window's own entry is cleared away, so the log shows just the change from one
  // window to the other.
  ToolCalls.clear();
  run("Lod Properties"); // the LOD window closes the simplify window
  // The open window is hidden before the new one is activated; 7 is the simplify window and 5 the
  // LOD window.
  EXPECT_EQ(ToolCalls, (std::vector<std::string>{"hide 7", "activate 5"}));
  EXPECT_FALSE(Shown[ModelEditor::TOOL_MESH_SIMPLIFY]);
  EXPECT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_LOD);
  // The transform panel is shown (toggled) and closes the others.
  ME.setMeshTool(ModelEditor::MESH_TOOL_TRANSFORM);
  EXPECT_TRUE(Edit::TransPanelWin.visible());
  EXPECT_FALSE(Shown[ModelEditor::TOOL_MESH_EDIT_LOD]);
  run("Tree Leaf Attachment/Manual");
  EXPECT_FALSE(Edit::TransPanelWin.visible());
  EXPECT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_LEAF_MANUAL);
  ME.setMeshTool(ModelEditor::MESH_TOOL_TRANSFORM);
  // The first call shows the panel in place of the leaf tool, and this second one hides it again,
  // leaving no tool.
  ME.setMeshTool(ModelEditor::MESH_TOOL_TRANSFORM);
  EXPECT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_NONE);
}

// --- part commands ---------------------------------------------------------------------------------
TEST_F(MeshToolsTest, PartCommandsWithoutAPartShowTheMessage) {
  // The flag commands take the snapshot before they look for the part.
  struct Row {
    const char* entry;
    bool        snapshot;
  };
  // A command marked true leaves a valid snapshot behind even though it changed nothing; the
  // others give up before taking one.
  const Row rows[] = {{"Rename Part", false},           {"Copy Part", false},
                      {"Remove Part", false},           {"Part Flags/No PhysBody", true},
                      {"Part Flags/Hidden", true},      {"Join Parts/With ..", false}};
  model_editor_test::MakeMesh(2);
  for (int sel : {-1, 5}) // none, and an index left over from a larger mesh
    for (const Row& r : rows) {
      // Messages and snapshot are cleared for each entry, so the checks below see this run alone.
      MsgBoxesDel();
      MEUndo.del();
      ME.selectedPart = sel;
      run(r.entry);
      EXPECT_TRUE(messaged()) << r.entry;
      EXPECT_EQ(MEUndo.valid, r.snapshot) << r.entry;
      EXPECT_EQ(ME.mesh.parts.elms(), 2) << r.entry;
      EXPECT_FALSE(ME.meshChanged) << r.entry;
      // A failed first step must not leave a part waiting to be joined.
      EXPECT_EQ(ME.joinPart, -1);
      EXPECT_FALSE(Edit::RenameWin.visible());
    }
}

TEST_F(MeshToolsTest, RenamePartOpensTheRenameWindow) {
  model_editor_test::MakeMesh(2);
  Set(ME.mesh.parts[1].name, "wheel", 32);
  ME.selPart(1, false);
  run("Rename Part");
  EXPECT_TRUE(Edit::RenameWin.visible());
  EXPECT_EQ(Utf8(Edit::RenameWin.title), "Rename");
  EXPECT_EQ(Utf8(Edit::RenameWin.textline()), "wheel");
  // Opening the window changes nothing yet, so no snapshot is taken at this point.
  EXPECT_FALSE(MEUndo.valid);
}

TEST_F(MeshToolsTest, CopyPartAppendsADrawableCopyAndUndoes) {
  model_editor_test::MakeMesh(2);
  Set(ME.mesh.parts[1].name, "wheel", 32);
  ME.selPart(1, false);
  run("Copy Part");
  ASSERT_EQ(ME.mesh.parts.elms(), 3);
  // The reference points into the mesh's parts, so it is used only before the undo, which takes
  // this part away.
  const MeshPart& c = ME.mesh.parts[2];
  EXPECT_STREQ(c.name, "wheel");
  EXPECT_EQ(c.base.vtxs(), ME.mesh.parts[1].base.vtxs());
  EXPECT_EQ(c.base.vtx.pos(0), ME.mesh.parts[1].base.vtx.pos(0));
  // The copy needs its own drawn data, not just the base data.
  EXPECT_TRUE(c.render.is());
  EXPECT_TRUE(ME.meshChanged);
  MEUndo.undo();
  EXPECT_EQ(ME.mesh.parts.elms(), 2);
  // The changed mark is part of what the undo puts back: the mesh was unmarked when the snapshot
  // was taken.
  EXPECT_FALSE(ME.meshChanged);
}

TEST_F(MeshToolsTest, RemovePartActsOnTheEditedLevel) {
  // The full mesh gets 3 parts, level 1 gets 2 and level 2 gets 3, so the counts afterwards show
  // which level lost one.
  model_editor_test::MakeMesh(3, {{2, 10}, {3, 20}});
  ME.selPart(2, false);
  run("Remove Part");
  EXPECT_EQ(ME.mesh.parts.elms(), 2);
  // Part 2 was the last of three. With two left the highest index is 1, so the selection moves
  // there.
  EXPECT_EQ(ME.selectedPart, 1); // the same index, clamped
  EXPECT_EQ(ME.mesh.box.max.x, 2.5f);
  // With the LOD window showing level 2 the part goes from level 2.
  run("Lod Properties");
  // The level is chosen first and the part after it, as the part index refers to the level being
  // edited.
  ME.selLod(2);
  ME.selPart(0, false);
  run("Remove Part");
  EXPECT_EQ(ME.mesh.parts.elms(), 2);
  EXPECT_EQ(ME.mesh.lod(1).parts.elms(), 2);
  // Level 2 goes from 3 parts to 2, while the full mesh and level 1 keep the counts they had.
  EXPECT_EQ(ME.mesh.lod(2).parts.elms(), 2);
  EXPECT_EQ(ME.selectedPart, 0);
}

TEST_F(MeshToolsTest, PartFlagsToggle) {
  model_editor_test::MakeMesh(2);
  ME.selPart(1, false);
  run("Part Flags/No PhysBody");
  // Each command flips its own bit and leaves the other as it is. Over the three runs the part
  // holds the first flag, then both, then only the hidden one.
  EXPECT_EQ(ME.mesh.parts[1].flag, MSHP_NO_PHYS_BODY);
  run("Part Flags/Hidden");
  EXPECT_EQ(ME.mesh.parts[1].flag, MSHP_NO_PHYS_BODY | MSHP_HIDDEN);
  run("Part Flags/No PhysBody");
  EXPECT_EQ(ME.mesh.parts[1].flag, MSHP_HIDDEN);
  EXPECT_EQ(ME.mesh.parts[0].flag, 0);
  EXPECT_TRUE(ME.meshChanged);
}

// --- joining ---------------------------------------------------------------------------------------
TEST_F(MeshToolsTest, JoinWithTakesTwoSteps) {
  model_editor_test::MakeMesh(4);
  // The counts are taken first, as part 3 is gone once it has been joined.
  const Int v1 = ME.mesh.parts[1].base.vtxs(), v3 = ME.mesh.parts[3].base.vtxs();
  ME.selPart(3, false);
  run("Join Parts/With ..");
  // The first step only remembers the selected part, so the mesh is unchanged and there is no
  // snapshot yet.
  EXPECT_EQ(ME.joinPart, 3);
  EXPECT_FALSE(MEUndo.valid);
  ME.selPart(1, false);
  run("Join Parts/With ..");
  ASSERT_EQ(ME.mesh.parts.elms(), 3);
  // The remembered part goes into the one selected at the second step, which keeps its place and
  // now has the vertexes of both.
  EXPECT_EQ(ME.mesh.parts[1].base.vtxs(), v1 + v3);
  EXPECT_TRUE(ME.mesh.parts[1].render.is());
  EXPECT_EQ(ME.selectedPart, 1);
  // The remembered part is forgotten, so the next run is a first step again.
  EXPECT_EQ(ME.joinPart, -1);
  EXPECT_TRUE(ME.meshChanged);

  // Twice on the same part: nothing joined, the snapshot and the mark still made.
  ME.meshChanged = false;
  // The snapshot from the real join is dropped, so a valid one afterwards must come from the two
  // runs below.
  MEUndo.del();
  ME.selPart(0, false);
  run("Join Parts/With ..");
  run("Join Parts/With ..");
  EXPECT_EQ(ME.mesh.parts.elms(), 3);
  EXPECT_TRUE(MEUndo.valid);
  EXPECT_TRUE(ME.meshChanged);
  EXPECT_EQ(ME.joinPart, -1);

  // A second step without a part forgets the first.
  run("Join Parts/With ..");
  // The selection is taken away between the two steps; otherwise the second would find part 0
  // again.
  ME.selPart(-1, false);
  run("Join Parts/With ..");
  EXPECT_EQ(ME.joinPart, -1);
  EXPECT_EQ(ME.mesh.parts.elms(), 3);
}

// --- primitives ------------------------------------------------------------------------------------
TEST_F(MeshToolsTest, AddPrimitiveAppendsTheShapeSelected) {
  struct Row {
    const char* entry;
    Box         box; // the new part's bounds
  };
  const Row rows[] = {
      {"Add/Box", Box(Vec(-0.5f), Vec(0.5f))},
      {"Add/Ball", Box(Vec(-0.5f), Vec(0.5f))},
      {"Add/Ball'", Box(Vec(-0.5f), Vec(0.5f))},
      {"Add/Capsule", Box(Vec(-0.25f, -0.5f, -0.25f), Vec(0.25f, 0.5f, 0.25f))},
      {"Add/Tube", Box(Vec(-0.25f, -0.5f, -0.25f), Vec(0.25f, 0.5f, 0.25f))},
      {"Add/Cone", Box(Vec(-0.5f, -0.5f, -0.5f), Vec(0.5f, 0.5f, 0.5f))},
      {"Add/Torus", Box(Vec(-0.5f, -0.1f, -0.5f), Vec(0.5f, 0.1f, 0.5f))},
  };
  model_editor_test::MakeMesh(1);
  // The count goes up inside the check for each shape, so every entry must add exactly one part.
  Int parts = 1;
  for (const Row& r : rows) {
    ME.selectedPart = -1; // no part needed
    run(r.entry);
    ASSERT_EQ(ME.mesh.parts.elms(), ++parts) << r.entry;
    const MeshPart& p = ME.mesh.parts[ME.mesh.parts.elms() - 1];
    EXPECT_EQ(ME.selectedPart, parts - 1) << r.entry;
    // A new part must come with normals and texture coordinates as well as positions.
    EXPECT_TRUE(p.base.vtx.nrm() && p.base.vtx.tex0()) << r.entry;
    EXPECT_TRUE(p.render.is()) << r.entry;
    Box b;
    ASSERT_TRUE(p.base.getBox(b));
    for (Int a = 0; a < 3; a++) {
      // The tolerance allows for round shapes made of flat faces, whose outermost vertexes need
      // not reach the exact radius on each axis.
      EXPECT_NEAR(b.min[a], r.box.min[a], 0.02f) << r.entry << " " << a;
      EXPECT_NEAR(b.max[a], r.box.max[a], 0.02f) << r.entry << " " << a;
    }
  }
  EXPECT_TRUE(ME.meshChanged);
  EXPECT_NEAR(ME.mesh.box.min.y, -0.5f, 0.02f); // the mesh box grew with them
}

// --- splitting -------------------------------------------------------------------------------------
TEST_F(MeshToolsTest, SplitMovesEveryFaceTouchingASelectedVertex) {
  // One part with a known grid lets the moved faces be counted by hand.
  ME.mesh.create(1);
  PlanePart(ME.mesh.parts[0], 3, "plane"); // 4 quads, vertexes 0 and 8 at opposite corners
  ME.mesh.setBox();
  ME.selPart(0, false);
  ME.vtxSel.New() = 0;
  ME.vtxSel.New() = 8;
  ME.vtxSel.New() = 99; // stale: ignored
  run("Vertex-Face/Split selected to new MeshPart");
  ASSERT_EQ(ME.mesh.parts.elms(), 2);
  // Vertexes 0 and 8 each belong to a single quad, at opposite corners. Those two quads move to
  // the new part and the two others stay.
  EXPECT_EQ(ME.mesh.parts[0].base.quads(), 2);
  EXPECT_EQ(ME.mesh.parts[1].base.quads(), 2);
  EXPECT_STREQ(ME.mesh.parts[1].name, "plane");
  EXPECT_TRUE(ME.mesh.parts[0].render.is() && ME.mesh.parts[1].render.is());
  EXPECT_TRUE(ME.meshChanged);

  // Faces chosen by code; out-of-range codes are skipped.
  ME.vtxSel.clear();
  ME.selPart(0, false);
  // A set sign bit marks the code as a quad, with the index in the other bits. The first split
  // left part 0 with quads 0 and 1, so this names its second one.
  ME.faceSel.New() = Int(SIGN_BIT | 1);
  // Quad 7 is out of range in a part with two quads.
  ME.faceSel.New() = Int(SIGN_BIT | 7);
  // Without the sign bit the code is a triangle index, and this part has no triangles.
  ME.faceSel.New() = 3;
  run("Vertex-Face/Split selected to new MeshPart");
  ASSERT_EQ(ME.mesh.parts.elms(), 3);
  EXPECT_EQ(ME.mesh.parts[0].base.quads(), 1);
  EXPECT_EQ(ME.mesh.parts[2].base.quads(), 1);
}

TEST_F(MeshToolsTest, SplitWithoutAPartOnlySnapshots) {
  model_editor_test::MakeMesh(1);
  ME.vtxSel.New() = 0;
  run("Vertex-Face/Split selected to new MeshPart");
  EXPECT_EQ(ME.mesh.parts.elms(), 1);
  // The snapshot is taken before the command looks for its part. Unlike the part commands, it then
  // ends without a message.
  EXPECT_TRUE(MEUndo.valid);
  EXPECT_FALSE(messaged());
}

// --- cloth -----------------------------------------------------------------------------------------
TEST_F(MeshToolsTest, ToggleAllVertexesFlipsClothAndKeepsClothEditing) {
  model_editor_test::MakeMesh(2);
  ME.selPart(1, false);
  run("Cloth/Toggle All Vertexes");
  const MeshBase& b = ME.mesh.parts[1].base;
  // The part had no flags before, so the command has to create them.
  ASSERT_TRUE(b.vtx.flag());
  // New flags start at zero, so the first toggle sets each to 1 and the second brings it back to
  // 0.
  for (Int i = 0; i < b.vtxs(); i++) EXPECT_EQ(b.vtx.flag(i), 1);
  EXPECT_FALSE(ME.mesh.parts[0].base.vtx.flag());
  // The command also switches to cloth editing, so the change can be seen.
  EXPECT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_CLOTH);
  run("Cloth/Toggle All Vertexes"); // cloth editing stays on
  for (Int i = 0; i < b.vtxs(); i++) EXPECT_EQ(b.vtx.flag(i), 0);
  // "Cloth/Edit" would switch the tool off at a second run; this command only makes sure that it
  // is on.
  EXPECT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_CLOTH);
  // Without a part: a snapshot and the mark, no message.
  ME.selPart(-1, false);
  MEUndo.del();
  ME.meshChanged = false;
  run("Cloth/Toggle All Vertexes");
  EXPECT_TRUE(MEUndo.valid);
  EXPECT_TRUE(ME.meshChanged);
  EXPECT_FALSE(messaged());
}

// --- leaf values -----------------------------------------------------------------------------------
MaterialPtr LeafMaterial(CChar* name, MATERIAL_TECHNIQUE tech) {
  // The loader is swapped just for this one get, so that a name without a file still gives a blank
  // material. It is taken out straight afterwards, so that later loads do not go through it.
  ResourceLoader<Material> = MVTest::BlankMaterial;
  MaterialPtr p;
  p.get(name);
  ResourceLoader<Material> = nullptr;
  // The technique is written to the material behind the pointer, so parts that need different
  // techniques must ask for different names.
  if (p) p->technique = tech;
  return p;
}

// Two planes apart in one part: two connected groups of faces.
void TwoGroups(MeshPart& p) {
  MeshBase a, b;
  // Vertex counts are given per side: 2 x 3 vertexes make 1 x 2 quads, and 3 x 2 make 2 x 1. In
  // the joined part quads 0 and 1 are the first group, and 2 and 3 the second.
  a.createPlane(2, 3, VTX_TEX0); // 2 quads
  b.createPlane(3, 2, VTX_TEX0);
  // The shift keeps the planes from sharing positions, so they stay two separate groups.
  b.move(Vec(5, 0, 0));
  // The loose vertex comes last, after 6 + 6 others, so its index is 12. It belongs to no face and
  // therefore to no group.
  p.base.create(a, ~0u).add(b, ~0u).addVtx(Vec(50, 0, 0)); // and one vertex of no face
  p.setRender(true);
}

// The vertex values of each face group: one value per group.
template <typename T> std::set<T> GroupValues(const MeshBase& b, T (*value)(const MeshBase&, Int), Int from, Int to) {
  // The values at all corners of the quads from "from" up to, but not including, "to" go into a
  // set. A size of one then means that the whole group shares a single value.
  std::set<T> out;
  for (Int q = from; q < to; q++)
    for (Int c = 0; c < 4; c++) out.insert(value(b, b.quad.ind(q)[c]));
  return out;
}
Flt  SizeOf(const MeshBase& b, Int v) { return b.vtx.size(v); }
// The four channels are packed into one number, red lowest and alpha highest, because a set needs
// values it can put in order.
UInt ColorOf(const MeshBase& b, Int v) {
  const Color& c = b.vtx.color(v);
  return UInt(c.r) | UInt(c.g) << 8 | UInt(c.b) << 16 | UInt(c.a) << 24;
}

TEST_F(MeshToolsTest, RandomizedLeafValuesAreOnePerFaceGroup) {
  ME.mesh.create(2);
  TwoGroups(ME.mesh.parts[0]);
  TwoGroups(ME.mesh.parts[1]);
  // The two materials have different names, so setting the leaf technique on one leaves the other
  // as it is.
  ME.mesh.parts[0].setMaterial(LeafMaterial(u"leaf.mtrl", MATERIAL_TECH_LEAF));
  ME.mesh.parts[1].setMaterial(LeafMaterial(u"plain.mtrl", MATERIAL_TECH_DEFAULT));
  ME.mesh.setBox();

  // All parts: only the leaf part gets bending.
  run("Tree Leaf Attachment/Randomize Leaf Unique Bending");
  const MeshBase& leaf = ME.mesh.parts[0].base;
  ASSERT_TRUE(leaf.vtx.size());
  // Quads 0 and 1 are the first plane and 2 and 3 the second, as TwoGroups put them in.
  const std::set<Flt> g0 = GroupValues<Flt>(leaf, SizeOf, 0, 2), g1 = GroupValues<Flt>(leaf, SizeOf, 2, 4);
  ASSERT_EQ(g0.size(), 1u);
  ASSERT_EQ(g1.size(), 1u);
  // The two groups draw their values separately, so they are expected to differ.
  EXPECT_NE(*g0.begin(), *g1.begin());
  for (Flt v : {*g0.begin(), *g1.begin()}) EXPECT_TRUE(v >= 0 && v < 1024) << v;
  // The last vertex is the loose one. As no group reaches it, it still has the zero that the new
  // stream started with.
  EXPECT_EQ(leaf.vtx.size(leaf.vtxs() - 1), 0); // created zeroed
  EXPECT_FALSE(ME.mesh.parts[1].base.vtx.size());

  // The selected plain part: bending changes nothing but marks the mesh;
  // colour changes it whatever its material.
  ME.selPart(1, false);
  // The mark left by the run over all parts is cleared, so the next check is about the run on the
  // plain part.
  ME.meshChanged = false;
  run("Tree Leaf Attachment/Randomize Leaf Unique Bending");
  EXPECT_FALSE(ME.mesh.parts[1].base.vtx.size());
  // The command marks the mesh even when the part's material keeps it from changing anything.
  EXPECT_TRUE(ME.meshChanged);
  run("Tree Leaf Attachment/Randomize Leaf Unique Color");
  const MeshBase& plain = ME.mesh.parts[1].base;
  ASSERT_TRUE(plain.vtx.color());
  for (Int g = 0; g < 2; g++) {
    const std::set<UInt> c = GroupValues<UInt>(plain, ColorOf, g * 2, g * 2 + 2);
    ASSERT_EQ(c.size(), 1u);
    // The first corner of the group's first quad, 0 or 2, can stand for the whole group, as the
    // check above found just one colour in it.
    const Color& col = plain.vtx.color(plain.quad.ind(g * 2).x);
    // The random channels stay in the upper part of the range, so the colours remain light, and
    // alpha is kept full.
    for (Byte ch : {col.r, col.g, col.b}) EXPECT_TRUE(ch >= 180 && ch <= 255) << Int(ch);
    EXPECT_EQ(col.a, 255);
  }
  EXPECT_FALSE(ME.mesh.parts[0].base.vtx.color()); // only the selected part
  // The drawn data has to be there after the colour stream was added to the part.
  EXPECT_TRUE(ME.mesh.parts[1].render.is());
}
} // namespace
} // namespace mesh_tools_test
