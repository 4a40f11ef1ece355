// The model editor's creation, controls, layout, modes and light modes, in
// the running editor.
#include <gtest/gtest.h>

#include "base/app.h"
#include "edit/shell/editor.h"
#include "edit/shell/main_menu.h"
#include "graphics/display.h"
#include "model_editor_frame.h"

namespace model_editor_test {
namespace {
using Edit::ME;
using Edit::ModelEditor;

// Tests that need the model editor on screen call show() themselves, so the others can look at the
// state its creation leaves before the model mode is entered.
class ModelEditorTest : public ModelEditorFrame {
 protected:
  void show() {
    Edit::Mode(Edit::MODE_MODEL);
    frame();
  }
};

// A plain TEST on a local ModelEditor, so the values come from construction alone and not from a
// running editor. Mode and operation start at -1, which equals no real one: setting the current
// value again does nothing, so a start at 0 would swallow the first switch to mode 0 or operation
// 0.
TEST(ModelEditorDefaults, ConstructionValues) {
  ModelEditor me;
  EXPECT_EQ(me.curMode, -1);
  EXPECT_EQ(me.curOp, -1);
  EXPECT_EQ(me.animKeyMode, 0);
  EXPECT_EQ(me.animTime, 0);
  EXPECT_EQ(me.animMarkTime, -1);
  EXPECT_EQ(me.vtxPickRadius, 0.05f);
  EXPECT_EQ(me.pickDist, 0);
  EXPECT_EQ(me.selectedLod, 0);
  // Indexes count from 0, so "none" has to be -1; a 0 here would mean the first part, bone or slot
  // is selected or lit.
  for (Int s : {me.selectedPart, me.lastPart, me.joinPart, me.selectedEvent, me.renameEvent, me.selectedBone,
                me.litBone, me.selectedSlot, me.litSlot, me.selectedPhysPart, me.litPhysPart, me.litVtx,
                me.litFace})
    EXPECT_EQ(s, -1);
  for (Bool f : {me.meshChanged, me.skelChanged, me.animChanged, me.physChanged, me.particlesChanged})
    EXPECT_FALSE(f);
  EXPECT_EQ(me.target, Vec(0, 0, 0));
  ModelEditor::SlotMesh s;
  EXPECT_EQ(s.matrix.x, Vec(1, 0, 0));
  EXPECT_EQ(s.matrix.z, Vec(0, 0, 1));
  EXPECT_FALSE(s.mesh);
}

// Runs without show(): mode and operation are already 0 while the viewport and the mode tabs are
// still hidden. Creation sets the state, and entering the model mode only reveals it.
TEST_F(ModelEditorTest, CreateLeavesMeshModeMoveForwardLightAndBuildsTheToolsInOrder) {
  EXPECT_EQ(ME.mode(), ModelEditor::MESH);
  EXPECT_EQ(ME.op(), 0);
  EXPECT_EQ(ME.opTabs(), 0);
  EXPECT_EQ(ME.modeTabs(), 0);
  EXPECT_EQ(ME.animKeyMode, 0);
  EXPECT_EQ(ME.dirLight, 1);
  EXPECT_TRUE(Tick("ME View/Directional Light/Forward"));
  // The skeleton emptied, the animation one second long and bound.
  EXPECT_FALSE(ME.skel.is());
  EXPECT_EQ(ME.anim.length(), 1);
  EXPECT_EQ(ME.skelAnim.animation(), &ME.anim);
  // The tools in their order, the rename window among them.
  std::vector<std::string> creates;
  // Keeps the log entries that begin with "create" or hold " create" after a prefix, such as
  // "particles create". Comparing the whole list then fails on a wrong order, a missing tool or
  // one created twice.
  for (const std::string& c : Calls())
    if (c.rfind("create", 0) == 0 || c.find(" create") != std::string::npos) creates.push_back(c);
  const std::vector<std::string> want = {"create 0", "create 1", "create 2", "create 3", "create 4", "create 5",
                                         "create 6", "create 7", "particles create", "import create"};
  EXPECT_EQ(creates, want);
  // The operation went from its initial -1 to 0 through the normal switch, so the tools were told
  // about it.
  EXPECT_TRUE(Called("op 0"));
  EXPECT_EQ(Utf8(Edit::RenameWin.title), "Rename");
  EXPECT_TRUE(Edit::RenameWin.hidden());
  // The viewport: pitch 0, yaw pi, distance 1, laid out the other way round.
  EXPECT_EQ(ME.defaultPitch, 0);
  EXPECT_FLOAT_EQ(ME.defaultYaw, PI);
  EXPECT_EQ(ME.defaultDist, 1);
  EXPECT_FALSE(ME.horizontal());
  EXPECT_EQ(ME.moveMode(), 0); // no touch input here
  // Hidden until the model mode is entered.
  EXPECT_FALSE(ME.Viewport4::visible());
  EXPECT_TRUE(ME.modeTabs.hidden());
}

TEST_F(ModelEditorTest, ToolTips) {
  const char* modes[] = {"Mesh", "Skeleton", "Animation", "Physics", "Particle", "Destructible"};
  // An assertion that ends the test, because the loop below indexes tabs 0 to 5 and must not run
  // past a shorter row.
  ASSERT_EQ(ME.modeTabs.tabs(), 6);
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(Utf8(ME.modeTabs.tab(i).text), modes[i]);
    // The shortcut is the tab's index plus one: tab 0 reads "Mesh mode" with key 1, tab 5
    // "Destructible mode" with key 6.
    EXPECT_EQ(Utf8(ME.modeTabs.tab(i).desc()),
              std::string(modes[i]) + " mode\nKeyboard Shortcut: " + std::to_string(i + 1));
  }
  EXPECT_EQ(Utf8(ME.opTabs.tab(0).desc()), "Move\nKeyboard Shortcut: R");
  EXPECT_EQ(Utf8(ME.opTabs.tab(1).desc()), "Scale\nKeyboard Shortcut: X");
  EXPECT_EQ(Utf8(ME.opTabs.tab(2).desc()), "Rotate\nKeyboard Shortcut: C");
  EXPECT_EQ(Utf8(ME.animKeyTabs.tab(3).desc()), "Scale Keyframes\nKeyboard Shortcut: F");
  EXPECT_EQ(Utf8(ME.viewTabs.tab(2).desc()), "Bottom Left Camera\nKeyboard Shortcut: F7");
  EXPECT_EQ(Utf8(ME.showSelPart.desc()), "Display only selected Part\nKeyboard Shortcut: \\");
  EXPECT_EQ(Utf8(ME.prevPart.desc()), "Select Previous Part\nKeyboard Shortcut: -");
  EXPECT_EQ(Utf8(ME.nextPart.desc()), "Select Next Part\nKeyboard Shortcut: =");
  EXPECT_EQ(Utf8(ME.partLine.desc()), "Active Part");
}

TEST_F(ModelEditorTest, LayoutUnderTheMenuWithTheAnimationStripFree) {
  show();
  const Flt H = Edit::MainMenu.rect.h();
  EXPECT_FLOAT_EQ(ME.animStrip.min.y, -D.h());
  EXPECT_FLOAT_EQ(ME.animStrip.max.y, -D.h() + 0.1f);
  EXPECT_FLOAT_EQ(ME.rect.min.y, -D.h());
  EXPECT_FLOAT_EQ(ME.rect.max.y, Edit::MainMenu.rect.min.y);
  EXPECT_FLOAT_EQ(ME.modeTabs.rect.min.x, Edit::ModeTabs.rect.max.x + 0.05f);
  EXPECT_FLOAT_EQ(ME.modeTabs.rect.max.y, Edit::ModeTabs.rect.max.y);
  EXPECT_FLOAT_EQ(ME.opTabs.rect.min.x, ME.modeTabs.rect.max.x + 0.05f);
  // Operation and key tabs share one place. That works because no mode shows both, as the table in
  // ModeGuiVisibility has it.
  EXPECT_EQ(ME.opTabs.rect.min.x, ME.animKeyTabs.rect.min.x);
  EXPECT_FLOAT_EQ(ME.viewTabs.rect.min.x, Edit::MainMenu.rect.min.x);
  EXPECT_FLOAT_EQ(ME.viewTabs.rect.max.y, Edit::MainMenu.rect.min.y);
  EXPECT_FLOAT_EQ(ME.showSelPart.rect.min.x, -0.1f);
  EXPECT_FLOAT_EQ(ME.showSelPart.rect.w(), 0.8f * H);
  EXPECT_FLOAT_EQ(ME.showSelPart.rect.centerY(), Edit::MainMenu.rect.centerY());
  EXPECT_FLOAT_EQ(ME.prevPart.rect.min.x, ME.showSelPart.rect.max.x);
  EXPECT_FLOAT_EQ(ME.nextPart.rect.min.x, ME.prevPart.rect.max.x);
  EXPECT_FLOAT_EQ(ME.nextPart.rect.w(), 0.9f * H);
  EXPECT_FLOAT_EQ(ME.partLine.rect.min.x, ME.nextPart.rect.max.x);
  EXPECT_FLOAT_EQ(ME.partLine.rect.w(), 0.08f);
  EXPECT_FLOAT_EQ(ME.partCount.rect.min.x, ME.partLine.rect.max.x);
  // The Animation mode keeps the strip free.
  ME.mode(ModelEditor::ANIMATION);
  // The viewport's bottom edge rises by the strip's height of 0.1 and drops back to the screen's
  // bottom on return to Mesh.
  EXPECT_FLOAT_EQ(ME.rect.min.y, ME.animStrip.max.y);
  ME.mode(ModelEditor::MESH);
  EXPECT_FLOAT_EQ(ME.rect.min.y, -D.h());
}

// Which controls, menu entries and tools each mode shows.
TEST_F(ModelEditorTest, ModeGuiVisibility) {
  show();
  struct Case {
    Int  mode;
    bool op, keys, parts;
  } cases[] = {{1, true, false, true}, {2, false, true, true}, {3, true, false, true},
               {4, true, false, false}, {5, false, false, false}, {0, true, false, true}};
  const char* menus[] = {"Mesh", "Skeleton", "Animation", "Physics", "Particle", "Destructible"};
  // The table starts at mode 1 and ends at 0 because show() leaves the editor in Mesh: a first row
  // of 0 would be a switch to the current mode, which logs no calls. Ending at 0 also makes Mesh
  // the mode that comes back at the end of the test.
  for (const Case& c : cases) {
    // Emptied for each row, so the hide and on/off calls checked below come from this switch and
    // not from an earlier one.
    Calls().clear();
    ME.mode(c.mode);
    EXPECT_EQ(ME.modeTabs(), c.mode);
    EXPECT_EQ(ME.opTabs.visible(), c.op) << c.mode;
    EXPECT_EQ(ME.animKeyTabs.visible(), c.keys) << c.mode;
    // The casts give the list one element type, as the controls are of different classes.
    for (GuiObj* o : {static_cast<GuiObj*>(&ME.showSelPart), static_cast<GuiObj*>(&ME.prevPart),
                      static_cast<GuiObj*>(&ME.nextPart), static_cast<GuiObj*>(&ME.partLine),
                      static_cast<GuiObj*>(&ME.partCount)})
      EXPECT_EQ(o->visible(), c.parts) << c.mode;
    for (int m = 0; m < 6; m++) EXPECT_EQ(Enabled(menus[m]), m == c.mode) << c.mode << " " << menus[m];
    // The mesh tools hide outside the Mesh mode, the animation length outside the Animation mode.
    EXPECT_EQ(Called("hide 6"), c.mode != 0) << c.mode;
    EXPECT_EQ(Called("hide 5"), c.mode != 0) << c.mode;
    EXPECT_EQ(Called("hide 3"), c.mode != 2) << c.mode;
    EXPECT_TRUE(Called(c.mode == 4 ? "particles on" : "particles off")) << c.mode;
    EXPECT_TRUE(Called(c.mode == 5 ? "destruct on" : "destruct off")) << c.mode;
  }
  // Hiding disables every mode entry and the model editor's menus.
  Edit::Mode(Edit::MODE_WORLD);
  frame();
  for (const char* m : menus) EXPECT_FALSE(Enabled(m)) << m;
  EXPECT_FALSE(Enabled("ME View"));
  EXPECT_TRUE(ME.modeTabs.hidden());
  EXPECT_TRUE(ME.modeTabs.disabled());
  Edit::Mode(Edit::MODE_MODEL);
  frame();
  EXPECT_TRUE(Enabled("ME View"));
  EXPECT_TRUE(Enabled("Mesh"));
}

TEST_F(ModelEditorTest, SwitchingToTheCurrentModeDoesNothing) {
  show();
  const Rect laid = ME.modeTabs.rect;
  ME.modeTabs.setRect(Rect(0, 0, 0.1f, 0.1f)); // a layout pass would move it back
  Calls().clear();
  ME.mode(ModelEditor::MESH);
  EXPECT_EQ(ME.modeTabs.rect.max.x, 0.1f);
  EXPECT_TRUE(Calls().empty());
  // The counterpart of the check above: a real switch does lay the tabs out and moves them back,
  // so the untouched rectangle before it shows that no layout pass ran.
  ME.mode(ModelEditor::SKELETON);
  EXPECT_EQ(ME.modeTabs.rect.min.x, laid.min.x);
}

TEST_F(ModelEditorTest, ModeTabsAndOperationTabsSwitch) {
  show();
  // Setting a tab only takes effect on the mode after a frame, so each tab change here is followed
  // by one. Direct calls such as ME.op(3) show their result at once.
  ME.modeTabs.set(3);
  frame();
  EXPECT_EQ(ME.mode(), ModelEditor::PHYSICS);
  Calls().clear();
  ME.opTabs.set(2);
  frame();
  EXPECT_EQ(ME.op(), 2);
  EXPECT_TRUE(Called("op 2"));
  // The select operation is reached only from a script: no tab shows it.
  ME.op(3);
  EXPECT_EQ(ME.op(), 3);
  // The tabs keep showing 2 while the operation is 3, so the tab row can't be read as the current
  // operation.
  EXPECT_EQ(ME.opTabs(), 2);
  EXPECT_TRUE(Called("op 3"));
  Calls().clear();
  ME.op(3);
  EXPECT_TRUE(Calls().empty());
  // The key tabs set the key mode.
  ME.mode(ModelEditor::ANIMATION);
  ME.animKeyTabs.set(2);
  frame();
  EXPECT_EQ(ME.animKeyMode, 2);
}

// Both directions are covered: a tab picks the viewport after a frame, and setView() moves the tab
// at once. Toggling the same move mode twice switches it off again.
TEST_F(ModelEditorTest, ViewTabsSelectTheViewport) {
  show();
  ME.viewTabs.set(3);
  frame();
  EXPECT_EQ(ME.Viewport4::sel(), 3);
  ME.setView(1);
  EXPECT_EQ(ME.viewTabs(), 1);
  ME.toggleMoveMode(2);
  EXPECT_TRUE(Tick("ME View/Camera Screen Controls/Analog Pad"));
  ME.toggleMoveMode(2);
  EXPECT_FALSE(Tick("ME View/Camera Screen Controls/Analog Pad"));
}

// Requests wrap in both directions, over three directional and four ambient modes. Directional 4
// gives 1 and -1 gives 2; ambient 5 gives 1, and -6 gives 2 (-6 + 8), where C++'s plain remainder
// would give -2.
TEST_F(ModelEditorTest, LightModesWrapAndTick) {
  show();
  struct {
    Int given, dir;
  } dirs[] = {{4, 1}, {-1, 2}, {0, 0}, {3, 0}, {2, 2}};
  const char* dir_ticks[] = {"Off", "Forward", "Diagonal"};
  for (const auto& c : dirs) {
    ME.dirLightMode(c.given);
    EXPECT_EQ(ME.dirLight, c.dir) << c.given;
    // Exactly one entry may be ticked, so the old mode's tick must go when the new one is set.
    for (int i = 0; i < 3; i++)
      EXPECT_EQ(Tick((std::string("ME View/Directional Light/") + dir_ticks[i]).c_str()), i == c.dir) << c.given;
  }
  struct {
    Int given, mode;
    Flt power;
  } ambients[] = {{-1, 3, 1.0f}, {5, 1, 0.3f}, {2, 2, 0.5f}, {4, 0, 0}, {-6, 2, 0.5f}};
  const char* amb_ticks[] = {"0.0", "0.3", "0.5", "1.0"};
  for (const auto& c : ambients) {
    ME.ambientMode(c.given);
    EXPECT_EQ(ME.ambient, c.mode) << c.given;
    EXPECT_NEAR(D.ambientPower(), c.power, 1e-6f) << c.given;
    for (int i = 0; i < 4; i++)
      EXPECT_EQ(Tick((std::string("ME View/Ambient Light/") + amb_ticks[i]).c_str()), i == c.mode) << c.given;
  }
  // Showing the model editor again re-applies the ambient power.
  Edit::Mode(Edit::MODE_WORLD);
  frame();
  // Another value is set while the model editor is hidden. The 0.5 expected afterwards is the
  // power of mode 2, left by the last row of the table (-6).
  D.ambientPower(0.7f);
  Edit::Mode(Edit::MODE_MODEL);
  frame();
  EXPECT_NEAR(D.ambientPower(), 0.5f, 1e-6f);
}

// Level 0 has four parts and level 1 has two. Selecting level 1 alone leaves the count at 4; it
// follows the selected level only while the level window is the open tool.
TEST_F(ModelEditorTest, UpdateShowsThePartCountOfTheCurrentLevel) {
  MakeMesh(4, {{2, 10}});
  show();
  frame();
  EXPECT_EQ(Utf8(ME.partCount.text), "/4 parts");
  ME.selectedLod = 1;
  frame();
  EXPECT_EQ(Utf8(ME.partCount.text), "/4 parts"); // the level window is not open
  OpenTool = ModelEditor::MESH_TOOL_LOD;
  frame();
  EXPECT_EQ(Utf8(ME.partCount.text), "/2 parts");
}

TEST_F(ModelEditorTest, HidingHidesTheRenameWindowAndDropsTheRagdoll) {
  show();
  Edit::RenameWin.set(u"x", u"Rename");
  frame();
  EXPECT_TRUE(Edit::RenameWin.visible());
  // Cleared after the rename window is open, so "hide 6" can only come from leaving the model
  // editor.
  Calls().clear();
  Edit::Mode(Edit::MODE_WORLD);
  frame();
  EXPECT_TRUE(Edit::RenameWin.hidden());
  EXPECT_TRUE(Called("hide 6")); // the transform panel
}
} // namespace
} // namespace model_editor_test

