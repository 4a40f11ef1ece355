// The Visual Studio build driver against the stand-in: detection, the
// checks before building, gathering, the command lines, clean, and the
// generated build folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/app.h"
#include "base/text_compare.h"
#include "edit/code/editor/code_editor.h"
#include "gui/msg_box.h"
#include "base/path.h"
#include "platform/clock.h"
#include "platform/path.h"
#include "platform/shell.h"
#include "platform/utf.h"
#include "platform/visual_studio.h"
#include "testing/engine_text.h"
#include "testing/temp_dir.h"

namespace visual_studio_test {
using namespace MV;
using namespace MV::Edit;
using namespace MVTest;
namespace fs = std::filesystem;

// A file's text without the byte-order mark and CRs (UTF-8 or UTF-16 LE).
std::string ReadText(const std::string& path) {
  // Returns UTF-8 with line ends reduced to "\n", so one expected string serves for files written
  // in either encoding.
  std::string s = ReadFile(path), out;
  if (s.rfind("\xFF\xFE", 0) == 0) {
    std::u16string w;
    // Starts after the two mark bytes and joins each low byte with the high byte after it, so 41
    // 00 becomes 'A'. The casts to uint8_t keep bytes above 7F from being sign-extended, and an
    // odd last byte is dropped.
    for (size_t i = 2; i + 1 < s.size(); i += 2) w += char16_t(uint8_t(s[i]) | uint8_t(s[i + 1]) << 8);
    s = Platform::ToUtf8(w);
  }
  if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
  for (char c : s)
    if (c != '\r') out += c;
  return out;
}

// Engine paths such as ce.vs.folder use backslashes; this gives the form that std::filesystem and
// stat can open here.
std::string Sys(const Str& path) { return Platform::SystemPath(std::u16string_view(path(), size_t(path.length()))); }

class VisualStudioBuild : public ::testing::Test {
 protected:
  TempDir    dir;
  CodeEditor ce;
  Str        saved_exe;
  Int        messages_before = 0;

  void SetUp() override {
    // Requests made before this test stay in the shared list, so messages() starts reading from
    // this count.
    messages_before = MsgRequests();
    saved_exe = App.exePath;
    fs::create_directories(dir.file("bin/Code/Template"));
    // The templates are copied because a test may delete some of them; the folder at
    // MV_CODE_TEMPLATES is only read.
    for (const auto& e : fs::directory_iterator(MV_CODE_TEMPLATES))
      fs::copy_file(e.path(), dir.file("bin/Code/Template/" + e.path().filename().string()));
    App.exePath = P(dir.file("bin/Editor"));
    Platform::ResetVisualStudio();
    // With launching off a started program is only recorded, and the tests look for it in the
    // shell log.
    Platform::SetShellLaunching(false);
    ce.create();
  }
  void TearDown() override {
    ce.del();
    Platform::SetShellLaunching(true);
    Platform::ResetVisualStudio();
    App.exePath = saved_exe;
  }
  // Each entry reads "title: text". The loop ends when MsgRequestAt finds no request at that
  // index, and the result is empty when nothing was reported, so back() may be used only after a
  // message is certain.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    Str t, x;
    for (Int i = messages_before; MsgRequestAt(i, t, x); i++) out.push_back(Txt(t) + ": " + Txt(x));
    return out;
  }
  // An installation under dir/vs, chosen in the options.
  void install(int version, bool express) {
    // A failed assertion here leaves only this helper; the calling test goes on and fails at its
    // own checks.
    ASSERT_FALSE(Platform::InstallVisualStudio(Platform::ToUtf16(dir.file("vs")), version, express, false).empty());
    // Setting the path is what makes the editor detect the version, the edition and the program.
    ce.setVisualStudioPath(P(dir.file("vs")));
  }
  // A project file in dir/proj with an application of these sources.
  Item& project(const std::string& app_name, const std::vector<std::pair<std::string, std::string>>& files) {
    fs::create_directories(dir.file("proj"));
    // No project file is written at this path. It is set because the build folder "_C++ Build_" is
    // placed beside it.
    ce.project_path = P(dir.file("proj/p.mvproj"));
    Item& app = ce.items.New().setApp(Str(app_name.c_str()));
    for (const auto& [name, text] : files) {
      const std::string path = dir.file("proj/" + name);
      fs::create_directories(fs::path(path).parent_path());
      WriteFile(path, text);
      Item* parent = &app;
      // Goes down one folder for each '/' in the name: "ai/think.mv" gives the folder "ai" and
      // then, with no further '/', the file inside it. A name without '/' goes directly under the
      // application.
      for (size_t at = 0, next; (next = name.find('/', at)) != std::string::npos; at = next + 1)
        parent = &parent->folder(Str(name.substr(at, next - at).c_str()));
      parent->children.New().setFile(P(path), false);
    }
    ce.setActiveApp(app);
    // Afterwards findSource can return the sources of these files, which the test of saving before
    // a build needs.
    ce.updateProjectSources(true);
    return app;
  }
  // Joins message boxes and build results, as the reason for a failed build may be in either; used
  // as the text of failed assertions.
  std::string all() const {
    std::string s;
    for (const std::string& m : messages()) s += m + "\n";
    for (Int i = 0; i < ce.build_results.elms(); i++) s += Txt(ce.build_results[i].text) + "\n";
    return s;
  }
  // The name is relative to the build folder, which is known only once an export or a build has
  // set ce.vs.folder.
  std::string built(const std::string& name) { return ReadText(Sys(ce.vs.folder) + "/" + name); }
};

