// The model editor's undo snapshot: edits undone and redone with their
// changed flags, nothing to undo after a load or a save, stale selections
// dropped, every level's buffers handed back without a copy, and one
// snapshot per mouse drag.
#include <gtest/gtest.h>

#include <string>

#include "base/text_copy.h"
#include "edit/asset/model_editor_undo.h"
#include "file/file.h"
#include "file/fs.h"
#include "model_editor_frame.h"

namespace model_editor_test {
namespace {
using Edit::ME;
using Edit::MEUndo;
using Edit::ModelEditor;

class ModelEditorUndoTest : public ModelEditorFrame {
 protected:
  void SetUp() override {
    ModelEditorFrame::SetUp();
    Edit::Mode(Edit::MODE_MODEL);
    frame();
  }
};

void Bones(Int n) {
  ME.skel.bones.setNum(n);
  for (Int i = 0; i < n; i++) {
    ME.skel.bones[i].dir.set(0, 0, 1), ME.skel.bones[i].perp.set(0, 1, 0);
    Set(ME.skel.bones[i].name, ("b" + std::to_string(i)).c_str(), 32);
  }
}

// The whole state the snapshot holds, as bytes and flags.
struct State {
  std::string mesh, skel, anim, phys;
  Flt         radius;
  bool        flags[5];
  bool operator==(const State&) const = default;
};
State Now() {
  return {Bytes(ME.mesh), Bytes(ME.skel), Bytes(ME.anim), Bytes(ME.phys), ME.particles.radius,
          {ME.meshChanged, ME.skelChanged, ME.animChanged, ME.physChanged, ME.particlesChanged}};
}

TEST_F(ModelEditorUndoTest, UndoRestoresAndASecondUndoRedoes) {
  MakeMesh(2);
  Bones(2);
  ME.anim.bones.New().poss.setNum(1);
  ME.anim.events.New().set("step", 0.5f);
  ME.anim.length(2, false);
  ME.phys.parts.New().create(Box(Vec(-1), Vec(1)));
  ME.particles.radius = 0.25f;
  ME.skelRefresh();
  const State saved = Now();
  // A whole-model mirror changes every element and marks them unsaved; the
  // particles changed by hand after the snapshot.
  ME.mirrorX();
  ME.particles.radius = 0.5f;
  ME.particlesChanged = true;
  const State edited = Now();
  ASSERT_NE(edited.mesh, saved.mesh);
  ASSERT_NE(edited.anim, saved.anim);
  MEUndo.undo();
  EXPECT_EQ(Now(), saved) << "the saved state with its flags";
  MEUndo.undo();
  EXPECT_EQ(Now(), edited) << "a second undo brings the change back";
  EXPECT_TRUE(MEUndo.valid);
  MEUndo.undo();
  EXPECT_EQ(Now(), saved);
}

TEST_F(ModelEditorUndoTest, NothingToUndoWithoutSnapshotOrAfterLoadAndSave) {
  MakeMesh(1);
  const State before = Now();
  MEUndo.undo();
  EXPECT_EQ(Now(), before) << "never taken";
  // Taken by an edit, then discarded by a save and by a load.
  for (int save = 1; save >= 0; save--) {
    ME.transform(Matrix(Vec(1, 0, 0)), -1);
    ASSERT_TRUE(MEUndo.valid);
    if (save) ASSERT_TRUE(ME.saveMesh(dataName("u.mesh")));
    else ME.loadMesh(dataName("u.mesh"), false);
    EXPECT_FALSE(MEUndo.valid);
    const State after = Now();
    MEUndo.undo();
    EXPECT_EQ(Now(), after) << (save ? "after a save" : "after a load");
  }
}

TEST_F(ModelEditorUndoTest, StaleIndexesAreDroppedAndTheOthersKept) {
  // Indexes valid in the edited state, checked against the state undo
  // brings back: three bones, slots and physical parts before, one after.
  struct Row {
    const char* what;
    Int*        index;
  };
  const Row rows[] = {{"selected bone", &ME.selectedBone}, {"lit bone", &ME.litBone},
                      {"selected slot", &ME.selectedSlot}, {"lit slot", &ME.litSlot},
                      {"selected body part", &ME.selectedPhysPart}, {"lit body part", &ME.litPhysPart}};
  for (Int keep : {0, 2}) {
    Bones(1);
    ME.skel.points.setNum(1);
    ME.phys.parts.del().New().create(Box(Vec(-1), Vec(1)));
    ME.skelRefresh();
    MEUndo.set();
    Bones(3);
    ME.skel.points.setNum(3);
    ME.phys.parts.New().create(Box(Vec(0), Vec(1)));
    ME.phys.parts.New().create(Box(Vec(0), Vec(2)));
    for (const Row& r : rows) *r.index = keep;
    ME.selectedEvent = ME.renameEvent = ME.joinPart = 0;
    ME.vtxSel.New() = 1;
    ME.faceSel.New() = 1;
    MEUndo.undo();
    EXPECT_EQ(ME.skel.bones.elms(), 1);
    EXPECT_EQ(ME.phys.parts.elms(), 1);
    for (const Row& r : rows) EXPECT_EQ(*r.index, keep == 0 ? 0 : -1) << r.what << " " << keep;
    EXPECT_EQ(ME.selectedEvent, -1);
    EXPECT_EQ(ME.renameEvent, -1);
    EXPECT_EQ(ME.joinPart, -1);
    EXPECT_EQ(ME.vtxSel.elms(), 0);
    EXPECT_EQ(ME.faceSel.elms(), 0);
    // The animated skeleton follows the skeleton brought back.
    EXPECT_EQ(ME.cskel.bones(), 1);
  }
  // The part selection is clamped to the mesh brought back.
  MakeMesh(1);
  MEUndo.set();
  MakeMesh(3);
  ME.selPart(2, false);
  MEUndo.undo();
  EXPECT_EQ(ME.selectedPart, 0);
}

TEST_F(ModelEditorUndoTest, EveryLevelComesBackDrawableWithItsOwnBuffers) {
  MakeMesh(2, {{1, 10}, {1, 20}});
  MEUndo.set();
  // What the snapshot owns now is what the live mesh owns after undo.
  const MeshPart* parts[3] = {MEUndo.mesh.lod(0).parts.data(), MEUndo.mesh.lod(1).parts.data(),
                              MEUndo.mesh.lod(2).parts.data()};
  ME.mesh.removeLod(2);
  ME.mesh.parts.remove(0);
  MEUndo.undo();
  ASSERT_EQ(ME.mesh.lods(), 3);
  EXPECT_EQ(ME.mesh.parts.elms(), 2);
  for (Int l = 0; l < 3; l++) {
    EXPECT_EQ(ME.mesh.lod(l).parts.data(), parts[l]) << "level " << l << " changed owner, not copied";
    for (Int i = 0; i < ME.mesh.lod(l).parts.elms(); i++) {
      const MeshRender& r = ME.mesh.lod(l).parts[i].render;
      EXPECT_TRUE(r.is() && r.vb.vtxs() && r.ib.is()) << "level " << l << " part " << i;
    }
  }
  EXPECT_EQ(Sqrt(ME.mesh.lod(2).dist2), 20);
  // The edited mesh went the other way, whole.
  EXPECT_EQ(MEUndo.mesh.lods(), 2);
  EXPECT_EQ(MEUndo.mesh.parts.elms(), 1);
}

TEST_F(ModelEditorUndoTest, OneSnapshotPerDrag) {
  MakeMesh(1);
  Bool under_way = false;
  // Frames of a drag: the snapshot is the state of the drag's first frame.
  auto move = [&] {
    ME.mesh.parts[0].base.transform(Matrix(Vec(1, 0, 0)));
  };
  auto snapshot_x = [&] { return MEUndo.mesh.parts[0].base.vtx.pos(0).x - ME.mesh.parts[0].base.vtx.pos(0).x; };
  for (int drag = 0; drag < 2; drag++) {
    for (int f = 0; f < 3; f++) {
      MEUndo.setForDrag(under_way, true);
      EXPECT_TRUE(under_way);
      move();
      EXPECT_EQ(snapshot_x(), -(f + 1)) << "drag " << drag << " frame " << f << ": taken once, at its start";
    }
    MEUndo.setForDrag(under_way, false);
    EXPECT_FALSE(under_way);
    move(); // between drags: no snapshot
    EXPECT_EQ(snapshot_x(), -4);
  }
}
} // namespace
} // namespace model_editor_test
