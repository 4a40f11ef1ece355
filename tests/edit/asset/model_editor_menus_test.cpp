// The model editor's menus in the editor's main menu: the nine top menus,
// the entries' shortcuts, check and hidden flags and start states, the
// shortcuts the element menus share resolved by the current mode, the
// light steps, the questions of "New" and "Load", the cloth export and the
// transform entries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/text_compare.h"
#include "base/text_scan.h"
#include "gui/msg_box.h"
#include "edit/asset/model_editor_install.h"
#include "edit/shell/save_changes.h"
#include "mesh_tools_frame.h"

namespace model_editor_menus_test {
using namespace MV;
using Edit::ME;
using Edit::ModelEditor;

// Converts to 8-bit text for comparing and printing. The pointer may be null, and std::string must
// not be built from a null pointer, so that case becomes an empty string.
std::string    U8(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }
// Keeps the 16-bit characters, for the Polish and Russian texts whose letters do not all fit in 8
// bits. A null pointer becomes an empty string here too.
std::u16string U16(const Str& s) { return std::u16string(s() ? s() : u""); }

// The fixture adds the model editor's menus to the mesh tools' set-up and gives the tests three
// ways to drive them: a mode switch, a typed character and a physical key. Each of them runs
// frames before it returns, so a test can check the result on its next line.
class ModelEditorMenusTest : public mesh_tools_test::MeshToolsFrame {
 protected:
  void hooks() override {
    MeshToolsFrame::hooks();
    Edit::InstallModelEditorMenus();
  }
  // The save question's dialog is a global that outlives a test, so it is cleared here, while the
  // base fixture's set-up still stands.
  void TearDown() override {
    Edit::SaveChangesDialog.clear();
    MeshToolsFrame::TearDown();
  }