TEST_F(VisualStudioBuild, DetectionFindsTheProgramAndItsVersion) {
  struct Case {
    int         version; // 0: nothing installed
    bool        express;
    const char* program;
  } cases[] = {{9, false, "devenv.exe"}, {10, false, "devenv.exe"}, {9, true, "VCExpress.exe"}, {0, false, ""}};
  for (const Case& c : cases) {
    fs::remove_all(dir.file("vs"));
    Platform::ResetVisualStudio();
    // For version 0 the path names a folder that was just removed, so detection has to give -1 and
    // an empty program name.
    if (c.version) install(c.version, c.express);
    else ce.setVisualStudioPath(P(dir.file("vs")));
    EXPECT_EQ(ce.vs.version, c.version ? c.version : -1);
    EXPECT_EQ(ce.vs.express, c.express);
    EXPECT_EQ(Txt(GetBase(ce.vs.program)), c.program);
  }
  ce.setVisualStudioPath(Str());
  EXPECT_EQ(ce.vs.version, -1) << "no path: nothing";
  EXPECT_FALSE(ce.vs.program.is());
}

TEST_F(VisualStudioBuild, TheCheckRefusesExpress64BitAndAMissingInstallation) {
  // No path has been set yet, so the check fails and asks for one.
  EXPECT_FALSE(ce.checkVisualStudio());
  EXPECT_EQ(messages().back(),
            "Message: The path to your Visual Studio has not been specified or is invalid.\n"
            "Please select the path to a valid installation of Visual C++ 2008 or 2010.");
  install(10, true);
  EXPECT_TRUE(ce.checkVisualStudio());
  // The same Express installation passes for 32 bits and fails for 64, so the refusal comes from
  // the combination and not from the edition alone.
  ce.set32Bit(false);
  EXPECT_FALSE(ce.checkVisualStudio());
  EXPECT_EQ(messages().back(), "Error: Visual Studio Express does not support building 64-bit applications.");
  ce.set32Bit(true);
}

// The three obstacles are met one after the other: no active application, an application without
// sources, and a source whose file does not exist. The first two are read from the message boxes,
// the third from the list of compile messages.
TEST_F(VisualStudioBuild, GatheringReportsWhatStopsABuild) {
  Memc<CompileMessage> msgs;
  EXPECT_FALSE(ce.getAppFiles(msgs));
  EXPECT_EQ(messages().back(), "Error: No active application in the project");
  Item& app = ce.items.New().setApp(u"Empty");
  ce.setActiveApp(app);
  EXPECT_FALSE(ce.getAppFiles(msgs));
  EXPECT_EQ(messages().back(), "Message: No Source files in current application");
  const std::string missing = dir.file("gone.mv");
  app.children.New().setFile(P(missing), false);
  EXPECT_FALSE(ce.getAppFiles(msgs));
  // Exactly one entry after three calls: the first two failures leave nothing in the list.
  ASSERT_EQ(msgs.elms(), 1);
  EXPECT_EQ(Txt(msgs[0].text), "File does not exist \"" + missing + "\".");
}

