// Fonts: character maps with the fallback glyph, kerning and widths, the
// "FONT" file in its three versions and its damaged forms, the cutting of a
// strip into glyphs and pages, and strips rendered through the GDI stand-in.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "file/file.h"
#include "graphics/font.h"
#include "graphics_state.h"
#include "platform/win32/gdi.h"
#include "platform/win32/win32_gdi_font.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace font_test {
// A font of the given characters, one glyph each, widths 1, 2, 3, ...
void MakeGlyphs(Font& f, const char16_t* chars) {
  f.del();
  f.fontHeight = 10;
  Int n = 0;
  while (chars[n]) n++;
  f.glyphs.setNum(n);
  for (Int i = 0; i < n; i++) {
    f.glyphs[i] = FontGlyph();
    f.glyphs[i].chr = chars[i];
    f.glyphs[i].width = Byte(i + 1);
  }
  f.setRemap();
}

TEST(Font, CharacterMapsAndTheFallbackGlyph) {
  auto f = std::make_unique<Font>();
  EXPECT_FALSE(f->is());
  MakeGlyphs(*f, u"a.bA\u0416a");
  EXPECT_EQ(f->glyph(u'a'), &f->glyphs[0]); // the first glyph of a character wins
  EXPECT_EQ(f->glyph(u'\u0416'), &f->glyphs[4]);
  EXPECT_EQ(f->glyph(u'z'), &f->glyphs[1]); // no "?", "*" or "#": "."
  EXPECT_EQ(f->glyph8('z'), &f->glyphs[1]);
  EXPECT_EQ(f->glyph8('A'), &f->glyphs[3]);
  EXPECT_EQ(f->charToGlyph16[0], FontNoGlyph); // entry 0 never falls back
  EXPECT_EQ(f->charToGlyph8[0], FontNoGlyph);
  struct Row { const char16_t* chars; Char missing; Int glyph; } rows[] = {
      {u".#*?", u'x', 3}, {u".#*", u'x', 2}, {u".#", u'x', 1}, {u"ab", u'x', -1}};
  for (const Row& r : rows) {
    MakeGlyphs(*f, r.chars);
    EXPECT_EQ(f->glyph(r.missing), r.glyph < 0 ? nullptr : &f->glyphs[r.glyph]) << r.glyph;
  }
}

TEST(Font, AnEmptyFontHasNoGlyphsAndMeasuresNothing) {
  auto f = std::make_unique<Font>();
  for (int pass = 0; pass < 2; pass++) { // new, then emptied again
    EXPECT_EQ(f->glyph(u'a'), nullptr) << pass;
    EXPECT_EQ(f->glyph8('a'), nullptr) << pass;
    EXPECT_EQ(f->textWidth(SPACING_KERNED, u"abc", -1), 0) << pass;
    MakeGlyphs(*f, u"ab");
    EXPECT_EQ(f->glyph(u'a'), &f->glyphs[0]);
    f->del();
  }
}