  // The frame after the switch lets the editor run once in the new mode before a test sends it
  // input.
  void mode(Int m) {
    ME.mode(m);
    frame();
  }
  // A typed character with Ctrl and the left Alt held as asked.
  void chr(Char c, bool ctrl = false, bool alt = false) {
    // The modifiers get a frame of their own before the character is typed, so they already count
    // as held when it arrives. Passing false puts the key in the released state.
    key(KB_LCTRL, ctrl);
    key(KB_LALT, alt);
    frame();
    // The modifiers stay down for both frames after the character and are released afterwards, so
    // the shortcut is matched while they are still held.
    type(c);
    frames(2);
    key(KB_LCTRL, false);
    key(KB_LALT, false);
    frames(2);
  }
  // A physical key, with Ctrl held as asked.
  void press(Int b, bool ctrl = false) {
    // Unlike in chr, Ctrl and the key go down in the same frame. The two frames after the release
    // leave time for what the key started, such as a dialog opening.
    key(KB_LCTRL, ctrl);
    key(b, true);
    frame();
    key(b, false);
    key(KB_LCTRL, false);
    frames(2);
  }
  // Takes the box from the mesh as it is now, so a test can call it before and after an operation.
  // Zeroing first gives the result defined values, since the outcome of getBox is not checked.
  static Box MeshBox() {
    Box b;
    b.zero();
    ME.mesh.getBox(b);
    return b;
  }
};

TEST_F(ModelEditorMenusTest, NineTopMenusInOrderWithTheirShownNames) {
  // An entry's name is what paths such as "ME File/New" are built from, while its display text is
  // what the bar shows. The two differ for the first three menus, so both lists are collected.
  std::vector<std::string> names, shown;
  for (Int i = 0; i < Edit::MainMenu.elms(); i++) {
    names.push_back(U8(Edit::MainMenu.elm(i).name));
    shown.push_back(U8(Edit::MainMenu.elm(i).display));
  }
  const std::vector<std::string> want = {"ME File", "ME Edit",  "ME View",  "Mesh",        "Skeleton",
                                         "Animation", "Physics", "Particle", "Destructible"};
  // This has to be an ASSERT: the lookup of the "Edit" menu by index 1 further down relies on the
  // count and order checked here.
  ASSERT_EQ(want, names);
  EXPECT_EQ((std::vector<std::string>{"File", "Edit", "View", "Mesh", "Skeleton", "Animation", "Physics", "Particle",
                                      "Destructible"}),
            shown);
  // Listing order of a menu with separators and hidden entries.
  std::vector<std::string> edit;
  const CMenu& e = Edit::MainMenu.elm(1).menu;
  for (Int i = 0; i < e.elms(); i++) edit.push_back(U8(e.elm(i).name));
  EXPECT_EQ((std::vector<std::string>{"Undo", "Move", "Scale", "Rotate", "Previous Part", "Next Part",
                                      "Temp/All Part"}),
            edit);
}

TEST_F(ModelEditorMenusTest, EntriesHaveTheirShortcutsFlagsAndStartStates) {
  struct Row {
    const char* path;
    KbSc        key;
    Byte        flag;
    bool        on;
  };
  // Short names for the flags keep the table readable: C and A are the shortcut modifiers, T marks
  // an entry with a tick and H one that is hidden.
  const Byte C = KBSC_CTRL, A = KBSC_ALT, T = CMENU_TOGGLE, H = CMENU_HIDDEN;
  const KbSc none;
  // A capital letter means the key with Shift: 'N' with C | A reads as Ctrl+Shift+Alt+N in the
  // text check below. So 'O' with C and 'o' with C are two different shortcuts, one for Simplify
  // and one for Orthogonal.
  const Row rows[] = {
      {"ME File/New", none, 0, false},
      {"ME File/Save", KbSc(KB_F2), 0, false},
      {"ME File/Load", KbSc(KB_F3), 0, false},
      {"ME File/Mesh", KbSc(KB_1), H, false},
      {"ME File/Destructible", KbSc(KB_6), H, false},
      {"ME Edit/Undo", KbSc(Char(u'u'), C), 0, false},
      {"ME Edit/Move", KbSc(Char(u'z')), H, false},
      {"ME Edit/Next Part", KbSc(Kb.keyChar(KB_EQUAL)), H, false},
      {"ME View/Camera Top", KbSc(KB_F5), H, false},
      {"ME View/Camera Reset", KbSc(KB_BACK), 0, false},
      {"ME View/Camera Reset Orientation", KbSc(KB_BACK, C), 0, false},
      {"ME View/Camera Unlock", KbSc(KB_TAB, C), T, false},
      {"ME View/Camera Screen Controls/Digital Pad", none, T, false},
      {"ME View/Camera Screen Controls/Orientation", none, T, true},
      {"ME View/Camera Screen Controls/Zoom", none, T, false}, // no touch input here
      {"ME View/Wireframe", KbSc(KB_TILDE), T, false},
      {"ME View/Orthogonal", KbSc(Char(u'o'), C), T, false},
      {"ME View/Vertex Back-faced", KbSc(Char(u'V')), T, false},
      {"ME View/Sky", KbSc(Char(u'k')), T, true},
      {"ME View/Ambient Light/Decrease", KbSc(Char(u'o')), 0, false},
      {"ME View/Directional Light", KbSc(Char(u'l')), CMENU_OPEN_ONLY, false},
      {"ME View/Bloom", KbSc(Char(u'B')), T, true},
      {"ME View/Textures", KbSc(Char(u't')), T, true},
      {"ME View/Skeleton Bones", KbSc(Char(u'B'), C), T, true},
      {"ME View/Skeleton Points", KbSc(Char(u'P')), T, true},
      {"ME View/Skeleton Ragdoll", KbSc(Char(u'R')), T, false},
      {"ME View/Background Mesh/Draw", KbSc(Char(u'M')), T, true},
      {"Mesh/Material List", KbSc(Char(u'm'), C), 0, false},
      {"Mesh/Copy Part", KbSc(KBF_INS, C), 0, false},
      {"Mesh/Remove Part", KbSc(KBF_DEL, C), 0, false},
      {"Mesh/Optimize/Simplify", KbSc(Char(u'O'), C), 0, false},
      {"Mesh/Transform/Center", KbSc(Char(u'C'), C), 0, false},
      {"Mesh/Transform/Mirror Z", KbSc(Char(u'Z')), 0, false},
      {"Mesh/Remove/Tangents", KbSc(Char(u'N'), C | A), 0, false},
      {"Mesh/Remove/Adjacencies", KbSc(Char(u'a'), C | A), 0, false},
      {"Mesh/Lod Properties", KbSc(Char(u'l'), C), 0, false},
      {"Mesh/MeshLod Next", KbSc(Char(u']')), H, false},
      {"Mesh/Tree Leaf Attachment/Remove Leaf Unique Bending", KbSc(Char(u'U'), C | A), 0, false},
      {"Skeleton/Vertex Paint Mode", KbSc(KB_TAB), T, false},
      {"Skeleton/Add Bone", KbSc(KBF_INS), 0, false},
      {"Skeleton/Set automatic Skinning", KbSc(KB_ENTER, C), 0, false},
      {"Animation/Scale Keyframes", KbSc(Char(u'f')), H, false},
      {"Animation/Reset Keyframe", KbSc(Char(u'R'), A), 0, false},
      {"Animation/Delete Keyframes/In Current Bone of All Modes", KbSc(KBF_DEL, C), 0, false},
      {"Physics/Create from Mesh (as Convex)/16 Vertexes", KbSc(Char(u'C'), C), 0, false},
      {"Physics/Set Density", KbSc(Char(u'D'), C), 0, false},
      {"Particle/Draw Shape", KbSc(Char(u's'), C), T, false},
      {"Destructible/Load Source Mesh", KbSc(KB_F3, C), 0, false},
  };
  for (const Row& r : rows) {
    const CMenuElm* e = MVTest::BarEntry(r.path);
    // Stops at the first path that does not resolve, since the checks below dereference the entry.
    ASSERT_NE(e, nullptr) << r.path;
    // Kind, index and flags are compared one by one, so a failure tells whether the sort of key,
    // the key itself or a modifier differs.
    EXPECT_EQ(r.key.kind, e->kbsc().kind) << r.path;
    EXPECT_EQ(int(r.key.index), int(e->kbsc().index)) << r.path;
    EXPECT_EQ(r.key.flags, e->kbsc().flags) << r.path;
    EXPECT_EQ(r.flag, e->flag()) << r.path;
    EXPECT_EQ(r.on, bool(e->on)) << r.path;
  }
  EXPECT_EQ("Ctrl+Shift+Alt+N", U8(MVTest::BarEntry("Mesh/Remove/Tangents")->kbsc().asText()));
  // The descriptions come from the modes' own tables where they keep them.
  EXPECT_EQ("Deletes selected bone or point", U8(MVTest::BarEntry("Skeleton/Delete selected")->desc()));
  EXPECT_EQ("Toggle MSHP_HIDDEN flag", U8(MVTest::BarEntry("Mesh/Part Flags/Hidden")->desc()));
}

// Ctrl+C is an entry of four element menus; only the current mode's runs.
TEST_F(ModelEditorMenusTest, CtrlCRunsTheEntryOfTheCurrentModeOnly) {
  struct Row {
    Int         mode;
    const char* expect; // what changed
  };
  // Each row names the one effect expected in its mode. The set-up below makes all four effects
  // possible in every row, so an entry of another mode that ran by mistake would show.
  const Row rows[] = {{ModelEditor::MESH, "mesh centred on the body"},
                      {ModelEditor::SKELETON, "bone copied"},
                      {ModelEditor::PHYSICS, "capsule added"},
                      {ModelEditor::ANIMATION, "clip start marked"}};
  for (const Row& r : rows) {
    model_editor_test::MakeMesh(1);
    ME.phys.del();
    // The body spans x from 2 to 4, so its centre is at x = 3. The mesh starts centred on x = 0,
    // and centring it on the body moves it to x = -3, which the check tests as centerX() + 3 being
    // near zero.
    ME.phys.parts.New().create(Box(Vec(2, -1, -1), Vec(4, 1, 1)));
    ME.skel.del();
    SkelBone& bone = ME.skel.bones.New();
    Set(bone.name, "root", 32);
    bone.setFromTo(Vec(0, 0, 0), Vec(0, 1, 0));
    ME.skelRefresh();
    // With a length of 2, the time 0.5 set below lies inside the animation. The skeleton is
    // refreshed before skelAnim is built from it and this animation.
    ME.anim.del().length(2, false);
    ME.skelAnim.create(ME.skel, ME.anim);
    mode(r.mode);
    // The selection and the times are set after the mode switch, so they hold these values when
    // the key arrives. The mark starts at -1, so finding 0.5 there later means the key has set it.
    ME.selBone(0);
    ME.animTime = 0.5f;
    ME.animMarkTime = -1;
    chr(u'c', true);
    const std::string e = r.expect;
    // Each of these lines compares two truth values, so it demands the effect in its own mode and
    // its absence in the other three.
    EXPECT_EQ(e == "mesh centred on the body", std::abs(MeshBox().centerX() + 3) < 1e-4f) << e;
    EXPECT_EQ(e == "bone copied", ME.skel.bones.elms() == 2) << e;
    EXPECT_EQ(e == "capsule added", ME.phys.parts.elms() == 2) << e;
    EXPECT_EQ(e == "clip start marked", ME.animMarkTime == 0.5f) << e;
  }
}

TEST_F(ModelEditorMenusTest, ZxcAreOperationsOutsideTheAnimationModeAndKeyKindsInsideIt) {
  const struct {
    Char c;
    Int  value;
  } keys[] = {{u'z', 0}, {u'x', 1}, {u'c', 2}};
  for (const auto& k : keys) {
    mode(ModelEditor::PHYSICS);
    chr(k.c);
    EXPECT_EQ(k.value, ME.op()) << char(k.c);
    mode(ModelEditor::ANIMATION);
    // Starts from 3, a value none of the three keys selects, so a match below cannot be left over
    // from an earlier key.
    ME.animKeyModeSet(3);
    chr(k.c);
    EXPECT_EQ(k.value, ME.animKeyMode) << char(k.c);
  }
  // The loop ends in the animation mode with key mode 2 from 'c', so reaching 3 is a real change.
  chr(u'f');
  EXPECT_EQ(3, ME.animKeyMode);
  // The digit keys switch the modes.
  for (Int m : {ModelEditor::DESTRUCTIBLE, ModelEditor::SKELETON, ModelEditor::MESH}) {
    // The modes are numbered in the order of the digit keys, so the mode's number is the offset
    // from KB_1. The loop's order makes each press a change of mode, starting from the animation
    // mode left by the loop above.
    press(KB_1 + m);
    EXPECT_EQ(m, ME.mode());
  }
}

TEST_F(ModelEditorMenusTest, AmbientStepsStopAtTheEndsAndTheLightKeyCycles) {
  // The levels run from 0 to 3, so four steps reach the top from any start and at least one of
  // them has to be stopped there.
  for (int i = 0; i < 4; i++) chr(u'p');
  EXPECT_EQ(3, ME.ambient);
  EXPECT_TRUE(Edit::MainMenu(u"ME View/Ambient Light/1.0"));
  chr(u'o');
  EXPECT_EQ(2, ME.ambient);
  // From level 2, three steps down would end at -1 without the stop at 0.
  for (int i = 0; i < 3; i++) chr(u'o');
  EXPECT_EQ(0, ME.ambient);
  EXPECT_TRUE(Edit::MainMenu(u"ME View/Ambient Light/0.0"));
  EXPECT_FALSE(Edit::MainMenu(u"ME View/Ambient Light/0.5"));
  const char* names[] = {"Off", "Forward", "Diagonal"};
  const Int   start = ME.dirLight;
  // Four presses pass the wrap from 2 to 0 whatever the start: from 2 the values are 0, 1, 2, 0.
  for (int i = 1; i <= 4; i++) {
    chr(u'l');
    const Int now = (start + i) % 3;
    EXPECT_EQ(now, ME.dirLight) << i;
    // Checks all three entries after each press, so the tick must move: the new direction is
    // ticked and the other two are not.
    for (Int n = 0; n < 3; n++)
      EXPECT_EQ(n == now, Edit::MainMenu(Str((std::string("ME View/Directional Light/") + names[n]).c_str()))) << i;
  }
}

TEST_F(ModelEditorMenusTest, CtrlAltNRemovesTheFaceNormalsNotTheVertexNormals) {
  model_editor_test::MakeMesh(1);
  MeshBase& b = ME.mesh.parts[0].base;
  // Both kinds of normals are created, so the test can tell which of them the shortcut removes.
  // The small 'n' matters, since with Shift the same keys belong to "Remove/Tangents".
  b.setNormals().setFaceNormals();
  ASSERT_NE(nullptr, b.vtx.nrm());
  // Face normals are kept apart for quads and triangles, and a box may be built from either, so
  // one of the two is enough here. After the removal both must be null.
  ASSERT_TRUE(b.quad.nrm() || b.tri.nrm());
  chr(u'n', true, true);
  EXPECT_NE(nullptr, b.vtx.nrm());
  EXPECT_EQ(nullptr, b.quad.nrm());
  EXPECT_EQ(nullptr, b.tri.nrm());
  EXPECT_TRUE(ME.meshChanged);
}

TEST_F(ModelEditorMenusTest, LoadAsksAboutTheUnsavedMeshFirst) {
  WindowIO& io = ME.ios[ModelEditor::ELM_MESH];
  model_editor_test::MakeMesh(1);
  ME.meshChanged = true;
  press(KB_F3);
  ASSERT_TRUE(Edit::SaveChangesDialog.visible());
  EXPECT_FALSE(io.visible());
  // Cancel keeps everything and opens nothing.
  Edit::SaveChangesDialog.cancel.push();
  // The answer takes effect over the following frames, so they have to run before checking that no
  // file dialog came up.
  frames(2);
  EXPECT_FALSE(io.visible());
  EXPECT_TRUE(ME.meshChanged);
  EXPECT_EQ(1, ME.mesh.parts.elms());
  // Discarding opens the mesh dialog for loading.
  press(KB_F3);
  ASSERT_TRUE(Edit::SaveChangesDialog.visible());
  Edit::SaveChangesDialog.doClose();
  frames(2);
  EXPECT_TRUE(io.visible());
  // Mode 0 is the dialog's loading mode; the cloth export test below expects 1 for saving.
  EXPECT_EQ(0, io.mode);
  // Hidden again so that the next visibility check sees a dialog opened by its own key press.
  io.hide();
  // Nothing unsaved: the dialog opens at once.
  ME.meshChanged = false;
  press(KB_F3);
  EXPECT_FALSE(Edit::SaveChangesDialog.visible());
  EXPECT_TRUE(io.visible());
  io.hide();
}

TEST_F(ModelEditorMenusTest, NewPerMode) {
  // Destructible: nothing happens, nothing is asked.
  model_editor_test::MakeMesh(2);
  // The mesh is marked as changed on purpose: in the mesh mode this would raise the question, so
  // its absence shows that the Destructible mode leaves the mesh out of it.
  ME.meshChanged = true;
  mode(ModelEditor::DESTRUCTIBLE);
  ASSERT_TRUE(barRun("ME File/New"));
  EXPECT_FALSE(Edit::SaveChangesDialog.visible());
  EXPECT_EQ(2, ME.mesh.parts.elms());
  // Skeleton: only the skeleton is asked about; the mesh loses its bones
  // and counts as changed.
  ME.meshChanged = false;
  ME.skel.bones.New().setFromTo(Vec(0, 0, 0), Vec(0, 1, 0));
  ME.skelRefresh();
  mode(ModelEditor::SKELETON);
  ASSERT_TRUE(barRun("ME File/New"));
  EXPECT_FALSE(Edit::SaveChangesDialog.visible());
  EXPECT_EQ(0, ME.skel.bones.elms());
  EXPECT_TRUE(ME.meshChanged);
  // Mesh: the unsaved mesh is asked about first.
  mode(ModelEditor::MESH);
  // The question comes up because the skeleton's "New" just above left the mesh marked as changed;
  // the flag is not set again here.
  ASSERT_TRUE(barRun("ME File/New"));
  ASSERT_TRUE(Edit::SaveChangesDialog.visible());
  // The parts are still there while the question is open and are deleted after the answer.
  EXPECT_EQ(2, ME.mesh.parts.elms());
  Edit::SaveChangesDialog.doClose();
  frames(2);
  EXPECT_EQ(0, ME.mesh.parts.elms());
  EXPECT_FALSE(ME.meshChanged);
}

TEST_F(ModelEditorMenusTest, ExportToClothMeshNeedsOnePart) {
  WindowIO& io = ME.ios[ModelEditor::IO_CLOTH_MESH];
  struct Row {
    int  parts, selected;
    // A selection of -1 means all parts, which names a single part when the mesh has exactly one.
    // So {1, -1} opens the dialog and {2, -1} does not, while index 5 of two parts selects
    // nothing.
    bool opens;
  } rows[] = {{0, -1, false}, {2, -1, false}, {2, 5, false}, {1, -1, true}, {2, 1, true}};
  for (const Row& r : rows) {
    model_editor_test::MakeMesh(r.parts);
    // Written straight to the field, so that the index 5, past the last part, reaches the menu
    // entry as it is.
    ME.selectedPart = r.selected;
    // Boxes from the previous row are removed before the count is taken, so the comparison below
    // sees just the message of this row.
    MsgBoxesDel();
    const size_t before = messages().size();
    ASSERT_TRUE(barRun("Mesh/Cloth/Export MeshPart to ClothMesh"));
    EXPECT_EQ(r.opens, bool(io.visible())) << r.parts << " " << r.selected;
    const auto after = messages();
    EXPECT_EQ(r.opens ? before : before + 1, after.size()) << r.parts << " " << r.selected;
    // The count check above does not stop the test, so back() is guarded against an empty list.
    if (!r.opens && !after.empty()) {
      EXPECT_EQ((std::pair<std::string, std::string>("Error", "No Mesh Part selected.")), after.back());
    }
    if (r.opens) {
      EXPECT_EQ(1, io.mode); // for saving
    }
    io.hide();
  }
}

TEST_F(ModelEditorMenusTest, TransformEntriesRotateAQuarterTurnAndRescaleTheModelBox) {
  // A 1 x 2 x 3 box around (5, 5, 5).
  ME.mesh.create(1);
  // Three different sides show which axes a turn swaps: a quarter turn about X exchanges height
  // and depth, so 1 x 2 x 3 becomes 1 x 3 x 2.
  ME.mesh.parts[0].base.create(Box(Vec(4.5f, 4, 3.5f), Vec(5.5f, 6, 6.5f)));
  ME.mesh.setRender();
  ME.mesh.setBox();
  ASSERT_TRUE(barRun("Mesh/Transform/Rotate X"));
  Box b = MeshBox();
  EXPECT_NEAR(1, b.w(), 1e-5f);
  EXPECT_NEAR(3, b.h(), 1e-5f);
  EXPECT_NEAR(2, b.d(), 1e-5f);
  // By +90 degrees, not -90: the centre goes where a positive quarter turn takes it.
  const Vec turned = Vec(5, 5, 5) * Matrix3().setRotateX(Flt(PI_2));
  EXPECT_NEAR(0, (b.center() - turned).length(), 1e-4f);
  ASSERT_TRUE(barRun("Mesh/Transform/Rescale Height to 1"));
  b = MeshBox();
  // Rescaling also moves the box to the origin: the height goes from 3 to 1 and the centre ends at
  // zero.
  EXPECT_NEAR(1, b.h(), 1e-5f);
  EXPECT_NEAR(0, b.center().length(), 1e-5f);
  // Without parts the skeleton's box is the model box.
  ME.mesh.del();
  // The two bones stand at x = 2 and x = 6, so the skeleton's box is centred on x = 4 until the
  // entry moves it to 0.
  ME.skel.bones.New().setFromTo(Vec(2, 0, 0), Vec(2, 1, 0));
  ME.skel.bones.New().setFromTo(Vec(6, 0, 0), Vec(6, 1, 0));
  ME.skelRefresh();
  ASSERT_TRUE(barRun("Mesh/Transform/Center"));
  EXPECT_NEAR(0, Box(ME.skel).centerX(), 1e-5f);
}

TEST_F(ModelEditorMenusTest, SetDensityShowsTheBodysDensity) {
  ME.phys.density = 2.5f;
  mode(ModelEditor::PHYSICS);
  // The capital letter makes this Ctrl+Shift+D.
  chr(u'D', true);
  ASSERT_TRUE(Edit::RenameWin.visible());
  EXPECT_EQ("Set Density", U8(Edit::RenameWin.title));
  // Parses the text back to a number, so the test does not depend on how many digits the window
  // shows. The exact comparison works because 2.5 has an exact binary form.
  EXPECT_EQ(2.5f, TextFlt(Edit::RenameWin.textline()()));
}
} // namespace model_editor_menus_test