TEST_F(VisualStudioBuild, BuildLaunchesTheBuildCommandLineAndSetsUpThePoll) {
  install(9, false);
  project("Game", {{"main.mv", "void Main()\n{\n}\n"}});
  // These two settings choose the configuration "Release DX10+" expected in the command line
  // below.
  ce.setDebug(false);
  ce.setDX9(false);
  ce.build(true);
  ASSERT_EQ(Platform::VisualStudioRuns().size(), 1u) << (messages().empty() ? "" : messages().back());
  // The run and the folder are copied, so the checks keep describing the first build whatever the
  // second one changes.
  const Platform::VisualStudioRun run = Platform::VisualStudioRuns()[0];
  const Str folder = ce.vs.folder;
  EXPECT_TRUE(Ends(folder(), u"_C++ Build_\\Game\\")) << Txt(folder);
  EXPECT_EQ(run.form, "Build");
  EXPECT_EQ(run.show, Platform::SW_HIDE);
  // The log file given after /Out has to be the same one that vs.log_path names, since polling
  // reads the build's output from there.
  EXPECT_EQ(Platform::ToUtf8(run.params), "/Build \"Release DX10+|Win32\" \"" + Txt(folder) + "Project.vcproj\" /Out \"" +
                                               Txt(folder) + "build_log.txt\"");
  EXPECT_EQ(Txt(ce.vs.log_path), Txt(folder) + "build_log.txt");
  EXPECT_EQ(Txt(ce.vs.run_path), Txt(folder) + "Game.exe");
  EXPECT_TRUE(ce.vs.run_after_build);
  // The argument true asks for a run after the build, yet a DLL cannot be started, so
  // run_after_build has to become false.
  ce.setEXE(false);
  ce.build(true);
  ASSERT_EQ(Platform::VisualStudioRuns().size(), 2u) << all();
  EXPECT_FALSE(ce.vs.run_after_build) << "a DLL is not run";
  ce.setEXE(true);
  ce.setDebug(true);
  ce.setDX9(true);
}

// The stand-in's scripted log followed by the build results' poll; the
// program built starts once, only after a summary of success.
TEST_F(VisualStudioBuild, TheLogIsFollowedAndASuccessfulBuildRuns) {
  install(9, false);
  project("Game", {{"main.mv", "void Main()\n{\n}\n"}});
  // Time now moves only through ClockAdvance, which makes each poll see a known part of the log.
  Platform::ClockManual(true);
  // The second summary shows that letter case does not matter and that "0 succeeded" still counts
  // as success when nothing failed. The third has a success and a failure, and one failure is
  // enough to prevent the run.
  struct Case {
    const char* summary;
    bool        exe, runs;
  } cases[] = {
      {"========== Build: 1 succeeded, 0 failed, 0 up-to-date, 0 skipped ==========", true, true},
      {"========== BUILD: 0 SUCCEEDED, 0 FAILED, 1 UP-TO-DATE, 0 SKIPPED ==========", true, true},
      {"========== Build: 1 succeeded, 1 failed, 0 up-to-date, 0 skipped ==========", true, false},
      {"========== Build: 1 succeeded, 0 failed, 0 up-to-date, 0 skipped ==========", false, false}, // a DLL
  };
  for (const Case& c : cases) {
    Platform::VisualStudioScript script;
    // The two lines form a single batch, so they arrive together at the first poll and the summary
    // comes at the second.
    script.batches = {{"1>------ Build started ------", "1>Compiling..."}};
    script.summary = c.summary;
    Platform::SetVisualStudioScript(script);
    ce.setEXE(c.exe);
    ce.build(true);
    ASSERT_TRUE(ce.vs.log_path.is()) << all();
    // Cleared after the build was launched, so the count below sees only what the polls start.
    Platform::ShellLog().clear();
    auto poll = [&] {
      Platform::ClockAdvance(250'000'000);
      Platform::VisualStudioPump();
      ce.vs.poll_time = 0; // a quarter second has passed
      ce.pollBuildLog();
    };
    poll();
    ASSERT_EQ(ce.build_results.elms(), 2) << c.summary;
    EXPECT_EQ(Txt(ce.build_results[1].text), "1>Compiling...");
    EXPECT_TRUE(ce.vs.log_path.is()) << "no summary yet";
    poll();
    EXPECT_EQ(Txt(ce.build_results.last().text), c.summary);
    EXPECT_FALSE(ce.vs.log_path.is()) << "the summary ends the build";
    // A further poll after the end, because the count of 1 below must also show that the program
    // is not started a second time.
    poll();
    size_t started = 0;
    // Matches by the file name of run_path in the recorded arguments, so other shell calls are not
    // counted.
    for (const auto& r : Platform::ShellLog().records("ShellExecute"))
      started += r.args.find(Txt(GetBase(ce.vs.run_path))) != std::string::npos;
    EXPECT_EQ(started, c.runs ? 1u : 0u) << c.summary;
  }
  ce.setEXE(true);
  Platform::ClockManual(false);
}