TEST(Font, KerningWidthsAndSpacing) {
  auto f = std::make_unique<Font>();
  MakeGlyphs(*f, u"ABC");
  FontGlyph &a = f->glyphs[0], &b = f->glyphs[1];
  a.width = 7;
  b.width = 5;
  // Only bands 2 and 5 have ink on both sides: sums 5 and 5+... smallest 5, halved towards zero.
  a.bands[2].right = 3;
  b.bands[2].left = 2;
  a.bands[5].right = 1;
  b.bands[5].left = 4;
  a.bands[6].right = 0; // no ink on b's side here
  b.bands[7].left = 0;  // nor on a's here
  EXPECT_EQ(f->kerning(u'A', u'B'), -2);
  EXPECT_EQ(f->kerning(u'A', u'C'), 0); // no band qualifies
  EXPECT_EQ(f->kerning(u'A', u'\u0416'), 0);
  const Char* text = u"ABA";
  EXPECT_EQ(f->charWidth(SPACING_FIXED, text), 0);
  EXPECT_EQ(f->charWidth(SPACING_WIDTH, text), 7);
  EXPECT_EQ(f->charWidth(SPACING_KERNED, text), 5);
  EXPECT_EQ(f->charWidth(SPACING_KERNED, "AB"), 5);
  struct Row { SPACING_MODE mode; Int max; Int width; } rows[] = {
      {SPACING_WIDTH, -1, 19}, {SPACING_KERNED, -1, 17}, {SPACING_KERNED, 2, 10}, // the last counted adds only its width
      {SPACING_KERNED, 0, 0},  {SPACING_FIXED, -1, 0},   {SPACING_WIDTH, 9, 19}};
  for (const Row& r : rows) {
    EXPECT_EQ(f->textWidth(r.mode, text, r.max), r.width) << r.mode << " " << r.max;
    EXPECT_EQ(f->textWidth(r.mode, "ABA", r.max), r.width) << r.mode << " " << r.max;
  }
  EXPECT_EQ(f->textWidth(SPACING_WIDTH, static_cast<const Char*>(nullptr)), 0);
}

TEST(Font, KerningOfRandomBandsIsTheSmallestInkedSumHalved) {
  std::mt19937 rng(11);
  FontGlyph    a, b;
  for (int round = 0; round < 2000; round++) {
    for (Int j = 0; j < 8; j++) {
      // Every band value, no ink (255) often, the largest gaps sometimes.
      auto gap = [&] { Int r = Int(rng() % 8); return Byte(r == 0 ? 255 : r == 1 ? 254 : rng() % 256); };
      a.bands[j].left = gap();
      a.bands[j].right = gap();
      b.bands[j].left = gap();
      b.bands[j].right = gap();
    }
    Int best = -1;
    for (Int j = 0; j < 8; j++)
      if (a.bands[j].right != 255 && b.bands[j].left != 255)
        if (best < 0 || a.bands[j].right + b.bands[j].left < best) best = a.bands[j].right + b.bands[j].left;
    ASSERT_EQ(Font::kerning(&a, &b), best < 0 ? 0 : -(best / 2)) << round;
  }
}

// --- the file ------------------------------------------------------------------------------------
std::vector<Byte> Bytes(File& f) {
  std::vector<Byte> b(size_t(f.size()));
  f.pos(0);
  f.get(b.data(), Int(b.size()));
  return b;
}

// A font with two glyphs on one small L8A8 page.
void SmallFont(Font& f) {
  MakeGlyphs(f, u"ab");
  f.padLeft = 1, f.padRight = 2, f.padTop = 3, f.padBottom = 4;
  f.glyphs[1].texRect[2] = 0.5f;
  f.glyphs[1].bands[3] = {9, 8};
  f.images.setNum(1);
  f.images[0].createTry(4, 2, 1, IMAGE_L8A8, IMAGE_SOFT, 1);
  f.images[0].color(1, 1, Color(10, 10, 10, 200));
}

class FontFile : public MVTest::GraphicsState {};

