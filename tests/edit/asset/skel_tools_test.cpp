// The Skeleton mode's commands: adding, deleting, copying, mirroring,
// renaming and re-parenting bones and points, the ragdoll mark, skinning,
// splitting by a bone and the point meshes.
#include <gtest/gtest.h>

#include "edit/asset/rename_window.h"
#include "application/mouse.h"
#include "graphics/camera.h"
#include "mesh/meshes.h"
#include "skel_tools_frame.h"

namespace skel_tools_test {
namespace {
namespace C = Edit::SkelCmd;

class SkelToolsTest : public SkelToolsFrame {
 protected:
  // One part whose vertexes sit on the y axis at the given heights, each
  // bound wholly to `bone` (+ 1 in the slots); the mesh bound to the skeleton.
  static void Column(std::initializer_list<Flt> ys, Int bone) {
    Mesh& m = ME.mesh;
    m.create(1);
    MeshBase& b = m.parts[0].base;
    b.create(Int(ys.size()), 0, 0, 0, VTX_POS | VTX_MATRIX | VTX_BLEND);
    Int i = 0;
    for (Flt y : ys) {
      b.vtx.pos(i) = Vec(0, y, 0);
      b.vtx.matrix(i) = VecB4{Byte(bone + 1), 0, 0, 0};
      b.vtx.blend(i) = 1;
      i++;
    }
    m.skeleton(&ME.skel);
  }
  static Str8 Name(Int bone) { return Str8(ME.skel.bones[bone].name); }
  static bool Near(const Vec& a, const Vec& b) { return Dist(a, b) < 1e-4f; }
};

TEST_F(SkelToolsTest, AddBoneOutsideTheViews) {
  // Nothing selected: at the origin, up, 0.4 long, a root, named afresh.
  ME.skel.del();
  ME.skelRefresh();
  offViews();
  ASSERT_EQ(ME.lit(), nullptr);
  C::AddBone();
  ASSERT_EQ(ME.skel.bones.elms(), 1);
  const SkelBone& b = ME.skel.bones[0];
  EXPECT_TRUE(Near(b.pos, Vec(0, 0, 0)));
  EXPECT_TRUE(Near(b.dir, Vec(0, 1, 0)));
  EXPECT_FLOAT_EQ(b.length, 0.4f);
  EXPECT_NEAR(Dot(b.dir, b.perp), 0, 1e-5f);
  EXPECT_EQ(b.parent, 255);
  EXPECT_STREQ(b.name, "n0");
  EXPECT_EQ(ME.selectedBone, 0);
  EXPECT_TRUE(MEUndo.valid && ME.skelChanged);
  EXPECT_EQ(ME.cskel.bones(), 1);

  // The spine selected: from its tip on along its direction, its child.
  makeFixture();
  ME.selSlot(0);
  ME.selBone(1);
  C::AddBone();
  ASSERT_EQ(ME.skel.bones.elms(), 4);
  // Sorted depth first: hip, spine, arm, then the new child of the spine.
  const Int added = ME.selectedBone;
  ASSERT_GE(added, 0);
  const SkelBone& n = ME.skel.bones[added];
  EXPECT_EQ(n.parent, 1);
  EXPECT_TRUE(Near(n.pos, Vec(0, 1, 0)));
  EXPECT_TRUE(Near(n.to(), Vec(0, 1.4f, 0)));
  EXPECT_EQ(ME.selectedSlot, -1);
  EXPECT_EQ(ME.skel.points[0].bone, 2); // the arm stayed where it was
}

TEST_F(SkelToolsTest, AddBoneUnderTheMouseSortsAndRelinks) {
  // A second root "tail" after the arm; the new bone, a child of the spine,
  // goes before it, and the mesh bound to the tail follows it by name.
  Bone(ME.skel, "tail", Vec(0, 0, 0), Vec(0, -1, 0), 0.3f, 255);
  ME.skelRefresh();
  Column({0.2f}, 3);
  ME.selBone(1);
  const Vec2 at = ViewCentre(2);
  mouseTo(at);
  frame();
  ASSERT_EQ(ME.lit(), &ME.view[2]);
  C::AddBone();
  ASSERT_EQ(ME.skel.bones.elms(), 5);
  EXPECT_EQ(ME.selectedBone, 3);
  EXPECT_EQ(ME.skel.bones[3].parent, 1);
  EXPECT_EQ(Name(4), Str8("tail"));
  ME.view[2].setViewportCamera();
  EXPECT_TRUE(Near(ME.skel.bones[3].pos, Vec(0, 1, 0)));
  EXPECT_TRUE(Near(ME.skel.bones[3].to(), ScreenToPos(Ms.pos(), Cam.dist))); // the mouse on its pixel
  EXPECT_EQ(ME.mesh.parts[0].base.vtx.matrix(0).x, 5); // tail + 1
}

TEST_F(SkelToolsTest, NewNamesAreDrawnAgainUntilUnused) {
  Set(ME.skel.bones[0].name, "11111", 32);
  Names = {"11111", "hand", "SPINE", "22222"}; // a bone's, a point's, a case twin, then free
  ME.skelRefresh();
  offViews();
  C::AddBone();
  EXPECT_EQ(Name(ME.selectedBone), Str8("22222"));
  EXPECT_EQ(Drawn, 4);
}

TEST_F(SkelToolsTest, AddPoint) {
  offViews();
  // On the selected bone: at its middle, named like it; the bone unselected.
  ME.selBone(1);
  C::AddPoint();
  ASSERT_EQ(ME.skel.points.elms(), 2);
  const SkelPoint& p = ME.skel.points[1];
  EXPECT_TRUE(Near(p.pos, Vec(0, 0.75f, 0)));
  EXPECT_STREQ(p.name, "spine");
  EXPECT_EQ(p.bone, 1);
  EXPECT_EQ(ME.selectedBone, -1);
  EXPECT_EQ(ME.selectedSlot, 1);
  EXPECT_TRUE(Near(ME.target, p.dir * 0.15f));
  EXPECT_EQ(Drawn, 0);
  // Nothing selected: at the origin, on no bone, named afresh.
  C::AddPoint();
  EXPECT_TRUE(Near(ME.skel.points[2].pos, Vec(0, 0, 0)));
  EXPECT_EQ(ME.skel.points[2].bone, 255);
  EXPECT_STREQ(ME.skel.points[2].name, "n0");
}

TEST_F(SkelToolsTest, DeleteSelectedRemapsAndRelinks) {
  Column({0.2f}, 2);
  ME.selBone(1);
  ME.selSlot(0);
  C::DeleteSelected();
  // The spine went: the arm hangs on the hip now; then the point went.
  ASSERT_EQ(ME.skel.bones.elms(), 2);
  EXPECT_EQ(Name(1), Str8("arm"));
  EXPECT_EQ(ME.skel.bones[1].parent, 0);
  EXPECT_EQ(ME.skel.points.elms(), 0);
  EXPECT_EQ(ME.selectedBone, -1);
  EXPECT_EQ(ME.selectedSlot, -1);
  EXPECT_EQ(ME.cskel.bones(), 2);
  EXPECT_EQ(ME.mesh.parts[0].base.vtx.matrix(0).x, 2); // still the arm
  EXPECT_TRUE(MEUndo.valid && ME.skelChanged);
  // Nothing selected: nothing happens, not even the snapshot.
  MEUndo.del();
  ME.skelChanged = false;
  C::DeleteSelected();
  EXPECT_FALSE(MEUndo.valid || ME.skelChanged);
}

TEST_F(SkelToolsTest, CopyMirrorRenameAndRagdoll) {
  ME.selBone(2);
  ME.selSlot(0);
  C::CopySelected();
  ASSERT_EQ(ME.skel.points.elms(), 2);
  ASSERT_EQ(ME.skel.bones.elms(), 4);
  EXPECT_STREQ(ME.skel.points[1].name, "hand");
  EXPECT_EQ(ME.selectedSlot, 1);
  EXPECT_EQ(ME.selectedBone, 3);
  EXPECT_EQ(Name(3), Str8("arm"));
  EXPECT_EQ(ME.skel.bones[3].parent, 1);
  EXPECT_EQ(ME.cskel.bones(), 4);

  C::MirrorSelected();
  EXPECT_TRUE(Near(ME.skel.bones[3].dir, Vec(-1, 0, 0)));
  EXPECT_TRUE(Near(ME.skel.points[1].pos, Vec(-0.4f, 1, 0)));
  EXPECT_TRUE(Near(ME.skel.bones[2].dir, Vec(1, 0, 0))); // the original kept

  C::RenameSelected(); // the point's name (the one the rename writes)
  EXPECT_TRUE(Edit::RenameWin.visible());
  EXPECT_EQ(Str(Edit::RenameWin.textline()), Str(u"hand"));

  // The lit bone before the selected one.
  ME.litBone = 0;
  C::ToggleRagdoll();
  EXPECT_EQ(ME.skel.bones[0].flag & BONE_RAGDOLL, BONE_RAGDOLL);
  ME.litBone = -1;
  C::ToggleRagdoll();
  EXPECT_EQ(ME.skel.bones[3].flag & BONE_RAGDOLL, BONE_RAGDOLL);
  C::ToggleRagdoll();
  EXPECT_EQ(ME.skel.bones[3].flag & BONE_RAGDOLL, 0);
}

TEST_F(SkelToolsTest, SetParent) {
  // Nothing selected: how to use it.
  C::SetParent();
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messages().back().first, "Usage information");
  EXPECT_EQ(messages().back().second, Utf8(Edit::SkelSetParentUsage));
  const size_t shown = messages().size();