// Version 10 brings the project name Project.vcxproj, where version 9 uses Project.vcproj.
// Debugging hides the window that is started, while opening shows it, and neither sets a log to
// follow.
TEST_F(VisualStudioBuild, DebugAndOpenUseTheirCommandLines) {
  install(10, false);
  project("Game", {{"main.mv", "void Main()\n{\n}\n"}});
  ce.debugRun();
  ce.openInVisualStudio();
  const auto runs = Platform::VisualStudioRuns();
  ASSERT_EQ(runs.size(), 2u);
  const std::string project = Txt(ce.vs.folder) + "Project.vcxproj";
  EXPECT_EQ(Platform::ToUtf8(runs[0].params), "/RunExit \"" + project + "\"");
  EXPECT_EQ(runs[0].show, Platform::SW_HIDE);
  EXPECT_EQ(Platform::ToUtf8(runs[1].params), "\"" + project + "\"");
  EXPECT_EQ(runs[1].show, Platform::SW_SHOWNORMAL);
  EXPECT_TRUE(ce.vs.log_path.is() == false) << "only a build polls";
}

TEST_F(VisualStudioBuild, ALaunchFailureOrAQuoteInAPathIsReported) {
  install(9, false);
  project("Game", {{"main.mv", "void Main()\n{\n}\n"}});
  // Makes just the next launch fail, so the error path runs although the installation itself was
  // detected.
  Platform::VisualStudioFaults().failNext("Launch", 1, 0);
  ce.build(false);
  EXPECT_EQ(messages().back(), "Error: Error launching:\n\"" + Txt(ce.vs.program) + "\"");
  EXPECT_FALSE(ce.vs.log_path.is()) << "nothing to poll";
  // A quote would end the project's argument early: refused before launching.
  fs::create_directories(dir.file("q\"uote"));
  ce.project_path = P(dir.file("q\"uote/p.mvproj"));
  // Taken after the failed launch, so the comparison below covers only the build with the quote in
  // its path.
  const size_t runs = Platform::VisualStudioRuns().size();
  ce.build(false);
  EXPECT_EQ(Platform::VisualStudioRuns().size(), runs);
  EXPECT_EQ(messages().back(), "Error: Error launching:\n\"" + Txt(ce.vs.program) + "\"");
}

// As plain folder names ".." and "." would be dangerous: "_C++ Build_/.." is the project's own
// folder and "_C++ Build_/." the folder of all builds. The checks after clean show that both
// outlive it.
TEST_F(VisualStudioBuild, CleanDeletesOnlyTheApplicationsBuildFolder) {
  install(9, false);
  for (const char* name : {"..", ".", "Game"}) {
    // Without this the application of the round before would still be in the project.
    ce.items.clear();
    project(name, {{"main.mv", "void Main()\n{\n}\n"}});
    // A file the project does not list, so its survival shows that the folder was left alone and
    // not merely the sources.
    WriteFile(dir.file("proj/keep.txt"), "x");
    ce.build(false);
    ASSERT_TRUE(ce.vs.folder.is());
    const std::string folder = Sys(ce.vs.folder);
    EXPECT_TRUE(fs::exists(folder + "/stdafx.cpp")) << name;
    ce.rebuild();
    ce.clean();
    EXPECT_FALSE(fs::exists(folder)) << name;
    EXPECT_TRUE(fs::exists(dir.file("proj/main.mv"))) << name << ": the project's folder stays";
    EXPECT_TRUE(fs::exists(dir.file("proj/keep.txt"))) << name;
    EXPECT_TRUE(fs::is_directory(dir.file("proj/_C++ Build_"))) << name;
  }
}

