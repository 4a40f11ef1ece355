// The build-result pane: the places Visual Studio's log lines name, the end
// of a build in its summary, the log read whole; the compile messages' lines,
// the project-wide searches, clicks on results, and the log followed on the
// manual clock while a build writes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/path.h"
#include "edit/code/code_parser.h"
#include "edit/code/editor/build_results.h"
#include "edit/code/line_map.h"
#include "file/file_text.h"
#include "platform/shell.h"
#include "source_frame.h"

namespace build_results_test {
using namespace MV;
using MVTest::P;
using MVTest::Txt;

// --- log lines ---------------------------------------------------------------------------------
TEST(LogLine, PlacesOfCompilerMessages) {
  // Path and line count only where ok is true; the failing rows fill them with blanks.
  struct Row {
    const char16_t* text;
    bool            ok;
    const char16_t* path;
    int             line;
  };
  // A place needs a project number with its '>', a path, and digits alone in the parentheses,
  // followed by a colon. A leading ".\" is cut off while "..\" is kept, and the words before a
  // quoted path are skipped. 2147483647 is the largest line number accepted; a longer number
  // rejects the line instead of wrapping round.
  const Row rows[] = {
      {u"1>C:\\p\\a.cpp(12) : error C2065: 'x' : undeclared", true, u"C:\\p\\a.cpp", 12},
      {u"1>C:\\p\\a.cpp(12): error C2065", true, u"C:\\p\\a.cpp", 12},
      {u"12>  C:\\p\\b.h(7) : warning", true, u"C:\\p\\b.h", 7},
      {u"1>          could be 'C:\\p\\c.h(3) : int f()'", true, u"C:\\p\\c.h", 3},
      {u"1>          or       'C:\\p\\d.h(40) : int f(char)'", true, u"C:\\p\\d.h", 40},
      {u"1>.\\Source\\main.cpp(5) : error", true, u"Source\\main.cpp", 5},
      {u"1>Source\\x y.cpp(1) : note", true, u"Source\\x y.cpp", 1},
      // the nearer separator ends the number
      {u"1>a.cpp(2): x(3) : y", true, u"a.cpp", 2},
      {u"1>a.cpp(12,5) : error", false, u"", 0},    // a column
      {u"1>a.cpp() : error", false, u"", 0},        // no digits
      {u"1>a.cpp(x) : error", false, u"", 0},
      {u"1>a.cpp(99999999999) : error", false, u"", 0}, // past Int
      {u"1>a.cpp(2147483647) : e", true, u"a.cpp", 2147483647},
      {u"1>.\\(4) : error", false, u"", 0},         // ".\\" alone
      {u"1>(4) : error", false, u"", 0},            // no path
      {u"1>a.cpp 12 : error", false, u"", 0},       // no parentheses
      {u"a.cpp(12) : error", false, u"", 0},        // no project number
      {u"========== Build: 1 succeeded, 0 failed ==========", false, u"", 0},
      {u"", false, u"", 0},
      {u"1>", false, u"", 0},
      {u"1>..\\x\\y.cpp(9) : e", true, u"..\\x\\y.cpp", 9},
  };
  for (const Row& r : rows) {
    Edit::LogLinePlace place;
    const bool         ok = Edit::ParseLogLine(Str(r.text), place);
    EXPECT_EQ(r.ok, ok) << Txt(Str(r.text));
    // After a refusal the contents of place are left open, so nothing in it is compared.
    if (!ok || !r.ok) continue;
    EXPECT_EQ(Txt(Str(r.path)), Txt(place.path)) << Txt(Str(r.text));
    EXPECT_EQ(r.line, place.line) << Txt(Str(r.text));
  }
}

TEST(LogLine, SummaryEndsTheBuildAndSaysWhetherToRun) {
  struct Row {
    const char16_t* text;
    // Two separate questions. The row beginning "1>Build succeeded" answers yes to runs but no to
    // ends, so success has a meaning only for a line already known to end the build.
    bool            ends, runs;
  };
  // The count of failures decides: "0 succeeded, 0 failed, 1 up-to-date" still runs the program,
  // while "1 succeeded, 1 failed" does not. Two equals signs are too few to make a summary.
  const Row rows[] = {
      {u"========== Build: 1 succeeded, 0 failed, 0 up-to-date, 0 skipped ==========", true, true},
      {u"========== Build: 0 succeeded, 0 failed, 1 up-to-date, 0 skipped ==========", true, true},
      {u"========== Build: 1 succeeded, 1 failed, 0 up-to-date, 0 skipped ==========", true, false},
      {u"========== Build: 0 succeeded, 1 failed, 0 up-to-date, 0 skipped ==========", true, false},
      {u"========== BUILD: 1 SUCCEEDED, 0 FAILED ==========", true, true}, // case ignored
      {u"1>Build succeeded: 1 succeeded, 0 failed", false, true},
      {u"== not quite", false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.ends, Edit::BuildLogEnds(Str(r.text))) << Txt(Str(r.text));
    EXPECT_EQ(r.runs, Edit::BuildLogSucceeded(Str(r.text))) << Txt(Str(r.text));
  }
}

// Reads a log held in memory and returns its lines as text. The length is passed along with the
// bytes, so a NUL inside them doesn't cut the log short.
std::vector<std::string> ReadLog(const std::string& bytes) {
  FileText f;
  f.readMem(bytes.data(), UInt(bytes.size()));
  Memc<Edit::BuildResult> out;
  Edit::ReadBuildLog(f, out);
  std::vector<std::string> lines;
  for (Int i = 0; i < out.elms(); i++) {
    // Results read from a log carry no file. The place is worked out from the text when the line
    // is clicked.
    EXPECT_FALSE(out[i].file.is());
    lines.push_back(Txt(out[i].text));
  }
  return lines;
}

// A line of spaces counts as blank, but the spaces in front of a line with text are kept, and a
// last line without a line end still counts. The literal with the control character is split in
// two because the b after it would otherwise be read as one more hex digit.
TEST(LogLine, TheLogReadWholeBlankLinesDropped) {
  EXPECT_EQ((std::vector<std::string>{"1>a", "  1>b", "=== end"}), ReadLog("1>a\r\n   \r\n\r\n  1>b\r\n=== end"));
  // NULs and control characters go; the line stays
  EXPECT_EQ((std::vector<std::string>{"1>ab"}), ReadLog(std::string("1>a\0\x01" "b\r\n", 7)));
  // a line of 100,000 characters is one result of that length
  const std::vector<std::string> longLine = ReadLog(std::string(100000, 'x') + "\n1>y");
  ASSERT_EQ(2u, longLine.size());
  EXPECT_EQ(100000u, longLine[0].size());
  EXPECT_TRUE(ReadLog("").empty());
  // a log of 10 MB in lines of 100,000 characters: one result per line
  std::string big;
  // The prefix of 2 characters and 99,998 letters make 100,000, and the line end adds 2 bytes that
  // must not show in the result's length.
  for (int i = 0; i < 100; i++) big += "1>" + std::string(99998, char('a' + i % 26)) + "\r\n";
  FileText f;
  f.readMem(big.data(), UInt(big.size()));
  Memc<Edit::BuildResult> out;
  Edit::ReadBuildLog(f, out);
  ASSERT_EQ(100, out.elms());
  EXPECT_EQ(100000, out[99].text.length());
}

// --- the editor's side ---------------------------------------------------------------------------
class BuildResultsTest : public MVTest::SourceFrame {
 protected:
  // The editor object is shared by all tests, so what a test set there has to go before the next
  // one. Resetting vs also drops the log path, which ends any polling still under way, and
  // launching is turned on again because BuildLogTest turns it off.
  void TearDown() override {
    Edit::CE.vs = Edit::VisualStudioBuild();
    Edit::CE.clearBuildResults();
    Platform::SetShellLaunching(true);
    SourceFrame::TearDown();
  }
  std::vector<std::string> results() const {
    std::vector<std::string> out;
    for (Int i = 0; i < Edit::CE.build_results.elms(); i++) out.push_back(Txt(Edit::CE.build_results[i].text));
    return out;
  }
  std::string path(const std::string& name) const { return dir.path() + "/" + name; }
  // A source file on disk.
  Str writeSource(const std::string& name, const std::vector<std::string>& lines) {
    // Lines are joined with CR LF and none follows the last, so the file has exactly as many lines
    // as were given.
    std::string text;
    for (size_t i = 0; i < lines.size(); i++) text += (i ? "\r\n" : "") + lines[i];
    // Names may include folders, as "engine/header.h" does; those that already exist are left
    // alone.
    std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
    MVTest::WriteFile(path(name), text);
    return Str(path(name).c_str());
  }
};

// A header is written whenever the source differs from that of the message before. So a gets a
// second header after the message in b, although its name was already listed.
TEST_F(BuildResultsTest, MessagesGetOneHeaderPerSourceAndChildLines) {
  Edit::Source& a = show({"void f()", "{", "   x;", "}"});
  a.path = u"C:\\p\\a.mv";
  Edit::Source& b = Edit::CE.newSource();
  b.path = u"C:\\p\\b.mv";
  b.lines.New().setText(u"int y;");
  // The message for b names its token 0, and there are no tokens until the lines set by hand have
  // been parsed.
  b.parse(0, -1);
  Memc<CompileMessage> msgs;
  // Stays at -1 if the token isn't found, which the assertion after the loop catches before x is
  // used as an index.
  Int x = -1;
  for (Int i = 0; i < a.tokens.elms(); i++)
    if (a.tokens[i]->text == u"x") x = i;
  ASSERT_GE(x, 0);
  // set() returns the message itself, which lets the child be added in the same statement. The
  // child names its own source and token, and so gets a line of its own to jump to.
  msgs.New().set(u"Unknown symbol", &a, x, COMPILE_ERROR).children.New().set(u"near here", &a, x, COMPILE_NOTE);
  // Token -1 stands for a message about the source as a whole. Its result keeps the file's path
  // and an empty line id.
  msgs.New().set(u"Second", &a, -1, COMPILE_WARNING);
  msgs.New().set(u"In b", &b, 0, COMPILE_NOTE);
  msgs.New().set(u"Back in a", &a, -1, COMPILE_ERROR);
  Edit::CE.clearBuildResults();
  Edit::CE.showMessages(msgs);
  EXPECT_EQ((std::vector<std::string>{"\"C:\\p\\a.mv\":", "  Error: Unknown symbol", "     near here",
                                      "  Warning: Second", "\"C:\\p\\b.mv\":", "In b", "\"C:\\p\\a.mv\":",
                                      "  Error: Back in a"}),
            results());
  const Memc<Edit::BuildResult>& r = Edit::CE.build_results;
  // the token's line, the source without one
  EXPECT_TRUE(r[1].line == a.lines[2].id);
  EXPECT_TRUE(r[2].line == a.lines[2].id);
  EXPECT_EQ("C:\\p\\a.mv", Txt(r[3].file));
  EXPECT_TRUE(r[3].line == UID());
  EXPECT_TRUE(r[5].line == b.lines[0].id);
}

// "Count = 2;" is left out because case matters, and "counter = count + 1;" is listed for its
// second word. Each hit is the line as written with three spaces put before it, so the header's
// own three spaces become six.
TEST_F(BuildResultsTest, FindAllListsWholeWordLinesOfProjectSources) {
  Edit::Source& a = show({"int count;", "counter = count + 1;", "Count = 2;"});
  a.path = u"a.mv";
  // A source is searched if it is active or a header. One source here has the first mark, one the
  // second and the last neither, so the "count" in o.mv must not turn up.
  a.active = true;
  Edit::Source& h = Edit::CE.newSource();
  h.path = u"h.h";
  h.header = true;
  h.lines.New().setText(u"   extern int count;");
  Edit::Source& other = Edit::CE.newSource(); // neither active nor a header
  other.path = u"o.mv";
  other.lines.New().setText(u"count");
  Edit::CE.findAll(u"count");
  EXPECT_EQ((std::vector<std::string>{"\"a.mv\":", "   int count;", "   counter = count + 1;", "\"h.h\":",
                                      "      extern int count;"}),
            results());
  EXPECT_TRUE(Edit::CE.build_results[2].line == a.lines[1].id);
  EXPECT_TRUE(Edit::MainMenu(u"CE View/Build Result")); // the pane is shown
}

// Unlike the search by text, this goes by symbol: the count declared inside g() is another
// variable, so that line is missing, and the line of f() appears once although it uses the global
// twice.
TEST_F(BuildResultsTest, FindReferencesListsTheLinesUsingTheSymbolOnce) {
  Edit::UseCodeParser();
  Edit::Mode(Edit::MODE_CODE);
  frame();
  Edit::Item& app = Edit::CE.items.New().setApp(u"App");
  app.children.New().setFile(writeSource("r.mv", {"int count;", "void f() { count = 1; count++; }",
                                                   "void g() { int count; count = 2; }", "int other = count;"}),
                             false);
  // The order matters: the project's files must be loaded as sources before they can be parsed,
  // and only the parse gives tokens their symbols.
  Edit::CE.normalizeActive();
  Edit::CE.updateProjectSources(true);
  Edit::CE.reparse(false);
  ASSERT_EQ(1, Edit::CE.sources.elms());
  Edit::Source& s = Edit::CE.sources[0];
  Symbol*       count = null;
  // The first token with this text is in "int count;", so the symbol found is the global one and
  // not the local of g().
  for (Int i = 0; i < s.tokens.elms() && !count; i++)
    if (s.tokens[i]->text == u"count") count = s.tokens[i]->symbol();
  ASSERT_NE(nullptr, count);
  Edit::CE.findReferences(count);
  EXPECT_EQ((std::vector<std::string>{"\"" + Txt(s.path) + "\":", "   int count;", "   void f() { count = 1; count++; }",
                                      "   int other = count;"}),
            results());
  EXPECT_TRUE(Edit::CE.build_results[2].line == s.lines[1].id);
  // A null symbol leaves the list as it was, with the four lines of the search before.
  Edit::CE.findReferences(null); // nothing
  EXPECT_EQ(4u, results().size());
  // Takes the file out of the project again and lets the sources follow, so the next test doesn't
  // find it there. s and count must not be used after this.
  Edit::CE.items.clear();
  Edit::CE.updateProjectSources(true);
}

TEST_F(BuildResultsTest, ClickingAResultGoesToItsLine) {
  const Str file = writeSource("a.mv", {"int a;", "int b;", "int c;"});
  ASSERT_TRUE(Edit::CE.loadSource(file, false, false));
  Edit::Source* s = Edit::CE.cur;
  Edit::CE.clearBuildResults();
  Edit::CE.newBuildResult().set(u"  Error: c", &s->lines[2]);
  Edit::CE.newBuildResult().set(u"\"a\":", s); // the file, no line: the first line
  Edit::CE.openBuildResult(0);
  EXPECT_EQ(2, s->cur.y);
  Edit::CE.openBuildResult(1);
  EXPECT_EQ(0, s->cur.y);
  // Only results 0 and 1 exist. An index beyond them is ignored and the cursor stays.
  Edit::CE.openBuildResult(7); // outside: nothing
  EXPECT_EQ(0, s->cur.y);
}

TEST_F(BuildResultsTest, ClickingALogLineOpensItsFileOrTheScriptLineItMapsTo) {
  // Relative paths in a log start from this folder, so ".\Source\main.cpp" means the generated
  // file written below.
  const std::string build = dir.path() + "/_C++ Build_/App/";
  Edit::CE.vs.folder = Str(build.c_str());
  // A script source, and the generated file whose line map points into it.
  const Str script = writeSource("main.mv", {"void Main()", "{", "   bad;", "}"});
  // It has one line more at the top than the script, so a line number used without the map would
  // land one line too low.
  const Str generated = writeSource("_C++ Build_/App/Source/main.cpp", {"// x", "void Main()", "{", "   bad;", "}"});
  LineMap map;
  map.source = script;
  // The index is a line of the generated file and the value the script's line, both from 0, with
  // -1 for a line that has none. The log counts from 1, so main.cpp(4) is index 3, which gives 2,
  // the script's "   bad;".
  for (int l : {-1, 0, 1, 2, 3}) map.lines.New() = l;
  // The map is looked for beside the generated file, under its full name with .line added.
  ASSERT_TRUE(map.save(generated + u".line"));
  const Str header = writeSource("engine/header.h", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"});
  const Str outside = writeSource("other/x.cpp", {"1", "2", "3"});
  // A file of that name which doesn't hold a map must not stop its source from being opened as it
  // is.
  writeSource("other/x.cpp.line", {"not a line map"});
  struct Row {
    std::string text;
    Str         opened; // empty: nothing opens
    int         line;
    // A script reached through the map can be edited, while a file opened directly from the log is
    // read-only.
    bool        read_only;
  };
  const Row rows[] = {
      {"1>.\\Source\\main.cpp(4) : error C1: bad", script, 2, false},       // relative, mapped
      {"1>" + Txt(generated) + "(4): error", script, 2, false},              // full path, mapped
      {"1>.\\Source\\main.cpp(40) : error", script, 0, false},              // outside the map: clamped
      {"1>" + Txt(header) + "(12) : error C2: x", header, 11, true},         // no map: read-only
      {"2>          could be '" + Txt(header) + "(3) : int f()'", header, 2, true},
      {"1>" + Txt(header) + "(12,5) : error", Str(), 0, false},             // a column: ignored
      {"1>..\\..\\other\\x.cpp(2) : error", outside, 1, true},               // outside the build folder
      {"========== Build: 0 succeeded, 1 failed ==========", Str(), 0, false},
      {"1>nothing.cpp(3) : error", Str(), 0, false},                        // no such file
  };
  for (const Row& r : rows) {
    Edit::CE.closeCurrent();
    while (Edit::CE.cur) Edit::CE.closeCurrent();
    // With every source closed first, cur is null unless this row's click opens something, so a
    // file left from the row before can't pass for a result.
    Edit::CE.clearBuildResults();
    // The cast picks the overload that takes a source, since a bare null could mean a line just as
    // well. The result then holds only text, like one read from a log.
    Edit::CE.newBuildResult().set(P(r.text), static_cast<const Edit::Source*>(null));
    Edit::CE.openBuildResult(0);
    if (!r.opened.is()) {
      EXPECT_EQ(nullptr, Edit::CE.cur) << r.text;
      continue;
    }
    ASSERT_NE(nullptr, Edit::CE.cur) << r.text;
    // Compared as paths and not as text, because the log's relative names use backslashes and the
    // expected ones slashes.
    EXPECT_TRUE(EqualPath(r.opened, Edit::CE.cur->path)) << r.text << " opened " << Txt(Edit::CE.cur->path);
    EXPECT_EQ(r.line, Edit::CE.cur->cur.y) << r.text;
    EXPECT_EQ(r.read_only, Edit::CE.cur->read_only) << r.text;
  }
}

// --- the log followed ----------------------------------------------------------------------------
class BuildLogTest : public BuildResultsTest {
 protected:
  std::string log;
  // The first frame runs before there is a log path, so it can't poll. Launching is switched off
  // so that starting the program is only recorded in the shell log, and a poll time of 0 makes the
  // first poll due on the next frame.
  void SetUp() override {
    BuildResultsTest::SetUp();
    Edit::Mode(Edit::MODE_CODE);
    frame();
    Platform::SetShellLaunching(false);
    Platform::ShellLog().clear();
    log = dir.path() + "/build_log.txt";
    Edit::CE.vs.log_path = Str(log.c_str());
    Edit::CE.vs.run_path = Str((dir.path() + "/App.exe").c_str());
    Edit::CE.vs.poll_time = 0;
  }
  // Replaces the whole file, so a test that lets the log grow passes the earlier lines again.
  void writeLog(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    MVTest::WriteFile(log, text);
  }
  size_t launches() const { return Platform::ShellLog().count("ShellExecute"); }
};

TEST_F(BuildLogTest, PolledEveryQuarterSecondUntilTheSummary) {
  writeLog({"1>Build started", "1>Compiling..."});
  frame(); // the first poll comes at once
  EXPECT_EQ((std::vector<std::string>{"1>Build started", "1>Compiling..."}), results());
  writeLog({"1>Build started", "1>Compiling...", "1>main.cpp"});
  // Five frames of 40 ms make 0.2 s, short of the quarter second; the two that follow bring it to
  // 0.28 s and so past the next poll.
  frames(5, 40); // 0.2 s: no poll yet
  EXPECT_EQ(2u, results().size());
  frames(2, 40);
  EXPECT_EQ(3u, results().size());
  // a log that cannot be read gives an empty list, and polling goes on
  std::filesystem::remove(log);
  frames(7, 40);
  EXPECT_TRUE(results().empty());
  EXPECT_TRUE(Edit::CE.vs.log_path.is());
  writeLog({"1>main.cpp", "========== Build: 1 succeeded, 0 failed, 0 up-to-date, 0 skipped =========="});
  // Set before the poll that reads the summary, because that poll is the one that decides whether
  // to launch.
  Edit::CE.vs.run_after_build = true;
  frames(7, 40);
  EXPECT_EQ(2u, results().size());
  // The summary ends the following of the log: the path is emptied, the file deleted and the
  // program started.
  EXPECT_FALSE(Edit::CE.vs.log_path.is()); // polling stopped
  EXPECT_FALSE(std::filesystem::exists(log));
  ASSERT_EQ(1u, launches());
  // Another 0.8 s is time for three more polls, so a build end handled twice would show as a
  // second launch.
  frames(20, 40);
  EXPECT_EQ(1u, launches()); // once
}

TEST_F(BuildLogTest, TheProgramRunsOnlyAfterASuccessfulBuildWithRunAfterBuild) {
  struct Row {
    const char* summary;
    bool        run_after;
    bool        runs;
  };
  const Row rows[] = {
      {"========== Build: 1 succeeded, 0 failed, 0 up-to-date, 0 skipped ==========", true, true},
      {"========== Build: 0 succeeded, 0 failed, 1 up-to-date, 0 skipped ==========", true, true},
      {"========== Build: 1 succeeded, 1 failed, 0 up-to-date, 0 skipped ==========", true, false},
      {"========== Build: 1 succeeded, 0 failed, 0 up-to-date, 0 skipped ==========", false, false},
      {"========== build: 1 SUCCEEDED, 0 failed ==========", true, true},
  };
  for (const Row& r : rows) {
    // Emptied for each row, so that launches() counts this row's alone.
    Platform::ShellLog().clear();
    // The summary of the previous row emptied the path, and without it nothing would be polled.
    Edit::CE.vs.log_path = Str(log.c_str());
    Edit::CE.vs.run_after_build = r.run_after;
    writeLog({"1>x", r.summary});
    // Eight frames take 0.32 s, longer than one interval, so a poll falls within them wherever the
    // last one was.
    frames(8, 40);
    EXPECT_FALSE(Edit::CE.vs.log_path.is()) << r.summary;
    EXPECT_EQ(r.runs ? 1u : 0u, launches()) << r.summary;
  }
}

TEST_F(BuildLogTest, AListAtItsEndFollowsNewLinesAScrolledOneStays) {
  std::vector<std::string> lines;
  Edit::CE.showBuildResults(true);
  frame();
  for (int i = 0; i < 200; i++) lines.push_back("1>line " + std::to_string(i));
  writeLog(lines);
  frames(8, 40);
  const SlideBar& bar = Edit::CE.windows->panes.result_region.slidebar[1];
  // If everything fitted in the pane, the list would be at its end whatever it did, and the checks
  // below would prove nothing.
  ASSERT_TRUE(bar.scrollable());
  frames(8, 40); // the scroll settles at the end
  EXPECT_TRUE(Edit::CE.resultsAtEnd());
  for (int i = 200; i < 260; i++) lines.push_back("1>line " + std::to_string(i));
  writeLog(lines);
  // In 0.64 s the new lines are polled and there is time left for the scroll to reach the new end.
  frames(16, 40);
  EXPECT_TRUE(Edit::CE.resultsAtEnd()); // followed
  // Scrolls back to the top, as a reader would. It goes by the full path because bar is a const
  // reference; that refers to the same slide bar, so the check below sees its current offset.
  Edit::CE.windows->panes.result_region.slidebar[1].offset(0);
  lines.push_back("1>more");
  writeLog(lines);
  frames(16, 40);
  EXPECT_FLOAT_EQ(0, bar.offset()); // stayed
  // 260 numbered lines and the last one. This shows that the new line did arrive, so the list
  // stayed at the top by choice and not for lack of a poll.
  EXPECT_EQ(261u, results().size());
}
} // namespace build_results_test
