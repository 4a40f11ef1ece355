#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/utf.h"
#include "platform/visual_studio.h"
#include "testing/temp_dir.h"

namespace {
using namespace Platform;

class VisualStudioStandIn : public testing::Test {
 protected:
  void SetUp() override {
    // The old path has to be read before the next line replaces it; TearDown puts it back.
    saved_ = RegistryFile();
    SetRegistryFile(dir_.file("cfg/registry.txt"));
    ResetVisualStudio();
    ClockManual(true);
  }
  // Runs while dir_ still exists, so the registry path no longer points into the folder when that
  // is removed.
  void TearDown() override {
    ClockManual(false);
    ResetVisualStudio();
    SetRegistryFile(saved_);
  }
  std::u16string path(const std::string& name) const { return ToUtf16(dir_.file(name)); }
  // A file that cannot be opened reads as an empty string, so tests that care about absence ask
  // exists() instead.
  std::string    read(const std::string& name) const {
    std::ifstream     f(dir_.file(name), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  MVTest::TempDir dir_;
  std::string     saved_;
};

TEST(WindowsArguments, SplitAsAWindowsProgramSplitsItsCommandLine) {
  // Backslashes are special only before a quote. In the row a\\"b c" the two backslashes become
  // one, the quote opens a group and the blank inside it is kept, which gives the single argument
  // a\b c.
  struct Case {
    // Holds the parameters without a program name, so the first word is already an argument.
    std::u16string              params;
    std::vector<std::u16string> args;
  } cases[] = {
      {u"", {}},
      {u"  a \t b  ", {u"a", u"b"}},
      {u"/Build \"Debug|Win32\" \"C:\\a b\\P.vcproj\" /Out \"C:\\l.txt\"",
       {u"/Build", u"Debug|Win32", u"C:\\a b\\P.vcproj", u"/Out", u"C:\\l.txt"}},
      {u"\"a\"\"b\"", {u"a\"b"}},          // "" inside a group: a quote
      {u"a\\\\\"b c\"", {u"a\\b c"}},      // 2n backslashes: n, the quote groups
      {u"a\\\"b", {u"a\"b"}},              // 2n+1: n and a literal quote
      {u"C:\\x\\ y", {u"C:\\x\\", u"y"}}, // backslashes not before a quote stay
      {u"\"open", {u"open"}},              // an unclosed group runs to the end
  };
  for (const Case& c : cases) EXPECT_EQ(SplitWindowsArguments(c.params), c.args) << ToUtf8(c.params);
}

TEST_F(VisualStudioStandIn, InstallingWritesTheProgramAndTheRegistryValue) {
  // The third argument picks the Express program, VCExpress.exe instead of devenv.exe; the fourth
  // asks for the registry value.
  const std::u16string vs9 = InstallVisualStudio(path("vs9"), 9, false, true);
  const std::u16string ex10 = InstallVisualStudio(path("ex10"), 10, true, false);
  ASSERT_FALSE(vs9.empty());
  ASSERT_FALSE(ex10.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.file("vs9/Common7/IDE/devenv.exe")));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.file("ex10/Common7/IDE/VCExpress.exe")));
  RegValue v;
  ASSERT_TRUE(RegistryGet(REG_ROOT_LOCAL_MACHINE, u"Software\\Microsoft\\VisualStudio\\9.0\\Setup\\VS", u"ProductDir", v));
  // ProductDir names the folder given to the install call, not the one that holds devenv.exe.
  EXPECT_EQ(v.text, path("vs9"));
  EXPECT_FALSE(RegistryGet(REG_ROOT_LOCAL_MACHINE, u"Software\\Microsoft\\VCExpress\\10.0\\Setup\\VS", u"ProductDir", v))
      << "not asked for";
  EXPECT_TRUE(IsVisualStudioProgram(path("VS9\\common7\\ide\\DEVENV.EXE"))) << "case and separators ignored";
  EXPECT_FALSE(IsVisualStudioProgram(path("vs9/Common7/IDE/other.exe")));
}

