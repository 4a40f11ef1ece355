/*
 * Checks that a batch text is parsed into labels, deletions and conditional jumps, and refused as
 * a whole if one line does not fit. ParseBatch is tested on texts alone; the tests that go through
 * ShellExecute write real files to a temporary folder and watch which of them disappear.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/batch.h"
#include "platform/shell.h"
#include "platform/utf.h"
#include "testing/temp_dir.h"

namespace {
using Platform::BatchLine;

TEST(BatchTest, OnlyTheThreeFormsOnPlainNamesAreRead) {
  struct Row { const char* text; bool ok; };
  // Keyword case, bare line feeds and blank lines do not matter. A path in a name, a missing
  // redirection, an extra command or an unknown label does.
  const Row rows[] = {
      {":Repeat\r\ndel \"Run.exe\" >> NUL\r\nif exist \"Run.exe\" goto Repeat\r\ndel \"Run.exe.bat\" >> NUL", true},
      {":a\nDEL \"x y.tmp\" >> nul\nIF EXIST \"x y.tmp\" GOTO a\n\n", true},
      {"del \"Run.exe\" >> NUL\r\nstart calc.exe", false},
      {"del \"..\" >> NUL", false},
      {"del \"sub/Run.exe\" >> NUL", false},
      {"del \"C:Run.exe\" >> NUL", false},
      {"del \"Run.exe\"", false},
      {"del \"Run.exe\" >> NUL & calc", false},
      {"if exist \"Run.exe\" goto Missing", false},
      {":Bad label", false},
  };
  for (const Row& r : rows) {
    std::vector<BatchLine> lines;
    EXPECT_EQ(Platform::ParseBatch(r.text, lines), r.ok) << r.text;
    if (!r.ok) {
      EXPECT_TRUE(lines.empty());
    }
  }
  std::vector<BatchLine> lines;
  ASSERT_TRUE(Platform::ParseBatch(rows[0].text, lines));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].kind, BatchLine::DEL);
  EXPECT_EQ(lines[1].name, "Run.exe");
  EXPECT_EQ(lines[2].kind, BatchLine::IF_EXIST_GOTO);
  EXPECT_EQ(lines[2].target, 0);
}

// Polls for up to 20 seconds; the last look tells success from a timeout.
bool WaitGone(const std::string& path) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (MVTest::Exists(path) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return !MVTest::Exists(path);
}

TEST(BatchTest, OpeningABatchRunsItDetachedInItsFolder) {
  MVTest::TempDir dir;
  MVTest::WriteFile(dir.file("Dummy.exe"), "x");
  MVTest::WriteFile(dir.file("Keep.exe"), "x");
  MVTest::WriteFile(dir.file("Dummy.exe.bat"),
                    ":Repeat\r\ndel \"Dummy.exe\" >> NUL\r\nif exist \"Dummy.exe\" goto Repeat\r\ndel \"Dummy.exe.bat\" >> NUL");
  Platform::SetShellLaunching(true);
  bool ok = Platform::ShellExecute(u"open", Platform::ToUtf16(dir.file("Dummy.exe.bat")), u"", u"", 0);
  // Switched off before the assertion, which could otherwise leave the test with launching still
  // on.
  Platform::SetShellLaunching(false);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(WaitGone(dir.file("Dummy.exe")));
  // The script deletes itself last, so once this file is gone its other lines have run.
  EXPECT_TRUE(WaitGone(dir.file("Dummy.exe.bat")));
  EXPECT_TRUE(MVTest::Exists(dir.file("Keep.exe")));
}

TEST(BatchTest, AForeignLineMakesItRunNothing) {
  MVTest::TempDir dir;
  MVTest::WriteFile(dir.file("Dummy.exe"), "x");
  // The first line is valid by itself, so a surviving Dummy.exe shows that it was not run ahead of
  // the refusal.
  MVTest::WriteFile(dir.file("Evil.bat"), "del \"Dummy.exe\" >> NUL\r\nrmdir /s /q C:\\");
  Platform::SetShellLaunching(true);
  bool ok = Platform::ShellExecute(u"open", Platform::ToUtf16(dir.file("Evil.bat")), u"", u"", 0);
  Platform::SetShellLaunching(false);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(MVTest::Exists(dir.file("Dummy.exe")));
  EXPECT_TRUE(MVTest::Exists(dir.file("Evil.bat")));
}
} // namespace
