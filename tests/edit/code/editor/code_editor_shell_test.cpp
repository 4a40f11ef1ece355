// The code editor registered in the editor shell: created at start, its
// node "Code" kept through the settings file, initialised at the first
// switch into the mode (a missing data file shows a message and the mode
// works on), shut down with the editor.
#include <gtest/gtest.h>

#include <string>

#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_windows.h"
#include "edit/shell/settings.h"
#include "testing/editor_frame.h"
#include "testing/engine_text.h"

namespace code_editor_shell_ns {
using namespace MV;
using namespace MV::Edit;

namespace code_editor_shell_test {
class CodeEditorShell : public MVTest::EditorFrame {
 protected:
  std::string settings; // the file written before start-up

  void hooks() override {
    RegisterCodeEditor();
    XmlData  xml;
    XmlNode& code = xml.nodes.New().set(u"Code");
    code.nodes.New().set(u"Theme").getParam(u"FontSize").value = u"15";
    code.nodes.New().set(u"Unknown").getParam(u"Kept").value = u"yes";
    MVTest::TempDir t;
    xml.save(Str(t.file("s.txt").c_str()), true, UTF_16);
    settings = MVTest::ReadFile(t.file("s.txt"));
    MVTest::WriteFile(exePath("Editor Settings.txt"), settings);
  }
  std::string codeNode() {
    XmlData xml;
    EXPECT_TRUE(xml.load(exeName("Editor Settings.txt")));
    XmlNode* code = xml.findNode(u"Code");
    if (!code) return "<none>";
    std::string s;
    for (Int i = 0; i < code->nodes.elms(); i++) {
      s += MVTest::Txt(code->nodes[i].name) + "(";
      for (Int k = 0; k < code->nodes[i].params.elms(); k++)
        s += MVTest::Txt(code->nodes[i].params[k].name) + "=" + MVTest::Txt(code->nodes[i].params[k].value) + " ";
      s += ")";
    }
    return s;
  }
};

TEST_F(CodeEditorShell, NeverShownTheNodeIsWrittenBackAsLoaded) {
  ASSERT_NE(CE.windows, nullptr) << "created with the editor";
  EXPECT_FALSE(CE.settings_loaded);
  SaveSettings();
  EXPECT_EQ(codeNode(), "Theme(FontSize=15 )Unknown(Kept=yes )");
}

TEST_F(CodeEditorShell, TheFirstSwitchIntoTheModeAppliesTheNode) {
  Mode(MODE_CODE);
  frame();
  EXPECT_TRUE(CE.settings_loaded);
  EXPECT_EQ(CE.options.fontSize(), 15);
  bool reported = false;
  for (const auto& m : messages()) reported |= m.first == "Error" && m.second == "Error loading \"Code Editor.dat\".";
  EXPECT_TRUE(reported) << "no data file beside the editor: a message, and the editor goes on";
  EXPECT_TRUE(running);
  SaveSettings();
  const std::string node = codeNode();
  EXPECT_NE(node.find("Theme(Color=0 FontSize=15 )"), std::string::npos) << node;
  EXPECT_EQ(node.find("Unknown"), std::string::npos) << "rebuilt from the editor's state";
}
} // namespace code_editor_shell_test
} // namespace code_editor_shell_ns
