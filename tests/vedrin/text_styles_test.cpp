// The game's text styles: the table's changes over the loaded style files,
// the defaults kept when a file is missing, the one shared table, and the
// table going with the fonts it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "file/data_path.h"
#include "frame/text_styles.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace text_styles_test {
std::unique_ptr<Font> TinyFont() {
  auto f = std::make_unique<Font>();
  f->fontHeight = 10;
  f->glyphs.setNum(1);
  f->glyphs[0].chr = u'a';
  f->glyphs[0].width = 10;
  f->images.setNum(1);
  f->images[0].createTry(4, 4, 1, IMAGE_L8A8, IMAGE_SOFT, 1);
  f->setRemap();
  return f;
}

// Text_ds as Localization::load leaves it, so that the rows' changes show.
struct Defaults {
  TextDS saved = Text_ds;
  Defaults() {
    Text_ds.reset();
    Text_ds.color = Color(0, 0, 0, 255);
    Text_ds.shadow = 0;
    Text_ds.shade = 230;
    Text_ds.align.set(0.5f, 0.5f);
    Text_ds.scale.set(0.08f, 0.08f);
    Text_ds.font = null;
  }
  ~Defaults() { Text_ds = saved; }
};

// The fonts and styles a test loaded without a display go at its end, as a
// display's end takes them: a later table would find them in the caches.
struct FontsGoAtTheEnd {
  ~FontsGoAtTheEnd() { FontShut(); }
};

struct Expect {
  Int   style;
  Byte  shade;
  Color color;
  Vec2  align, scale;
  Bool  times_font;
};

void Check(const TextStyles& t, const Expect (&rows)[TextStyles::COUNT], const Font* times) {
  for (const Expect& e : rows) {
    const TextDS& ds = t.style[e.style];
    EXPECT_EQ(ds.shade, e.shade) << e.style;
    EXPECT_EQ(ds.color, e.color) << e.style;
    EXPECT_EQ(ds.align, e.align) << e.style;
    EXPECT_EQ(ds.scale, e.scale) << e.style;
    EXPECT_EQ(ds.font, e.times_font ? times : null) << e.style;
  }
}

TEST(TextStylesTable, MissingFilesKeepTheDefaultsWithTheListedChanges) {
  MVTest::TempDir dir;
  const Str       saved = DataPath();
  DataPath(Str((dir.path() + "/").c_str()));
  Defaults   d;
  TextStyles t;
  const Color black(0, 0, 0, 255), white(255, 255, 255, 255);
  const Vec2  mid(0.5f, 0.5f), def(0.08f, 0.08f);
  const Expect rows[TextStyles::COUNT] = {
      {0, 230, black, Vec2(0, 0), Vec2(0.06f, 0.06f), false},
      {1, 230, black, Vec2(0, 0), Vec2(0.07f, 0.07f), false},
      {2, 150, Color(180, 150, 110, 255), Vec2(0, 0), Vec2(0.08f, 0.08f), false},
      {3, 230, Color(150, 150, 150, 150), mid, Vec2(0.03f, 0.03f), false},
      {4, 230, white, Vec2(0, 0), def, false},
      {5, 230, white, Vec2(1, 0), def, false},
      {6, 230, black, Vec2(0, 0), Vec2(0.15f, 0.15f), false},
      {7, 255, black, Vec2(0, 0), Vec2(0.05f, 0.05f), false},
      {8, 255, black, Vec2(1, 0), Vec2(0.05f, 0.05f), false},
  };
  Check(t, rows, null);
  for (const TextDS& ds : t.style) EXPECT_EQ(ds.shadow, 0);
  DataPath(saved);
}

