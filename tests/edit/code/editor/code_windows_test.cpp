// The code editor's windows on the GUI's headless frame: the options
// window's layout and switches, the theme toggle, Visual Studio detection
// through the registry stand-in, the rename window's Enter and the
// properties window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "base/os_registry.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_windows.h"
#include "gui/gui.h"
#include "gui/msg_box.h"
#include "platform/registry.h"
#include "testing/engine_text.h"
#include "testing/gui_frame.h"

namespace code_windows_test {
using namespace MV;
using namespace MV::Edit;
using namespace MVTest;

// Each test gets its own editor and a registry file inside its own temporary folder, so detection
// finds only the keys that the test itself writes.
class CodeWindowsFrame : public GuiFrame {
 protected:
  CodeEditor  ce;
  TempDir     dir;
  std::string saved_registry;

  void SetUp() override {
    GuiFrame::SetUp();
    // The registry path is process-wide, so the old one is kept here for TearDown to put back; the
    // redirect comes before createGui so that the windows are built against the test's own file.
    saved_registry = Platform::RegistryFile();
    Platform::SetRegistryFile(dir.file("registry.txt"));
    ce.createGui();
  }
  void TearDown() override {
    Gui.runFuncCalls(); // commands still queued name the windows
    // Teardown runs in the reverse order of SetUp: the editor is deleted while the GUI frame still
    // exists, and the base fixture ends last.
    ce.del();
    Platform::SetRegistryFile(saved_registry);
    GuiFrame::TearDown();
  }
  CodeOptionsWindow& options() { return ce.windows->options; }
};

TEST_F(CodeWindowsFrame, OptionsWindowLayoutAndInitialStates) {
  CodeOptionsWindow& w = options();
  EXPECT_TRUE(w.hidden());
  EXPECT_EQ(Txt(w.title), "Options");
  EXPECT_NEAR(w.rect.min.x, -0.6f, 1e-5f);
  EXPECT_NEAR(w.rect.max.y, 0.375f, 1e-5f);
  // The combo yields an index, not a size: index 1 is size 13 here, and index 4 set further down
  // gives fontSize() 16.
  EXPECT_EQ(w.font_size(), 1) << "size 13";
  const char* names[] = {"Autocomplete on Enter only", "Simple Edit Mode", "Immediate Scroll",
                         "End of Line Cursor Clip"};
  const bool  on[] = {false, false, false, true};
  for (Int i = 0; i < CodeOptionsWindow::SWITCHES; i++) {
    EXPECT_EQ(Txt(w.switches[i].text), names[i]);
    EXPECT_EQ(w.switches[i](), on[i]) << names[i];
    EXPECT_EQ(w.switches[i].mode, BUTTON_TOGGLE);
  }
  EXPECT_EQ(Txt(Str(w.switches[2].desc())), "Enable immediate mouse-wheel scrolling instead of default smooth.");
  // The switches and the theme act through their commands, which run
  // after the GUI's update.
  w.switches[1].set(true);
  frame();
  EXPECT_TRUE(ce.options.simple_edit);
  w.theme.set(true);
  frame();
  EXPECT_TRUE(ce.options.dark_theme);
  // ThemeColors is shared by the whole program rather than owned by ce, so the test switches back
  // to the light theme below and checks that the colour returns.
  EXPECT_EQ(ThemeColors[0], Color(0, 0, 120, 255));
  w.theme.set(false);
  frame();
  EXPECT_EQ(ThemeColors[0], Color(255, 255, 255, 255));
  w.font_size.set(4);
  frame();
  EXPECT_EQ(ce.options.fontSize(), 16);
  w.vs_path.set(u"/opt/vs");
  frame();
  EXPECT_EQ(Txt(ce.vs_path), "/opt/vs");
}

TEST_F(CodeWindowsFrame, AutoDetectShowsOneButtonPerInstallation) {
  // The count taken before the push is the index of the next message request, so
  // MsgRequestAt(before) reads the one raised by this detection, whatever earlier tests requested.
  const Int before = MsgRequests();
  options().detect.push();
  frame();
  VSVersionsWindow& v = options().vs_versions;
  // With an empty registry nothing is detected: the window stays hidden and a message is requested
  // in its place.
  EXPECT_TRUE(v.hidden());
  Str t, x;
  ASSERT_TRUE(MsgRequestAt(before, t, x));
  EXPECT_EQ(Txt(x), "No Visual Studio Versions Detected");

  // The version number sits in the key's path and the installation folder is the value: 10.0
  // becomes the label "Visual Studio 2010", and "/vs10" is what a push of that button hands to the
  // editor.
  ASSERT_TRUE(SetRegStr(RKG_LOCAL_MACHINE, u"Software/Microsoft/VisualStudio/10.0/Setup/VS/ProductDir", u"/vs10"));
  v.show();
  ASSERT_TRUE(v.visible());
  ASSERT_EQ(v.versions.elms(), 1);
  EXPECT_EQ(Txt(v.versions[0].text), "Visual Studio 2010");
  const Rect& r = v.versions[0].rect;
  EXPECT_NEAR((r.min.y + r.max.y) / 2, -0.07f, 1e-5f);
  EXPECT_NEAR(r.max.x - r.min.x, 0.7f, 1e-5f);
  // The height follows from the one button: its centre is 0.07 below the top and half its height
  // is 0.03, so its lower edge is at 0.10, and the 0.07 margin gives 0.17.
  EXPECT_NEAR(v.clientSize().y, 0.07f + 0.03f + 0.07f, 1e-4f) << "0.07 below the one button";

  // The second installation is written while the window is open; show() on a visible window does
  // not rebuild the list, so the single button still stands for "/vs10".
  ASSERT_TRUE(SetRegStr(RKG_LOCAL_MACHINE, u"Software/Microsoft/VCExpress/9.0/Setup/VS/ProductDir", u"/vs9x"));
  v.show();
  EXPECT_EQ(v.versions.elms(), 1) << "shown already: not detected again";
  v.versions[0].push();
  frame();
  EXPECT_EQ(Txt(ce.vs_path), "/vs10");
  EXPECT_EQ(Txt(options().vs_path()), "/vs10");
  EXPECT_TRUE(v.hidden());
}

TEST_F(CodeWindowsFrame, RenameWindowConfirmsWithEnter) {
  const std::string file = dir.file("main.mv");
  WriteFile(file, "int x;");
  Item& app = ce.items.New().setApp(u"Game");
  app.opened = true;
  Item& f = app.children.New().setFile(P(file), false);
  ce.rebuildList();
  Memc<Item*> sel;
  // rename() and properties() act on the editor's selection, so the item has to be selected before
  // the call.
  sel.New() = &f;
  ce.select(sel);
  ce.rename();
  CodeRenameWindow& w = ce.windows->rename;
  frame();
  ASSERT_TRUE(w.visible());
  EXPECT_EQ(Txt(w.text()), "main.mv");
  w.text.set(u"game.mv");
  // Enter is held for one frame and released in the next, so the window sees a complete key press.
  key(KB_ENTER, true);
  frame();
  key(KB_ENTER, false);
  frame();
  EXPECT_TRUE(w.hidden());
  EXPECT_EQ(Txt(f.base_name), "game.mv");
  // Confirming renames the file on disk as well as the item in the tree.
  EXPECT_TRUE(Exists(dir.file("game.mv")));
}

TEST_F(CodeWindowsFrame, PropertiesWindowAppliesToItsApplication) {
  Item& app = ce.items.New().setApp(u"Game");
  ce.rebuildList();
  Memc<Item*> sel;
  sel.New() = &app;
  ce.select(sel);
  ce.properties();
  ASSERT_EQ(ce.windows->props.elms(), 1);
  PropWindow& w = ce.windows->props[0];
  EXPECT_EQ(Txt(w.title), "\"Game\" Properties");
  w.headers.set(u"/a.h | /b.h");
  w.libraries.set(u"/x.lib");
  w.ok.push();
  frame();
  EXPECT_EQ(Txt(app.headers), "/a.h | /b.h");
  EXPECT_EQ(Txt(app.libraries), "/x.lib");
  EXPECT_TRUE(w.hidden());
  ce.update(true);
  // w refers to an element of props, so it must not be used once this update has removed the
  // hidden window.
  EXPECT_EQ(ce.windows->props.elms(), 0) << "hidden windows are deleted";
  // The application is still selected, so the same call can build a second window for it.
  ce.properties();
  EXPECT_EQ(ce.windows->props.elms(), 1) << "a new one after";
}
TEST_F(CodeWindowsFrame, ViewButtonsFollowTheModeAndViewMode) {
  CodeWindows& w = *ce.windows;
  ce.visible(true);
  EXPECT_TRUE(w.view_mode.visible());
  // The two filter buttons depend on two conditions, the editor being shown and view mode being
  // on; here just the first holds.
  EXPECT_TRUE(w.function_bodies.hidden());
  EXPECT_NEAR(w.view_mode.rect.max.x - w.view_mode.rect.min.x, 0.21f, 1e-5f);
  w.view_mode.set(true);
  frame();
  EXPECT_TRUE(w.function_bodies.visible());
  EXPECT_TRUE(w.private_members.visible());
  ce.visible(false);
  EXPECT_TRUE(w.view_mode.hidden());
  // view_mode is still switched on at this point, yet leaving the editor hides the filter buttons
  // too.
  EXPECT_TRUE(w.function_bodies.hidden());
}

TEST_F(CodeWindowsFrame, NewFileOpensTheDialogAtTheFirstFilesFolder) {
  // Only "sub" exists on disk. The first child lies in "missing", so its folder cannot be opened
  // and the dialog is expected at the folder of the second child.
  std::filesystem::create_directories(dir.file("sub"));
  WriteFile(dir.file("sub/a.mv"), "int a;");
  Item& app = ce.items.New().setApp(u"Game");
  app.children.New().setFile(P(dir.file("missing/b.mv")), false);
  app.children.New().setFile(P(dir.file("sub/a.mv")), false);
  ce.rebuildList();
  Memc<Item*> sel;
  sel.New() = &app;
  ce.select(sel);
  ce.newFile();
  WindowIO& d = ce.windows->add_file_dialog;
  EXPECT_TRUE(d.visible());
  EXPECT_TRUE(EqualPath(d.path(), P(dir.file("sub")))) << Txt(d.path());
}
} // namespace code_windows_test