TEST_F(VisualStudioBuild, CleanNeverFollowsALink) {
  install(9, false);
  project("Game", {{"main.mv", "void Main()\n{\n}\n"}});
  fs::create_directories(dir.file("outside"));
  WriteFile(dir.file("outside/keep.txt"), "x");
  // The application's folder a link to another folder: the link goes, not what it points at.
  fs::create_directories(dir.file("proj/_C++ Build_"));
  // The application's folder is the link itself here; clean may remove the link, but keep.txt
  // behind it has to stay.
  fs::create_directory_symlink(dir.file("outside"), dir.file("proj/_C++ Build_/Game"));
  ce.clean();
  EXPECT_TRUE(fs::exists(dir.file("outside/keep.txt")));
  EXPECT_FALSE(fs::is_symlink(dir.file("proj/_C++ Build_/Game")));
  // "_C++ Build_" itself a link: nothing is deleted through it.
  fs::remove_all(dir.file("proj/_C++ Build_"));
  fs::create_directories(dir.file("outside/Game"));
  WriteFile(dir.file("outside/Game/keep.txt"), "x");
  // Now the link is one level higher, so "_C++ Build_/Game" leads to outside/Game, which is a real
  // folder. Looking only at the last part of the path would not notice the link.
  fs::create_directory_symlink(dir.file("outside"), dir.file("proj/_C++ Build_"));
  ce.clean();
  EXPECT_TRUE(fs::exists(dir.file("outside/Game/keep.txt")));
}

TEST_F(VisualStudioBuild, EqualFileNamesGetDollarNumbers) {
  install(9, false);
  project("Game", {{"a/Main.mv", "int a;\n"}, {"b/main.mv", "int b;\n"}, {"c/MAIN.mv", "int c;\n"}});
  ASSERT_TRUE(ce.exportProject()) << (messages().empty() ? "" : messages().back());
  std::vector<std::string> got;
  for (Int i = 0; i < ce.app_files.elms(); i++) got.push_back(Txt(ce.app_files[i].output_path));
  // Names are compared without regard to case and across folders. In this result the last equal
  // name stays plain and the numbers count back from it: c/MAIN has none after it, b/main has one
  // and gets $0, a/Main has two and gets $1.
  EXPECT_EQ(got, (std::vector<std::string>{"Source\\a\\Main$1.cpp", "Source\\b\\main$0.cpp", "Source\\c\\MAIN.cpp"}));
  EXPECT_TRUE(fs::exists(Sys(ce.vs.folder) + "/Source/b/main$0.cpp"));
}