  // Onto its own descendant: refused, nothing changes.
  const std::string before = model_editor_test::Bytes(ME.skel);
  ME.selBone(0);
  ME.litBone = 2;
  C::SetParent();
  ASSERT_EQ(messages().size(), shown + 1);
  EXPECT_EQ(messages().back().first, "Error");
  EXPECT_EQ(messages().back().second, Utf8(Edit::SkelSetParentCycle));
  EXPECT_EQ(model_editor_test::Bytes(ME.skel), before);
  EXPECT_FALSE(MEUndo.valid || ME.skelChanged);

  // Onto nothing: the spine becomes a root, sorted after the hip's tree
  // (the hip, then the spine with the arm); the selection follows.
  ME.selBone(1);
  ME.litBone = -1;
  C::SetParent();
  EXPECT_EQ(ME.skel.bones[ME.selectedBone].parent, 255);
  EXPECT_EQ(Name(ME.selectedBone), Str8("spine"));
  EXPECT_TRUE(MEUndo.valid && ME.skelChanged);

  // The hip onto a later root "tail": sorted so that the tail comes first;
  // the selection and the hand's bone follow.
  makeFixture();
  Bone(ME.skel, "tail", Vec(0, 0, 0), Vec(0, -1, 0), 0.3f, 255);
  ME.skelRefresh();
  ME.selBone(0);
  ME.litBone = 3;
  C::SetParent();
  EXPECT_EQ(Name(0), Str8("tail"));
  EXPECT_EQ(ME.selectedBone, 1);
  EXPECT_EQ(Name(1), Str8("hip"));
  EXPECT_EQ(ME.skel.bones[1].parent, 0);
  for (Int i = 0; i < ME.skel.bones.elms(); i++) {
    if (ME.skel.bones[i].parent != 255) {
      EXPECT_LT(ME.skel.bones[i].parent, i);
    }
  }
  EXPECT_EQ(ME.skel.points[0].bone, 3); // the hand stays on the arm

