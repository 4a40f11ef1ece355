// The model editor's information overlay: the status and the lines per
// mode, selection and tool, with the exact texts.
#include <gtest/gtest.h>

#include "edit/asset/model_editor_info.h"
#include "edit/shell/editor.h"
#include "model_editor_view_menus.h"

namespace model_editor_test {
namespace {
using Edit::ME;
using Edit::ModelEditor;

// What the particlesCurShape hook below hands to the information overlay. It is a borrowed
// pointer, so a test that points it at a local shape must set it back to null before that shape
// ends.
const Shape* CurShape = null;

class ModelEditorInfoTest : public ModelEditorViewFrame {
 protected:
  // The base runs first because RecordingHooks starts from an empty hook table; a hook set before
  // it would be lost.
  void hooks() override {
    ModelEditorViewFrame::hooks();
    Edit::MEHooks.particlesCurShape = [] { return CurShape; };
    CurShape = null;
  }
  // Builds into a fresh object on each call, so lines from an earlier state can't linger in the
  // next check.
  static Edit::ModelEditorInfo Info() {
    Edit::ModelEditorInfo info;
    Edit::BuildModelEditorInfo(info);
    return info;
  }
  static std::vector<std::string> Lines(const Memc<Str>& l) {
    std::vector<std::string> out;
    for (Int i = 0; i < l.elms(); i++) out.push_back(Utf8(l[i]));
    return out;
  }
};

using V = std::vector<std::string>;

// Part 0 has every vertex and face component; part 1 only positions and
// triangle indexes, no flags.
void TwoParts() {
  // MakeMesh supplies the two parts; their boxes are then replaced by bases with chosen counts and
  // components. With no part selected the status adds both up: 4 + 3 vertices, 2 + 1 triangles and
  // 1 + 0 quads.
  MakeMesh(2);
  MeshPart& full = ME.mesh.parts[0];
  full.base.create(4, 0, 2, 1, VTX_ALL | TRI_IND | TRI_NRM | TRI_ADJ_FACE | QUAD_IND);
  full.flag = MSHP_NO_PHYS_BODY | MSHP_OWN_PHYS_BODY | MSHP_HIDDEN;
  Set(full.name, "Body", 32);
  MeshPart& bare = ME.mesh.parts[1];
  bare.base.create(3, 0, 1, 0, VTX_POS | TRI_IND);
  // With no flag set the expected text has no Flag line at all, rather than an empty one.
  bare.flag = 0;
  Set(bare.name, "Bare", 32);
}

TEST_F(ModelEditorInfoTest, MeshModeLinesBySelection) {
  TwoParts();
  ME.mode(ModelEditor::MESH);
  // Part -1 means no part is selected: the status covers the whole mesh and no part lines are
  // expected. The selection counts appear only when they are above zero.
  struct Case {
    Int         part;
    Int         vtxSel, faceSel;
    const char* status;
    V           lines;
  } cases[] = {
      {-1, 0, 0, "7 vtxs, 3 tris, 1 quads", {}},
      {0, 0, 0, "4 vtxs, 2 tris, 1 quads",
       {"Name: \"Body\"", "Material: \"\"", "Flag: NoPhysBody Floor Hidden",
        "Vtx: Pos Nrm Tan Bin Hlp Tex Tex1 Tex2 Material Color Matrix Blend Size Flag Dup", "Face: Ind Nrm AdjFace"}},
      {0, 2, 1, "4 vtxs, 2 tris, 1 quads",
       {"Name: \"Body\"", "Material: \"\"", "Flag: NoPhysBody Floor Hidden",
        "Vtx: Pos Nrm Tan Bin Hlp Tex Tex1 Tex2 Material Color Matrix Blend Size Flag Dup, selected 2",
        "Face: Ind Nrm AdjFace, selected 1"}},
      {1, 0, 3, "3 vtxs, 1 tris, 0 quads", {"Name: \"Bare\"", "Material: \"\"", "Vtx: Pos", "Face: Ind, selected 3"}},
  };
  for (const Case& c : cases) {
    // The part is chosen before the selections are filled, so the counts don't depend on what
    // selPart does to them. Only the list sizes reach the text: the bare part has one face, yet
    // its case expects "selected 3".
    ME.selPart(c.part, false);
    ME.vtxSel.clear();
    ME.faceSel.clear();
    for (Int i = 0; i < c.vtxSel; i++) ME.vtxSel.New() = i;
    for (Int i = 0; i < c.faceSel; i++) ME.faceSel.New() = i;
    const Edit::ModelEditorInfo info = Info();
    EXPECT_EQ(Utf8(info.status), c.status) << c.part;
    EXPECT_EQ(Lines(info.lines), c.lines) << c.part;
    EXPECT_TRUE(Lines(info.boxLines).empty());
  }
}

TEST_F(ModelEditorInfoTest, BoxJoinAndToolLines) {
  MakeMesh(2); // boxes of half size 0.5 at x 0 and 2
  ME.mode(ModelEditor::MESH);
  Toggle(u"ME View/Box", true);
  ME.selPart(1, false);
  ME.joinPart = 0;
  V lines = Lines(Info().lines);
  // Part 1 is the box centred at x 2 with half size 0.5, so x runs from 1.5 to 2.5 and the size is
  // 1.
  const V part_box = {"min     (1.500, -0.500, -0.500)", "max    (2.500, 0.500, 0.500)", "center (2.000, 0.000, 0.000)",
                      "size    (1.000, 1.000, 1.000)", "Join Mesh Part 1 with Mesh Part .."};
  // The part's own name, material and component lines come before these, so only the tail is
  // compared. The size check keeps the iterator subtraction inside the list.
  ASSERT_GE(lines.size(), part_box.size());
  EXPECT_EQ(V(lines.end() - Int(part_box.size()), lines.end()), part_box);

  ME.joinPart = -1;
  ME.selPart(-1, false);
  // Without a part the box spans the whole mesh: x from -0.5 of the first box to 2.5 of the
  // second, which gives centre 1 and size 3.
  EXPECT_EQ(Lines(Info().lines), (V{"min     (-0.500, -0.500, -0.500)", "max    (2.500, 0.500, 0.500)", "center (1.000, 0.000, 0.000)",
                                     "size    (3.000, 1.000, 1.000)"}));
  Toggle(u"ME View/Box", false);

  ME.setMeshTool(ModelEditor::MESH_TOOL_CLOTH);
  ASSERT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_CLOTH);
  // With no part selected the cloth tool asks for one; once part 0 is selected, the same tool
  // gives just its mode name as the last line.
  EXPECT_EQ(Lines(Info().lines), V{"Cloth Edit Mode - Please select a Mesh Part"});
  ME.selPart(0, false);
  V with_part = Lines(Info().lines);
  EXPECT_EQ(with_part.back(), "Cloth Edit Mode");
  ME.setMeshTool(ModelEditor::MESH_TOOL_TEX_CUSTOM);
  EXPECT_EQ(Lines(Info().lines).back(), "Texture Edit Mode");
  ME.setMeshTool(ModelEditor::MESH_TOOL_LEAF_MANUAL);
  EXPECT_EQ(Lines(Info().lines).back(), "Leaf Attachment Mode");
  ME.setMeshTool(ModelEditor::MESH_TOOL_LEAF_MANUAL); // off again
  ME.selPart(-1, false);
  EXPECT_TRUE(Lines(Info().lines).empty());
}

// While the transform panel shows, the box moved by its matrix goes to the
// second list.
TEST_F(ModelEditorInfoTest, TransformedBoxLines) {
  MakeMesh(1);
  ME.mode(ModelEditor::MESH);
  Toggle(u"ME View/Box", true);
  ME.setMeshTool(ModelEditor::MESH_TOOL_TRANSFORM);
  ASSERT_TRUE(Edit::TransPanelWin.visible());
  // Scale 2, then a move by 1 along y: the corner -0.5 becomes -1 in x and z but 0 in y, and 0.5
  // becomes 1 and 2. The plain box in the first list must stay unscaled.
  Matrix m(2.0f);
  m.pos.set(0, 1, 0);
  Edit::TransPanelWin.current = m;
  const Edit::ModelEditorInfo info = Info();
  EXPECT_EQ(Lines(info.lines), (V{"min     (-0.500, -0.500, -0.500)", "max    (0.500, 0.500, 0.500)", "center (0.000, 0.000, 0.000)",
                                  "size    (1.000, 1.000, 1.000)"}));
  EXPECT_EQ(Lines(info.boxLines),
            (V{"min     (-1.000, 0.000, -1.000)", "max    (1.000, 2.000, 1.000)", "center (0.000, 1.000, 0.000)", "size    (2.000, 2.000, 2.000)"}));
  Toggle(u"ME View/Box", false);
  // Nothing here closes the panel, so this shows that the second list depends on the Box toggle
  // too.
  EXPECT_TRUE(Lines(Info().boxLines).empty());
}

TEST_F(ModelEditorInfoTest, LevelStatusWhileTheLevelToolIsOpen) {
  // Level 0 has four boxes and level 1 has two. A box has 8 vertices and 6 quads, hence 16/32
  // vertices and 12/24 faces; level index 1 is shown as 2/2.
  MakeMesh(4, {{2, 10}});
  ME.mode(ModelEditor::MESH);
  ME.setMeshTool(ModelEditor::MESH_TOOL_LOD);
  ME.selLod(1);
  const Str lod = Info().status;
  EXPECT_EQ(Utf8(lod), "2/2 lod, 16/32 vtxs, 12/24 faces, " + std::to_string(Int(ME.mesh.lodRatio(1, 0) * 100)) + "%");
  EXPECT_EQ(Int(ME.mesh.lodRatio(1, 0) * 100), 50);
  // Choosing the open tool again closes it, and the status returns to the plain counts of level 0:
  // 4 * 8 vertices and 4 * 6 quads.
  ME.setMeshTool(ModelEditor::MESH_TOOL_LOD);
  EXPECT_EQ(Utf8(Info().status), "32 vtxs, 0 tris, 24 quads");
}

TEST_F(ModelEditorInfoTest, CamerasUnlockedComesFirst) {
  ME.mode(ModelEditor::PHYSICS);
  ME.phys.density = 2.5f;
  EXPECT_TRUE(Lines(Info().lines).empty());
  ME.toggleLock();
  EXPECT_EQ(Lines(Info().lines), V{"Cameras Unlocked"});
  EXPECT_EQ(Utf8(Info().status), "density 2.500");
  // ResetModel doesn't touch the camera lock, so the test flips it back itself.
  ME.toggleLock();
}

// Appends a bone, so the order of calls gives the indexes that parent refers to. A parent of 255
// stands for none.
void Bone(CChar8* name, Byte parent, Byte flag = 0) {
  SkelBone& b = ME.skel.bones.New();
  Set(b.name, name, 32);
  b.parent = parent;
  b.flag = flag;
}

TEST_F(ModelEditorInfoTest, SkeletonBoneAndPointLines) {
  Bone("root", 255);
  Bone("arm", 0, BONE_RAGDOLL);
  Bone("hand", 1);
  Bone("other", 0);
  Bone("lone", 255);
  Bone("broken", 200); // a parent past the bones counts as none
  ME.skel.points.setNum(2);
  SkelPoint& attached = ME.skel.points[0];
  Set(attached.name, "grip", 32);
  attached.bone = 2;
  SkelPoint& loose = ME.skel.points[1];
  Set(loose.name, "top", 32);
  loose.bone = 9; // a missing bone
  ME.mode(ModelEditor::SKELETON);
  struct Case {
    bool paint;
    Int  lit, sel, point;
    // Only direct children count: root has arm and other, but not hand. The brackets go when a
    // bone has neither parent nor children, while hand keeps "Children: 0" because it has a
    // parent.
    V    lines;
  } cases[] = {
      {false, 0, -1, -1, {"Bone: \"root\" (Children: 2)"}},
      {false, 1, -1, -1, {"Bone: \"arm\" (Parent: \"root\", Children: 1) RAGDOLL"}},
      {false, 2, -1, 0, {"Bone: \"hand\" (Parent: \"arm\", Children: 0)", "Point: \"grip\" (Bone: \"hand\")"}},
      {false, 4, -1, 1, {"Bone: \"lone\"", "Point: \"top\""}},
      {false, 5, -1, -1, {"Bone: \"broken\""}},
      {false, -1, 1, -1, {}},                         // selected but not lit: nothing
      {true, 0, 1, -1, {"Bone: \"arm\" (Parent: \"root\", Children: 1) RAGDOLL"}}, // paint: the selected
      {true, 0, -1, -1, {}},
  };
  for (const Case& c : cases) {
    Toggle(u"Skeleton/Vertex Paint Mode", c.paint);
    ME.litBone = c.lit;
    ME.selectedBone = c.sel;
    ME.litSlot = c.point;
    const Edit::ModelEditorInfo info = Info();
    EXPECT_EQ(Utf8(info.status), "6 bones, 2 points");
    EXPECT_EQ(Lines(info.lines), c.lines) << c.lit << " " << c.sel << " " << c.paint;
  }
  // ResetModel restores selectedBone but not litBone or litSlot, and Edit::ME outlives the test.
  ME.litBone = ME.selectedBone = ME.litSlot = -1;
  Toggle(u"Skeleton/Vertex Paint Mode", false);
}

TEST_F(ModelEditorInfoTest, BoneLimitErrorFrom256Bones) {
  ME.mode(ModelEditor::SKELETON);
  // 255 is the last count without an error. The excess is counted from there, so 256 bones give 1
  // and 300 give 45.
  for (Int n : {255, 256, 300}) {
    ME.skel.bones.setNum(n);
    const V lines = Lines(Info().lines);
    if (n < 256) {
      EXPECT_TRUE(lines.empty()) << n;
    } else {
      EXPECT_EQ(lines, V{"Error: Number of bones exceeds maximum (max:255, exceeded by:" + std::to_string(n - 255) + ")"});
    }
  }
  ME.skel.bones.del();
}

TEST_F(ModelEditorInfoTest, AnimationStatus) {
  ME.mode(ModelEditor::ANIMATION);
  ME.anim.length(2, false);
  ME.animTime = 0.5f;
  struct Case {
    bool        loop, linear;
    const char* status;
  } cases[] = {{false, false, "time 0.500/2.000s"},
               {true, false, "time 0.500/2.000s looped"},
               {false, true, "time 0.500/2.000s, linear"},
               {true, true, "time 0.500/2.000s looped, linear"}};
  for (const Case& c : cases) {
    ME.anim.loop(c.loop).linear(c.linear);
    EXPECT_EQ(Utf8(Info().status), c.status);
  }
}

TEST_F(ModelEditorInfoTest, ParticleShapeLineOnlyWithItsToggleAndAShape) {
  ME.mode(ModelEditor::PARTICLE);
  Shape s(Ball(0.5f, Vec(1, 2, 3)));
  CurShape = &s;
  EXPECT_TRUE(Lines(Info().lines).empty());
  Toggle(u"Particle/Draw Shape", true);
  EXPECT_EQ(Lines(Info().lines), V{Utf8(s.asText(false))});
  // The expected text above comes from asText itself, so this rules out a match between two empty
  // strings.
  EXPECT_NE(Lines(Info().lines)[0], "");
  // The toggle is still on here, so the missing shape alone must remove the line.
  CurShape = null;
  EXPECT_TRUE(Lines(Info().lines).empty());
  Toggle(u"Particle/Draw Shape", false);
}
} // namespace
} // namespace model_editor_test
