// Text styles: widths and positions in a style, the line splitter's four
// modes, the default style and the display's font set-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "file/data_path.h"
#include "gui/text_ds.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace text_ds_test {
// Glyphs of width 10 for letters, 4 for the space; height 10.
std::unique_ptr<Font> TenWide() {
  auto f = std::make_unique<Font>();
  f->fontHeight = 10;
  const char16_t chars[] = u"abcdefghijklmnopqrstuvwxyz ";
  f->glyphs.setNum(27);
  for (Int i = 0; i < 27; i++) {
    f->glyphs[i].chr = chars[i];
    f->glyphs[i].width = chars[i] == u' ' ? 4 : 10;
  }
  f->images.setNum(1);
  f->images[0].createTry(4, 4, 1, IMAGE_L8A8, IMAGE_SOFT, 1);
  f->setRemap();
  return f;
}

TextDS Style(Font& f) {
  TextDS ds;
  ds.font = &f;
  ds.spacing = SPACING_WIDTH;
  ds.scale.set(1, 1); // one screen unit per font height: a letter is 1 wide
  ds.space.set(0, 1);
  return ds;
}

TEST(TextDSWidths, WidthsAndPositionsInAStyle) {
  auto   f = TenWide();
  TextDS ds = Style(*f);
  EXPECT_FLOAT_EQ(ds.textWidth(u"abc"), 3);
  EXPECT_FLOAT_EQ(ds.textWidth("abc", 2), 2);
  EXPECT_FLOAT_EQ(ds.textWidth(u"a b"), 2.4f);
  ds.space.x = 0.5f; // half a unit between neighbouring characters
  EXPECT_FLOAT_EQ(ds.textWidth(u"abc"), 4);
  ds.spacing = SPACING_FIXED;
  EXPECT_FLOAT_EQ(ds.textWidth(u"abc"), 1.5f);
  ds.spacing = SPACING_WIDTH;
  ds.space.x = 0;
  struct Row { Flt x; Bool round; Int n; } rows[] = {{0, false, 0}, {0.99f, false, 0}, {1, false, 1}, {2.5f, false, 2},
                                                     {2.5f, true, 3}, {2.49f, true, 2}, {99, false, 4}};
  for (const Row& r : rows) {
    EXPECT_EQ(ds.textPos(u"abcd", r.x, r.round), r.n) << r.x;
    EXPECT_EQ(ds.textPos("abcd", r.x, r.round), r.n) << r.x;
  }
}

std::vector<std::string> Lines(const char* text, const TextDS& ds, Flt width, AUTO_LINE_MODE mode) {
  Memc<TextLineSplit> lines;
  SplitTextLines(text, ds, width, mode, lines);
  std::vector<std::string> out;
  for (Int i = 0; i < lines.elms(); i++) {
    const char* s = static_cast<const char*>(lines[i].text);
    EXPECT_EQ(s - text, lines[i].offset);
    EXPECT_FALSE(lines[i].wide);
    out.push_back(lines[i].length < 0 ? std::string(s) + "$" : std::string(s, size_t(lines[i].length)));
  }
  return out;
}

TEST(TextDSLines, TheFourModes) {
  auto   f = TenWide();
  TextDS ds = Style(*f);
  typedef std::vector<std::string> V;
  struct Row { const char* text; Flt width; AUTO_LINE_MODE mode; V lines; } rows[] = {
      {"ab cd\nef", 1, AUTO_LINE_OFF, {"ab cd", "ef$"}},
      {"ab\n\ncd\n", 1, AUTO_LINE_MODE(7), {"ab", "", "cd", "$"}}, // outside 1..3: line feeds only
      {"ab cd ef", 5.5f, AUTO_LINE_WORDS, {"ab cd", "ef$"}},
      {"ab cd ef", 3, AUTO_LINE_WORDS, {"ab", "cd", "ef$"}},
      {"abcdefg hi", 3, AUTO_LINE_WORDS, {"abcdefg", "hi$"}},        // a long word runs on
      {"abcdefg hi", 3, AUTO_LINE_WORDS_BREAK, {"abc", "def", "g", "hi$"}},
      {"ab cdefgh", 3, AUTO_LINE_WORDS_BREAK, {"ab", "cde", "fgh$"}},
      {"ab cd ef", 4, AUTO_LINE_CHARS, {"ab c", "d ef$"}},
      {"abc", 0.2f, AUTO_LINE_CHARS, {"a", "b", "c$"}},              // at least one character a line
      {"ab\ncd ef", 3, AUTO_LINE_WORDS, {"ab", "cd", "ef$"}},
      {"", 3, AUTO_LINE_WORDS, {}}, // an empty text has no lines
  };
  for (const Row& r : rows) EXPECT_EQ(Lines(r.text, ds, r.width, r.mode), r.lines) << r.text << " " << r.mode;
  Memc<TextLineSplit> wide;
  SplitTextLines(u"ab cd", ds, 3, AUTO_LINE_WORDS, wide);
  ASSERT_EQ(wide.elms(), 2);
  EXPECT_TRUE(wide[1].wide);
  EXPECT_EQ(wide[1].offset, 3);
}

