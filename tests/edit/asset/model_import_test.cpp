// Model import: a skinned X file becoming the edited model (skeleton, mesh
// linked to it, every animation), a BVH file onto an open mesh, a failed
// and an empty import, animations onto the edited skeleton, a clothing
// mesh, the save-changes question and the import context menus, and the
// animation names a hostile file gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "animation/animation.h"
#include "animation/skeletons.h"
#include "animation/x_animation.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "file/fs.h"
#include "edit/asset/model_editor_install.h"
#include "edit/shell/save_changes.h"
#include "gui/gui.h"
#include "mesh/mesh.h"
#include "model_editor_frame.h"
#include "testing/temp_dir.h"
#include "testing/x_files.h"

namespace model_editor_test {
namespace {
using Edit::ME;
using Edit::MEUndo;
using Edit::ModelEditor;
namespace fs = std::filesystem;

// The X fixture's own set "Wave" (one second long), a set whose name tries
// to leave the folder, and a second "Wave" three seconds long.
std::string HeroX() {
  const std::string text = MVTest::X_SKINNED_STRIP;
  const std::string wave = text.substr(text.find("AnimationSet Wave"));
  std::string       evil = wave, late = wave;
  evil.replace(evil.find("Wave"), 4, "EVILNAMEEVIL");
  late.replace(late.find("100;4;"), 6, "300;4;");
  late.replace(late.find("100;3;"), 6, "300;3;");
  std::string bin = MVTest::XToBinary(text + evil + late);
  bin.replace(bin.find("EVILNAMEEVIL"), 12, "../../escape"); // binary names hold any character
  return bin;
}
// A set "Jump" alone (on Bone1 of the same skeleton).
std::string JumpX() {
  std::string text = MVTest::X_SKINNED_STRIP;
  text.replace(text.find("AnimationSet Wave"), 17, "AnimationSet Jump");
  return text;
}
const char* const WalkBvh =
    "HIERARCHY\nROOT Hips\n{\n\tOFFSET 0 1 0\n\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
    "\tJOINT Leg\n\t{\n\t\tOFFSET 0 -1 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
    "\t\tEnd Site\n\t\t{\n\t\t\tOFFSET 0 -1 0\n\t\t}\n\t}\n}\n"
    "MOTION\nFrames: 3\nFrame Time: 0.5\n0 1 0 0 0 0 0 0 0\n0 1 1 0 0 0 0 30 0\n0 1 2 0 0 0 0 60 0\n";
const char* const TriangleObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

class ModelImportTest : public ModelEditorFrame {
 protected:
  void hooks() override {
    ModelEditorFrame::hooks();
    Edit::InstallModelImport();
  }
  void SetUp() override {
    ModelEditorFrame::SetUp();
    Edit::Mode(Edit::MODE_DATA_BROWSER);
    frame();
    fs::create_directories(path("models"));
  }
  void TearDown() override {
    Edit::SaveChangesDialog.clear();
    Skeletons.del();
    Animations.del();
    ModelEditorFrame::TearDown();
  }
  std::string path(const std::string& name) const { return data.path() + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const {
    ASSERT_TRUE(MVTest::WriteFile(path(name), bytes)) << name;
  }
  bool exists(const std::string& name) const { return fs::exists(path(name)); }
  static bool Is(const Str& a, const Str& b) { return EqualPath(a, b); }
  static Flt AnimLength(const Str& file) {
    Animation a;
    return a.load(file) ? a.length() : -1;
  }
};

TEST_F(ModelImportTest, ASkinnedModelBecomesSkeletonThenLinkedMeshThenEveryAnimation) {
  write("models/hero.x", HeroX());
  ME.mode(ModelEditor::PHYSICS);
  ASSERT_TRUE(ME.openFile(dataName("models/hero.x"))); // no skeleton yet: imported at once
  // The files beside the model.
  EXPECT_TRUE(exists("models/hero.skel"));
  EXPECT_TRUE(exists("models/hero.mesh"));
  EXPECT_TRUE(exists("models/Wave.anim"));
  EXPECT_TRUE(exists("models/escape.anim")); // the hostile name stays in the folder
  EXPECT_FALSE(fs::exists(fs::path(data.path()).parent_path() / "escape.anim"));
  EXPECT_FALSE(exists("escape.anim"));
  // The two "Wave" sets went to one file, the list's first written last;
  // the importer lists the sets last first, so that is the 3 s one.
  EXPECT_FLOAT_EQ(AnimLength(dataName("models/Wave.anim")), 3);
  EXPECT_FLOAT_EQ(ME.anim.length(), 3);
  // The elements are those files, nothing unsaved, no snapshot.
  EXPECT_TRUE(Is(ME.skelName, dataName("models/hero.skel")));
  EXPECT_TRUE(Is(ME.meshName, dataName("models/hero.mesh")));
  EXPECT_TRUE(Is(ME.animName, dataName("models/Wave.anim")));
  EXPECT_FALSE(ME.meshChanged || ME.skelChanged || ME.animChanged);
  EXPECT_FALSE(MEUndo.valid);
  EXPECT_EQ(ME.skel.bones.elms(), 2);
  EXPECT_EQ(ME.mesh.skeleton(), &ME.skel);
  EXPECT_EQ(ME.mode(), ModelEditor::MESH);
  EXPECT_EQ(Edit::Mode(), Edit::MODE_MODEL);
  // The mesh file links to the skeleton file written before it.
  Skeletons.del();
  Mesh linked;
  ASSERT_TRUE(linked.load(dataName("models/hero.mesh")));
  ASSERT_NE(linked.skeleton(), nullptr);
  EXPECT_TRUE(Is(MakeFullDataPath(Skeletons.name(linked.skeleton())), dataName("models/hero.skel")));
}

TEST_F(ModelImportTest, ABvhFileKeepsTheOpenMeshAndRelinksIt) {
  MakeMesh(1);
  ME.mode(ModelEditor::MESH);
  write("models/walk.bvh", WalkBvh);
  ME.import(dataName("models/walk.bvh"), true); // nothing unsaved: no question
  EXPECT_TRUE(exists("models/walk.skel"));
  EXPECT_TRUE(exists("models/walk.anim"));
  EXPECT_FALSE(exists("models/walk.mesh"));
  EXPECT_EQ(ME.mesh.parts.elms(), 1);
  ASSERT_EQ(ME.skel.bones.elms(), 2);
  EXPECT_STREQ(ME.skel.bones[0].name, "Hips");
  EXPECT_EQ(ME.mesh.skeleton(), &ME.skel);
  EXPECT_TRUE(ME.meshChanged); // its link must be saved
  EXPECT_FALSE(ME.skelChanged || ME.animChanged);
  EXPECT_TRUE(Is(ME.animName, dataName("models/walk.anim")));
  EXPECT_GT(ME.anim.length(), 0);
  EXPECT_EQ(ME.mode(), ModelEditor::SKELETON);
}

TEST_F(ModelImportTest, FailedAndAnimationlessImports) {
  // A file that cannot be read: nothing written, the paths kept, the
  // animation emptied, the refresh and the mode still applied.
  write("models/bad.dae", std::string("\0\1not a document", 17));
  ME.anim.getBone("b");
  ME.setAnimPath(dataName("old.anim"));
  ME.animChanged = true;
  ME.importMenuPath = dataName("models/bad.dae");
  ME.mode(ModelEditor::PHYSICS);
  ME.import(dataName("models/bad.dae"), false);
  for (const char* f : {"models/bad.skel", "models/bad.mesh", "models/bad.anim"}) EXPECT_FALSE(exists(f)) << f;
  EXPECT_FALSE(ME.anim.is());
  EXPECT_TRUE(Is(ME.animName, dataName("old.anim")));
  EXPECT_TRUE(ME.animChanged);
  EXPECT_EQ(ME.importMenuPath.length(), 0);
  EXPECT_EQ(ME.mode(), ModelEditor::MESH);
  EXPECT_EQ(Edit::Mode(), Edit::MODE_MODEL);

  // A mesh without skeleton or animation: only the mesh is written.
  write("models/tri.obj", TriangleObj);
  ME.import(dataName("models/tri.obj"), false);
  EXPECT_TRUE(exists("models/tri.mesh"));
  EXPECT_FALSE(exists("models/tri.skel"));
  EXPECT_EQ(ME.animName.length(), 0);
  EXPECT_EQ(ME.skelName.length(), 0);
  EXPECT_FALSE(ME.animChanged || ME.skelChanged || ME.meshChanged);
  EXPECT_EQ(ME.mesh.parts.elms(), 1);
}

TEST_F(ModelImportTest, AnimationsOntoTheEditedSkeletonAndClothingForIt) {
  write("models/hero.x", HeroX());
  ME.import(dataName("models/hero.x"), false);
  ASSERT_EQ(ME.skel.bones.elms(), 2);
  const Str skel = ME.skelName;

  // Animations: the skeleton stays, the editor's mode is not switched.
  write("models/jump.x", JumpX());
  Edit::Mode(Edit::MODE_DATA_BROWSER);
  ME.mode(ModelEditor::MESH);
  ME.importAnim(dataName("models/jump.x"), false);
  EXPECT_TRUE(exists("models/Jump.anim"));
  EXPECT_FALSE(exists("models/jump.skel"));
  EXPECT_FALSE(exists("models/jump.mesh"));
  EXPECT_TRUE(Is(ME.animName, dataName("models/Jump.anim")));
  EXPECT_TRUE(Is(ME.skelName, skel));
  EXPECT_EQ(ME.skel.bones.elms(), 2);
  EXPECT_FALSE(ME.animChanged);
  EXPECT_EQ(ME.mode(), ModelEditor::ANIMATION);
  EXPECT_EQ(Edit::Mode(), Edit::MODE_DATA_BROWSER);

  // Clothing: only the mesh, linked to the edited skeleton.
  ME.mode(ModelEditor::PHYSICS);
  write("models/coat.x", JumpX());
  ME.importToMesh(dataName("models/coat.x"), false);
  EXPECT_TRUE(exists("models/coat.mesh"));
  EXPECT_FALSE(exists("models/coat.skel"));
  EXPECT_TRUE(Is(ME.meshName, dataName("models/coat.mesh")));
  EXPECT_TRUE(Is(ME.skelName, skel));
  EXPECT_EQ(ME.mesh.skeleton(), &ME.skel);
  EXPECT_FALSE(ME.meshChanged);
  EXPECT_EQ(ME.mode(), ModelEditor::MESH);
}

TEST_F(ModelImportTest, TheQuestionWaitsAndTheMenusRunTheirImport) {
  write("models/hero.x", HeroX());
  ME.import(dataName("models/hero.x"), false);
  write("models/walk.bvh", WalkBvh);
  // An unsaved animation: the import waits for the answer.
  ME.animChanged = true;
  ASSERT_TRUE(ME.openFile(dataName("models/walk.bvh"))); // a skeleton: the menu
  ASSERT_TRUE(ME.menus[ModelEditor::MENU_BVH].visible());
  CMenu& menu = ME.menus[ModelEditor::MENU_BVH];
  ASSERT_EQ(menu.elms(), 2);
  EXPECT_EQ(Utf8(menu.elm(1).name), "Import Animation to current Mesh/Skeleton");
  Gui.addFuncCall(menu.elm(1).funcUser, menu.elm(1).user);
  frame();
  EXPECT_FALSE(exists("models/walk.anim"));
  EXPECT_TRUE(Is(ME.pendingPath[ModelEditor::PENDING_IMPORT_ANIM], dataName("models/walk.bvh")));
  Edit::SaveChangesDialog.no.push();
  frame();
  EXPECT_TRUE(exists("models/walk.anim"));
  EXPECT_FALSE(exists("models/walk.skel")); // onto the edited skeleton
  EXPECT_TRUE(Is(ME.animName, dataName("models/walk.anim")));
  // The refresh of that import cleared the menu's path: its entries do nothing now.
  EXPECT_EQ(ME.importMenuPath.length(), 0);
  fs::remove(path("models/walk.anim"));
  Gui.addFuncCall(menu.elm(0).funcUser, menu.elm(0).user);
  frame();
  EXPECT_FALSE(exists("models/walk.anim"));
  EXPECT_FALSE(exists("models/walk.skel"));
}

TEST(ModelImportNames, AnimationFileNames) {
  const std::pair<const char*, const char*> rows[] = {
      {"Walk", "Walk"},         {"../../x", "x"},       {"a/b", "b"},         {"a\\b", "b"},
      {"c:run", "crun"},        {"tab\tname\x7f", "tabname"}, {"", "Animation"}, {".", "Animation"},
      {"..", "Animation"},      {"a/..", "Animation"},  {"?*|<>\"", "Animation"}, {"run.fast", "run.fast"},
  };
  for (const auto& r : rows) EXPECT_EQ(Str8(Edit::AnimationFileName(Str(r.first))), Str8(r.second)) << r.first;
}

TEST(ModelImportNames, SaveAnimationsStayInTheFolderTheFirstOfEqualNamesLast) {
  MVTest::TempDir dir;
  Memc<XAnimation> list;
  const std::pair<const char*, Flt> rows[] = {{"run", 1}, {"../../../run", 2}, {"..", 3}, {"walk", 4}};
  for (const auto& r : rows) {
    XAnimation& a = list.New();
    a.name = r.first;
    a.anim.length(r.second, false);
  }
  const Str model((dir.path() + "/m.x").c_str());
  EXPECT_TRUE(Edit::SaveAnimations(model, list));
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir.path())) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Animation.anim", "run.anim", "walk.anim"}));
  Animation a;
  ASSERT_TRUE(a.load(Str((dir.path() + "/run.anim").c_str())));
  EXPECT_FLOAT_EQ(a.length(), 1);
  EXPECT_EQ(Str8(list[1].name), Str8(Str((dir.path() + "/run.anim").c_str())));
  Animations.del();
}
} // namespace
} // namespace model_editor_test
