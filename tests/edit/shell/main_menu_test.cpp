// The main menu: the editor menu's rows (shortcuts and flags), a mode
// shortcut on a row hidden while the tab bar shows, the window title per
// mode, and the system information box line by line.
#include <gtest/gtest.h>

#include "application/kb_codes.h"
#include "edit/shell/editor.h"
#include "edit/shell/main_menu.h"
#include "file/data_path.h"
#include "recording_hooks.h"
#include "testing/editor_frame.h"

using namespace MV;

namespace main_menu_test {
// Runs a started editor with its hooks replaced by fixed file names, then compares what the menu,
// the keyboard, the window title and the information box show. The two flags here feed the code
// editor's modified and read-only hooks, so a test sets them first and then makes the title be
// built again. They outlive a single test, so a test that depends on them sets both itself.
Bool Modified = false, ReadOnly = false;

class MainMenuFrame : public MVTest::EditorFrame {
 protected:
  // The mesh and Gui names carry the data path in front while the skeleton's does not, yet the
  // titles expected below show all three relative to it. The project "/p/Game/game.mvproj" is
  // expected as "Game/game.mvproj", its last folder and file name.
  void hooks() override {
    MVTest::RecordEditors(Edit::Editors);
    Edit::Editors.model.meshName = [] { return Str(DataPath()) + u"Mesh/rock.mesh"; };
    Edit::Editors.model.skelName = [] { return Str(u"Skel/rock.skel"); };
    Edit::Editors.model.animName = [] { return Str(); };
    Edit::Editors.gui.fileName = [] { return Str(DataPath()) + u"Gui/main.gobj"; };
    Edit::Editors.code.projectFile = [] { return Str(u"/p/Game/game.mvproj"); };
    Edit::Editors.code.sourceName = [] { return Str(u"main.mv"); };
    Edit::Editors.code.sourceModified = [] { return Modified; };
    Edit::Editors.code.sourceReadOnly = [] { return ReadOnly; };
  }
};

TEST_F(MainMenuFrame, EditorMenuRows) {
  struct Row {
    const char* path;
    KbSc        key;
    Byte        flag;
  } rows[] = {
      {"Data Browser", KbSc(KB_1, KBSC_CTRL), CMENU_HIDDEN},
      {"Code Editor", KbSc(KB_5, KBSC_CTRL), CMENU_HIDDEN},
      {"Mini Data Browser", KbSc(Char8('d'), KBSC_ALT), 0},
      {"Material Editor", KbSc(Char8('m')), 0},
      {"Font Maker", KbSc(), 0},
      {"Help", KbSc(KB_F1), 0},
      {"Video Options", KbSc(KB_F10), CMENU_HIDDEN},
      {"Fullscreen", KbSc(KB_F11), CMENU_HIDDEN},
      {"Screenshot", KbSc(KB_F12), 0},
      {"Change Language", KbSc(), 0},
      {"Change Data Path", KbSc(), 0},
      {"Exit", KbSc(KB_F4, KBSC_ALT), 0},
  };
  for (const Row& r : rows) {
    const CMenuElm* e = Edit::EditorMenu.menu.find(Str(r.path));
    // The lines below dereference the row, so a missing one has to end the test here.
    ASSERT_NE(e, nullptr) << r.path;
    EXPECT_EQ(e->kbsc().kind, r.key.kind) << r.path;
    EXPECT_EQ(e->kbsc().index, r.key.index) << r.path;
    EXPECT_EQ(e->kbsc().flags, r.key.flags) << r.path;
    // The flags are compared whole, so a row that gains an extra flag fails as well as one that
    // loses its own.
    EXPECT_EQ(e->flag(), r.flag) << r.path;
  }
}

TEST_F(MainMenuFrame, CtrlThreeSwitchesToTheWorldEditorThoughItsRowIsHidden) {
  // Ctrl goes down before the 3 and both stay down across one frame, so that frame sees the
  // combination; the mode is read only after the release and two more frames.
  key(KB_LCTRL, true);
  key(KB_3, true);
  frame();
  key(KB_3, false);
  key(KB_LCTRL, false);
  frames(2);
  EXPECT_EQ(Edit::Mode(), Edit::MODE_WORLD);
}

TEST_F(MainMenuFrame, TitlePerMode) {
  Edit::Mode(Edit::MODE_MODEL);
  // The animation hook gives an empty name: the label stays, with nothing after it.
  EXPECT_EQ(title(), "Editor - Mesh: Mesh/rock.mesh (Linked Skeleton: Skel/rock.skel), Animation: ");
  Edit::Mode(Edit::MODE_GUI);
  EXPECT_EQ(title(), "Editor - Gui Objects: Gui/main.gobj");
  Modified = false, ReadOnly = false;
  Edit::Mode(Edit::MODE_CODE);
  EXPECT_EQ(title(), "Editor - Project: \"Game/game.mvproj\" - File: \"main.mv\"");
  Modified = true, ReadOnly = true;
  // The mode is already the code editor's, and setting the same mode again re-runs nothing, so the
  // title is refreshed directly.
  Edit::SetTitle();
  EXPECT_EQ(title(), "Editor - Project: \"Game/game.mvproj\" - File: \"main.mv*\" (Read Only)");
  Edit::Mode(Edit::MODE_DATA_BROWSER);
  EXPECT_EQ(title(), "Editor");
}

TEST_F(MainMenuFrame, AboutShowsTheSystemLineByLine) {
  ASSERT_TRUE(menuRun("About"));
  const auto m = messages();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m.back().first, "System Information");
  const std::string& t = m.back().second;
  size_t at = 0;
  // Each search starts where the previous piece was found, which checks the order too; the text
  // between the pieces depends on the machine and is not compared. After a miss the position
  // stays, so the remaining pieces are still looked for.
  for (const char* line : {"Malvoret Engine Editor\n(build: 2, DirectX 9", "\n\nCPU: ", " HW Threads\nGPU: ",
                           "\nOperating System: ", "\nSystem User Name: ", "\nDesktop Resolution: 1920x1080\n",
                           "Editor Resolution: ", "\n\nData Path: "}) {
    const size_t next = t.find(line, at);
    EXPECT_NE(next, std::string::npos) << line << " in\n" << t;
    if (next != std::string::npos) at = next;
  }
}
} // namespace main_menu_test
