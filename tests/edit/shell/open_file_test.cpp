// Opening a file by its extension and dropping one: which editor takes the
// name, the mode afterwards, and what reaches the system's handler (only
// unknown names with launch true).
#include <gtest/gtest.h>

#include "edit/shell/editor.h"
#include "edit/shell/main_menu.h"
#include "platform/shell.h"
#include "recording_hooks.h"
#include "shell_data.h"
#include "testing/editor_frame.h"

using namespace MV;

namespace open_file_test {
// Hands names to the shell's open and drop functions and compares the recorded hook calls, in
// order, with the expected ones. Opening picks an editor by extension, while a drop first offers
// the name to the current editor and goes on by extension only if that one declines. What reaches
// the system's handler is read from a separate log.
class OpenFileFrame : public MVTest::EditorFrame {
 protected:
  void hooks() override { MVTest::RecordEditors(Edit::Editors); }
};

TEST_F(OpenFileFrame, EachExtensionReachesItsEditorWhateverItsCase) {
  // Gives tree.OBJ the parameters that its loadObj call depends on; "Obj/missing.obj" has none
  // written and is expected to call nothing.
  ASSERT_TRUE(MVEditData::WriteObjParams(data.path() + "/Obj/tree.OBJ"));
  struct Case {
    const char* name;
    bool        launch;
    const char* call; // "" nothing
    Edit::MODE  mode; // afterwards, from the model editor
  } cases[] = {
      {"a/b.pak", false, "browser.locate a/b.pak", Edit::MODE_DATA_BROWSER},
      {"a/b.GFX", false, "browser.locate a/b.GFX", Edit::MODE_DATA_BROWSER},
      {"c.Font", false, "browser.locate c.Font", Edit::MODE_DATA_BROWSER},
      {"s.mv", false, "code.open s.mv", Edit::MODE_MODEL},
      {"p.MvProj", false, "code.open p.MvProj", Edit::MODE_MODEL},
      {"o.gobj", false, "gui.load o.gobj", Edit::MODE_MODEL},
      {"m.MTRL", false, "material.load m.MTRL", Edit::MODE_MODEL},
      {"d.mesh", false, "model.loadMesh d.mesh", Edit::MODE_MODEL},
      {"g.mshg", false, "model.loadMesh g.mshg", Edit::MODE_MODEL},
      {"k.skel", false, "model.loadSkel k.skel", Edit::MODE_MODEL},
      {"a.Anim", false, "model.loadAnim a.Anim", Edit::MODE_MODEL},
      {"e.phys", false, "model.loadPhys e.phys", Edit::MODE_MODEL},
      {"f.particle", false, "model.loadParticles f.particle", Edit::MODE_MODEL},
      {"Obj/tree.OBJ", false, "model.loadObj", Edit::MODE_MODEL},
      {"Obj/missing.obj", false, "", Edit::MODE_MODEL},
      {"World/w.World", false, "world.load World/w.World", Edit::MODE_WORLD},
      {"model.3DS", false, "model.import model.3DS", Edit::MODE_MODEL},
      {"text.txds", false, "", Edit::MODE_MODEL}, // no text-style editor window
      {"notes.xyz", false, "", Edit::MODE_MODEL},
      {"", true, "", Edit::MODE_MODEL},
  };
  // Every case starts again from the model editor, since the one before may have left another
  // mode. The list is cleared after that switch, or its "model.visible" would count as part of the
  // case.
  for (const Case& c : cases) {
    Edit::Mode(Edit::MODE_MODEL);
    MVTest::Calls().clear();
    Edit::OpenFile(Str(c.name), c.launch);
    // The file operation is expected before the switch's own entry: "a/b.pak" gives
    // "browser.locate a/b.pak", then "browser.visible". Cases that stay in the model editor add no
    // such entry.
    std::vector<std::string> want;
    if (*c.call) want.push_back(c.call);
    if (c.mode == Edit::MODE_DATA_BROWSER) want.push_back("browser.visible");
    if (c.mode == Edit::MODE_WORLD) want.push_back("world.visible");
    EXPECT_EQ(MVTest::Calls(), want) << c.name;
    EXPECT_EQ(Edit::Mode(), c.mode) << c.name;
  }
  // The table includes an empty name with launch true, so this also shows that an empty name is
  // not launched.
  EXPECT_TRUE(Platform::ShellLog().records().empty());
}

TEST_F(OpenFileFrame, OnlyUnknownNamesWithLaunchReachTheSystemHandler) {
  Platform::ShellLog().clear();
  Edit::OpenFile(u"notes.xyz", false);
  // Launch is true here, but the extension belongs to the material editor, so the handler's log
  // must stay empty.
  Edit::OpenFile(u"m.mtrl", true);
  EXPECT_TRUE(Platform::ShellLog().records().empty());
  Edit::OpenFile(u"notes.xyz", true);
  // Stops the test unless there is exactly one record, because the next line indexes it.
  ASSERT_EQ(Platform::ShellLog().records().size(), 1u);
  EXPECT_NE(Platform::ShellLog().records()[0].args.find("notes.xyz"), std::string::npos);
}

TEST_F(OpenFileFrame, DroppedFilesGoToTheCurrentEditorFirstThenByExtension) {
  // The data browser declines (its hook returns false): the material
  // editor then loads the material.
  MVTest::Calls().clear();
  // The names are handled one after the other, each through both steps. No editor takes ".txt", so
  // the second leaves only the browser's refusal.
  drop({u"/x/m.Mtrl", u"/x/notes.txt"});
  const std::vector<std::string> want = {"browser.drop /x/m.Mtrl", "material.load /x/m.Mtrl", "browser.drop /x/notes.txt"};
  EXPECT_EQ(MVTest::Calls(), want);

  // A current editor that takes the name ends the search.
  Edit::Editors.code.drop = [](const Str& n) { MVTest::Note("code.drop", n); return true; };
  Edit::Mode(Edit::MODE_CODE);
  // Cleared after the switch, which records "code.visible".
  MVTest::Calls().clear();
  Edit::DropElement(u"m.mtrl");
  // The extension would lead to the material editor, so a missing "material.load" proves that the
  // search ended at the hook returning true.
  EXPECT_EQ(MVTest::Calls(), std::vector<std::string>{"code.drop m.mtrl"});
}
} // namespace open_file_test