TEST_F(FontFile, Version2RoundTripsFieldByField) {
  auto f = std::make_unique<Font>();
  SmallFont(*f);
  File out;
  out.writeMem();
  ASSERT_TRUE(f->save(out));
  std::vector<Byte> b = Bytes(out);
  ASSERT_GE(b.size(), size_t(4 + 1 + 6 + 8 + 72));
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "FONT");
  EXPECT_EQ(b[4], 2);
  EXPECT_EQ(std::vector<Byte>(b.begin() + 5, b.begin() + 11), (std::vector<Byte>{0, 10, 1, 2, 3, 4}));
  EXPECT_EQ(b[11], 1); // pages
  EXPECT_EQ(b[15], 2); // glyphs
  const Byte* g1 = b.data() + 19 + 36;
  EXPECT_EQ(g1[0], 'b');
  EXPECT_EQ(g1[3], 2);                       // width
  EXPECT_EQ(g1[4 + 6], 9);                   // band 3 left
  EXPECT_EQ(g1[4 + 7], 8);                   // band 3 right
  Flt u1;
  std::memcpy(&u1, g1 + 28, 4);
  EXPECT_EQ(u1, 0.5f);
  EXPECT_EQ(std::string(b.begin() + 19 + 72, b.begin() + 19 + 72 + 3), "GFX");
  auto g = std::make_unique<Font>();
  File in(b.data(), UInt(b.size()));
  ASSERT_TRUE(g->load(in));
  EXPECT_EQ(g->height(), 10);
  EXPECT_EQ(g->padBottom, 4);
  ASSERT_EQ(g->glyphs.elms(), 2);
  EXPECT_EQ(g->glyphs[1].bands[3].left, 9);
  EXPECT_EQ(g->glyph(u'b'), &g->glyphs[1]);
  ASSERT_EQ(g->images.elms(), 1);
  EXPECT_EQ(g->images[0].x(), 4);
  EXPECT_EQ(g->images[0].color(1, 1).a, 200);
}

TEST_F(FontFile, OlderVersionsFillTheMissingHeaderBytes) {
  auto f = std::make_unique<Font>();
  SmallFont(*f);
  File out;
  out.writeMem();
  ASSERT_TRUE(f->save(out));
  std::vector<Byte> v2 = Bytes(out);
  // Version 1: five header bytes (no colour flag); version 0: three.
  std::vector<Byte> v1(v2), v0(v2);
  v1[4] = 1;
  v1.erase(v1.begin() + 5);
  v0[4] = 0;
  v0.erase(v0.begin() + 5);          // colour flag
  v0.erase(v0.begin() + 8, v0.begin() + 10); // top and bottom
  auto g = std::make_unique<Font>();
  File in1(v1.data(), UInt(v1.size()));
  ASSERT_TRUE(g->load(in1));
  EXPECT_FALSE(g->colorFont);
  EXPECT_EQ(g->padTop, 3);
  File in0(v0.data(), UInt(v0.size()));
  ASSERT_TRUE(g->load(in0));
  EXPECT_EQ(g->padLeft, 1);
  EXPECT_EQ(g->padTop, 1); // as left
  EXPECT_EQ(g->padBottom, 2); // as right
  EXPECT_EQ(g->glyphs.elms(), 2);
}

TEST_F(FontFile, DamagedFilesLeaveTheFontEmpty) {
  auto f = std::make_unique<Font>();
  SmallFont(*f);
  File out;
  out.writeMem();
  ASSERT_TRUE(f->save(out));
  const std::vector<Byte> good = Bytes(out);
  auto g = std::make_unique<Font>();
  auto expect_fails = [&](std::vector<Byte> b, const std::string& why) {
    MakeGlyphs(*g, u"x"); // something to empty
    File in(b.data(), UInt(b.size()));
    EXPECT_FALSE(g->load(in)) << why;
    EXPECT_FALSE(g->is()) << why;
    EXPECT_EQ(g->glyphs.elms(), 0) << why;
    EXPECT_EQ(g->images.elms(), 0) << why;
  };
  for (size_t cut = 0; cut < good.size(); cut++) expect_fails(std::vector<Byte>(good.begin(), good.begin() + cut), "cut at " + std::to_string(cut));
  auto with = [&](size_t at, std::initializer_list<Byte> bytes) {
    std::vector<Byte> b = good;
    size_t i = at;
    for (Byte x : bytes) b[i++] = x;
    return b;
  };
  const Byte nan[4] = {0x00, 0x00, 0xC0, 0x7F};
  expect_fails(with(0, {'F', 'O', 'N', 'X'}), "tag");
  expect_fails(with(4, {3}), "version 3");
  expect_fails(with(11, {0xFF, 0xFF, 0xFF, 0xFF}), "pages -1");
  expect_fails(with(15, {0xFF, 0xFF, 0xFF, 0xFF}), "glyphs -1");
  expect_fails(with(15, {0xFF, 0xFF, 0xFF, 0x7F}), "glyphs beyond the bytes");
  expect_fails(with(11, {0x00, 0x00, 0x01, 0x00}), "pages beyond the bytes");
  expect_fails(with(19 + 36 + 2, {1}), "a page index beyond the pages");
  expect_fails(with(19 + 20, {nan[0], nan[1], nan[2], nan[3]}), "a non-finite texture rectangle");
  expect_fails(with(19 + 72 + 4, {9}), "a page of an unknown image version");
  std::vector<Byte> no_file;
  EXPECT_FALSE(g->load(Str(u"no/such.font")));
}

