// The model editor's selection: parts with their line, check box and
// arrows, levels with their distance, bones and slots, and the target.
#include <gtest/gtest.h>

#include "edit/shell/editor.h"
#include "model_editor_frame.h"

namespace model_editor_test {
namespace {
using Edit::ME;
using Edit::ModelEditor;

class ModelEditorSelectTest : public ModelEditorFrame {
 protected:
  void SetUp() override {
    ModelEditorFrame::SetUp();
    Edit::Mode(Edit::MODE_MODEL);
    frame();
  }
  // A click on the control as a user makes it: the mouse there first, then
  // the button down and up, then the frame that runs the queued function.
  void press(const GuiObj& o) {
    mouseTo(o.rect.center());
    frame();
    click(o.rect.center());
    frame();
  }
};

// Each step acts on the state the one before left.
TEST_F(ModelEditorSelectTest, PartSelectionTable) {
  MakeMesh(5);
  enum Act { SEL, PREV, NEXT, TOGGLE, TYPE };
  struct Step {
    Act         act;
    Int         value;
    const char* typed;
    Int         part;
    const char* line;
    bool        check;
  } steps[] = {
      {SEL, -5, "", -1, "", false},     // below -1: all parts
      {NEXT, 0, "", 0, "1", true},      // next from all parts: the first
      {PREV, 0, "", -1, "", false},     // previous from the first: all parts
      {PREV, 0, "", -1, "", false},     // and it stays there
      {SEL, 8, "", 4, "5", true},       // past the end: the last part
      {NEXT, 0, "", 4, "5", true},      // next at the end keeps it
      {TOGGLE, 0, "", -1, "", false},   // the check box off: all parts
      {TOGGLE, 0, "", 4, "5", true},    // on again: back to part 4
      {TYPE, 0, "3", 2, "3", true},     // typed: part 2, the text as typed
      {TYPE, 0, "abc", -1, "abc", false}, // no number: all parts
      {SEL, 1, "", 1, "2", true},
  };
  for (const Step& s : steps) {
    switch (s.act) {
      case SEL: ME.selPart(s.value, false); break;
      case PREV: press(ME.prevPart); break;
      case NEXT: press(ME.nextPart); break;
      case TOGGLE: press(ME.showSelPart); break;
      case TYPE: ME.partLine.set(Str(s.typed)); frame(); break;
    }
    EXPECT_EQ(ME.selectedPart, s.part) << s.act << " " << s.value << s.typed;
    EXPECT_EQ(Utf8(ME.partLine()), s.line) << s.act << " " << s.value << s.typed;
    EXPECT_EQ(ME.showSelPart(), s.check) << s.act << " " << s.value << s.typed;
  }
}

TEST_F(ModelEditorSelectTest, WithoutPartsEveryRequestSelectsAll) {
  for (Int p : {-3, 0, 2, 100}) {
    ME.selPart(p, false);
    EXPECT_EQ(ME.selectedPart, -1) << p;
  }
  press(ME.nextPart);
  EXPECT_EQ(ME.selectedPart, -1);
}

TEST_F(ModelEditorSelectTest, PartChangesEmptyTheVertexListsOnlyWhenThePartChanges) {
  MakeMesh(3);
  ME.selPart(1, false);
  ME.vtxSel.New() = 3;
  ME.faceSel.New() = 4;
  ME.selPart(1, false);
  EXPECT_EQ(ME.vtxSel.elms(), 1);
  ME.selPart(2, false);
  EXPECT_EQ(ME.vtxSel.elms(), 0);
  EXPECT_EQ(ME.faceSel.elms(), 0);
}

TEST_F(ModelEditorSelectTest, LevelSelectionClampsAndShowsTheDistance) {
  MakeMesh(5, {{3, 12.5f}, {2, 40}});
  OpenTool = ModelEditor::MESH_TOOL_LOD;
  ME.selPart(4, false);
  ME.vtxSel.New() = 1;
  ME.selLod(1);
  EXPECT_EQ(ME.selectedLod, 1);
  EXPECT_EQ(ME.selectedPart, 2); // held to the level's three parts
  EXPECT_EQ(ME.vtxSel.elms(), 0);
  EXPECT_EQ(Utf8(LodText), "12.500");
  ME.selLod(7);
  EXPECT_EQ(ME.selectedLod, 2);
  EXPECT_EQ(ME.selectedPart, 1);
  EXPECT_EQ(Utf8(LodText), "40.000");
  ME.selLod(-2);
  EXPECT_EQ(ME.selectedLod, 0);
  EXPECT_EQ(Utf8(LodText), "0.000");
  // With the level window closed the level-0 parts count.
  ME.selectedLod = 2;
  OpenTool = 0;
  ME.selPart(4, false);
  EXPECT_EQ(ME.selectedPart, 4);
  EXPECT_EQ(&ME.curLod(), static_cast<MeshLod*>(&ME.mesh));
}

void TwoBones() {
  Skeleton& s = ME.skel;
  s.bones.setNum(2);
  s.bones[0].dir.set(0, 0, 1), s.bones[0].perp.set(0, 1, 0), s.bones[0].length = 2;
  s.bones[1].dir.set(1, 0, 0), s.bones[1].perp.set(0, 1, 0), s.bones[1].length = 0.5f, s.bones[1].parent = 0;
  Set(s.bones[0].name, "root", 32);
  Set(s.bones[1].name, "arm", 32);
  s.points.setNum(1);
  s.points[0].dir.set(0, 0, -1), s.points[0].bone = 1;
  ME.skelRefresh();
}

// The three rules: a slot's direction, the position offset of a bone in
// its parent's frame, the bone's extent; all on the rest pose.
TEST_F(ModelEditorSelectTest, TargetRules) {
  TwoBones();
  ME.selectedSlot = -1;
  ME.selBone(1);
  EXPECT_TRUE(Equal(ME.target, Vec(0.5f, 0, 0))) << ME.target.x << " " << ME.target.y << " " << ME.target.z;
  ME.selBone(-1);
  EXPECT_TRUE(Equal(ME.target, Vec(0, 0, 0.4f)));
  ME.selSlot(0);
  EXPECT_TRUE(Equal(ME.target, Vec(0, 0, -0.15f)));
  ME.selSlot(5); // no such slot: the bone rule
  ME.selectedBone = 0;
  ME.updateTarget();
  EXPECT_TRUE(Equal(ME.target, Vec(0, 0, 2)));
  // Position offsets: the animated offset of the selected bone, not its parent's.
  AnimBone& arm = ME.anim.bones.New();
  Set(arm.name, "arm", 32);
  arm.poss.setNum(1);
  arm.poss[0] = {0, Vec(0.1f, 0.2f, 0.3f), Vec(0, 0, 0)};
  ME.skelAnim.create(ME.skel, ME.anim);
  ME.mode(ModelEditor::ANIMATION);
  ME.animKeyModeSet(2);
  ME.selSlot(-1);
  ME.selBone(1);
  EXPECT_TRUE(Equal(ME.target, Vec(0.1f, 0.2f, 0.3f))) << ME.target.x << " " << ME.target.y << " " << ME.target.z;
  ME.selBone(0);
  EXPECT_TRUE(Equal(ME.target, Vec(0, 0, 0)));
}
} // namespace
} // namespace model_editor_test
