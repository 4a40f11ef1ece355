// The model editor's operations: transform and mirrors with their changed
// flags, a material applied, the depth under the mouse, the vertexes that
// share a position, renaming (also through the rename window), the new
// element of each mode and the save prompts.
#include <gtest/gtest.h>

#include <string>

#include "application/keyboard.h"
#include "edit/shell/editor.h"
#include "edit/shell/save_changes_elm.h"
#include "file/file.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "base/cache_loader.h"
#include "mesh/material.h"
#include "model_editor_frame.h"

namespace model_editor_test {
namespace {
using Edit::ME;
using Edit::ModelEditor;

class ModelEditorOpsTest : public ModelEditorFrame {
 protected:
  void SetUp() override {
    ModelEditorFrame::SetUp();
    Edit::Mode(Edit::MODE_MODEL);
    frame();
  }
};

// Materials that load as the default material.
MaterialPtr Mtrl(CChar* name) {
  ResourceLoader<Material> = MVTest::BlankMaterial;
  MaterialPtr p;
  p.get(name);
  ResourceLoader<Material> = nullptr;
  EXPECT_TRUE(p);
  return p;
}

void Flags(bool mesh, bool skel, bool anim, bool phys) {
  EXPECT_EQ(ME.meshChanged, mesh);
  EXPECT_EQ(ME.skelChanged, skel);
  EXPECT_EQ(ME.animChanged, anim);
  EXPECT_EQ(ME.physChanged, phys);
}

// A skeleton of a root and an arm with one slot, a mesh referring to the
// arm by name, a physical body of one box and an animation of the arm.
void WholeModel() {
  MakeMesh(2);
  Skeleton& s = ME.skel;
  s.bones.setNum(2);
  s.bones[0].dir.set(0, 0, 1), s.bones[0].perp.set(0, 1, 0), s.bones[0].pos.set(0.1f, 0.2f, 0.3f);
  s.bones[1].dir.set(1, 0, 0), s.bones[1].perp.set(0, 1, 0), s.bones[1].pos.set(0.5f, -0.25f, 1), s.bones[1].parent = 0;
  Set(s.bones[0].name, "root", 32);
  Set(s.bones[1].name, "arm", 32);
  s.points.setNum(2);
  Set(s.points[0].name, "hand", 32);
  s.points[0].bone = 1;
  s.points[1].bone = 0;
  const Byte parents[2] = {255, 0};
  CChar8* names[2] = {"root", "arm"};
  ME.mesh.setBoneMap(parents, names, 2);
  ME.phys.parts.New().create(Box(Vec(-1, -2, -3), Vec(1, 0.5f, 0.25f)));
  AnimBone& arm = ME.anim.bones.New();
  Set(arm.name, "arm", 32);
  arm.poss.setNum(1);
  arm.poss[0] = {0, Vec(0.1f, 0.2f, 0.3f), Vec(0.5f, -0.5f, 0.25f)};
  arm.rots.setNum(1);
  arm.rots[0] = {0.5f, {Vec(0.2f, 0.4f, -0.6f), 0.3f}, AxisRoll().zero()};
  arm.orns.setNum(1);
  arm.orns[0].time = 0.25f;
  arm.orns[0].orn = Orient(Vec(0, 0.6f, 0.8f), Vec(0, 0.8f, -0.6f));
  arm.orns[0].tan.zero();
  ME.anim.events.New().set("step", 0.5f);
  ME.skelRefresh();
}

TEST_F(ModelEditorOpsTest, IdentityTransformChangesNothing) {
  WholeModel();
  Calls().clear();
  EXPECT_FALSE(ME.transform(Matrix(1.0f), -1));
  Flags(false, false, false, false);
  EXPECT_TRUE(Edit::MEUndo.valid); // the snapshot taken first
  // Not quite the identity: the whole model moves.
  EXPECT_TRUE(ME.transform(Matrix(Vec(0, 1e-6f, 0)), -1));
  Flags(true, true, true, true);
}

TEST_F(ModelEditorOpsTest, TransformOfAMeshOnlyModelSetsOnlyTheMeshFlag) {
  MakeMesh(3);
  EXPECT_TRUE(ME.transform(Matrix(2.0f), -1));
  Flags(true, false, false, false);
  EXPECT_FLOAT_EQ(ME.mesh.box.max.x, 9); // the last box, 4 +- 0.5, scaled by 2
}

TEST_F(ModelEditorOpsTest, TransformOfOnePartMovesOnlyThatPart) {
  WholeModel();
  const std::string skel = Bytes(ME.skel);
  EXPECT_TRUE(ME.transform(Matrix(Vec(0, 10, 0)), 1));
  Flags(true, false, false, false);
  Box b0, b1;
  ASSERT_TRUE(ME.mesh.parts[0].base.getBox(b0) && ME.mesh.parts[1].base.getBox(b1));
  EXPECT_FLOAT_EQ(b0.max.y, 0.5f);
  EXPECT_FLOAT_EQ(b1.max.y, 10.5f);
  EXPECT_FLOAT_EQ(ME.mesh.box.max.y, 10.5f);
  EXPECT_EQ(Bytes(ME.skel), skel);
  // A part index past the parts (or negative) is the whole model.
  EXPECT_TRUE(ME.transform(Matrix(Vec(1, 0, 0)), 7));
  Flags(true, true, true, true);
}

TEST_F(ModelEditorOpsTest, MirroringTwiceRestoresTheModelOnEveryAxis) {
  WholeModel();
  const std::string mesh = Bytes(ME.mesh), skel = Bytes(ME.skel), anim = Bytes(ME.anim), phys = Bytes(ME.phys);
  void (ModelEditor::*const mirrors[3])() = {&ModelEditor::mirrorX, &ModelEditor::mirrorY, &ModelEditor::mirrorZ};
  for (int axis = 0; axis < 3; axis++) {
    ME.meshChanged = ME.skelChanged = ME.animChanged = ME.physChanged = false;
    (ME.*mirrors[axis])();
    Flags(true, true, true, true);
    EXPECT_NE(Bytes(ME.mesh), mesh) << axis;
    EXPECT_NE(Bytes(ME.anim), anim) << axis;
    (ME.*mirrors[axis])();
    EXPECT_EQ(Bytes(ME.mesh), mesh) << axis;
    EXPECT_EQ(Bytes(ME.skel), skel) << axis;
    EXPECT_EQ(Bytes(ME.anim), anim) << axis;
    EXPECT_EQ(Bytes(ME.phys), phys) << axis;
  }
}

// The animation follows the model onto the chosen axis: that component of
// its position keys flips, the others stay.
TEST_F(ModelEditorOpsTest, MirrorMirrorsTheAnimationOnTheChosenAxis) {
  WholeModel();
  const Vec pos = ME.anim.bones[0].poss[0].pos;
  const Vec dir = ME.anim.bones[0].orns[0].orn.dir;
  ME.mirrorY();
  EXPECT_EQ(ME.anim.bones[0].poss[0].pos, Vec(pos.x, -pos.y, pos.z));
  EXPECT_EQ(ME.anim.bones[0].orns[0].orn.dir, Vec(dir.x, -dir.y, dir.z));
  ME.mirrorY();
  ME.mirrorZ();
  EXPECT_EQ(ME.anim.bones[0].poss[0].pos, Vec(pos.x, pos.y, -pos.z));
  ME.mirrorZ();
  ME.mirrorX();
  EXPECT_EQ(ME.anim.bones[0].poss[0].pos, Vec(-pos.x, pos.y, pos.z));
}

TEST_F(ModelEditorOpsTest, MirrorOfTheSelectedPartLeavesTheRest) {
  WholeModel();
  const std::string skel = Bytes(ME.skel);
  ME.selPart(1, false);
  ME.mirrorX();
  Flags(true, false, false, false);
  Box b;
  ASSERT_TRUE(ME.mesh.parts[1].base.getBox(b));
  EXPECT_FLOAT_EQ(b.min.x, -2.5f);
  EXPECT_FLOAT_EQ(ME.mesh.box.min.x, -2.5f);
  EXPECT_EQ(Bytes(ME.skel), skel);
}

TEST_F(ModelEditorOpsTest, ApplyMaterialToTheSelectedPartsOrTheDestructibleGenerator) {
  MakeMesh(3);
  InitMaterial();
  const MaterialPtr m = Mtrl(u"test.mtrl");
  ME.selPart(1, false);
  EXPECT_FALSE(ME.applyMaterial(m));
  EXPECT_TRUE(ME.meshChanged);
  EXPECT_EQ(ME.mesh.parts[1].material(0), m);
  EXPECT_FALSE(ME.mesh.parts[0].material(0));
  ME.selPart(-1, false);
  ME.applyMaterial(m);
  for (int i = 0; i < 3; i++) EXPECT_EQ(ME.mesh.parts[i].material(0), m) << i;
  // With the level window open on level 1, that level's parts take it.
  MakeMesh(2, {{2, 5}});
  OpenTool = ModelEditor::MESH_TOOL_LOD;
  ME.selLod(1);
  ME.selPart(-1, false);
  ME.applyMaterial(m);
  EXPECT_EQ(ME.mesh.lod(1).parts[0].material(0), m);
  EXPECT_EQ(ME.mesh.lod(1).parts[1].material(0), m);
  EXPECT_FALSE(ME.mesh.parts[0].material(0));
  OpenTool = 0;
  // In the Destructible mode the generator takes it and the mesh stays.
  static MaterialPtr taken;
  Edit::MEHooks.destructMaterial = [](const MaterialPtr& p) { taken = p; };
  ME.mode(ModelEditor::DESTRUCTIBLE);
  ME.meshChanged = false;
  const MaterialPtr other = Mtrl(u"other.mtrl");
  EXPECT_TRUE(ME.applyMaterial(other));
  EXPECT_EQ(taken, other);
  EXPECT_FALSE(ME.meshChanged);
  EXPECT_FALSE(ME.mesh.parts[0].material(0));
  taken.clear();
}

TEST_F(ModelEditorOpsTest, SamePositionVertexesFromTheHighestDown) {
  MakeMesh(2);
  MeshBase& b = ME.mesh.parts[1].base;
  b.vtx.pos(5) = b.vtx.pos(2);
  ME.selPart(1, false);
  Memc<Int> out;
  out.New() = 99;
  ME.samePosVtxs(out, 2);
  ASSERT_EQ(out.elms(), 2);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], 2);
  for (Int bad : {-1, 8}) {
    ME.samePosVtxs(out, bad);
    EXPECT_EQ(out.elms(), 0) << bad;
  }
  ME.selPart(-1, false);
  ME.samePosVtxs(out, 2);
  EXPECT_EQ(out.elms(), 0);
}