namespace model_editor_menus_test {
// The menus' texts in the editor's language when they are built.
class ModelEditorMenusLanguageTest : public ModelEditorMenusTest {
 protected:
  // Keeps the base fixture from starting the editor, so that each test can first choose the
  // language through start().
  bool startsEditor() const override { return false; }
  // The texts are chosen while the menus are built, so the language has to be set just for that
  // time. It is put back at once because App is shared with the other tests.
  void start(LANG_TYPE lang) {
    const LANG_TYPE saved = App.lang;
    App.lang = lang;
    startEditor();
    App.lang = saved;
  }
};

TEST_F(ModelEditorMenusLanguageTest, PolishTextsWhereTheyExist) {
  start(LANG_POLISH);
  EXPECT_EQ("Plik", U8(Edit::MainMenu.elm(0).display));
  EXPECT_EQ("Edit", U8(Edit::MainMenu.elm(1).display));
  EXPECT_EQ("Odblokuj Kamery", U8(MVTest::BarEntry("ME View/Camera Unlock")->display()));
  EXPECT_EQ("Ustaw tryb obracania", U8(MVTest::BarEntry("ME Edit/Rotate")->desc()));
  // Compared as 16-bit text, because letters such as ś and ć would not survive the conversion to 8
  // bits.
  EXPECT_TRUE(u"Usuwa wybrany punkt lub kość" == U16(MVTest::BarEntry("Skeleton/Delete selected")->desc()));
  EXPECT_TRUE(u"Ustaw czy animacja powinna być zapętlona bądź jednorazowa" ==
              U16(MVTest::BarEntry("Animation/Toggle Looping")->desc()));
  // A description without a Polish text stays English.
  EXPECT_EQ("Toggle drawing sky", U8(MVTest::BarEntry("ME View/Sky")->desc()));
}

TEST_F(ModelEditorMenusLanguageTest, FileMenuNamePerLanguage) {
  const struct {
    LANG_TYPE   lang;
    const char16_t* shown;
  } rows[] = {{LANG_ENGLISH, u"File"}, {LANG_GERMAN, u"Datei"}, {LANG_RUSSIAN, u"Файл"}, {LANG_PORTUGUESE, u"Ficheiro"}};
  for (const auto& r : rows) {
    // The menus are built into a local root rather than the editor's main menu, so one test can go
    // through several languages without starting the editor. A fresh root for each row keeps the
    // count at nine.
    Node<CMenuElm> root;
    const LANG_TYPE saved = App.lang;
    App.lang = r.lang;
    ME.createMenus(root);
    App.lang = saved;
    ASSERT_EQ(9, root.children.elms());
    EXPECT_TRUE(r.shown == U16(root.children[0].display())) << U8(r.shown);
  }
}

// The stepping shortcuts: parts, levels, the views, and undo.
TEST_F(ModelEditorMenusTest, SteppingShortcutsMoveThroughPartsLevelsAndViews) {
  // Three parts and two further levels, so the parts run from 0 to 2 and the levels also from 0 to
  // 2.
  model_editor_test::MakeMesh(3, {{1, 10}, {1, 20}});
  ME.selPart(1, false);
  // The character is looked up from the physical key, as in the shortcut table, so the test does
  // not assume which character the layout puts on it.
  chr(Kb.keyChar(KB_EQUAL));
  EXPECT_EQ(2, ME.selectedPart);
  chr(Kb.keyChar(KB_SUB));
  chr(Kb.keyChar(KB_SUB));
  EXPECT_EQ(0, ME.selectedPart);
  press(KB_BACKSLASH); // all parts, remembering part 0
  EXPECT_EQ(-1, ME.selectedPart);
  press(KB_BACKSLASH);
  EXPECT_EQ(0, ME.selectedPart);
  // From level 0, three steps would reach 3 without the limit.
  for (int i = 0; i < 3; i++) chr(u']');
  EXPECT_EQ(2, ME.selectedLod); // clamped at the last level
  chr(u'[');
  EXPECT_EQ(1, ME.selectedLod);
  press(KB_F6);
  EXPECT_EQ(1, ME.selected);
  // The same key pressed again leaves the single view, and -1 stands for none selected.
  press(KB_F6);
  EXPECT_EQ(-1, ME.selected);
  // Ctrl+U undoes the last change.
  ME.selLod(0);
  // Level 0 and all parts are selected again, so the turn below acts on the whole model and not on
  // what the stepping left selected.
  ME.selPart(-1, false);
  ASSERT_TRUE(barRun("Mesh/Transform/Rotate Y"));
  ASSERT_TRUE(Edit::MEUndo.valid);
  // The three boxes stand in a row along x, 5 wide and 1 deep. The quarter turn about Y makes the
  // depth 5, and undo must bring it back to 1.
  const Box turned = MeshBox();
  chr(u'u', true);
  EXPECT_NE(turned.d(), MeshBox().d());
  EXPECT_NEAR(1, MeshBox().d(), 1e-5f);
}
} // namespace model_editor_menus_test

