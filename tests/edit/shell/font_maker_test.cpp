// The font maker: the characters of the chosen sets in their order, the
// rows' limits, the preview thread following the window, the preview that
// reads the parameters while they are retyped, and saving with its
// messages and the reload of a cached font.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/os_lang.h"
#include "edit/shell/font_maker.h"
#include "file/file.h"
#include "gui/msg_box.h"
#include "shell_frame.h"
#include "testing/editor_frame.h"
#include "testing/manual_clock.h"

using namespace MV;

namespace shell_font_maker_test {
// The sets are joined in a fixed order: ASCII, Chinese, German, French, Polish, Russian, then the
// custom characters. Nothing is filtered for repeats: in the case with all sets, the custom "!" is
// added although ASCII already has it.
TEST(FontMakerChars, SetsInTheirOrder) {
  const std::string ascii = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                            "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ ";
  // The expected national characters come from the same table the maker can draw on, so the cases
  // check choice and order, not the table's contents.
  auto lang = [](LANG_TYPE l) { return MVTest::Utf8(LangSpecific(l)); };
  struct Case {
    bool        ansi, chinese, german, french, polish, russian;
    const char* custom;
    std::string chars;
  };
  const Case cases[] = {
      {true, false, false, false, false, false, "", ascii},
      {false, false, false, false, false, true, "xy", lang(LANG_RUSSIAN) + "xy"},
      {false, false, true, false, true, false, "", lang(LANG_GERMAN) + lang(LANG_POLISH)},
      {true, true, true, true, true, true, "!",
       ascii + lang(LANG_CHINESE) + lang(LANG_GERMAN) + lang(LANG_FRENCH) + lang(LANG_POLISH) + lang(LANG_RUSSIAN) +
           "!"},
      {false, false, false, false, false, false, "", ""},
  };
  for (const Case& c : cases) {
    Edit::FontMaker::Params p;
    p.ansi = c.ansi, p.chinese = c.chinese, p.german = c.german, p.french = c.french, p.polish = c.polish;
    p.russian = c.russian, p.customChars = Str(c.custom);
    EXPECT_EQ(MVTest::Utf8(p.chars()), c.chars);
  }
  // 10 digits, 52 letters and 33 signs including the space make 95, the whole printable ASCII
  // range from 32 to 126.
  EXPECT_EQ(ascii.size(), 95u);
  // With only Russian no ASCII character is in.
  Edit::FontMaker::Params p;
  p.ansi = false, p.russian = true;
  const Str r = p.chars();
  ASSERT_GT(r.length(), 0);
  for (Int i = 0; i < r.length(); i++) EXPECT_GE(UInt(r[i]), 128u);
}

class FontMaker : public MVTest::EditorFrame {
 protected:
  // Registers the factory that makes the window; the cast in W() relies on FontMakerWindow having
  // come from it.
  void hooks() override { Edit::Editors.makeFontMaker = Edit::MakeFontMaker; }
  Edit::FontMaker& W() { return *static_cast<Edit::FontMaker*>(Edit::FontMakerWindow); }
  std::string fsData(const std::string& name) const { return data.path() + "/" + name; }
  // Looks for an exact title and text among all the messages present, so a test deletes the old
  // boxes before the action it wants to judge.
  bool said(const std::string& title, const std::string& text) {
    for (auto& [t, x] : messages())
      if (t == title && x == text) return true;
    return false;
  }
};

TEST_F(FontMaker, RowsShowTheDefaultsAndClampTheirLimits) {
  ASSERT_NE(Edit::FontMakerWindow, nullptr);
  EXPECT_EQ(Utf8(W().title), "Font Maker");
  EXPECT_EQ(MVTest::Utf8(MVTest::Row(W().props, "System Font").asText()), "Arial");
  EXPECT_EQ(MVTest::Row(W().props, "Size").asInt(), 48);
  EXPECT_EQ(MVTest::Row(W().props, "Mip Maps").asInt(), 3);
  EXPECT_EQ(MVTest::Row(W().props, "Max Image Size").asInt(), 3);
  EXPECT_EQ(MVTest::Utf8(MVTest::Row(W().props, "Sample Text").asText()), "Sample Text");
  using P = Edit::FontMaker::Params;
  // Each case reads its parameter through a plain function pointer, to which lambdas without
  // captures convert. Shadow Opacity has a lower limit alone: -2 becomes 0, but 5 stays 5.
  struct Case {
    const char* row;
    const char* typed;
    Flt         stored;
    Flt (*read)(const P&);
  };
  const auto size = [](const P& p) { return Flt(p.size); };
  const auto mips = [](const P& p) { return Flt(p.mipMaps); };
  const auto opacity = [](const P& p) { return p.shadowOpacity; };
  const Case cases[] = {
      {"Size", "500", 128, size},
      {"Size", "2", 8, size},
      {"Weight", "3", 1, [](const P& p) { return p.weight; }},
      {"Mip Maps", "20", 8, mips},
      {"Shadow Blur", "-1", 0, [](const P& p) { return p.shadowBlur; }},
      {"Shadow Opacity", "-2", 0, opacity},
      {"Shadow Opacity", "5", 5, opacity},
  };
  for (const Case& c : cases) {
    MVTest::Row(W().props, c.row).set(Str(c.typed));
    frame(); // the row's change reaches the parameters through the GUI's queued call
    const Flt stored = c.read(W().edit);
    EXPECT_FLOAT_EQ(stored, c.stored) << c.row << " " << c.typed;
  }
}

TEST_F(FontMaker, SaveReportsTheSizeRoundedUpAndReloadsTheCachedFont) {
  W().edit.size = 12;
  W().edit.customChars = u"\u0416"; // one glyph beyond ASCII
  const std::string file = fsData("made.font");
  MsgBoxesDel();
  W().saveTo(Str(file.c_str()));
  const auto bytes = std::filesystem::file_size(file);
  // Rounds up to whole kilobytes: 1024 bytes give 1, while 1025 give 2048 / 1024 = 2.
  const std::string kb = std::to_string((bytes + 1023) / 1024);
  EXPECT_TRUE(said("Success", "Saved Successfully.\nFont Size: " + kb + " KB"));
  EXPECT_FALSE(std::filesystem::exists(file + "@new"));

  // A font that another view holds follows the saved file.
  Font* held = Fonts.get(u"made.font");
  ASSERT_NE(held, nullptr);
  const Int before = held->height(), glyphs = held->glyphs.elms();
  W().edit.size = 30;
  W().edit.customChars.clear();
  W().saveTo(Str(file.c_str()));
  // The pointer from before the save is read without asking the cache again, so the font must have
  // been reloaded in place.
  EXPECT_GT(held->height(), before);
  EXPECT_EQ(held->glyphs.elms(), glyphs - 1) << "the custom character is gone";
}

TEST_F(FontMaker, FailuresAreToldAndLeaveTheOldFileWhole) {
  const std::string file = fsData("old.font");
  {
    std::ofstream(file, std::ios::binary) << "old bytes";
  }
  MsgBoxesDel();
  // The other sets and the custom characters are empty too, so making the font fails before
  // anything is written over the old file.
  W().edit.ansi = false; // no characters: nothing to make
  W().saveTo(Str(file.c_str()));
  EXPECT_TRUE(said("Error", "Error creating font"));

  MsgBoxesDel();
  W().edit.ansi = true;
  W().edit.size = 10;
  std::filesystem::create_directory(fsData("dir.font"));
  // This time the font can be made and the failure comes with the file, which is why the message
  // differs.
  W().saveTo(Str(fsData("dir.font").c_str())); // a folder cannot be replaced by the file
  EXPECT_TRUE(said("Error", "Error saving font"));
  EXPECT_TRUE(std::filesystem::is_directory(fsData("dir.font")));
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old bytes");
}

TEST_F(FontMaker, PreviewThreadFollowsTheWindowAndSurvivesRetyping) {
  MVTest::ClockPump pump; // the thread sleeps on the manual clock between passes
  W().edit.size = 10;
  W().show();
  EXPECT_TRUE(W().previewThread.created());
  // Retype the sample every frame while the thread builds from it.
  bool built = false;
  // Ends at the first finished preview and gives up after 200 frames. The sample changes in length
  // and letter: pass 0 gives "Sample a", pass 8 gives "Sample ii".
  for (int i = 0; i < 200 && !built; i++) {
    W().edit.sampleText = Str(("Sample " + std::string(size_t(i % 7 + 1), char('a' + i % 26))).c_str());
    frame();
    // The preview font is shared with the thread, so it is read under the lock. The lock is taken
    // after frame() and released at the end of the pass, leaving the thread free to build in
    // between.
    CritSectLock lock(W().previewLock);
    built = W().previewFont.is();
  }
  EXPECT_TRUE(built);
  W().hide();
  // The wait has a limit, so a thread that does not stop fails the test instead of hanging it.
  EXPECT_TRUE(W().previewThread.wait(10000)) << "hiding ends the thread";
  W().show();
  EXPECT_TRUE(W().previewThread.active()) << "showing starts it again";
  // Hiding ends the thread but keeps its object for the next show(); del() removes it altogether,
  // even while it is running.
  W().del();
  EXPECT_FALSE(W().previewThread.created());
}
} // namespace shell_font_maker_test