TEST(TextStylesTable, LoadedFilesThenTheChanges) {
  FontsGoAtTheEnd fonts;
  MVTest::TempDir dir;
  const Str       saved = DataPath();
  DataPath(Str((dir.path() + "/").c_str()));
  Defaults d;
  std::filesystem::create_directories(dir.file("gui/text"));
  std::filesystem::create_directories(dir.file("fonts"));
  ASSERT_TRUE(TinyFont()->save(Str(dir.file("fonts/Times New Roman64.font").c_str())));
  TextDS menu;
  menu.shade = 7;
  menu.color = Color(1, 2, 3, 4);
  menu.align.set(-1, -1);
  menu.scale.set(0.2f, 0.2f);
  ASSERT_TRUE(menu.save(Str(dir.file("gui/text/menu.txds").c_str())));
  TextDS tut;
  tut.shade = 9;
  tut.color = Color(5, 6, 7, 8);
  tut.align.set(-1, 1);
  tut.scale.set(0.3f, 0.3f);
  ASSERT_TRUE(tut.save(Str(dir.file("gui/text/minitut.txds").c_str())));
  // "menu2.txds" is missing: style 7 starts from the defaults.

  TextStyles  t;
  const Font* times = Fonts.find(u"fonts/Times New Roman64.font");
  ASSERT_NE(times, null);
  const Color menu_c(1, 2, 3, 4), white(255, 255, 255, 255);
  const Expect rows[TextStyles::COUNT] = {
      {0, 7, menu_c, Vec2(0, 0), Vec2(0.06f, 0.06f), true},
      {1, 7, menu_c, Vec2(0, 0), Vec2(0.07f, 0.07f), true},
      {2, 150, Color(180, 150, 110, 255), Vec2(0, 0), Vec2(0.08f, 0.08f), true},
      {3, 230, Color(150, 150, 150, 150), Vec2(0.5f, 0.5f), Vec2(0.03f, 0.03f), false},
      {4, 9, white, Vec2(0, 0), Vec2(0.3f, 0.3f), false},
      {5, 9, white, Vec2(1, 0), Vec2(0.3f, 0.3f), false},
      {6, 7, menu_c, Vec2(0, 0), Vec2(0.15f, 0.15f), true},
      {7, 255, Color(0, 0, 0, 255), Vec2(0, 0), Vec2(0.05f, 0.05f), false},
      {8, 255, menu_c, Vec2(1, 0), Vec2(0.05f, 0.05f), false},
  };
  Check(t, rows, times);
  // Styles are plain values: a changed copy leaves the table alone.
  TextDS copy = t.style[8];
  copy.shade = 1;
  EXPECT_EQ(copy.shade, 1);
  EXPECT_EQ(t.style[8].shade, 255);
  DataPath(saved);
}

TEST(TextStylesTable, OneTableBuiltOnce) {
  FontsGoAtTheEnd fonts; // and the shared table with them
  TextStyles& a = GetTextStyles();
  const Byte  shade = Text_ds.shade;
  Text_ds.shade = static_cast<Byte>(shade + 1); // later changes do not reach the table
  TextStyles& b = GetTextStyles();
  Text_ds.shade = shade;
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(&GetTextStyle(8), &a.style[8]);
  EXPECT_EQ(GetTextStyle(8).align, Vec2(1, 0));
  EXPECT_EQ(GetTextStyle(8).scale, Vec2(0.05f, 0.05f));
  EXPECT_EQ(GetTextStyle(8).shade, 255);
  EXPECT_EQ(GetTextStyle(3).color, Color(150, 150, 150, 150));
  EXPECT_EQ(GetTextStyle(3).font, Text_ds.font);
}
// The table holds fonts of the font cache, which the display's deletion
// empties: it must go with them and come back with the next display's fonts
// (a table kept over displays drew with freed fonts).
TEST(TextStylesTable, GoesWithTheFontsAndComesBackWithTheNextDisplay) {
  MVTest::TempDir dir;
  const Str       saved = DataPath();
  DataPath(Str((dir.path() + "/").c_str()));
  std::filesystem::create_directories(dir.file("fonts"));
  ASSERT_TRUE(TinyFont()->save(Str(dir.file("fonts/Times New Roman64.font").c_str())));
  constexpr CChar* TIMES = u"fonts/Times New Roman64.font";
  {
    MVTest::StandInDisplay display;
    ASSERT_NE(GetTextStyle(0).font, null);
    EXPECT_EQ(GetTextStyle(0).font, Fonts.find(TIMES));
  }
  EXPECT_EQ(Fonts.find(TIMES), null); // the display took the fonts with it
  {
    MVTest::StandInDisplay display;
    const TextDS& ds = GetTextStyle(0);
    EXPECT_EQ(ds.font, Fonts.find(TIMES));
    ASSERT_NE(ds.font, null);
    EXPECT_EQ(ds.fontUsed().height(), 10);
    EXPECT_GT(ds.textWidth(u"a"), 0);
  }
  DataPath(saved);
}
} // namespace text_styles_test