namespace model_editor_menus_test {
// Separators have no name and come out as empty strings, so the expected lists show them as "" and
// their places are checked along with the entries.
std::vector<std::string> Names(const CMenu& menu) {
  std::vector<std::string> out;
  for (Int i = 0; i < menu.elms(); i++) out.push_back(U8(menu.elm(i).name));
  return out;
}

TEST_F(ModelEditorMenusTest, MenusListTheirEntriesInOrder) {
  typedef std::vector<std::string> V;
  const struct {
    const char* path;
    V           names;
  } menus[] = {
      {"ME File", {"New", "Save", "Load", "Mesh", "Skeleton", "Animation", "Physics", "Particle", "Destructible"}},
      {"ME View",
       {"Camera Top", "Camera Diagonal", "Camera Front", "Camera Left", "Camera Reset", "Camera Reset Orientation",
        "Camera Unlock", "Camera Screen Controls", "", "Wireframe", "Box", "Orthogonal", "Vertex", "Vertex Back-faced",
        "Vertex Normals", "Identity Matrix", "Ground", "Sky", "Ambient Light", "Directional Light", "Bloom", "Textures",
        "Skeleton Bones", "Skeleton Points", "Skeleton Ragdoll", "Background Mesh"}},
      {"ME View/Camera Screen Controls", {"Digital Pad", "Analog Pad", "Drag", "Arrows", "", "Orientation", "", "Zoom"}},
      {"ME View/Ambient Light", {"0.0", "0.3", "0.5", "1.0", "", "Decrease", "Increase"}},
      {"ME View/Directional Light", {"Off", "Forward", "Diagonal"}},
      {"ME View/Background Mesh", {"Draw", "Load", "Remove"}},
      {"Mesh",
       {"Material List", "", "Set Normals", "Set Duplicates", "Set Vertex Color Alpha as Tesselation Intensity", "",
        "Rename Part", "Copy Part", "Remove Part", "Part Flags", "", "Add", "Convert", "Weld", "Join Parts", "Optimize",
        "Transform", "Texture Transform", "Texture Operations", "Vertex-Face", "Remove", "", "Lod Properties",
        "MeshLod Previous", "MeshLod Next", "Cloth", "Vertex Fur Length", "Tree Leaf Attachment"}},
      {"Mesh/Add", {"Box", "Ball", "Ball'", "Capsule", "Tube", "Cone", "Torus", "", "Mesh from file"}},
      {"Mesh/Transform",
       {"Center From PhysBody", "Center", "", "Rescale Width to 1", "Rescale Height to 1", "Rescale Depth to 1", "",
        "Rotate X", "Rotate Y", "Rotate Z", "", "Mirror X", "Mirror Y", "Mirror Z", "", "Reverse", "Subdivide", "",
        "Vertex Normals Y++"}},
      {"Mesh/Texture Transform",
       {"Custom", "", "Flip X", "Flip Y", "", "Scale XY/2", "Scale XY*2", "", "Scale X/2", "Scale X*2", "", "Scale Y/2",
        "Scale Y*2", "", "Rotate 45 deg CW", "Rotate 45 deg CCW"}},
      {"Mesh/Remove",
       {"Normals", "Tangents", "Binormals", "Helpers", "Texture Coordinates 0", "Texture Coordinates 1",
        "Texture Coordinates 2", "Material Blends", "Colors", "Matrix Indexes", "Matrix Blends", "Sizes", "Flags",
        "Duplicates", "", "Face Normals", "Adjacencies", "", "Unused Vertexes", "Degenerate Faces"}},
      {"Mesh/Tree Leaf Attachment",
       {"From Texture", "Manual", "Remove Leaf Attachment Info", "", "Randomize Leaf Unique Color",
        "Remove Leaf Unique Color", "", "Randomize Leaf Unique Bending", "Remove Leaf Unique Bending"}},
      {"Skeleton",
       {"Vertex Paint Mode", "", "Add Bone", "Add Point", "", "Delete selected", "Copy selected", "Mirror selected",
        "Rename selected", "", "Toggle Ragdoll Bone", "Set Parent", "", "Split MeshPart according to bone", "",
        "Set automatic Skinning", "Set smooth Skinning from Bone", "Set full Skinning from Bone", "",
        "Mesh in Skeleton Point"}},
      {"Animation",
       {"Toggle Looping", "Toggle Linear Interpolation", "", "Scale Keyframes", "Reset Keyframe Roll", "Reset Keyframe",
        "Delete Keyframe", "Delete Keyframes", "Add Empty Orientation Keyframe to All Bones", "", "Add Event",
        "Rename Event", "Delete Event", "", "Reverse Keyframes Order", "Change Animation Length", "Convert", "Clip", "",
        "Optimize", "", "Transform Mesh and Skeleton by Animation"}},
      {"Physics",
       {"Copy selected", "Delete selected", "", "Add Box", "Add Ball", "Add Capsule", "Add Tube", "",
        "Create from Mesh (as Mesh)", "Create from Mesh (as Convex)", "", "Set Density"}},
      {"Physics/Create from Mesh (as Convex)",
       {"16 Vertexes", "32 Vertexes", "64 Vertexes", "128 Vertexes", "Max Vertexes"}},
      {"Particle", {"Draw Shape"}},
      {"Destructible", {"Load Source Mesh", "", "Material List"}},
  };
  for (const auto& m : menus) {
    const CMenuElm* e = MVTest::BarEntry(m.path);
    // A path may name an entry with a submenu or one of the top menus. Where the entry lookup
    // gives no submenu, the loop below searches the main menu's own elements by name.
    const CMenu*    menu = e ? e->menu : nullptr;
    for (Int i = 0; !menu && i < Edit::MainMenu.elms(); i++)
      if (U8(Edit::MainMenu.elm(i).name) == m.path) menu = &Edit::MainMenu.elm(i).menu;
    ASSERT_NE(nullptr, menu) << m.path;
    EXPECT_EQ(m.names, Names(*menu)) << m.path;
  }
}

// Every entry acts: a command, a tick the drawing reads, or a submenu; a
// caption missing from a mode's command table would leave one inert.
TEST_F(ModelEditorMenusTest, EveryEntryHasACommandATickOrASubmenu) {
  // Paths are collected instead of failing at the first one, so a failure prints every entry that
  // does nothing.
  std::vector<std::string> inert;
  // A named type instead of a lambda, because the walk has to call itself for submenus. It holds a
  // reference to the list, so all depths add to the same one.
  struct Walk {
    std::vector<std::string>& inert;
    void operator()(const CMenu& menu, const std::string& path) const {
      for (Int i = 0; i < menu.elms(); i++) {
        const CMenuElm& e = menu.elm(i);
        // Separators have no name and need no command, so they are skipped.
        if (!e.name.is()) continue;
        const std::string p = path + "/" + U8(e.name);
        // An entry that opens a submenu needs no command of its own; its children are checked
        // instead, with the path extended to lead to them.
        if (e.menu) (*this)(*e.menu, p);
        else if (!e.func && !(e.flag() & CMENU_TOGGLE)) inert.push_back(p);
      }
    }
  } walk{inert};
  Int top = 0;
  for (Int i = 0; i < Edit::MainMenu.elms(); i++, top++) walk(Edit::MainMenu.elm(i).menu, U8(Edit::MainMenu.elm(i).name));
  // Guards against an empty pass: with no menus built the walk would find nothing inert and the
  // last check would succeed.
  EXPECT_EQ(9, top);
  EXPECT_EQ(std::vector<std::string>{}, inert);
}
} // namespace model_editor_menus_test