TEST_F(VisualStudioBuild, GeneratedFilesForVersion9) {
  install(9, false);
  // A constant, a class without the closing ';' and a function: each of them ends up in a
  // different generated header.
  project("Game", {{"main.mv", "const int N = 3;\nclass A\n{\n   int x;\n}\nvoid Main()\n{\n}\n"}});
  ASSERT_TRUE(ce.exportProject()) << (messages().empty() ? "" : messages().back());
  const std::string sep = "/******************************************************************************/";
  EXPECT_EQ(built("stdafx.cpp"), "#include \"stdafx.h\"\n");
  struct stat st {};
  ASSERT_EQ(stat((Sys(ce.vs.folder) + "/stdafx.cpp").c_str(), &st), 0);
  // Seconds since 1970: 40 years with 10 leap days are 14610 days, and 14610 * 86400 = 1262304000.
  // stat is used because the clock of fs::last_write_time need not count from 1970.
  EXPECT_EQ(st.st_mtime, 1262304000) << "1 January 2010, UTC";
  // The engine is expected in "Installation" beside "bin", the folder of App.exePath, and the
  // include is written with forward slashes.
  EXPECT_EQ(built("stdafx.h"), "#include \"" + Txt(Replace(P(dir.path()), u'\\', u'/')) +
                                   "/Installation/MalvoretEngine/MalvoretEngine.h\"\n")
      << "one source: single-header mode";
  EXPECT_EQ(built("Source/$$constants.h"), sep + "\nconst int N = 3;\n" + sep + "\n");
  // Sections without entries keep their titles, so the whole text can be compared.
  EXPECT_EQ(built("Source/$$forward.h"),
            sep + "\n// DEFINES\n" + sep + "\n" + sep + "\n// CLASSES\n" + sep + "\nclass A;\n" + sep + "\n// TYPEDEFS\n" +
                sep + "\n" + sep + "\n");
  const std::string headers = built("Source/$$headers.h");
  // The header of class A has to come before main.h, so that the declarations there can use the
  // complete class.
  EXPECT_NE(headers.find(sep + "\n// CLASSES\n" + sep + "\n#include \"$A.h\"\n" + sep + "\n// CPP\n" + sep +
                         "\n#include \"main.h\"\n" + sep + "\n// TEMPLATES\n" + sep + "\n" + sep + "\n"),
            std::string::npos)
      << headers;
  // The project has no icon of its own, so the line names the icon.ico copied into the build
  // folder, with the first free number, 130.
  EXPECT_EQ(built("resource.rc"), ReadText(dir.file("bin/Code/Template/resource.rc")) + "130   ICON   \"icon.ico\"\n");
  const std::string vcproj = built("Project.vcproj");
  EXPECT_NE(vcproj.find("Name=\"Game\" RootNamespace=\"Game\""), std::string::npos) << vcproj;
  EXPECT_NE(vcproj.find("<File RelativePath=\".\\Source\\main.cpp\"/>"), std::string::npos) << vcproj;
  // The path stands in quotes within an XML attribute, so each quote has to appear as &quot;.
  EXPECT_NE(vcproj.find("AdditionalDependencies=\"&quot;" + Txt(P(dir.path())) + "\\Installation\\MalvoretEngine.lib&quot; d3d9.lib\""),
            std::string::npos)
      << vcproj;
  // Building again rewrites no generated header.
  const std::string forward = Sys(ce.vs.source_folder) + "/$$forward.h";
  // Moves the file's time back an hour, so a rewrite would be visible even where file times are
  // coarse.
  fs::last_write_time(forward, fs::last_write_time(forward) - std::chrono::hours(1));
  const auto before = fs::last_write_time(forward);
  ASSERT_TRUE(ce.exportProject());
  EXPECT_EQ(fs::last_write_time(forward), before);
}
TEST_F(VisualStudioBuild, ModifiedSourcesAreSavedBeforeBuilding) {
  install(9, false);
  project("Game", {{"main.mv", "void Main()\n{\n}\n"}});
  Source* s = ce.findSource(P(dir.file("proj/main.mv")));
  ASSERT_NE(s, nullptr);
  // The new line exists only in memory; the file on disk gets it when getAppFiles saves the
  // source.
  s->insertLine(0, u"int added;");
  s->undo_saved = -1; // an edit not saved yet
  ASSERT_TRUE(s->modified());
  Memc<CompileMessage> msgs;
  EXPECT_TRUE(ce.getAppFiles(msgs));
  EXPECT_FALSE(s->modified());
  // rfind with position 0 tests for a prefix: the saved file has to begin with the added line.
  EXPECT_EQ(ReadText(dir.file("proj/main.mv")).rfind("int added;\n", 0), 0u) << ReadText(dir.file("proj/main.mv"));
}

TEST_F(VisualStudioBuild, ForwardDeclarationsAndTypedefsGroupedInNamespaces) {
  install(9, false);
  project("Game", {{"main.mv", "namespace Game\n{\n   class Node\n   {\n   }\n   typedef Node Alias;\n}\n"
                               "typedef int Plain;\nclass Zed\n{\n}\nclass Able\n{\n}\n"}});
  ASSERT_TRUE(ce.exportProject()) << all();
  const std::string sep = "/******************************************************************************/";
  // Names are sorted, so Able precedes Zed although it is declared later, and global declarations
  // come before those in namespaces. Each section opens the namespace again for its own entries.
  EXPECT_EQ(built("Source/$$forward.h"), sep + "\n// DEFINES\n" + sep + "\n" + sep + "\n// CLASSES\n" + sep +
                                             "\nclass Able;\nclass Zed;\nnamespace Game\n{\nclass Node;\n} // namespace Game\n" +
                                             sep + "\n// TYPEDEFS\n" + sep + "\ntypedef int Plain;\nnamespace Game\n{\n"
                                             "   typedef Node Alias;\n} // namespace Game\n" + sep + "\n");
}

