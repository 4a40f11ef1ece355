/*
 * Checks the text log by writing through its calls and comparing the raw bytes of "log.txt" in a
 * temporary current folder. The tests cover the encoding of new and existing files, a path that
 * cannot be opened, time differences under a manual clock, writes from several threads, and a
 * capture that takes the text in place of the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/log.h"
#include "base/time.h"
#include "file/fs.h"
#include "platform/clock.h"
#include "testing/engine_text.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace {
// Runs in a fresh current folder, where "log.txt" goes.
class LogTest : public testing::Test {
 protected:
  void SetUp() override {
    saved = CurDir();
    ASSERT_TRUE(CurDir(MVTest::P(dir.path())));
  }
  // The old folder is restored before the dir member is destroyed, so the temporary folder is no
  // longer the current one when it goes. The clock is released here too, so a test that stops
  // early cannot leave it manual.
  void TearDown() override {
    CurDir(saved);
    Platform::ClockManual(false);
  }
  std::string log() { return MVTest::ReadFile(dir.file("log.txt")); }
  // Gives the little-endian bytes by adding a zero after each character, which is right for ASCII
  // input only.
  static std::string Utf16(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
  }

  MVTest::TempDir dir;
  Str             saved;
};

TEST_F(LogTest, AppendsUtf16) {
  // An empty text must not even create the file, while the bare line end below does.
  Log(S);
  EXPECT_FALSE(FExistStd(u"log.txt"));
  LogN();
  Log(u"ab");
  LogN(u"c");
  EXPECT_EQ(log(), "\xFF\xFE" + Utf16("\r\nabc\r\n"));
  LogDel();
  EXPECT_FALSE(FExistStd(u"log.txt"));
  Log(u"ż");
  EXPECT_EQ(log(), std::string("\xFF\xFE\x7C\x01", 4));
}

TEST_F(LogTest, ALogThatCannotBeOpenedIsSkippedSilently) {
  ASSERT_TRUE(FCreateDir(u"log.txt")); // a folder in the log's place
  testing::internal::CaptureStderr();
  Log(u"lost");
  LogN(u"lost");
  LogTime(u"lost");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("log.txt")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("log.txt")));
}

TEST_F(LogTest, AnExistingFileKeepsItsEncoding) {
  // The file starts with the UTF-8 mark, so the appended text must be UTF-8 as well: ż becomes the
  // bytes C5 BC.
  MVTest::WriteFile(dir.file("log.txt"), "\xEF\xBB\xBFold\r\n");
  LogN(u"new ż");
  EXPECT_EQ(log(), "\xEF\xBB\xBFold\r\nnew \xC5\xBC\r\n");
}

TEST_F(LogTest, TimeSinceThePreviousCall) {
  Platform::ClockManual(true);
  LogTime(u"start");
  // One second, given in nanoseconds.
  Platform::ClockAdvance(1000000000);
  LogTime(u"a");
  LogTime(S);
  std::string text = log();
  size_t a = text.find(Utf16("\r\na : "));
  ASSERT_NE(a, std::string::npos);
  std::string number;
  // The pattern found is 6 characters, so 12 bytes, and the number starts right after it. Steps of
  // 2 pick the low byte of each character up to the line end.
  for (size_t i = a + 12; i + 1 < text.size() && text[i] != '\r'; i += 2) number += text[i];
  EXPECT_NEAR(std::stod(number), 1.0, 0.01) << number;
  EXPECT_EQ(text.substr(text.size() - 8), Utf16("\r\n\r\n")); // the empty text: an empty line
}

TEST_F(LogTest, LinesFromSeveralThreadsStayWhole) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++)
    threads.emplace_back([t] {
      for (int i = 0; i < 50; i++) LogN(Str(u"thread ") + t + u" line " + i);
    });
  for (std::thread& t : threads) t.join();
  std::string text = log();
  size_t lines = 0;
  for (size_t i = 2; i + 1 < text.size(); i += 2) {
    if (text[i] == '\n') lines++;
    // The letter t occurs only at the start of a line's text, so any t not preceded by a line end
    // shows that two lines were mixed. The first character is exempt because only the byte order
    // mark precedes it.
    if (text[i] == 't' && i > 2) {
      EXPECT_EQ(text[i - 2], '\n') << "a line was cut into at " << i;
    }
  }
  EXPECT_EQ(lines, 200u);
}
} // namespace

// A capture takes the text the file would get, and the file resumes after.
TEST_F(LogTest, CaptureTakesTheTextInsteadOfTheFile) {
  // LogCapture returns the target that was set before, hence null first and this string on the
  // second call. Passing null detaches the string while it still exists, and the captured text
  // carries no byte order mark.
  Str captured;
  EXPECT_EQ(LogCapture(&captured), nullptr);
  Log(u"a");
  LogN(u"b");
  EXPECT_EQ(LogCapture(nullptr), &captured);
  EXPECT_FALSE(FExistStd(u"log.txt"));
  EXPECT_EQ(MVTest::Txt(captured), "ab\r\n");
  LogN(u"c");
  EXPECT_EQ(log(), "\xFF\xFE" + Utf16("c\r\n"));
}
