// Modes and the editor's state: a switch to the current mode re-runs
// nothing; the code editor gives up Alt+Enter and keyboard exclusivity and
// the model editor takes them back; the screenshot is taken on the fifth
// frame; closing quits at once without unsaved work and asks otherwise,
// and cancelling keeps the editor running (also for "Exit").
#include <gtest/gtest.h>

#include <filesystem>

#include "application/keyboard.h"
#include "base/cpu.h"
#include "edit/shell/editor.h"
#include "edit/shell/main_menu.h"
#include "edit/shell/save_changes.h"
#include "recording_hooks.h"
#include "testing/editor_frame.h"

using namespace MV;

namespace modes_test {
class ModesFrame : public MVTest::EditorFrame {
 protected:
  void hooks() override { MVTest::RecordEditors(Edit::Editors); }
};

TEST_F(ModesFrame, StartsInTheDataBrowserAndSwitchesOnlyToAnotherMode) {
  EXPECT_EQ(App.threads, Byte(Cpu.cores() < 255 ? Cpu.cores() : 255)) << "the processor's threads, as a byte";
  EXPECT_EQ(Edit::Mode(), Edit::MODE_DATA_BROWSER);
  EXPECT_EQ(Edit::ModeTabs(), 0);
  EXPECT_TRUE(Edit::MainMenu.hidden());
  MVTest::Calls().clear();
  Edit::Mode(Edit::MODE_DATA_BROWSER);
  EXPECT_TRUE(MVTest::Calls().empty()) << "the current mode re-runs nothing";

  Edit::Mode(Edit::MODE_WORLD);
  EXPECT_EQ(MVTest::Calls(), std::vector<std::string>{"world.visible"});
  EXPECT_EQ(Edit::ModeTabs(), 2);
  EXPECT_FALSE(Edit::MainMenu.hidden());
  EXPECT_EQ(title(), "Editor - World: Temp");

  // The tab bar switches as the menu does.
  MVTest::Calls().clear();
  Edit::ModeTabs.set(3);
  frame();
  EXPECT_EQ(Edit::Mode(), Edit::MODE_GUI);
  EXPECT_EQ(MVTest::Calls(), std::vector<std::string>{"gui.visible"});
}

TEST_F(ModesFrame, CodeEditorGivesUpFullScreenToggleAndExclusivity) {
  Edit::Mode(Edit::MODE_MODEL);
  EXPECT_TRUE(App.flag & APP_FULL_TOGGLE);
  EXPECT_TRUE(App.flag & APP_DISABLE_WIN_KEY);
  Edit::Mode(Edit::MODE_CODE);
  EXPECT_FALSE(App.flag & APP_FULL_TOGGLE);
  EXPECT_FALSE(App.flag & APP_DISABLE_WIN_KEY);
  Edit::Mode(Edit::MODE_MODEL);
  EXPECT_TRUE(App.flag & APP_FULL_TOGGLE);
  EXPECT_TRUE(App.flag & APP_DISABLE_WIN_KEY);
  Edit::Mode(Edit::MODE_DATA_BROWSER);
  EXPECT_TRUE(App.flag & APP_FULL_TOGGLE);
  EXPECT_FALSE(App.flag & APP_DISABLE_WIN_KEY);
}

TEST_F(ModesFrame, TheScreenshotIsTakenOnTheFifthFrame) {
  std::filesystem::create_directories(exePath("ScreenShot"));
  auto shots = [&] {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(exePath("ScreenShot"))) n += e.is_regular_file();
    return n;
  };
  Edit::ScreenShotCountdown = 0;
  ASSERT_TRUE(menuRun("Screenshot")); // the command runs after this frame's GUI update
  EXPECT_EQ(Edit::ScreenShotCountdown, 5);
  for (int i = 1; i < 5; i++) {
    frame();
    EXPECT_EQ(shots(), 0) << "frame " << i;
  }
  frame();
  EXPECT_EQ(shots(), 1);
}

TEST_F(ModesFrame, ClosingQuitsOrAsksAndCancelKeepsTheEditor) {
  App.close();
  frame();
  EXPECT_FALSE(running) << "nothing unsaved: quits at once";
}

class UnsavedFrame : public ModesFrame {
 protected:
  void hooks() override {
    ModesFrame::hooks();
    Edit::Editors.world.getChanges = [](Memc<Edit::SaveChangesElm>& c) {
      Edit::SaveChangesElm& e = c.New();
      e.name = u"w";
      e.displayName = u"World - \"w\"";
    };
  }
};

TEST_F(UnsavedFrame, UnsavedWorkShowsTheDialogAndCancelKeepsRunning) {
  for (const char* how : {"close", "Exit"}) {
    if (std::string(how) == "close") {
      App.close();
      frame();
    } else {
      ASSERT_TRUE(menuRun("Exit"));
    }
    ASSERT_FALSE(Edit::SaveChangesDialog.hidden()) << how;
    Edit::SaveChangesDialog.cancel.push();
    frames(3);
    EXPECT_TRUE(running) << how;
    EXPECT_TRUE(Edit::SaveChangesDialog.hidden()) << how;
  }
  // "No" discards and quits.
  App.close();
  frame();
  Edit::SaveChangesDialog.no.push();
  frames(3);
  EXPECT_FALSE(running);
}

TEST_F(ModesFrame, TheStateShutKeepsTheModeForTheNextInit) {
  Edit::Mode(Edit::MODE_GUI);
  static State other(nullptr, nullptr);
  other.update = [] { return true; };
  other.draw = [] {};
  other.set();
  frame();
  EXPECT_TRUE(Edit::ModeTabs.hidden());
  MVTest::Calls().clear();
  editState.set();
  frame();
  EXPECT_FALSE(Edit::ModeTabs.hidden());
  EXPECT_EQ(Edit::Mode(), Edit::MODE_GUI);
  EXPECT_EQ(MVTest::Calls(), std::vector<std::string>{"gui.visible"});
}

// The editor's start makes missing files give dummies, for its program; in a
// test program the tests after an editor test must find the caches as they
// were (a dummy image stood in for a missing one in the next suite).
TEST(EditorFrameCaches, AnEditorTestLeavesTheCacheModesAsItFoundThem) {
  const UInt images = _Images.mode(), fonts = Fonts.mode();
  ASSERT_NE(images, UInt(CACHE_DUMMY));
  struct OneTest : MVTest::EditorFrame {
    void TestBody() override {}
    void run() {
      SetUp();
      EXPECT_EQ(_Images.mode(), UInt(CACHE_DUMMY));
      TearDown();
    }
  } test;
  test.run();
  EXPECT_EQ(_Images.mode(), images);
  EXPECT_EQ(Fonts.mode(), fonts);
}
} // namespace modes_test