TEST_F(VisualStudioBuild, Version10ProjectsWithADll) {
  install(10, false);
  Item& app = project("Game", {{"main.mv", "void Main()\n{\n}\n"}, {"ai/think.mv", "int think;\n"}});
  // The list is split at '|', spaces around a name are cut off and the empty middle entry is
  // dropped, which leaves the two libraries expected below.
  app.libraries = u" extra.lib | | more.lib ";
  WriteFile(dir.file("proj/x.lib"), "x");
  app.children.New().setFile(P(dir.file("proj/x.lib")), false);
  ce.setEXE(false);
  ASSERT_TRUE(ce.exportProject()) << all();
  // The project files are written by now, so changing the setting back does not affect the text
  // checked below.
  ce.setEXE(true);
  const std::string project = built("Project.vcxproj"), filters = built("Project.vcxproj.filters");
  EXPECT_NE(project.find("<RootNamespace>Game</RootNamespace>"), std::string::npos) << project;
  EXPECT_NE(project.find("<ProjectName>Game</ProjectName>"), std::string::npos);
  EXPECT_NE(project.find("<ClCompile Include=\"Source\\main.cpp\"/>"), std::string::npos) << project;
  EXPECT_NE(project.find("<ClCompile Include=\"Source\\ai\\think.cpp\"/>"), std::string::npos);
  // A library added as a project item is named by its full path and is not copied into the build
  // folder's Source tree as the .mv files are.
  EXPECT_NE(project.find("<Library Include=\"" + dir.file("proj/x.lib") + "\"/>"), std::string::npos);
  EXPECT_EQ(project.find("Application"), std::string::npos) << "every configuration a DLL";
  EXPECT_NE(project.find("<ConfigurationType>DynamicLibrary</ConfigurationType>"), std::string::npos);
  EXPECT_NE(project.find("<OutputFile>$(ProjectName).dll</OutputFile>"), std::string::npos);
  EXPECT_NE(project.find("<AdditionalDependencies>&quot;" + Txt(P(dir.path())) +
                         "\\Installation\\MalvoretEngine.lib&quot;;d3d9.lib;%(AdditionalDependencies); &quot;extra.lib&quot;; "
                         "&quot;more.lib&quot;</AdditionalDependencies>"),
            std::string::npos)
      << project;
  EXPECT_NE(filters.find("<Filter Include=\"Source\"/>"), std::string::npos) << filters;
  EXPECT_NE(filters.find("<Filter Include=\"Source\\ai\"/>"), std::string::npos) << filters;
  // The filter repeats the folder of the source, so think.cpp appears under Source\ai, and that
  // filter has to be declared as well.
  EXPECT_NE(filters.find("<ClCompile Include=\"Source\\ai\\think.cpp\">\n         <Filter>Source\\ai</Filter>"),
            std::string::npos)
      << filters;
}

TEST_F(VisualStudioBuild, ResourcesNumberThePaksThenTheIcon) {
  install(9, false);
  Item& app = project("Game", {{"main.mv", "void Main()\n{\n}\n"}});
  // Numbers follow from 130 with the paks first: a.pak gets 130, b.pak 131 and the icon 132.
  for (const char* name : {"a.pak", "b.pak", "logo.ico"}) {
    WriteFile(dir.file(std::string("proj/") + name), "x");
    app.children.New().setFile(P(dir.file(std::string("proj/") + name)), false);
  }
  ASSERT_TRUE(ce.exportProject()) << all();
  EXPECT_EQ(built("resource.rc"), ReadText(dir.file("bin/Code/Template/resource.rc")) + "130   PAK   \"" +
                                      dir.file("proj/a.pak") + "\"\n131   PAK   \"" + dir.file("proj/b.pak") +
                                      "\"\n132   ICON   \"" + dir.file("proj/logo.ico") + "\"\n");
  // The template's icon is copied even though the resource script names the project's own
  // logo.ico.
  EXPECT_EQ(ReadFile(Sys(ce.vs.folder) + "/icon.ico"), ReadFile(dir.file("bin/Code/Template/icon.ico")));
}

// Up to eight sources each .cpp includes $$headers.h itself; from nine on stdafx.h includes it for
// all of them. The two checks are opposites, so the header is included in exactly one of the two
// places.
TEST_F(VisualStudioBuild, NineSourcesIncludeTheSharedHeaderFromStdafx) {
  install(9, false);
  for (int n : {8, 9}) {
    ce.items.clear();
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < n; i++) files.push_back({"s" + std::to_string(i) + ".mv", "int v" + std::to_string(i) + ";\n"});
    project("Game", files);
    ASSERT_TRUE(ce.exportProject()) << all();
    EXPECT_EQ(built("stdafx.h").find("#include \"Source/$$headers.h\"") != std::string::npos, n == 9) << n;
    EXPECT_EQ(built("Source/s0.cpp").find("$$headers.h") != std::string::npos, n == 8) << n;
  }
}

