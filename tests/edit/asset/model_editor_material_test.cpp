// The material editor's Get and Set in the model editor mode, through the
// seam the model editor's install fills: Set gives the selected part the
// edited material, Get takes the selected part's materials.
#include <gtest/gtest.h>

#include "edit/asset/material_editor.h"
#include "edit/shell/editor.h"
#include "material_data.h"
#include "model_editor_frame.h"

namespace model_editor_test {
namespace {
using Edit::ME;
Edit::MaterialEditor2& Mtrl() { return Edit::MaterialEdit; }

class ModelEditorMaterialTest : public ModelEditorFrame {
 protected:
  void hooks() override {
    ModelEditorFrame::hooks();
    Edit::InstallMaterialEditor();
  }
  void SetUp() override {
    ModelEditorFrame::SetUp();
    ASSERT_TRUE(MVEditData::WriteMaterialFiles(data.path()));
    Edit::Mode(Edit::MODE_MODEL);
    frame();
  }
  void push(Int button) {
    Mtrl().buttons[button].push();
    frame();
  }
};

TEST_F(ModelEditorMaterialTest, SetAppliesTheEditedMaterialToTheSelectedPartAndGetReadsIt) {
  MakeMesh(3);
  ME.selPart(1, false);
  Mtrl().load(dataName("full.mtrl"), false);
  ASSERT_TRUE(Mtrl().editedRef);
  const MaterialPtr full = Mtrl().editedRef;
  Calls().clear();
  push(Edit::MaterialEditor::B_SET);
  EXPECT_EQ(ME.mesh.parts[1].material(0), full);
  EXPECT_FALSE(ME.mesh.parts[0].material(0));
  EXPECT_FALSE(ME.mesh.parts[2].material(0));
  EXPECT_TRUE(ME.meshChanged);
  EXPECT_TRUE(Edit::MEUndo.valid); // the snapshot taken first
  // Get in the model mode takes the selected part's material back.
  Mtrl().load(dataName("plain.mtrl"), false);
  ASSERT_NE(Mtrl().editedRef, full);
  push(Edit::MaterialEditor::B_GET);
  EXPECT_EQ(Mtrl().editedRef, full);
  // With all parts selected, Set gives every part the material.
  ME.selPart(-1, false);
  Mtrl().load(dataName("plain.mtrl"), false);
  const MaterialPtr plain = Mtrl().editedRef;
  push(Edit::MaterialEditor::B_SET);
  for (int i = 0; i < 3; i++) EXPECT_EQ(ME.mesh.parts[i].material(0), plain) << i;
}
} // namespace
} // namespace model_editor_test