namespace model_editor_test {
namespace {
// The operation tabs' tips in the editor's language at its start.
struct TipCase {
  LANG_TYPE      lang;
  std::u16string scale, rotate;
};
// One run per language, each with its own editor start, because the tips take the language the
// application has at that moment.
class ModelEditorLanguageTest : public ModelEditorFrame, public testing::WithParamInterface<TipCase> {
 protected:
  // The test starts the editor itself, once it has set the language.
  bool startsEditor() const override { return false; }
};

TEST_P(ModelEditorLanguageTest, ScaleAndRotateTipsAreTranslated) {
  const LANG_TYPE saved = App.lang;
  App.lang = GetParam().lang;
  startEditor();
  // Put back straight after the start, so later tests don't inherit the language. The tips checked
  // below stay in the language they were made with.
  App.lang = saved;
  EXPECT_TRUE(GetParam().scale + u"\nKeyboard Shortcut: X" == std::u16string(Edit::ME.opTabs.tab(1).desc()));
  EXPECT_TRUE(GetParam().rotate + u"\nKeyboard Shortcut: C" == std::u16string(Edit::ME.opTabs.tab(2).desc()));
  // The Move tip and the shortcut text are the same English in every language listed; only the
  // words for scale and rotate change.
  EXPECT_EQ(Utf8(Edit::ME.opTabs.tab(0).desc()), "Move\nKeyboard Shortcut: R");
}

INSTANTIATE_TEST_SUITE_P(Languages, ModelEditorLanguageTest,
                         testing::Values(TipCase{LANG_ENGLISH, u"Scale", u"Rotate"},
                                         TipCase{LANG_GERMAN, u"Skalieren", u"Rotieren"},
                                         TipCase{LANG_POLISH, u"Skala", u"Obrót"},
                                         TipCase{LANG_RUSSIAN, u"Масштаб", u"Вращение"},
                                         TipCase{LANG_PORTUGUESE, u"Escala", u"Rodar"}));
} // namespace
} // namespace model_editor_test