TEST_F(VisualStudioBuild, MissingTemplatesAndAFailedIconCopyStopTheExport) {
  install(10, false);
  project("Game", {{"main.mv", "void Main()\n{\n}\n"}});
  const std::string t = dir.file("bin/Code/Template/");
  // Removed files stay removed, so the order of the rows matters. Each message has to name the
  // file removed last although earlier ones are missing too, which works because the export needs
  // them in the reverse order: the icon first, then resource.rc, the project and its filters.
  struct Case {
    const char* remove;
    std::string message;
  } cases[] = {
      {"project.vcxproj.filters", "Error: Error accessing\n\"" + t + "project.vcxproj.filters\""},
      {"project.vcxproj", "Error: Error accessing\n\"" + t + "project.vcxproj\""},
      {"resource.rc", "Error: Error accessing\n\"" + t + "resource.rc\""},
      {"icon.ico", ""}, // the message names the copy's destination too
  };
  for (const Case& c : cases) {
    fs::remove(t + c.remove);
    EXPECT_FALSE(ce.exportProject()) << c.remove;
    if (!c.message.empty()) {
      EXPECT_EQ(messages().back(), c.message);
    }
  }
  // Compared after the loop, when the icon's failed copy is the latest message.
  EXPECT_EQ(messages().back(),
            "Error: Error copying\n\"" + t + "icon.ico\"\nto\n\"" + Txt(ce.vs.folder) + "icon.ico\"");
}

// The generated folder compiles as C++ against a stub of the engine's
// header (a check of the generated text only: the product runs no compiler).
TEST_F(VisualStudioBuild, TheGeneratedFolderPassesASyntaxCheck) {
  install(10, false);
  // The sources use forms that C++ does not accept as they stand: classes without a closing ';',
  // "template<T>", "Game.Node" for a name in a namespace and "n.next.value" through pointers. The
  // check passes only if the export has translated them all.
  project("Game", {{"nodes.mv", "namespace Game\n{\n   class Node\n   {\n      Node* next;\n      int   value;\n   }\n}\n"
                                "const int LIMIT = 4;\n"},
                   {"box.mv", "template<T> class Box\n{\n   T value;\n   T get() {return value;}\n}\n"},
                   {"main.mv", "int walk(Game.Node* n)\n{\n   Box<int> b;\n   return n.next.value + LIMIT + b.get();\n}\n"
                               "void Main()\n{\n}\n"}});
  ASSERT_TRUE(ce.exportProject()) << all();
  fs::create_directories(dir.file("Installation/MalvoretEngine"));
  // The stub has to lie exactly where the generated stdafx.h includes the engine's header, and it
  // declares just basic types and their short names.
  WriteFile(dir.file("Installation/MalvoretEngine/MalvoretEngine.h"),
            "#pragma once\n#include <cstddef>\n#include <cstdint>\n"
            "typedef bool Bool; typedef char Char8; typedef char16_t Char;\n"
            "typedef int8_t I8; typedef uint8_t U8; typedef int16_t I16; typedef uint16_t U16;\n"
            "typedef int32_t I32; typedef uint32_t U32; typedef int64_t I64; typedef uint64_t U64;\n"
            "typedef float Flt; typedef double Dbl; typedef void* Ptr; typedef const void* CPtr;\n"
            "typedef const Char8 CChar8; typedef const Char CChar; typedef uintptr_t UIntPtr;\n");
  const std::string folder = Sys(ce.vs.folder);
  for (const char* cpp : {"Source/nodes.cpp", "Source/box.cpp", "Source/main.cpp"}) {
    // The -I option lets the files in Source find stdafx.h one folder up. Errors are redirected
    // after the normal output, so both land in cxx.txt, which is shown when the check fails.
    const std::string cmd = std::string(MV_TEST_CXX) + " -std=c++20 -fsyntax-only -Wno-unused -I \"" + folder + "\" \"" +
                            folder + "/" + cpp + "\" > \"" + dir.file("cxx.txt") + "\" 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cpp << "\n" << ReadFile(dir.file("cxx.txt")) << built(cpp);
  }
}
} // namespace visual_studio_test