// --- making fonts ------------------------------------------------------------------------------
// A strip of cells separated by magenta columns; `cells` of ink rectangles
// {first column, width, first row, rows} (width 0: an empty cell).
struct InkCell { Int x, w, y, h; };
void Strip(Image& strip, Int cell_w, Int height, std::initializer_list<InkCell> cells) {
  Int n = Int(cells.size());
  ASSERT_TRUE(strip.createTry(n * cell_w, height + 2, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1));
  strip.clear();
  Int i = 0;
  for (const InkCell& c : cells) {
    for (Int y = c.y; y < c.y + c.h; y++)
      for (Int x = c.x; x < c.x + c.w; x++) strip.color(i * cell_w + x, y, Color(255, 255, 255, 0));
    for (Int y = 0; y < height + 2; y++) strip.color((i + 1) * cell_w, y, Color(255, 0, 255, 255));
    i++;
  }
}

class FontMaking : public MVTest::GraphicsState {};

TEST_F(FontMaking, CreateCutsMeasuresAndPacksAStrip) {
  Image strip;
  // Height 20: "A" ink columns 2..5 in rows 1..20, "B" empty, "C" one column
  // in the top rows only.
  Strip(strip, 10, 20, {{2, 4, 1, 20}, {0, 0, 0, 0}, {3, 1, 1, 4}});
  auto f = std::make_unique<Font>();
  FontCreateParams p;
  p.shadowBlur = 0.1f; // r = 2; shift d = round(0.9) = 1
  ASSERT_TRUE(f->create(strip, u"A B C", false, p));
  EXPECT_EQ(f->height(), 20);
  EXPECT_EQ(f->padLeft, 1);
  EXPECT_EQ(f->padTop, 1);
  EXPECT_EQ(f->padRight, 3);
  EXPECT_EQ(f->padBottom, 3);
  ASSERT_EQ(f->glyphs.elms(), 3); // A, C (B's cell is empty: B goes), the space
  EXPECT_EQ(f->glyphs[0].chr, u'A');
  EXPECT_EQ(f->glyphs[0].width, 4);
  EXPECT_EQ(f->glyphs[1].chr, u'C');  // the next cell goes to the next character
  EXPECT_EQ(f->glyphs[1].width, 1);
  EXPECT_EQ(f->glyphs[2].chr, u' ');
  EXPECT_EQ(f->glyphs[2].width, 5);   // (20 + 2) / 4
  for (const FontGlyph::Band& b : f->glyphs[2].bands) EXPECT_EQ(b.left, 255);
  // Bands of the one-column glyph: ink in rows 0..3 of its image (bands 0 and 1).
  EXPECT_EQ(f->glyphs[1].bands[0].left, 0);
  EXPECT_EQ(f->glyphs[1].bands[1].right, 0);
  EXPECT_EQ(f->glyphs[1].bands[2].left, 255);
  // Pages: cells of width + 4 at (1, 1) and 4 apart, rows 24 high.
  ASSERT_EQ(f->images.elms(), 1);
  const Image& page = f->images[0];
  EXPECT_EQ(page.x(), 32);
  EXPECT_EQ(page.y(), 32);
  EXPECT_EQ(page.type(), IMAGE_DXT5);
  const Flt* t = f->glyphs[0].texRect;
  EXPECT_FLOAT_EQ(t[0], 1 / 32.0f);
  EXPECT_FLOAT_EQ(t[1], 1 / 32.0f);
  EXPECT_FLOAT_EQ(t[2], 9 / 32.0f);
  EXPECT_FLOAT_EQ(t[3], 25 / 32.0f);
  EXPECT_FLOAT_EQ(f->glyphs[1].texRect[0], 13 / 32.0f);
  EXPECT_EQ(f->glyphs[1].image, 0);
  // ClearType: widths one less, right gaps one more, one more pad on the right.
  ASSERT_TRUE(f->create(strip, u"ABC", true, p));
  EXPECT_EQ(f->glyphs[0].width, 3);
  EXPECT_EQ(f->glyphs[1].width, 0);
  EXPECT_EQ(f->glyphs[1].bands[0].right, 1);
  EXPECT_EQ(f->padRight, 4);
  // Too low, and a glyph wider than the largest page.
  Image low;
  low.createTry(10, 2, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1);
  EXPECT_FALSE(f->create(low, u"A", false));
  EXPECT_FALSE(f->is());
  p.maxImageSize = 8;
  EXPECT_FALSE(f->create(strip, u"ABC", false, p));
  EXPECT_EQ(f->glyphs.elms(), 0);
}

