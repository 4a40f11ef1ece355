// "Play using Malvoret Compiler" (F8) in the running code editor: the
// compiler's command registered at start builds and runs the active
// application; its lines fill the build-result pane, the compile messages
// among them clickable to their source lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/code/code_parser.h"
#include "edit/code/editor/code_run.h"
#include "edit/code/editor/source_frame.h"

namespace editor_run_test {
using namespace MV;
using MVTest::P;
using MVTest::Txt;

// Edit::CE is shared by the tests, so each one builds its project from scratch and TearDown
// empties it again.
class EditorRunTest : public MVTest::SourceFrame {
 protected:
  void SetUp() override {
    SourceFrame::SetUp();
    Edit::UseCodeParser();
    Edit::Mode(Edit::MODE_CODE);
    frame();
  }
  // Open sources are closed first, then the project items go and the source list is rebuilt from
  // the now empty items. The base fixture comes down last, after the editor's state is cleared.
  void TearDown() override {
    while (Edit::CE.cur) Edit::CE.closeCurrent();
    Edit::CE.items.clear();
    Edit::CE.updateProjectSources(true);
    Edit::CE.clearBuildResults();
    SourceFrame::TearDown();
  }
  // A project of one application holding the files, parsed.
  void project(const std::vector<std::pair<std::string, std::string>>& files) {
    Edit::Item& app = Edit::CE.items.New().setApp(u"App");
    for (const auto& [name, text] : files) {
      // The file is written to disk before an item names its path.
      MVTest::WriteFile(dir.path() + "/" + name, text);
      app.children.New().setFile(P(dir.path() + "/" + name), false);
    }
    Edit::CE.normalizeActive();
    Edit::CE.updateProjectSources(true);
    Edit::CE.reparse(false);
  }
  // Matches on the title, not the path, and gives null when no source has it, so callers check the
  // result before using it.
  Edit::Source* source(const std::string& name) {
    for (Int i = 0; i < Edit::CE.sources.elms(); i++)
      if (Txt(Edit::CE.sources[i].title) == name) return &Edit::CE.sources[i];
    return nullptr;
  }
  std::vector<std::string> results() const {
    std::vector<std::string> out;
    for (Int i = 0; i < Edit::CE.build_results.elms(); i++) out.push_back(Txt(Edit::CE.build_results[i].text));
    return out;
  }
  void f8() {
    // Function key codes run in sequence, so F1 + 7 is F8. The tests read the results right after
    // this one frame, so they rely on the build and the run being over by its end.
    vkey(KBF_F1 + 7);
    frame();
  }
};

TEST_F(EditorRunTest, TheCommandIsRegisteredAtStart) { EXPECT_NE(nullptr, Edit::GetCompileAndRun()); }

TEST_F(EditorRunTest, F8RunsTheProjectAndShowsItsLines) {
  project({{"a.mv", "int n;\r\nvoid Main()\r\n{\r\n   n = helper();\r\n}"},
           {"b.mv", "int helper()\r\n{\r\n   return 3;\r\n}"}});
  f8();
  const std::vector<std::string> got = results();
  // Stops the test here when lines are missing, as got[0] and got.back() need a filled list.
  ASSERT_GE(got.size(), 4u) << ::testing::PrintToString(got);
  EXPECT_EQ("Compiling Project (using Malvoret compiler, Debug configuration)", got[0]);
  EXPECT_EQ("Success, errors: 0, warnings: 0", got.back());
  bool executed = false;
  // rfind with position 0 only matches at the start, which makes it a prefix test; the rest of the
  // line is left unchecked.
  for (const std::string& l : got) executed |= l.rfind("Codes executed in ", 0) == 0;
  EXPECT_TRUE(executed) << ::testing::PrintToString(got);
  EXPECT_TRUE(Edit::MainMenu(u"CE View/Build Result")); // the pane is shown
}

TEST_F(EditorRunTest, AnErrorLineOpensItsSourceAtItsLine) {
  // The faulty initialiser is on the third line of b.mv, hence index 2 in both lines[2] and cur.y
  // below.
  project({{"a.mv", "void Main()\r\n{\r\n   helper();\r\n}"}, {"b.mv", "void helper()\r\n{\r\n   int x = ;\r\n}"}});
  f8();
  Edit::Source* b = source("b.mv");
  ASSERT_NE(nullptr, b);
  const Memc<Edit::BuildResult>& r = Edit::CE.build_results;
  Int error = -1;
  for (Int i = 0; i < r.elms(); i++)
    if (Txt(r[i].text).rfind("  Error: ", 0) == 0) {
      error = i;
      break;
    }
  // At least 1 and not 0, because the line before the error is read next.
  ASSERT_GE(error, 1) << ::testing::PrintToString(results());
  EXPECT_EQ("\"" + Txt(b->path) + "\":", Txt(r[error - 1].text)); // its file's header before it
  EXPECT_TRUE(EqualPath(r[error].file, b->path));
  EXPECT_TRUE(r[error].line == b->lines[2].id);
  EXPECT_EQ(0u, results().back().rfind("Failed, errors: ", 0));
  // Makes a.mv current first, so that ending up in b.mv can only come from opening the result.
  Edit::CE.setCurrent(source("a.mv"));
  Edit::CE.openBuildResult(error);
  ASSERT_EQ(b, Edit::CE.cur);
  EXPECT_EQ(2, b->cur.y);
}
} // namespace editor_run_test