TEST_F(ModelEditorOpsTest, RenamingABoneCutsTheNameAndCarriesItsReferences) {
  WholeModel();
  ME.mode(ModelEditor::SKELETON);
  ME.selBone(1);
  const std::string forty(40, 'b');
  ME.rename(Str(forty.c_str()));
  const std::string cut(31, 'b');
  EXPECT_EQ(std::string(ME.skel.bones[1].name), cut);
  EXPECT_EQ(std::string(ME.mesh.boneMapName(1)), cut);
  EXPECT_EQ(std::string(ME.mesh.boneMapName(0)), "root");
  EXPECT_EQ(ME.skel.findPoint("hand")->bone, 1); // the slot still hangs on the renamed bone
  EXPECT_EQ(ME.skel.findBoneI(cut.c_str()), 1);
  EXPECT_TRUE(ME.meshChanged);
  EXPECT_TRUE(ME.skelChanged);
  EXPECT_EQ(ME.skelAnim.animation(), &ME.anim);
  // A selected slot takes the name instead.
  ME.skelChanged = false;
  ME.selSlot(0);
  ME.rename(u"grip");
  EXPECT_EQ(std::string(ME.skel.points[0].name), "grip");
  EXPECT_TRUE(ME.skelChanged);
}

TEST_F(ModelEditorOpsTest, RenameByModeWithWideCharactersConverted) {
  WholeModel();
  ME.selPart(0, false);
  ME.rename(u"Körper");
  EXPECT_EQ(std::string(ME.mesh.parts[0].name), "K\xF6rper");
  // Characters beyond 8 bits become one 8-bit character each; the field never overflows.
  ME.rename(Str(u"Жук") + Str(std::string(40, 'z').c_str()));
  EXPECT_EQ(Length(ME.mesh.parts[0].name), 31);
  EXPECT_EQ(std::string(ME.mesh.parts[0].name).substr(3), std::string(28, 'z'));
  EXPECT_TRUE(ME.meshChanged);
  ME.mode(ModelEditor::ANIMATION);
  ME.renameEvent = 0; // the event the rename window was opened for
  ME.rename(u"jump");
  EXPECT_EQ(std::string(ME.anim.events[0].name), "jump");
  EXPECT_TRUE(ME.animChanged);
  ME.renameEvent = 3; // no such event: nothing
  ME.animChanged = false;
  ME.rename(u"x");
  EXPECT_FALSE(ME.animChanged);
  ME.mode(ModelEditor::PHYSICS);
  const std::pair<CChar*, Flt> densities[] = {{u"2.5", 2.5f}, {u"-2", 0}, {u"abc", 0}, {u"0.75", 0.75f}};
  for (const auto& d : densities) {
    ME.rename(d.first);
    EXPECT_EQ(ME.phys.density, d.second) << Utf8(d.first);
  }
  EXPECT_TRUE(ME.physChanged);
}