TEST_F(FontMaking, ManyGlyphsSpillOntoFurtherPages) {
  const Int n = 38;
  Image     strip;
  ASSERT_TRUE(strip.createTry(n * 8, 10, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1));
  strip.clear();
  for (Int i = 0; i < n; i++) {
    for (Int y = 1; y < 9; y++)
      for (Int x = 1; x < 7; x++) strip.color(i * 8 + x, y, Color(200, 200, 200, 0));
    for (Int y = 0; y < 10; y++) strip.color((i + 1) * 8, y, Color(255, 0, 255, 255));
  }
  Str chars;
  for (Int i = 0; i < n; i++) chars += Char(u'A' + i);
  FontCreateParams p;
  p.shadowBlur = 0;
  p.shadowDiagonal = false;
  p.maxImageSize = 32; // cells 6 wide at 1, 11, 21; rows 8 high at 1 and 13: 6 per page
  auto f = std::make_unique<Font>();
  ASSERT_TRUE(f->create(strip, chars, false, p));
  ASSERT_EQ(f->images.elms(), 7);
  EXPECT_EQ(f->glyphs[35].image, 5);
  EXPECT_EQ(f->glyphs[36].image, 6);
  EXPECT_EQ(f->images[5].y(), 32);
  EXPECT_EQ(f->images[6].x(), 32); // the last two fit half a page
  EXPECT_EQ(f->images[6].y(), 16);
  EXPECT_FLOAT_EQ(f->glyphs[37].texRect[0], 11 / 32.0f);
  EXPECT_FLOAT_EQ(f->glyphs[37].texRect[3], 9 / 16.0f);
}