TEST(TextDSLines, CountAndFixedPitchWidth) {
  auto   f = TenWide();
  TextDS ds = Style(*f);
  struct Row { const char* text; Flt width; AUTO_LINE_MODE mode; Int lines; } rows[] = {
      {"", 1, AUTO_LINE_SPACE, 0},        {"ab cd", 2, AUTO_LINE_SPACE, 2}, {"abcdef", 2, AUTO_LINE_SPACE, 1},
      {"abcdef", 2, AUTO_LINE_SPLIT, 3},  {"ab\ncd\n", 9, AUTO_LINE_NONE, 3}};
  for (const Row& r : rows) {
    std::string t(r.text);
    EXPECT_EQ(ds.textLines(t.c_str(), r.width, r.mode), r.lines) << r.text;
    const std::u16string w(t.begin(), t.end());
    EXPECT_EQ(ds.textLines(w.c_str(), r.width, r.mode), r.lines) << r.text;
  }
  // Fixed pitch: n characters are exactly n steps wide, whatever the glyphs.
  ds.spacing = SPACING_CONST;
  ds.space.x = 0.25f;
  EXPECT_FLOAT_EQ(ds.textWidth("abcd"), 1);
  EXPECT_FLOAT_EQ(ds.textWidth("abcd", 0), 0);
  EXPECT_FLOAT_EQ(ds.textWidth("abcd", 99), 1);
}

TEST(TextDSDefaults, FontInitAndShut) {
  MVTest::TempDir dir;
  const Str       saved = DataPath();
  DataPath(Str((dir.path() + "/").c_str()));
  FontInit(u"font/missing.font");
  EXPECT_FALSE(FontDefault.is()); // a missing file leaves it empty
  EXPECT_EQ(Text_ds.spacing, SPACING_KERNED);
  EXPECT_EQ(Text_ds.shadow, 255);
  EXPECT_EQ(Text_ds.shade, 230);
  EXPECT_EQ(Text_ds.scale, Vec2(0.08f, 0.08f));
  EXPECT_EQ(Text_ds.space, Vec2(0.06f, 1));
  EXPECT_EQ(Text_ds.font, &FontDefault);
  Text_ds.shade = 7;
  TextDS copy;
  EXPECT_EQ(copy.shade, 7); // a new style starts as the default one
  // A saved font becomes the default.
  auto f = TenWide();
  ASSERT_EQ(system(("mkdir -p " + dir.file("font")).c_str()), 0);
  ASSERT_TRUE(f->save(Str(dir.file("font/ten.font").c_str())));
  FontInit(u"font/ten.font");
  EXPECT_EQ(FontDefault.height(), 10);
  EXPECT_EQ(FontDefault.glyph(u'q')->width, 10);
  UInt mode = TextDSs.mode(CACHE_ALL_DUMMY);
  TextDSs.get(u"x.txds");
  TextDSs.mode(mode);
  ASSERT_EQ(TextDSs.elms(), 1);
  FontShut();
  EXPECT_FALSE(FontDefault.is());
  EXPECT_EQ(TextDSs.elms(), 0);
  DataPath(saved);
}
// What a holder of fonts outside the caches registers runs at each
// shut-down, newest first, while the caches still hold what it may let go.
std::string FontReleaseOrder;
Int         StylesAtRelease = -1;
TEST(TextDSDefaults, FontsShutReleasesRunNewestFirstBeforeTheCachesEmpty) {
  // Registered once, as holders do: a registration stays for the program.
  static const bool registered = [] {
    OnFontsShut([] {
      FontReleaseOrder += "a";
      StylesAtRelease = TextDSs.elms();
    });
    OnFontsShut([] { FontReleaseOrder += "b"; });
    return true;
  }();
  EXPECT_TRUE(registered);
  FontReleaseOrder.clear();
  UInt mode = TextDSs.mode(CACHE_ALL_DUMMY);
  TextDSs.get(u"x.txds");
  TextDSs.mode(mode);
  FontShut();
  EXPECT_EQ(FontReleaseOrder, "ba");
  EXPECT_EQ(StylesAtRelease, 1);
  EXPECT_EQ(TextDSs.elms(), 0);
  FontShut(); // the registrations stay
  EXPECT_EQ(FontReleaseOrder, "baba");
}
} // namespace text_ds_test
