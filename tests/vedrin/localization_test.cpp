// Localisation: the spreadsheet's numbering and text rules, look-ups and the
// history, the language file, the languages table, key names and the
// failures (a missing language falls back to English, a missing English
// table ends the program, an unwritable language file keeps the choice).
#include <gtest/gtest.h>

#include <filesystem>

#include "base/app.h"
#include "base/log.h"
#include "frame/localization.h"
#include "gui/text_ds.h"
#include "platform/file_handle.h"
#include "vedrin_files.h"

using namespace MV;
using VedrinTest::SubtitleRow;

namespace localization_test {
const std::string SUBS_EN = "data/localization/subtitles_en.xml";
const std::string LANG_INI = "data/localization/lang.ini";

std::u16string U(const Str& s) { return s.is() ? std::u16string(s()) : std::u16string(); }

// Looks a text up with recording off, so that checks made through it leave the history as it was.
// A text that is not found comes back empty.
std::u16string Txt(Localization& l, Int category, Int number) {
  Str out;
  l.find(out, category, number, false);
  return std::u16string(out.is() ? out() : u"");
}

// Each test gets its own folder and Localization, but Text_ds and App.lang are globals that load()
// and setLanguage() write. Their values are copied when the fixture is built, before the test body
// runs, and TearDown puts them back for the tests that follow.
class LocalizationTest : public testing::Test {
 protected:
  VedrinTest::GameFolder folder;
  Localization           loc;
  TextDS                 savedText = Text_ds;
  LANG_TYPE              savedLang = App.lang;