TEST_F(FontMaking, StripsRenderedThroughTheGdiStandIn) {
  Image strip;
  const Str chars = u"AiW\u0416\u044F Ai";
  ASSERT_TRUE(FontMake(strip, u"Arial", chars, 24, false));
  EXPECT_EQ(strip.x(), 5 * (24 * 5 / 4 + 2));
  EXPECT_EQ(strip.y(), 26);
  EXPECT_EQ(Platform::Win32::Harness::OpenFonts(), size_t(0));
  EXPECT_EQ(Platform::Win32::Harness::OpenBitmaps(), size_t(0));
  EXPECT_EQ(strip.color(32, 5), Color(255, 0, 255, 255)); // the first separator
  auto f = std::make_unique<Font>();
  ASSERT_TRUE(f->create(strip, chars, false));
  ASSERT_EQ(f->glyphs.elms(), 6);
  const Int i = f->glyph(u'i')->width, w = f->glyph(u'W')->width, zhe = f->glyph(u'\u0416')->width;
  EXPECT_GE(i, 1);
  EXPECT_LE(i, 6);
  EXPECT_GT(w, 15);
  EXPECT_LE(w, 26);
  EXPECT_GT(zhe, 12);
  EXPECT_GT(f->glyph(u'A')->width, i);
  // ClearType strips render per channel: some pixel has unequal channels.
  Image lcd;
  ASSERT_TRUE(FontMake(lcd, u"Courier New", u"W", 24, true));
  Bool coloured = false;
  for (Int y = 0; y < lcd.y(); y++)
    for (Int x = 0; x < lcd.x() - 1; x++) {
      Color c = lcd.color(x, y);
      coloured |= c.r != c.g || c.g != c.b;
    }
  EXPECT_TRUE(coloured);
  EXPECT_FALSE(FontMake(strip, u"Arial", u"   ", 24, false)); // no characters
  Platform::Win32::FailNext("CreateFontW");
  EXPECT_FALSE(FontMake(strip, u"Arial", u"A", 24, false));
}

TEST_F(FontMaking, PagesForAnotherPlatformAndTheCache) {
  FontCreateParams p;
  p.mipMaps = 1;
  p.maxImageSize = 65536;
  p.adjustForOpenGLES(IMAGE_PVRTC4);
  EXPECT_EQ(p.imageType, IMAGE_PVRTC4);
  EXPECT_EQ(p.mipMaps, 1);
  EXPECT_EQ(p.maxImageSize, 2048);
  p.mipMaps = 3;
  EXPECT_EQ(p.adjustForOpenGLES(IMAGE_DXT5).mipMaps, 0); // the full chain
  // Pages of 64 x 32: PVRTC squares them at the power of two of the larger side.
  auto f = std::make_unique<Font>();
  f->images.setNum(1);
  ASSERT_TRUE(f->images[0].createTry(64, 32, 1, IMAGE_L8A8, IMAGE_SOFT, 1));
  EXPECT_FALSE(f->optimizeForOpenGLES(IMAGE_L8A8)); // nothing to change
  EXPECT_TRUE(f->optimizeForOpenGLES(IMAGE_B8G8R8A8));
  EXPECT_EQ(f->images[0].type(), IMAGE_B8G8R8A8);
  EXPECT_EQ(f->images[0].x(), 64);
  f->colorFont = true;
  EXPECT_FALSE(f->optimizeForOpenGLES(IMAGE_L8A8));
  // The cache loads font files by name.
  MVTest::TempDir dir;
  SmallFont(*f);
  ASSERT_TRUE(f->save(Str(dir.file("small.font").c_str())));
  Font* cached = Fonts.get(Str(dir.file("small.font").c_str()));
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->glyphs.elms(), 2);
  EXPECT_EQ(Fonts.get(Str(dir.file("missing.font").c_str())), nullptr);
  Fonts.del();
}

TEST(GdiFontStandIn, FaceNamesMapOntoLiberationFamilies) {
  using Platform::Win32::Harness::FontFileFor;
  struct Row { const char16_t* face; int weight; const char* file; } rows[] = {
      {u"Arial", 400, "LiberationSans-Regular"}, {u"Courier New", 400, "LiberationMono-Regular"},
      {u"Times New Roman", 700, "LiberationSerif-Bold"}, {u"Microsoft Sans Serif", 400, "LiberationSans-Regular"},
      {u"Lucida Console", 800, "LiberationMono-Bold"}};
  for (const Row& r : rows) EXPECT_NE(FontFileFor(r.face, r.weight).find(r.file), std::string::npos) << r.file;
}
} // namespace font_test
