// The test harness's temporary folders: a test program leaves none behind,
// also when death tests run it again and those runs end without destructors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// Run only from the test below: folders made before and inside death tests
// of both styles, one of them read-only.
TEST(TempDir, DISABLED_ChildMakesFoldersAndDies) {
  MVTest::TempDir dir;
  ASSERT_TRUE(MVTest::WriteFile(dir.file("kept.txt"), "x"));
  fs::create_directory(dir.file("locked"));
  ASSERT_TRUE(MVTest::WriteFile(dir.file("locked/in.txt"), "x"));
  fs::permissions(dir.file("locked"), fs::perms(0555));
  const std::string style = GTEST_FLAG_GET(death_test_style);
  for (const char* s : {"threadsafe", "fast"}) {
    GTEST_FLAG_SET(death_test_style, s);
    EXPECT_EXIT(
        {
          MVTest::TempDir inner;
          MVTest::WriteFile(inner.file("inner.txt"), "x");
          _exit(3);
        },
        testing::ExitedWithCode(3), "")
        << s;
  }
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(TempDir, TestProgramLeavesNoFolderBehind) {
  MVTest::TempDir tmp;
  MVTest::ProgramOptions options;
  // Its own temporary folder, and no root handed down from this run.
  options.env = {"TMPDIR=" + tmp.path(), "MVTEST_TEMP_ROOT="};
  MVTest::ProgramRun run = MVTest::RunProgram({fs::read_symlink("/proc/self/exe").string(),
                                                "--gtest_filter=TempDir.DISABLED_ChildMakesFoldersAndDies",
                                                "--gtest_also_run_disabled_tests"},
                                               options);
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out;
  std::vector<std::string> left;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(tmp.path())) left.push_back(e.path().string());
  EXPECT_TRUE(left.empty()) << left.size() << " left, the first: " << left.front();
}
} // namespace