TEST_F(ModelEditorOpsTest, RenameWindowRenamesOnEnter) {
  MakeMesh(2);
  ME.selPart(1, false);
  Edit::RenameWin.set(u"old", u"Rename");
  frame();
  EXPECT_TRUE(Edit::RenameWin.visible());
  EXPECT_EQ(Gui.window(), &Edit::RenameWin);
  EXPECT_EQ(Utf8(Edit::RenameWin.textline()), "old");
  Edit::RenameWin.textline.set(u"wheel");
  key(KB_ENTER, true);
  frame();
  key(KB_ENTER, false);
  EXPECT_EQ(std::string(ME.mesh.parts[1].name), "wheel");
  EXPECT_TRUE(Edit::RenameWin.hidden());
}

TEST_F(ModelEditorOpsTest, NewCurrentEmptiesTheModesElement) {
  WholeModel();
  ME.setMeshPath(u"a.mesh");
  ME.setSkelPath(u"a.skel");
  ME.setAnimPath(u"a.anim");
  ME.setPhysPath(u"a.phys");
  ME.selBone(1);
  // The skeleton: the mesh loses it.
  ME.mode(ModelEditor::SKELETON);
  ME.skelChanged = true;
  Edit::MEUndo.set();
  ME.newCurrent();
  EXPECT_FALSE(ME.skel.is());
  EXPECT_TRUE(ME.meshChanged);
  EXPECT_FALSE(ME.skelChanged);
  EXPECT_EQ(ME.skelName.length(), 0);
  EXPECT_EQ(Utf8(ME.meshName), Utf8(MakeFullDataPath(u"a.mesh")));
  EXPECT_EQ(ME.selectedBone, -1);
  EXPECT_FALSE(Edit::MEUndo.valid); // the snapshot discarded
  // The animation: one second long again.
  ME.mode(ModelEditor::ANIMATION);
  ME.animChanged = true;
  ME.newCurrent();
  EXPECT_FALSE(ME.anim.is());
  EXPECT_EQ(ME.anim.length(), 1);
  EXPECT_FALSE(ME.animChanged);
  EXPECT_EQ(ME.animName.length(), 0);
  // The physical body.
  ME.mode(ModelEditor::PHYSICS);
  ME.selectedPhysPart = 0;
  ME.newCurrent();
  EXPECT_FALSE(ME.phys.is());
  EXPECT_EQ(ME.selectedPhysPart, -1);
  EXPECT_EQ(ME.physName.length(), 0);
  // The Destructible mode has none.
  ME.mode(ModelEditor::DESTRUCTIBLE);
  Calls().clear();
  ME.newCurrent();
  EXPECT_TRUE(Calls().empty());
  // The mesh: mesh and skeleton go.
  ME.mode(ModelEditor::MESH);
  ME.newCurrent();
  EXPECT_FALSE(ME.mesh.is());
  EXPECT_FALSE(ME.meshChanged);
  EXPECT_EQ(ME.meshName.length(), 0);
  EXPECT_EQ(ME.selectedPart, -1);
}

