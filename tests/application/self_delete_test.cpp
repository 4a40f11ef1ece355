/*
 * Checks that a program asked to delete itself leaves behind a batch file that does the work. The
 * tests point App.exePath at a file in a temporary folder, and App.del() then writes and launches
 * the batch if App.deleteSelfAtExit() was called before it. Results are read from the folder and
 * from the platform's log of ShellExecute calls.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frame_fixture.h"
#include "platform/utf.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::FrameFixture;
using MVTest::TempDir;

namespace {
class SelfDeleteTest : public FrameFixture {
 protected:
  TempDir folder;

  // An executable file of that name in the folder, as the running program.
  std::string PlaceExecutable(const std::string& name) {
    std::string path = folder.file(name);
    MVTest::WriteFile(path, "not really a program");
    App.exePath = Platform::ToUtf16(path).c_str();
    return path;
  }
};

TEST_F(SelfDeleteTest, WritesTheFourLinesAndStartsTheBatchHidden) {
  std::string exe = PlaceExecutable("Run.exe");
  App.deleteSelfAtExit();
  App.del();
  // The batch loops because Windows refuses to delete an executable that is still running: del is
  // retried until the file is gone. The last line then removes the batch itself.
  EXPECT_EQ(MVTest::ReadFile(exe + ".bat"),
            ":Repeat\r\n"
            "del \"Run.exe\" >> NUL\r\n"
            "if exist \"Run.exe\" goto Repeat\r\n"
            "del \"Run.exe.bat\" >> NUL");
  auto launched = Platform::ShellLog().records("ShellExecute");
  ASSERT_EQ(launched.size(), 1u);
  // The batch names its files without a path, so it works only with the folder as its working
  // directory, the fourth field here.
  EXPECT_EQ(launched[0].args, "open|" + exe + ".bat||" + folder.path() + "|0"); // hidden, not elevated
  EXPECT_TRUE(MVTest::Exists(exe)); // launching is off in tests
}

TEST_F(SelfDeleteTest, WithoutTheRequestNothingIsWritten) {
  std::string exe = PlaceExecutable("Run.exe");
  App.del();
  EXPECT_FALSE(MVTest::Exists(exe + ".bat"));
  EXPECT_EQ(Platform::ShellLog().count("ShellExecute"), 0u);
}

TEST_F(SelfDeleteTest, NonAsciiNameIsFirstRenamedToTheFirstFreeTempName) {
  std::string exe = PlaceExecutable("Gra \xC5\xBC\xC3\xB3\xC5\x82w.exe"); // "Gra żółw.exe"
  // With index 0 taken, the search has to move on to 1. The batch is named after the new name, so
  // its text stays plain ASCII.
  MVTest::WriteFile(folder.file("temp 0.tmp"), "taken");
  App.deleteSelfAtExit();
  App.del();
  EXPECT_FALSE(MVTest::Exists(exe));
  EXPECT_TRUE(MVTest::Exists(folder.file("temp 1.tmp")));
  EXPECT_EQ(App.exe(), Str(Platform::ToUtf16(folder.file("temp 1.tmp")).c_str()));
  EXPECT_EQ(MVTest::ReadFile(folder.file("temp 1.tmp.bat")),
            ":Repeat\r\n"
            "del \"temp 1.tmp\" >> NUL\r\n"
            "if exist \"temp 1.tmp\" goto Repeat\r\n"
            "del \"temp 1.tmp.bat\" >> NUL");
}

TEST_F(SelfDeleteTest, AFailedRenameDeletesNothing) {
  App.exePath = Platform::ToUtf16(folder.file("Gra \xC5\xBC.exe")).c_str(); // no such file: the rename fails
  App.deleteSelfAtExit();
  App.del();
  EXPECT_FALSE(MVTest::Exists(folder.file("temp 0.tmp")));
  EXPECT_FALSE(MVTest::Exists(folder.file("temp 0.tmp.bat")));
  EXPECT_EQ(Platform::ShellLog().count("ShellExecute"), 0u);
}

TEST_F(SelfDeleteTest, ANameWithAQuoteGetsNoBatchFile) {
  // The batch puts the name between quotes, so a quote inside it would end the name early and
  // change the command.
  std::string exe = PlaceExecutable("Run\"x.exe");
  App.deleteSelfAtExit();
  App.del();
  EXPECT_FALSE(MVTest::Exists(exe + ".bat"));
  EXPECT_EQ(Platform::ShellLog().count("ShellExecute"), 0u);
}

TEST_F(SelfDeleteTest, TheLaunchedBatchDeletesTheExecutableAndThenItself) {
  std::string exe = PlaceExecutable("Run.exe");
  Platform::SetShellLaunching(true);
  App.deleteSelfAtExit();
  App.del();
  // The batch runs in a process of its own: wait for its work, generously.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Both files have to go, the batch last. At the deadline the loop gives up, so a stuck batch
  // fails the checks below instead of hanging the test.
  while ((MVTest::Exists(exe) || MVTest::Exists(exe + ".bat")) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(MVTest::Exists(exe));
  EXPECT_FALSE(MVTest::Exists(exe + ".bat"));
}
} // namespace