  void TearDown() override {
    Text_ds = savedText;
    App.lang = savedLang;
  }
  // Writes the subtitle table of one language code, replacing an earlier one. A failed ASSERT in a
  // helper leaves only the helper: the test is marked as failed but runs on.
  void subs(const std::string& code, const std::vector<SubtitleRow>& rows) {
    ASSERT_TRUE(VedrinTest::WriteSubtitles(folder.path("data/localization/subtitles_" + code + ".xml"), rows));
  }
  void ini(const std::vector<std::u16string>& lines) {
    ASSERT_TRUE(VedrinTest::WriteText16(folder.path(LANG_INI), lines));
  }
};

TEST_F(LocalizationTest, CategoriesAreNumberedInTheOrderMet) {
  // A category gets its number from the first row that names it, not from a fixed table: MaryCut
  // is met first and gets 1, Mary 2, and Gene 3, since MARY joins Mary.
  subs("en", {{u"MaryCut", u"1", {u"cut"}},
              {u"Mary", u"1", {u"plain"}},
              {u"MARY", u"2", {u"same"}}, // a change of case only is no new category
              {u"Gene", u"1", {u"gene"}}});
  ASSERT_TRUE(loc.load());
  EXPECT_EQ(Txt(loc, 1, 1), u"cut");
  EXPECT_EQ(Txt(loc, 2, 1), u"plain");
  EXPECT_EQ(Txt(loc, 2, 2), u"same");
  EXPECT_EQ(Txt(loc, 3, 1), u"gene");
  EXPECT_EQ(Txt(loc, 3, 2), u"");
  EXPECT_EQ(Txt(loc, 4, 1), u"");
}

TEST_F(LocalizationTest, TextRules) {
  subs("en", {{u"Mary", u"1", {u"A<br>B_C"}},
              {u"Mary", u"2", {u"two", u"words"}},
              {u"Mary", u"3", {u"first"}},
              {u"Mary", u"3", {u"later"}}, // a duplicate: the later row wins
              {u"Mary", u"007", {u"padded"}}, // no number's decimal text
              {u"Mary", u"-4", {u"negative"}}});
  ASSERT_TRUE(loc.load());
  EXPECT_EQ(Txt(loc, 1, 1), u"A\nB C");
  EXPECT_EQ(Txt(loc, 1, 2), u"two words");
  EXPECT_EQ(Txt(loc, 1, 3), u"later");
  // A number matches a row by its decimal text: 7 stands for "7", so the row "007" is not found,
  // while -4 finds "-4".
  EXPECT_EQ(Txt(loc, 1, 7), u"");
  EXPECT_EQ(Txt(loc, 1, -4), u"negative");
}

TEST_F(LocalizationTest, RowsBeyondTheFirstThousandAreKept) {
  std::vector<SubtitleRow> rows;
  for (int i = 0; i < 1500; i++) {
    std::string n = std::to_string(i);
    rows.push_back({u"GAMETEXT", std::u16string(n.begin(), n.end()), {u"t" + std::u16string(n.begin(), n.end())}});
  }
  subs("en", rows);
  ASSERT_TRUE(loc.load());
  EXPECT_EQ(Txt(loc, 1, 0), u"t0");
  // Text i stands at entry i + 2, so text 997 is at entry 999, the last of the first thousand, and
  // text 1499 at entry 1501, well past it.
  EXPECT_EQ(Txt(loc, 1, 997), u"t997");
  EXPECT_EQ(Txt(loc, 1, 1499), u"t1499");
  EXPECT_EQ(loc.table.elms(), 1502); // the entry index is the row: header row 1, data from row 2
}

// One row "c.n" for each category 1..47 in the table's order, numbers 1 and 2.
std::vector<SubtitleRow> EveryCategory() {
  std::vector<SubtitleRow> rows;
  // load() numbers the categories in the order met, so rows written in the order of speakerName(1)
  // to speakerName(47) get those same numbers. Each text then names its own place: category 35,
  // number 2 reads "35.2".
  for (int c = 1; c < 48; c++) {
    Str name = Localization::speakerName(c);
    for (int n = 1; n <= 2; n++) {
      std::string t = std::to_string(c) + "." + std::to_string(n);
      rows.push_back({std::u16string(name()), n == 1 ? u"1" : u"2", {std::u16string(t.begin(), t.end())}});
    }
  }
  return rows;
}

// A line is recorded when it is found, belongs to a speaker, is asked for with recording on, and
// differs from the last one recorded. The counts separate these conditions: 1 after a repeat, 3
// after 1.1, 35.2 and 1.1, and still 3 after three look-ups that each miss one condition.
TEST_F(LocalizationTest, HistoryRecordsNewSpeakerLinesAndTheBoardTip) {
  subs("en", EveryCategory());
  ASSERT_TRUE(loc.load());
  Str out;
  loc.find(out, 1, 1, true);
  loc.find(out, 1, 1, true); // the same line again: once
  EXPECT_EQ(loc.history.elms(), 1);
  loc.find(out, 35, 2, true);
  loc.find(out, 1, 1, true); // a line between: recorded again
  ASSERT_EQ(loc.history.elms(), 3);
  EXPECT_EQ(loc.history[1].category, 35);
  EXPECT_EQ(loc.history[1].number, 2);
  EXPECT_EQ(loc.history[2].category, 1);
  loc.find(out, 1, 9, true);  // nothing found: nothing recorded
  loc.find(out, 40, 1, true); // not a speaker
  loc.find(out, 1, 2, false); // not recording
  EXPECT_EQ(loc.history.elms(), 3);
  EXPECT_EQ(std::u16string(loc.find(out, 36, 2, true)()), u"36.2");
  EXPECT_EQ(std::u16string(loc.lastBoardTip()), u"36.2");
  EXPECT_EQ(std::u16string(loc.dayTitle(1)()), u"43.1");
  loc.clearHistory();
  EXPECT_EQ(loc.history.elms(), 0);
}

// The name is the spreadsheet's category, the prefix is what goes before a spoken line. MaryCut
// and WayneCut drop the "Cut" in theirs, Detective and Devil get another name altogether, 36 and
// 47 have a name but no prefix, and numbers outside 1 to 47 give both empty.
TEST_F(LocalizationTest, SpeakerNamesAndPrefixes) {
  const struct {
    Int            category;
    const char16_t *name, *prefix;
  } rows[] = {{0, u"", u""},          {1, u"Mary", u"Mary: "},         {2, u"MaryCut", u"Mary: "},
              {17, u"WayneCut", u"Wayne: "}, {25, u"Detective", u"McGuffin: "}, {34, u"PoliceOperator", u"_______: "},
              {35, u"Devil", u"Lucifer: "}, {36, u"BOARDTIP", u""},      {47, u"PROGRESS", u""},
              {48, u"", u""},            {-1, u"", u""}};
  for (auto r : rows) {
    EXPECT_TRUE(U(Localization::speakerName(r.category)) == std::u16string(r.name)) << r.category;
    EXPECT_TRUE(U(Localization::speakerPrefix(r.category)) == std::u16string(r.prefix)) << r.category;
  }
}

TEST_F(LocalizationTest, LoadSetsTheDefaultTextStyleToBlackWithoutShadow) {
  subs("en", {});
  // Both values differ from what load() must set, so a style that was already black cannot make
  // the test pass.
  Text_ds.color = Color(1, 2, 3, 4);
  Text_ds.shadow = 200;
  ASSERT_TRUE(loc.load());
  EXPECT_EQ(Text_ds.color, Color(0, 0, 0, 255));
  EXPECT_EQ(Text_ds.shadow, 0);
}

TEST_F(LocalizationTest, MissingLanguageFileIsWrittenWithEnglish) {
  subs("en", {});
  loc.hide = 0;
  ASSERT_TRUE(loc.load());
  EXPECT_EQ(std::u16string(loc.language()), u"en");
  EXPECT_EQ(MVTest::ReadFile(folder.path(LANG_INI)),
            VedrinTest::Utf16Lines({u"[Language]", u"lang= en", u"hide= 0"}));
}

TEST_F(LocalizationTest, LanguageFileForms) {
  subs("en", {{u"Mary", u"1", {u"english"}}});
  subs("de", {{u"Mary", u"1", {u"deutsch"}}});
  const struct {
    std::vector<std::u16string> lines;
    const char16_t*             language;
    Int                         hide;
  } rows[] = {
      {{u"[Language]", u"lang= de", u"hide= 0"}, u"de", 0},
      {{u"[Language]", u"LANG=   de  ", u"HIDE= 7"}, u"de", 1},
      {{u"lang= de", u"lang= en"}, u"en", 1},           // the last line wins
      {{u"lang=de"}, u"en", 1},                        // no word "lang="
      {{u"lang="}, u"en", 1},                          // nothing after it on its line
      {{u"lang= ../../x"}, u"en", 1},                  // not a code: it names files
      {{u"lang= deutschland"}, u"en", 1},              // more than eight letters
      {{u"lang= d"}, u"en", 1},
  };
  for (auto& r : rows) {
    ini(r.lines);
    // hide starts at 1 for each row: the first file has to bring it to 0, and a file without a
    // hide line has to leave it at 1. The 7 of the second row is expected as 1.
    loc.hide = 1;
    ASSERT_TRUE(loc.load());
    EXPECT_EQ(U(loc.language), std::u16string(r.language));
    EXPECT_EQ(loc.hide, r.hide);
    EXPECT_EQ(Txt(loc, 1, 1), std::u16string(r.language) == u"de" ? u"deutsch" : u"english");
  }
}

TEST_F(LocalizationTest, MissingTextsOfTheChosenLanguageFallBackToEnglish) {
  subs("en", {{u"Mary", u"1", {u"english"}}});
  ini({u"[Language]", u"lang= fr"});
  Str log;
  LogCapture(&log);
  ASSERT_TRUE(loc.load());
  LogCapture(nullptr);
  EXPECT_EQ(std::u16string(loc.language()), u"en");
  EXPECT_EQ(Txt(loc, 1, 1), u"english");
  EXPECT_NE(std::u16string(log()).find(u"fr"), std::u16string::npos);
  // The player's file stays as it was.
  EXPECT_EQ(MVTest::ReadFile(folder.path(LANG_INI)), VedrinTest::Utf16Lines({u"[Language]", u"lang= fr"}));
}

TEST_F(LocalizationTest, MissingEnglishTextsEndTheProgram) {
  // No table was written, not even the English one that the fallback needs. EXPECT_EXIT runs the
  // call in a child process, so the exit does not end the test run, and matches the pattern
  // against that process's error output.
  EXPECT_EXIT(loc.load(), testing::ExitedWithCode(255), "Error loading localization data\\.");
}

TEST_F(LocalizationTest, LanguagesTable) {
  subs("en", {{u"Mary", u"1", {u"english"}}});
  const struct {
    Int             index;
    const char16_t* code;
    LANG_TYPE       id;
  } rows[] = {{0, u"en", LANG_ENGLISH}, {1, u"de", LANG_GERMAN},  {2, u"fr", LANG_FRENCH},
              {3, u"pl", LANG_POLISH},  {4, u"ru", LANG_RUSSIAN}, {5, u"es", LANG_SPANISH}};
  for (auto r : rows) {
    subs(std::string(r.code, r.code + 2), {{u"Mary", u"1", {r.code}}});
    // This value matches no row, so the right id can only come from setLanguage().
    App.lang = LANG_NONE;
    loc.language = u"xx"; // another language, so that each is loaded
    loc.setLanguage(r.index);
    EXPECT_TRUE(U(loc.language) == std::u16string(r.code)) << r.index;
    EXPECT_EQ(loc.languageIndex(), r.index);
    EXPECT_EQ(App.lang, r.id);
    EXPECT_EQ(Txt(loc, 1, 1), r.code);
    // setLanguage() writes two lines; there is no hide line here, unlike in the file that load()
    // creates when none exists.
    EXPECT_EQ(MVTest::ReadFile(folder.path(LANG_INI)),
              VedrinTest::Utf16Lines({u"[Language]", u"lang= " + std::u16string(r.code)}));
  }
  App.lang = LANG_FRENCH;
  subs("it", {});
  loc.setLanguage(6);
  EXPECT_EQ(loc.languageIndex(), 6);
  EXPECT_EQ(App.lang, LANG_FRENCH); // Italian leaves the engine's language
  // The table ends at index 6, so 7 and -1 are ignored and Italian stays chosen.
  loc.setLanguage(7);
  loc.setLanguage(-1);
  EXPECT_EQ(loc.languageIndex(), 6);
  loc.language = u"xx";
  EXPECT_EQ(loc.languageIndex(), -1);
  loc.language = u"FR";
  EXPECT_EQ(loc.languageIndex(), 2);
}

TEST_F(LocalizationTest, TheSameLanguageIsNotReloadedButItsIdIsSet) {
  subs("en", {{u"Mary", u"1", {u"english"}}});
  subs("de", {{u"Mary", u"1", {u"deutsch"}}});
  ini({u"[Language]", u"lang= de"});
  ASSERT_TRUE(loc.load());
  // This change must not be noticed: a reload would bring "changed" in place of the text already
  // in memory.
  subs("de", {{u"Mary", u"1", {u"changed"}}});
  App.lang = LANG_NONE;
  loc.setLanguage(1);
  EXPECT_EQ(Txt(loc, 1, 1), u"deutsch");
  EXPECT_EQ(App.lang, LANG_GERMAN);
}

TEST_F(LocalizationTest, UnwritableLanguageFileKeepsTheChoiceForThisRun) {
  subs("en", {{u"Mary", u"1", {u"english"}}});
  subs("de", {{u"Mary", u"1", {u"deutsch"}}});
  ini({u"[Language]", u"lang= en"});
  ASSERT_TRUE(loc.load());
  Str log;
  LogCapture(&log);
  // The failure is armed after the first load and cleared after reload(), so it cannot hit the
  // loads around it. The German text found below shows that it fell on the language file and not
  // on the subtitle table.
  Platform::FileFaults().failNext("FileOpen", 1, 0);
  loc.reload(u"de");
  LogCapture(nullptr);
  Platform::FileFaults().clear();
  EXPECT_EQ(std::u16string(loc.language()), u"de");
  EXPECT_EQ(Txt(loc, 1, 1), u"deutsch");
  EXPECT_TRUE(log.is());
  EXPECT_EQ(MVTest::ReadFile(folder.path(LANG_INI)), VedrinTest::Utf16Lines({u"[Language]", u"lang= en"}));
  // The file still says en, yet this load keeps de: after a failed write the choice in memory goes
  // before the file.
  ASSERT_TRUE(loc.load()); // and on later loads of this run
  EXPECT_EQ(std::u16string(loc.language()), u"de");
}

TEST_F(LocalizationTest, VoiceFolderFallsBackToEnglish) {
  subs("en", {});
  subs("de", {});
  subs("fr", {});
  // Only German gets a voice folder. French has its texts but no folder, so the second load must
  // go back to en and not keep the de of the first.
  ASSERT_TRUE(std::filesystem::create_directories(folder.path("data/Sound/VoiceOvers_de")));
  ini({u"lang= de"});
  ASSERT_TRUE(loc.load());
  EXPECT_EQ(std::u16string(loc.voiceLanguage()), u"de");
  ini({u"lang= fr"});
  ASSERT_TRUE(loc.load());
  EXPECT_EQ(std::u16string(loc.voiceLanguage()), u"en");
}

TEST_F(LocalizationTest, KeyNames) {
  subs("en", {});
  subs("de", {});
  ASSERT_TRUE(VedrinTest::WriteText16(folder.path("data/localization/keycodes_en.txt"),
                                      {u"A = \"A-en\"", u"Space = \"Space-en\""}));
  // The German file has an entry for each rule below. Space is left out of it, so that an English
  // name would show if both files were read.
  ASSERT_TRUE(VedrinTest::WriteText16(folder.path("data/localization/keycodes_de.txt"),
                                      {u"A = \"A-de\"", u"Esc = Escape", u"Tab = \"open", u"a = \"later\"",
                                       u"Enter=\"Eingabe\""}));
  ini({u"lang= de"});
  ASSERT_TRUE(loc.load());
  const struct {
    const char16_t *key, *name;
  } rows[] = {{u"A", u"later"},    // case ignored, the last entry wins
              {u"Space", u"NULL"}, // the language's file is read: no English for a missing entry
              {u"Esc", u"NULL"},   // not a quoted name
              {u"Tab", u"NULL"},   // no closing quote
              {u"ENTER", u"Eingabe"}};
  for (auto r : rows) EXPECT_TRUE(U(loc.keyName(r.key)) == std::u16string(r.name)) << std::u16string(r.key).size();
  // Kept in memory: the file is not read again.
  std::filesystem::remove(folder.path("data/localization/keycodes_de.txt"));
  EXPECT_TRUE(U(loc.keyName(u"Enter")) == std::u16string(u"Eingabe"));
  // Loading drops them: now the English file.
  ASSERT_TRUE(loc.load());
  EXPECT_TRUE(U(loc.keyName(u"Space")) == std::u16string(u"Space-en"));
  std::filesystem::remove(folder.path("data/localization/keycodes_en.txt"));
  ASSERT_TRUE(loc.load());
  EXPECT_TRUE(U(loc.keyName(u"Space")) == std::u16string(u"NULL"));
}
} // namespace localization_test