TEST_F(ModelEditorOpsTest, SavePromptsPerElement) {
  MakeMesh(1);
  ME.meshChanged = ME.animChanged = ME.particlesChanged = true;
  ME.setMeshPath(u"a.mesh");
  Memc<Edit::SaveChangesElm> list;
  ME.getChanges(list);
  ASSERT_EQ(list.elms(), 3);
  EXPECT_EQ(Utf8(list[0].displayName), "Mesh - \"" + Utf8(MakeFullDataPath(u"a.mesh")) + "\"");
  EXPECT_EQ(Utf8(list[1].displayName), "Animation - \"\"");
  EXPECT_EQ(Utf8(list[2].displayName), "Particles - \"\"");
  EXPECT_FALSE(list[0].user);
  // With a file name the element is written there and is saved.
  EXPECT_TRUE(list[0].save(list[0]));
  EXPECT_TRUE(FExist(dataName("a.mesh")));
  EXPECT_FALSE(ME.meshChanged);
  // Without one its dialog opens and it is not saved.
  EXPECT_FALSE(list[1].save(list[1]));
  EXPECT_TRUE(ME.animChanged);
  // A write that fails (no such folder) keeps the element unsaved.
  ME.physChanged = true;
  ME.setPhysPath(u"missing/b.phys");
  Memc<Edit::SaveChangesElm> phys;
  ME.getChangesPhys(phys);
  ASSERT_EQ(phys.elms(), 1);
  EXPECT_FALSE(phys[0].save(phys[0]));
  EXPECT_TRUE(ME.physChanged);
  // Unchanged elements add nothing.
  Memc<Edit::SaveChangesElm> none;
  ME.getChangesSkel(none);
  EXPECT_EQ(none.elms(), 0);
}
} // namespace
} // namespace model_editor_test

namespace model_editor_test {
namespace {
// The depth under the mouse: the camera on the z axis looks at the first
// box through the screen's centre.
TEST_F(ModelEditorOpsTest, PickDepthSweepsBothSidesOfTheSelectedParts) {
  MakeMesh(2);
  mouseTo(MainViewport.center);
  frame();
  auto look = [](const Vec& from) {
    Camera c;
    c.setFromAt(from, from + Vec(0, 0, 1), 0);
    c.set();
  };
  look(Vec(0, 0, -5));
  ASSERT_TRUE(ME.pickDepth());
  EXPECT_NEAR(ME.pickDist, 4.5f, 1e-4f);
  // Only the second part, which the ray passes by: no hit, the depth kept.
  ME.selPart(1, false);
  EXPECT_FALSE(ME.pickDepth());
  EXPECT_NEAR(ME.pickDist, 4.5f, 1e-4f);
  // From inside the first box its far side is met from behind.
  ME.selPart(0, false);
  look(Vec(0, 0, 0));
  ASSERT_TRUE(ME.pickDepth());
  EXPECT_NEAR(ME.pickDist, 0.5f, 1e-4f);
}
} // namespace
} // namespace model_editor_test
