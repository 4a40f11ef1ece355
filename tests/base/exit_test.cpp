/*
 * Drives fatal paths of the exit and error-reporting code in child processes through EXPECT_EXIT,
 * then checks each child's exit code and what it left on stderr. Changes made to App inside such a
 * statement vanish with the child, so those tests restore nothing. The tests that expect control
 * to come back run in the test process itself, so they restore the language they change or compare
 * against a count taken beforehand.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/app.h"
#include "base/exit.h"
#include "base/mlt.h"
#include "platform/message_box.h"
#include "platform/utf.h"

using namespace MV;

namespace {
TEST(ExitTest, EndsWithMessageAndCodeMinusOne) {
  // On POSIX the parent sees only the low eight bits of the exit status, so -1 arrives as 255.
  EXPECT_EXIT(Exit(u"Can't load \"a.mesh\""), testing::ExitedWithCode(255), "Error: Can't load \"a.mesh\"");
}

TEST(ExitTest, LongMessageIsCutAfter1023Characters) {
  std::u16string msg(1023, u'a');
  msg += u"TAIL";
  // The pattern wants a line break right after the 1023rd "a", so a single letter of TAIL getting
  // through fails the match.
  EXPECT_EXIT(Exit(msg.c_str()), testing::ExitedWithCode(255), "Error: a{1023}\n");
}

TEST(ExitTest, CaptionFollowsLanguage) {
  struct Row { LANG_TYPE lang; const char* caption; };
  const Row rows[] = {{LANG_POLISH, "Błąd"}, {LANG_RUSSIAN, "Ошибка"}, {LANG_PORTUGUESE, "Erro"},
                      {LANG_CHINESE, "错误"}, {LANG_GERMAN, "Error"}, {LANG_ENGLISH, "Error"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    EXPECT_EXIT({ App.lang = r.lang; Exit(u"x"); }, testing::ExitedWithCode(255), std::string(r.caption) + ": x");
  }
}

void OnExitWrites(CChar* message) {
  fprintf(stderr, "callback<%s>\n", Platform::ToUtf8(message).c_str());
}

TEST(ExitTest, ExitCallbackRunsBeforeTheBox) {
  EXPECT_EXIT({ App.onExit = OnExitWrites; Exit(u"boom"); }, testing::ExitedWithCode(255), "callback<boom>\nError: boom");
}

TEST(ExitTest, ExitNowShowsPendingText) {
  // ExitNow takes no message: it shows the text already in App.errorText, which is ended here by
  // hand with a zero.
  EXPECT_EXIT({ App.errorText[0] = u'Q'; App.errorText[1] = 0; ExitNow(); }, testing::ExitedWithCode(255), "Error: Q");
}

TEST(ShowErrorTest, ReportsLeakedBlocksAtShutDown) {
  EXPECT_EXIT({
    App.flag |= APP_MEM_LEAKS;
    App.memBlocks += 2;
    App.showError(true);
  }, testing::ExitedWithCode(255), "Error: 2 Memory Leak\\(s\\)");
}

TEST(ShowErrorTest, NegativeCountIsReportedAsItsMagnitude) {
  EXPECT_EXIT({
    App.flag |= APP_MEM_LEAKS;
    App.memBlocks -= 3;
    App.showError(true);
  }, testing::ExitedWithCode(255), "Error: 3 Memory Leak\\(s\\)");
}

// A global that still holds a block when the leak check starts frees it in its
// destructor, which the check runs first: no box, yet the process ends with -1.
struct HoldsBlock {
  bool holding = false;
  ~HoldsBlock() { if (holding) App.memBlocks -= 1; }
} holder;

TEST(ShowErrorTest, LeakFreedByGlobalDestructorShowsNoBoxButEndsWithMinusOne) {
  // The pattern matches only empty output, so neither a box text nor the line printed after
  // showError may appear. holding is set in the child alone, so the parent's own holder changes
  // nothing when it is destroyed.
  EXPECT_EXIT({
    App.flag |= APP_MEM_LEAKS;
    holder.holding = true;
    App.memBlocks += 1;
    App.showError(true);
    fprintf(stderr, "still running\n");
  }, testing::ExitedWithCode(255), "^$");
}

TEST(ShowErrorTest, NothingPendingShowsNothingAndReturns) {
  // Only the difference counts, as the log may already hold entries.
  size_t before = Platform::MessageBoxLog().count("MessageBox");
  App.showError(false);
  EXPECT_EQ(Platform::MessageBoxLog().count("MessageBox"), before);
}

TEST(MLTCTest, ChoosesTextOfCurrentLanguage) {
  LANG_TYPE saved = App.lang;
  struct Row { LANG_TYPE lang; const char16_t* expect; };
  // The call offers no Russian text, so that row expects the first argument, the English default.
  const Row rows[] = {{LANG_ENGLISH, u"Yes"}, {LANG_POLISH, u"Tak"}, {LANG_GERMAN, u"Ja"}, {LANG_RUSSIAN, u"Yes"}};
  for (const Row& r : rows) {
    App.lang = r.lang;
    EXPECT_EQ(std::u16string(MLTC(u"Yes", LANG_POLISH, u"Tak", LANG_GERMAN, u"Ja")), r.expect);
    EXPECT_EQ(std::u16string(MLTC(u"Yes")), u"Yes");
  }
  App.lang = saved;
}
} // namespace