  // A point gets the bone under the cursor (none: no bone).
  makeFixture();
  ME.selSlot(0);
  ME.litBone = 0;
  C::SetParent();
  EXPECT_EQ(ME.skel.points[0].bone, 0);
  ME.litBone = -1;
  C::SetParent();
  EXPECT_EQ(ME.skel.points[0].bone, 255);
}

TEST_F(SkelToolsTest, SetParentStopsOnACycleOfADamagedFile) {
  // The hip and the spine are each other's parents; the arm goes onto the
  // spine: the walk up from the spine ends, and the arm is re-parented.
  ME.skel.bones[0].parent = 1;
  ME.selBone(2);
  ME.litBone = 1;
  const size_t shown = messages().size();
  C::SetParent();
  EXPECT_TRUE(ME.skelChanged);
  EXPECT_EQ(messages().size(), shown);
}

TEST_F(SkelToolsTest, SkinningFromABone) {
  // Full from the root bone: the second slot empty, weight 1.
  Column({-0.2f, 0, 0.1f, 0.3f, 1}, 2);
  ME.selBone(0);
  C::FullSkin();
  const MeshBase& b = ME.mesh.parts[0].base;
  for (Int v = 0; v < b.vtxs(); v++) {
    EXPECT_EQ(b.vtx.matrix(v).x, 1);
    EXPECT_EQ(b.vtx.matrix(v).y, 0);
    EXPECT_EQ(b.vtx.blend(v), 1);
  }
  EXPECT_TRUE(MEUndo.valid && ME.meshChanged);

  // Smooth from the spine (plane at y 0.5, range 0.3 x 0.5): behind the
  // plane untouched, in front the share rises to 1 over the range.
  Column({0.4f, 0.5f, 0.575f, 0.8f}, 2);
  ME.skel.bones[1].frac = 0.3f;
  ME.selBone(1);
  C::SmoothSkin();
  const MeshBase& s = ME.mesh.parts[0].base;
  struct Row {
    Byte x, y;
    Flt  w;
  } rows[] = {{3, 0, 1}, {2, 1, 0}, {2, 1, 0.5f}, {2, 1, 1}};
  for (Int v = 0; v < 4; v++) {
    EXPECT_EQ(s.vtx.matrix(v).x, rows[v].x) << v;
    EXPECT_EQ(s.vtx.matrix(v).y, rows[v].y) << v;
    EXPECT_NEAR(s.vtx.blend(v), rows[v].w, 1e-4f) << v;
  }
  // A zero range: every vertex in front takes the bone wholly, none is NaN.
  ME.skel.bones[1].frac = 0;
  C::SmoothSkin();
  EXPECT_EQ(s.vtx.blend(3), 1);
  EXPECT_EQ(s.vtx.matrix(0).x, 3); // behind: still the arm

  // Smooth without a bone: nothing, not even the snapshot.
  MEUndo.del();
  ME.selBone(-1);
  C::SmoothSkin();
  EXPECT_FALSE(MEUndo.valid);
}

TEST_F(SkelToolsTest, AutomaticSkinningCreatesTheComponents) {
  ME.mesh.create(1);
  MeshBase& b = ME.mesh.parts[0].base;
  b.create(2, 0, 0, 0, VTX_POS);
  b.vtx.pos(0) = Vec(0, 0.1f, 0);
  b.vtx.pos(1) = Vec(0.3f, 1, 0);
  C::AutoSkin();
  ASSERT_NE(b.vtx.matrix(), nullptr);
  ASSERT_NE(b.vtx.blend(), nullptr);
  for (Int v = 0; v < 2; v++) {
    Flt  w;
    Byte m[4];
    ME.skel.nearestBones(b.vtx.pos(v), &w, m, 0);
    EXPECT_EQ(b.vtx.matrix(v).x, m[0]);
    EXPECT_EQ(b.vtx.matrix(v).y, m[1]);
    EXPECT_FLOAT_EQ(b.vtx.blend(v), w);
  }
  EXPECT_EQ(b.vtx.matrix(1).x, 3); // the arm
}

TEST_F(SkelToolsTest, SplitPartByBone) {
  model_editor_test::MakeMesh(1);
  MeshBase& b = ME.mesh.parts[0].base;
  b.include(VTX_MATRIX | VTX_BLEND);
  for (Int v = 0; v < b.vtxs(); v++) b.vtx.matrix(v) = VecB4{Byte(b.vtx.pos(v).y > 0 ? 3 : 1), 0, 0, 0};
  const Int faces = b.faces();
  ME.selPart(0, false);
  ME.selBone(2);
  C::SplitByBone();
  ASSERT_EQ(ME.mesh.parts.elms(), 2);
  EXPECT_GT(ME.mesh.parts[1].base.faces(), 0);
  EXPECT_EQ(ME.mesh.parts[0].base.faces() + ME.mesh.parts[1].base.faces(), faces);
  EXPECT_TRUE(MEUndo.valid && ME.meshChanged);
  // No part selected: nothing.
  MEUndo.del();
  ME.selPart(-1, false);
  C::SplitByBone();
  EXPECT_FALSE(MEUndo.valid);
}

TEST_F(SkelToolsTest, PointMeshes) {
  const Str file = dataName("box.mesh");
  Mesh box;
  box.create(1);
  model_editor_test::BoxPart(box.parts[0], Vec(0, 0, 0), 0.1f, "box");
  ASSERT_TRUE(box.save(file));
  ME.slotMeshes.New().slot = u"HAND"; // the same point, another case
  ME.slotMeshes.last().matrix.x *= 2;
  ME.slotMeshes.New().slot = u"other";
  ME.selSlot(0);
  Edit::SetSelectedPointMesh(file);
  ASSERT_EQ(ME.slotMeshes.elms(), 2);
  EXPECT_EQ(ME.slotMeshes[0].slot, Str(u"other"));
  EXPECT_EQ(ME.slotMeshes[1].slot, Str(u"hand"));
  EXPECT_TRUE(ME.slotMeshes[1].mesh);
  EXPECT_FLOAT_EQ(ME.slotMeshes[1].matrix.x.x, 1); // a fresh entry
  C::ClearPointMesh();
  ASSERT_EQ(ME.slotMeshes.elms(), 1);
  EXPECT_EQ(ME.slotMeshes[0].slot, Str(u"other"));
  C::ClearPointMeshes();
  EXPECT_EQ(ME.slotMeshes.elms(), 0);
  // The dialog opens only for a selected point.
  ME.selSlot(-1);
  C::SetPointMesh();
  EXPECT_FALSE(ME.ios[ModelEditor::IO_POINT_MESH].visible());
  ME.selSlot(0);
  C::SetPointMesh();
  EXPECT_TRUE(ME.ios[ModelEditor::IO_POINT_MESH].visible());
  ME.ios[ModelEditor::IO_POINT_MESH].hide();
}
} // namespace
} // namespace skel_tools_test