TEST_F(VisualStudioStandIn, ShellLaunchesAreCheckedForTheirForm) {
  const std::u16string program = InstallVisualStudio(path("vs"), 10, false, false);
  // With launching off, calls for the installed program are still judged and recorded; the end of
  // the test switches it on again.
  SetShellLaunching(false);
  struct Case {
    std::u16string params;
    const char*    form; // "" refused
  } cases[] = {
      {u"/Build \"Debug DX10+|x64\" \"" + path("b/Project.vcxproj") + u"\" /Out \"" + path("b/log.txt") + u"\"", "Build"},
      {u"/RunExit \"" + path("b/Project.vcxproj") + u"\"", "RunExit"},
      {u"\"" + path("b/Project.vcxproj") + u"\"", "Open"},
      {u"/Build \"Debug\" \"p.vcproj\" /Out \"l\"", ""}, // no platform
      {u"/Build \"Debug|Win32\" \"p.vcproj\"", ""},      // no log
      {u"/Build \"Debug|Win32\" \"p.txt\" /Out \"l\"", ""}, // no project
      {u"/RunExit", ""},
      {u"", ""},
  };
  for (const Case& c : cases) {
    const bool ok = ShellExecute(u"open", program, c.params, u"", SW_HIDE);
    EXPECT_EQ(ok, *c.form != 0) << ToUtf8(c.params);
    // A refused launch is recorded too, with an empty form, so back() is the run of the case just
    // tried.
    EXPECT_EQ(VisualStudioRuns().back().form, c.form) << ToUtf8(c.params);
  }
  const VisualStudioRun build = VisualStudioRuns()[0];
  // The blank and the plus sign survive because the configuration was quoted; the quotes
  // themselves are gone.
  EXPECT_EQ(build.configuration, u"Debug DX10+|x64");
  EXPECT_EQ(build.project, path("b/Project.vcxproj"));
  EXPECT_EQ(build.show, SW_HIDE);
  EXPECT_EQ(VisualStudioLog().count("Launch"), std::size(cases));
  // Armed only after the log count above. cases[2] was accepted in the loop, so its refusal here
  // comes from the fault alone.
  VisualStudioFaults().failNext("Launch", 1, 0);
  EXPECT_FALSE(ShellExecute(u"open", program, cases[2].params, u"", SW_SHOWNORMAL)) << "the launch fault";
  SetShellLaunching(true);
}

TEST_F(VisualStudioStandIn, ABuildLogsOneBatchPerIntervalThenTheSummary) {
  const std::u16string program = InstallVisualStudio(path("vs"), 9, false, false);
  std::filesystem::create_directories(dir_.file("b"));
  // Must exist before the launch, which takes the listing of the project's folder.
  std::ofstream(dir_.file("b/Project.vcproj")) << "x";
  VisualStudioScript script;
  // One batch falls due per 250'000'000 of clock time: two lines after the first step, the third
  // line after the second.
  script.batches = {{"1>one", "1>two"}, {"1>three"}};
  SetVisualStudioScript(script);
  const std::u16string params =
      u"/Build \"Debug|Win32\" \"" + path("b/Project.vcproj") + u"\" /Out \"" + path("b/log.txt") + u"\"";
  ASSERT_TRUE(VisualStudioLaunch(program, params, SW_HIDE));
  EXPECT_EQ(VisualStudioRuns()[0].files, std::vector<std::string>{"Project.vcproj"}) << "the folder's files at launch";
  // No time has passed since the launch, so this pump must not create even an empty log.
  VisualStudioPump();
  EXPECT_FALSE(std::filesystem::exists(dir_.file("b/log.txt"))) << "nothing before the first interval";
  ClockAdvance(250'000'000);
  VisualStudioPump();
  EXPECT_EQ(read("b/log.txt"), "1>one\r\n1>two\r\n");
  ClockAdvance(250'000'000);
  VisualStudioPump();
  EXPECT_EQ(read("b/log.txt"), "1>one\r\n1>two\r\n1>three\r\n");
  ClockAdvance(500'000'000);
  VisualStudioPump();
  EXPECT_EQ(read("b/log.txt"), "1>one\r\n1>two\r\n1>three\r\n" + script.summary + "\r\n");
}

TEST_F(VisualStudioStandIn, FaultsStopBeforeTheSummaryOrKeepTheLogAway) {
  const std::u16string program = InstallVisualStudio(path("vs"), 9, false, false);
  VisualStudioScript   script;
  script.batches = {{"1>one"}};
  SetVisualStudioScript(script);
  // The project file is never created: the launch goes by the form of the parameters, not by what
  // is on disk.
  auto params = [&](const char* log) {
    return u"/Build \"Release|Win32\" \"" + path("P.vcproj") + u"\" /Out \"" + path(log) + u"\"";
  };
  // Each fault is armed just before the launch it is meant for, so the order of these four calls
  // matters.
  VisualStudioFaults().failNext("Summary", 1, 0);
  ASSERT_TRUE(VisualStudioLaunch(program, params("stopped.txt"), SW_HIDE));
  // The 2 is the number of pumps the log stays away: absent after the first and second, complete
  // after the third.
  VisualStudioFaults().failNext("Unreadable", 1, 2);
  ASSERT_TRUE(VisualStudioLaunch(program, params("away.txt"), SW_HIDE));
  // One large step makes the batch and the summary due together, so a single pump can write both.
  ClockAdvance(1'000'000'000);
  VisualStudioPump();
  EXPECT_EQ(read("stopped.txt"), "1>one\r\n") << "the program stopped before its summary";
  EXPECT_FALSE(std::filesystem::exists(dir_.file("away.txt")));
  VisualStudioPump();
  EXPECT_FALSE(std::filesystem::exists(dir_.file("away.txt"))) << "two pumps away";
  VisualStudioPump();
  EXPECT_EQ(read("away.txt"), "1>one\r\n" + script.summary + "\r\n") << "then whole";
}
} // namespace
