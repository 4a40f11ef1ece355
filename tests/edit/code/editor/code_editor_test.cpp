/*
 * Drives a CodeEditor without a window through its sources, projects and settings. The fixture
 * makes a new editor and temporary folder for each test, and failures are seen through the queue
 * of message requests, read from the point where the test began. The first tests cover which
 * source is current as files are opened, closed and saved; the next cover the item tree and the
 * files drawn from the active application. The last group writes the settings to an XML node and
 * loads them again, where it matters whether initSettings has run before loadSettings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/code/editor/code_editor.h"
#include "gui/msg_box.h"
#include "testing/engine_text.h"
#include "testing/temp_dir.h"

namespace code_editor_test {
using namespace MV;
using namespace MV::Edit;
using namespace MVTest;

namespace {
// Requests stay queued without a desktop: each test reads those after its start.
Int MessagesBefore = 0;
// Reads the requests by index until MsgRequestAt reports none. Reading removes nothing, so a
// second call in the same test gives the earlier messages again.
std::vector<std::string> Messages() {
  std::vector<std::string> out;
  Str t, x;
  for (Int i = MessagesBefore; MsgRequestAt(i, t, x); i++) out.push_back(Txt(t) + ": " + Txt(x));
  return out;
}

// The editor is a member, so its create and del are paired in SetUp and TearDown; a test that
// makes a second editor pairs them itself.
class CodeEditorTest : public ::testing::Test {
 protected:
  TempDir    dir;
  CodeEditor ce;

  void SetUp() override {
    // Noted before create, so a message raised by create would count as the test's own.
    MessagesBefore = MsgRequests();
    ce.create();
  }
  void TearDown() override {
    ce.del();
  }
  // Writes the file first and returns its path in the engine's string type, ready for loadSource.
  Str file(const std::string& name, const std::string& text = "int x;") {
    WriteFile(dir.file(name), text);
    return P(dir.file(name));
  }
  std::string currentTitle() const { return ce.cur ? Txt(ce.cur->title) : "none"; }
};
} // namespace

TEST_F(CodeEditorTest, NextAndPreviousFileCycleThroughOpenedSources) {
  ce.nextFile();
  EXPECT_EQ(ce.cur, nullptr) << "nothing opened";
  Source& a = ce.newSource();
  a.title = u"a";
  // Added to the container directly, so it is neither opened nor made current, unlike one from
  // newSource.
  Source& b = ce.sources.New();
  b.title = u"b"; // loaded for parsing only
  Source& c = ce.newSource();
  c.title = u"c";
  // The current source is c, the last one made, so the search starts at the end of the list and
  // wraps round to a.
  ce.nextFile();
  EXPECT_EQ(currentTitle(), "a") << "wraps past the end, skipping the unopened one";
  ce.prevFile();
  EXPECT_EQ(currentTitle(), "c");
  // The current source itself is no longer opened here, so nextFile finds no candidate and clears
  // cur.
  a.opened = c.opened = false;
  ce.nextFile();
  EXPECT_EQ(ce.cur, nullptr) << "none opened";
  // The flag of a was cleared just above; making it current opens it again, and nextFile comes
  // back round to it.
  ce.setCurrent(&a);
  ce.nextFile();
  EXPECT_EQ(currentTitle(), "a") << "the only opened one stays";
}

TEST_F(CodeEditorTest, RemovingTheCurrentSourceMovesToTheNextOpenedOne) {
  ce.newSource().title = u"a";
  Source& b = ce.newSource();
  b.title = u"b";
  // The reference b is dead after this call; the tests below go through ce.cur instead.
  ce.removeSource(b);
  EXPECT_EQ(currentTitle(), "a");
  // With the last source removed there is nothing to move to, so cur must become null and not keep
  // pointing at the removed one.
  ce.removeSource(*ce.cur);
  EXPECT_EQ(ce.cur, nullptr);
}

TEST_F(CodeEditorTest, LoadSourceOpensKnownExtensionsAndReportsFailures) {
  const Str main = file("Main.mv");
  file("notes.doc");
  EXPECT_FALSE(ce.loadSource(P(dir.file("notes.doc")), false, false)) << "not a source extension";
  EXPECT_TRUE(Messages().empty());
  ASSERT_TRUE(ce.loadSource(main, false, false));
  Source* s = ce.cur;
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->read_only);
  // The same file by another spelling: the loaded source, now read-only too.
  ASSERT_TRUE(ce.loadSource(P(dir.file("MAIN.MV")), false, true));
  // The same pointer and a count of 1 show that paths are matched without regard to case, so a
  // second spelling opens no second copy.
  EXPECT_EQ(ce.cur, s);
  EXPECT_TRUE(s->read_only);
  EXPECT_EQ(ce.sources.elms(), 1);
  ASSERT_TRUE(ce.loadSource(main, false, false));
  EXPECT_TRUE(s->read_only) << "or-ed, never cleared";

  // The second argument silences the message: the same missing file is loaded once quietly and
  // once aloud, and fails both times.
  const Str missing = P(dir.file("missing.h"));
  EXPECT_FALSE(ce.loadSource(missing, true, false));
  EXPECT_TRUE(Messages().empty()) << "quiet";
  EXPECT_FALSE(ce.loadSource(missing, false, false));
  ASSERT_EQ(Messages().size(), 1u) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Messages()[0], "Error: Can't load \"" + dir.file("missing.h") + "\" file.");
  EXPECT_EQ(ce.sources.elms(), 1) << "the failed source is removed";
}

TEST_F(CodeEditorTest, SaveSourceAsRefusesADestinationOpenElsewhere) {
  const Str a = file("a.mv", "int a;"), b = file("b.mv", "int b;");
  ASSERT_TRUE(ce.loadSource(a, false, false));
  Source* first = ce.cur;
  ASSERT_TRUE(ce.loadSource(b, false, false));
  // The refusal depends on b being opened in another source, so nothing is written and the text on
  // disk stays as it was.
  EXPECT_FALSE(ce.saveSourceAs(*first, b));
  ASSERT_EQ(Messages().size(), 1u) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Messages()[0],
            "Error: Destination file is currently being edited in another source and cannot be overwritten.");
  EXPECT_EQ(ReadFile(dir.file("b.mv")), "int b;");

  // Loaded only in the background: removed, then overwritten.
  ce.cur->opened = false;
  ASSERT_TRUE(ce.saveSourceAs(*first, b));
  EXPECT_EQ(ReadFile(dir.file("b.mv")), "int a;");
  // The path b now belongs to first: the background source that held it is gone, and saving under
  // a new name moved the source to that path.
  EXPECT_EQ(ce.findSource(b), first);
}

TEST_F(CodeEditorTest, ProjectsLoadSaveAndKeepConstantItems) {
  // A constant library stands for what the data file brings in; it must outlive each change of
  // project below.
  ce.items.New().setLib(u"Engine", true).children.New().setFile(u"/engine/a.h", true);
  const Str proj = P(dir.file("game.mvproj"));
  ce.newProject(proj);
  ce.newApplication();
  ASSERT_EQ(ce.items.elms(), 2);
  EXPECT_EQ(Txt(ce.items[1].base_name), "Application");
  EXPECT_TRUE(ce.items[1].active);
  EXPECT_FALSE(ReadFile(dir.file("game.mvproj")).empty()) << "saved at once";

  // An empty path starts a project with no file. The application goes, since it is not constant.
  ce.newProject(Str());
  EXPECT_EQ(ce.items.elms(), 1) << "only the constant library stays";
  // The constant library keeps index 0 and the project's own item is added after it.
  ASSERT_TRUE(ce.loadProject(proj));
  ASSERT_EQ(ce.items.elms(), 2);
  EXPECT_TRUE(ce.items[0].constant);
  EXPECT_EQ(Txt(ce.project_path), Txt(proj));

  // A file that cannot be read keeps the project as it was.
  EXPECT_FALSE(ce.loadProject(P(dir.file("none.mvproj"))));
  EXPECT_EQ(ce.items.elms(), 2);
  EXPECT_EQ(Txt(ce.project_path), Txt(proj));
  ASSERT_EQ(Messages().size(), 1u) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Messages()[0], "Error: Error loading \"" + dir.file("none.mvproj") + "\" project.");

  // The folder does not exist, so the file cannot be created and the save must fail.
  const Str bad = P(dir.file("no/such/folder/x.mvproj"));
  EXPECT_FALSE(ce.saveProject(bad));
  EXPECT_EQ(Txt(ce.project_path), Txt(proj)) << "a failed save keeps the path";
  // Takes the last message, because the one from the failed load is still in the list.
  EXPECT_EQ(Messages().back(), "Error: Error saving to \"" + Txt(bad) + "\" project.");
}

TEST_F(CodeEditorTest, ProjectSourcesFollowTheActiveApplication) {
  const Str a = file("a.mv", "class A {}"), b = file("b.mv", "class B {}");
  Item& one = ce.items.New().setApp(u"One");
  one.children.New().setFile(a, false);
  Item& two = ce.items.New().setApp(u"Two");
  two.children.New().setFile(b, false);
  two.children.New().setFile(P(dir.file("missing.mv")), false);
  // No application has been marked active, so the first one, One, is chosen and its file is
  // loaded.
  ce.updateProjectSources(false);
  EXPECT_TRUE(one.active);
  ASSERT_EQ(ce.sources.elms(), 1) << "the missing file is dropped";
  EXPECT_TRUE(ce.sources[0].active);
  EXPECT_EQ(Txt(ce.sources[0].title), "a.mv");

  ce.setActiveApp(two);
  EXPECT_FALSE(one.active);
  // The count also covers missing.mv, which belongs to Two: it could not be read, so it leaves no
  // source behind.
  ASSERT_EQ(ce.sources.elms(), 1) << "a's source is neither opened nor active any more";
  EXPECT_EQ(Txt(ce.sources[0].title), "b.mv");
}

TEST_F(CodeEditorTest, AppFilesGetKindsPrefixesAndNoDuplicates) {
  Item& app = ce.items.New().setApp(u"Game");
  Item& folder = app.children.New().setFolder(u"Data", false);
  folder.children.New().setFile(u"/x/Logo.ICO", false);
  folder.children.New().setFile(u"/x/data.pak", false);
  app.children.New().setFile(u"/x/main.mv", false);
  // The same path in other case; it must not give a second entry.
  app.children.New().setFile(u"/X/MAIN.MV", false);
  Item& lib = ce.items.New().setLib(u"Lib", false);
  lib.children.New().setFile(u"/y/util.lib", false);
  // Files of a constant library are left out of the list, while those of the ordinary library
  // above are included.
  ce.items.New().setLib(u"Engine", true).children.New().setFile(u"/e/e.h", true);
  ce.normalizeActive();
  Memc<CodeEditor::AppFile> files;
  ce.collectAppFiles(files);
  std::string got;
  for (Int i = 0; i < files.elms(); i++)
    got += std::to_string(files[i].kind) + " " + Txt(files[i].project_path) + " " + Txt(files[i].full_path) + "\n";
  // The first number is the kind, which follows the extension without regard to case. The project
  // path is built from the folder names, so Logo.ICO in Data becomes Data\Logo.ICO. The
  // application's own name is not part of it, but a library's is.
  EXPECT_EQ(got,
            "3 Data\\Logo.ICO /x/Logo.ICO\n"
            "2 Data\\data.pak /x/data.pak\n"
            "0 main.mv /x/main.mv\n"
            "1 Lib\\util.lib /y/util.lib\n");
}

// --- the settings node ---
namespace {
// The node is copied into a document and saved to memory as UTF-8, then read back as raw bytes, so
// the byte order mark and line endings are compared as well.
std::string NodeText(const XmlNode& node) {
  XmlData xml;
  xml.nodes.New() = node;
  FileText f;
  f.writeMem(UTF_8);
  xml.save(f, false);
  f.file.pos(0);
  std::string s(size_t(f.file.size()), '\0');
  f.file.get(s.data(), Int(s.size()));
  return s;
}
} // namespace

TEST_F(CodeEditorTest, SettingsNodeDefaults) {
  // With no font row chosen there is no size to write, which is why Theme has only Color below.
  ce.options.font_row = -1;
  XmlNode node;
  ce.saveSettings(node);
  EXPECT_EQ(NodeText(node),
            "\xEF\xBB\xBF<Code>\r\n"
            "   <Project File=\"\"/>\r\n"
            "   <OpenedFiles/>\r\n"
            "   <VisualStudio Path=\"\"/>\r\n"
            "   <Theme Color=\"0\"/>\r\n"
            "   <Edit AutocompleteOnEnterOnly=\"0\" SimpleMode=\"0\" ImmediateScroll=\"0\" EndOfLineClip=\"1\"/>\r\n"
            "   <Configuration Debug=\"1\" 32-Bit=\"1\" DX9=\"1\" EXE=\"1\"/>\r\n"
            "   <SuggestionHistory/>\r\n"
            "</Code>\r\n");
}

TEST_F(CodeEditorTest, SettingsOfAnUninitialisedEditorAreWrittenBackAsLoaded) {
  const std::string text =
      "<Code><Project File=\"x.mvproj\" Odd=\"1\"/><Unknown A=\"b\"/><Theme FontSize=\"99\"/></Code>";
  // Odd, Unknown and the size 99 would not survive being rebuilt from the editor's state, so
  // finding them again shows that the loaded node was kept whole.
  XmlData in;
  in.loadMem(text.data(), UInt(text.size()));
  ce.loadSettings(in); // stored only: the editor was never shown
  XmlData out;
  ce.saveSettings(out);
  ASSERT_EQ(out.nodes.elms(), 1);
  EXPECT_EQ(NodeText(out.nodes[0]), NodeText(in.nodes[0]));
}

TEST_F(CodeEditorTest, SettingsReopenFilesWithTheCurrentOneLast) {
  const Str a = file("a.mv", "int a;\nint b;\nint c;"), b = file("b.h"), c = file("c.mv");
  ASSERT_TRUE(ce.loadSource(a, false, false));
  Source* sa = ce.cur;
  ASSERT_TRUE(ce.loadSource(b, false, true));
  ASSERT_TRUE(ce.loadSource(c, false, false));
  ce.newSource(); // no file name: not written
  sa->cur.set(2, 1);
  ce.setCurrent(sa);
  ce.config_dx9 = false;
  ce.options.immediate_scroll = true;
  ce.setVisualStudioPath(u"C:\\VS");
  XmlNode node;
  ce.saveSettings(node);
  XmlNode* opened = node.findNode(u"OpenedFiles");
  ASSERT_NE(opened, nullptr);
  ASSERT_EQ(opened->nodes.elms(), 3);
  // Files are written in list order except that the current one goes last: b, c, then a. Loading
  // makes each file current in turn, so the last one ends up current.
  EXPECT_EQ(Txt(opened->nodes[0].findParam(u"Name")->value), Txt(ce.findSource(b)->path));
  EXPECT_NE(opened->nodes[0].findParam(u"Const"), nullptr);
  EXPECT_EQ(opened->nodes[2].findParam(u"Cursor")->value, Str(u"2, 1"));

  CodeEditor again;
  again.create();
  // This must come before loadSettings, which otherwise just stores the node without applying it.
  again.initSettings(P(dir.file("none.dat"))); // no data file: the message, and the editor works on
  ASSERT_EQ(Messages().size(), 1u) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Messages()[0], "Error: Error loading \"Code Editor.dat\".");
  again.loadSettings(node);
  ASSERT_NE(again.cur, nullptr);
  EXPECT_EQ(Txt(again.cur->path), Txt(sa->path)) << "the current source is current again";
  EXPECT_EQ(again.cur->cur, VecI2(2, 1));
  ASSERT_NE(again.findSource(b), nullptr);
  EXPECT_TRUE(again.findSource(b)->read_only);
  EXPECT_FALSE(again.config_dx9);
  EXPECT_TRUE(again.config_debug);
  EXPECT_TRUE(again.options.immediate_scroll);
  EXPECT_EQ(Txt(again.vs_path), "C:\\VS");
  again.del();
}

TEST_F(CodeEditorTest, BogusSettingsValuesAreKeptInRange) {
  const Str a = file("a.mv", "x\ny");
  // The first entry has a cursor outside the text, the second has no name and the third is not a
  // File node; just the first may open a source.
  const std::string text = "<Code><OpenedFiles><File Name=\"" + Txt(a) +
                           "\" Cursor=\"-5, 999999\"/><File Cursor=\"1, 1\"/><Other Name=\"x.mv\"/></OpenedFiles>"
                           "<Theme FontSize=\"40\" Color=\"junk\"/><Configuration Debug=\"0\" Bogus=\"1\"/></Code>";
  XmlData xml;
  xml.loadMem(text.data(), UInt(text.size()));
  ce.initSettings(P(dir.file("none.dat")));
  // Taken after initSettings and before loading, so the check below sees only what the size 40
  // did.
  const Int row = ce.options.font_row;
  ce.loadSettings(xml);
  ASSERT_NE(ce.cur, nullptr);
  EXPECT_EQ(ce.sources.elms(), 1);
  EXPECT_EQ(ce.cur->cur.x, 0);
  EXPECT_LE(ce.cur->cur.y, ce.cur->lines.elms());
  EXPECT_EQ(ce.options.font_row, row) << "no size matches";
  EXPECT_FALSE(ce.options.dark_theme);
  EXPECT_FALSE(ce.config_debug);
  // The node does not mention EXE, so it keeps its default, and the unknown Bogus parameter is
  // passed over.
  EXPECT_TRUE(ce.config_exe);
}
} // namespace code_editor_test
