// The model editor in the editor's frame: its per-frame update with the
// current mode's hook, the pause while the application is inactive, the
// overlays and views drawn through the hooks, and the shell's hooks that
// the install fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "base/app.h"
#include "edit/shell/editor.h"
#include "edit/shell/save_changes_elm.h"
#include "gui/gui.h"
#include "model_editor_frame.h"
#include "platform/clock.h"
#include "testing/wait_until.h"

namespace model_editor_test {
namespace {
using Edit::ME;
using Edit::ModelEditor;

class ModelEditorUpdateTest : public ModelEditorFrame {
 protected:
  void SetUp() override {
    ModelEditorFrame::SetUp();
    Edit::MEHooks.modeUpdate[0] = [] { Calls().push_back("update 0"); };
    Edit::MEHooks.modeUpdate[1] = [] { Calls().push_back("update 1"); };
    Edit::MEHooks.modeUpdate[2] = [] { Calls().push_back("update 2"); };
    Edit::MEHooks.modeUpdate[3] = [] { Calls().push_back("update 3"); };
    Edit::MEHooks.modeUpdate[4] = [] { Calls().push_back("update 4"); };
    Edit::MEHooks.drawInfo = [] { Calls().push_back("info"); };
    Edit::MEHooks.drawOverlay = [] { Calls().push_back("overlay"); };
    Edit::MEHooks.drawView = [](Viewport&) { Calls().push_back("view"); };
  }
  int count(const std::string& what) const {
    int n = 0;
    for (const std::string& c : Calls()) n += c == what;
    return n;
  }
};

TEST_F(ModelEditorUpdateTest, OnlyTheCurrentEditorUpdatesItsCurrentMode) {
  Calls().clear();
  frames(2); // the data browser is the current editor
  EXPECT_EQ(count("update 0"), 0);
  Edit::Mode(Edit::MODE_MODEL);
  for (Int m = 0; m < ModelEditor::MODES; m++) {
    ME.mode(m);
    Calls().clear();
    frame();
    for (Int other = 0; other < 5; other++)
      EXPECT_EQ(count("update " + std::to_string(other)), other == m ? 1 : 0) << m << " " << other;
  }
}

TEST_F(ModelEditorUpdateTest, OverlaysAndViewsAreDrawnWhileShown) {
  Calls().clear();
  frame();
  EXPECT_EQ(count("info"), 0);
  EXPECT_EQ(count("view"), 0);
  Edit::Mode(Edit::MODE_MODEL);
  frame();
  Calls().clear();
  frame();
  EXPECT_EQ(count("info"), 1);
  EXPECT_EQ(count("overlay"), 1);
  EXPECT_GE(count("view"), 1);
  // The information overlay comes first.
  const auto info = std::find(Calls().begin(), Calls().end(), "info");
  EXPECT_EQ(*(info + 1), "overlay");
  // The overlay layer leaves the mouse to the views under it.
  mouseTo(ME.view[3].rect.center());
  frame();
  EXPECT_EQ(Gui.ms(), static_cast<GuiObj*>(&ME.view[3]));
}

// An inactive application pauses each frame of the model editor for 10 ms
// of its clock; an active one never waits.
TEST_F(ModelEditorUpdateTest, InactiveApplicationWaitsTenMilliseconds) {
  Edit::Mode(Edit::MODE_MODEL);
  frame();
  App._active = false;
  std::atomic<bool> done{false};
  std::thread clock([&] {
    // The clock always moves on, so a lost sleeper fails instead of hanging.
    EXPECT_TRUE(MVTest::WaitUntil([] { return Platform::ClockSleepers() == 1; }));
    Platform::ClockAdvance(9'000'000);
    EXPECT_EQ(Platform::ClockSleepers(), 1); // not yet
    EXPECT_FALSE(done.load());
    Platform::ClockAdvance(1'000'000);
  });
  ME.update(true);
  done = true;
  clock.join();
  App._active = true;
  ME.update(true); // returns without anyone advancing the clock
  ME.update(false);
}

TEST_F(ModelEditorUpdateTest, ShellHooksReachTheModelEditor) {
  const Edit::ModelEditorHooks& h = Edit::Editors.model;
  ASSERT_TRUE(h.create && h.visible && h.update && h.resize && h.setShader && h.getChanges && h.createMenus);
  ASSERT_TRUE(h.loadMesh && h.loadSkel && h.loadAnim && h.loadPhys && h.loadParticles && h.import);
  ASSERT_TRUE(h.loadObj && h.openFile && h.saveSettings && h.loadSettings);
  // The loaders are the model editor's: a skeleton file opens in its mode.
  Skeleton s;
  Set(s.bones.New().name, "root", 32);
  ASSERT_TRUE(s.save(dataName("a.skel")));
  h.loadSkel(u"a.skel", true);
  EXPECT_EQ(ME.skel.bones.elms(), 1);
  EXPECT_EQ(ME.mode(), ModelEditor::SKELETON);
  // The title's names and the current mode's element, in full form.
  ME.setMeshPath(u"m.mesh");
  ME.setPhysPath(u"p.phys");
  EXPECT_EQ(Utf8(h.meshName()), Utf8(MakeFullDataPath(u"m.mesh")));
  h.mode(ModelEditor::PHYSICS);
  EXPECT_EQ(ME.mode(), ModelEditor::PHYSICS);
  EXPECT_EQ(Utf8(h.elementPath()), Utf8(MakeFullDataPath(u"p.phys")));
  h.mode(ModelEditor::DESTRUCTIBLE);
  EXPECT_EQ(Utf8(h.elementPath()), "");
  // The shell collects the unsaved elements.
  ME.physChanged = true;
  Memc<Edit::SaveChangesElm> list;
  h.getChanges(list);
  ASSERT_EQ(list.elms(), 1);
  EXPECT_EQ(Utf8(list[0].displayName), "PhysBody - \"" + Utf8(MakeFullDataPath(u"p.phys")) + "\"");
}
} // namespace
} // namespace model_editor_test
