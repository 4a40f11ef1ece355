/*
 * Checks the text chosen by App.lang, the application's name and path, and the length limit of
 * Exit messages. Cases that end the program run as death tests, which match the message the child
 * prints.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/app.h"
#include "base/exit.h"
#include "base/mlt.h"
#include "platform/process.h"
#include "platform/utf.h"
#include "testing/engine_text.h"

using namespace MV;
using MVTest::Txt;

namespace {

// Puts the language back when a test ends, since App is shared. Create it before changing
// App.lang, because the value is saved on construction.
struct LangGuard {
  LANG_TYPE saved = App.lang;
  ~LangGuard() { App.lang = saved; }
};

TEST(Mlt, ChoosesByTheApplicationLanguage) {
  LangGuard guard;
  App.lang = LANG_POLISH;
  EXPECT_EQ(Txt(MLT("Can't open 'a'", LANG_POLISH, u"Nie można otworzyć 'a'")), "Nie można otworzyć 'a'");
  EXPECT_EQ(Txt(MLT("Can't open 'a'", LANG_GERMAN, u"x")), "Can't open 'a'");
  App.lang = LANG_ENGLISH;
  EXPECT_EQ(Txt(MLT("Can't open 'a'", LANG_POLISH, u"Nie można otworzyć 'a'")), "Can't open 'a'");
}

TEST(AppName, SetOnlyWhileEmpty) {
  // Each death-test child starts from a fresh App.
  EXPECT_EXIT({
    App.name(S);
    if (App.name().is()) Exit("empty name was set");
    if (&App.name(u"Game") != &App) Exit("name() must return App");
    App.name(u"Other");
    Exit(S + "name=" + App.name());
  }, testing::ExitedWithCode(255), "Error: name=Game");
}

TEST(AppExe, IsTheRunningExecutable) {
  EXPECT_EQ(Txt(App.exe()), Platform::ToUtf8(Platform::ExePath()));
  EXPECT_EQ(&App.exe(), &App.exe());
}

TEST(ExitStr, LongMessageIsCutAfter1023Characters) {
  Str msg;
  for (int i = 0; i < 1023; i++) msg += u'b';
  msg += "TAIL";
  // The newline straight after 1023 letters in the pattern shows that TAIL was dropped.
  EXPECT_EXIT(Exit(msg), testing::ExitedWithCode(255), "Error: b{1023}\n");
}
} // namespace
