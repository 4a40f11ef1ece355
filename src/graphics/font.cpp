/*
 * Holds bitmap fonts: glyph records, the image pages they point into, and two tables that turn
 * 8-bit and 16-bit characters into glyph indexes. Loading checks the header and glyphs, builds the
 * tables from them, and then reads the pages; a failure at any step leaves the font empty. Text is
 * measured by looking up glyphs and adding their widths, less a kerning amount taken from the gaps
 * at the glyphs' sides. The tables store positions in the glyph array, so setRemap has to run
 * again whenever that array changes.
 */
#include "graphics/font.h"

#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/cache_loader.h"
#include "base/char.h"
#include "base/global_order.h"
#include "file/file.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::FONTS) Cache<Font> Fonts;
MV_GLOBAL_ORDER(GlobalOrder::FONTS) Font FontDefault;
// The variable exists only so that its initialiser registers the reload handler at program start.
[[maybe_unused]] static const Bool FontReloadRegistered = SetReloadHandler("font", ReloadCached<Font, Fonts>);

static constexpr UInt FontTag = 'F' | ('O' << 8) | ('N' << 16) | (UInt('T') << 24);
static constexpr UInt FontVersion = 2;

Font::Font() {
  std::memset(charToGlyph8, 0, sizeof(charToGlyph8));
  std::memset(charToGlyph16, 0, sizeof(charToGlyph16));
}

Font& Font::del() {
  images.del();
  glyphs.del();
  colorFont = false;
  fontHeight = padLeft = padRight = padTop = padBottom = 0;
  std::memset(charToGlyph8, 0, sizeof(charToGlyph8));
  std::memset(charToGlyph16, 0, sizeof(charToGlyph16));
  return *this;
}

FontCreateParams& FontCreateParams::adjustForOpenGLES(IMAGE_TYPE type) {
  imageType = type;
  // A setting of 1 is kept and any other value becomes 0. The size limit below only ever lowers
  // maxImageSize.
  if (mipMaps != 1) mipMaps = 0;
  maxImageSize = Min(maxImageSize, 2048);
  return *this;
}

// --- character maps ----------------------------------------------------------------------------
void Font::setRemap() {
  // Filling with 0xFF bytes makes each 16-bit entry 0xFFFF, which the tests below rely on being
  // FontNoGlyph.
  std::memset(charToGlyph8, 0xFF, sizeof(charToGlyph8));
  std::memset(charToGlyph16, 0xFF, sizeof(charToGlyph16));
  for (Int i = glyphs.elms() - 1; i >= 0; i--) { // the first glyph of a character wins
    UShort c = glyphs[i].chr;
    if (!c) continue;
    charToGlyph16[c] = UShort(i);
    // The round trip keeps out characters that only approximate an 8-bit one; without it, such a
    // glyph could take the slot of the exact character.
    Char8 c8 = Char16To8(Char(c));
    if (c8 && Char8To16(c8) == Char(c)) charToGlyph8[Byte(c8)] = UShort(i);
  }
  // Takes the first of these four characters that the font has, to stand in for all missing ones.
  // With none of them, missing characters stay FontNoGlyph. Both fill loops start at 1, so the
  // terminator never gets a glyph.
  UShort fallback = FontNoGlyph;
  for (Char c : {u'?', u'*', u'#', u'.'})
    if ((fallback = charToGlyph16[c]) != FontNoGlyph) break;
  if (fallback == FontNoGlyph) return;
  for (Int i = 1; i < 256; i++)
    if (charToGlyph8[i] == FontNoGlyph) charToGlyph8[i] = fallback;
  for (Int i = 1; i < 65536; i++)
    if (charToGlyph16[i] == FontNoGlyph) charToGlyph16[i] = fallback;
}

// --- widths and kerning ------------------------------------------------------------------------
Int Font::kerning(const FontGlyph* ga, const FontGlyph* gb) {
  // The result is zero or negative: half of the smallest gap between the two glyphs, over the
  // bands where both have ink. If the tightest band has gaps of 6 and 3, the sum is 9 and the
  // result -4.
  if (!ga || !gb) return 0;
#if defined(__SSE2__)
  // The eight bands side by side (text draws call this for every glyph):
  // lane j holds a's right gap plus b's left one, or the most a lane holds
  // where either has no ink; the smallest lane wins.
  static_assert(sizeof(ga->bands) == 16 && sizeof(FontGlyph::Band) == 2);
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ga->bands));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gb->bands));
  // In each 16-bit lane the left gap is the low byte and the right gap the high byte, so the order
  // of Band's fields matters here.
  const __m128i right = _mm_srli_epi16(a, 8), left = _mm_and_si128(b, _mm_set1_epi16(0xFF));
  const __m128i none = _mm_set1_epi16(255), most = _mm_set1_epi16(0x7FFF);
  const __m128i empty = _mm_or_si128(_mm_cmpeq_epi16(right, none), _mm_cmpeq_epi16(left, none));
  // Real sums reach at most 254 + 254 = 508, so 0x7FFF can mark a lane without ink and still lose
  // every signed minimum.
  __m128i       sum = _mm_or_si128(_mm_andnot_si128(empty, _mm_add_epi16(right, left)), _mm_and_si128(empty, most));
  // Three folds bring eight lanes to four, two and one, leaving the minimum in the lowest lane.
  sum = _mm_min_epi16(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
  sum = _mm_min_epi16(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
  sum = _mm_min_epi16(sum, _mm_shufflelo_epi16(sum, _MM_SHUFFLE(2, 3, 0, 1)));
  const Int best = _mm_cvtsi128_si32(sum) & 0xFFFF;
  return best == 0x7FFF ? 0 : -(best / 2);
#else
  // Gives the same result as the vector branch, with -1 for no band found yet; a change to one has
  // to be made in both.
  Int best = -1;
  for (Int j = 0; j < 8; j++) {
    Byte r = ga->bands[j].right, l = gb->bands[j].left;
    if (r == 255 || l == 255) continue;
    Int sum = r + l;
    if (best < 0 || sum < best) best = sum;
  }
  return best < 0 ? 0 : -(best / 2);
#endif
}

template <typename C> static Char Wide(C c) {
  if constexpr (sizeof(C) == 1) return Char8To16(c);
  else return c;
}

// Kerning needs the next character, so c must point into a terminated string. At the terminator
// itself c[1] is not read.
template <typename C> static Int CharWidth(const Font& f, SPACING_MODE spacing, const C* c) {
  if (!c || spacing == SPACING_FIXED) return 0;
  const FontGlyph* g = f.glyph(Wide(c[0]));
  Int              w = g ? g->width : 0;
  if (spacing == SPACING_KERNED && c[0]) w += f.kerning(Wide(c[0]), Wide(c[1]));
  return w;
}
Int Font::charWidth(SPACING_MODE spacing, const Char8* c) const { return CharWidth(*this, spacing, c); }
Int Font::charWidth(SPACING_MODE spacing, const Char* c) const { return CharWidth(*this, spacing, c); }

template <typename C> static Int TextWidth(const Font& f, SPACING_MODE spacing, const C* text, Int max_length) {
  if (!text || spacing == SPACING_FIXED) return 0;
  Int w = 0;
  for (Int i = 0; (max_length < 0 || i < max_length) && text[i]; i++) {
    // The last measured character adds its plain width, even when the string goes on past
    // max_length. With widths 10 and 9 and a kerning of -2, two characters measure 17 and the
    // first alone 10. A negative max_length measures up to the terminator.
    Bool last = !text[i + 1] || (max_length >= 0 && i + 1 == max_length);
    if (last) {
      const FontGlyph* g = f.glyph(Wide(text[i]));
      w += g ? g->width : 0;
    } else {
      w += CharWidth(f, spacing, text + i);
    }
  }
  return w;
}
Int Font::textWidth(SPACING_MODE spacing, const Char8* text, Int max_length) const { return TextWidth(*this, spacing, text, max_length); }
Int Font::textWidth(SPACING_MODE spacing, const Char* text, Int max_length) const { return TextWidth(*this, spacing, text, max_length); }

// --- the file ---------------------------------------------------------------------------------
static void PutGlyph(File& f, const FontGlyph& g) {
  // Writes 36 bytes: 2 for the character, 1 each for page and width, 16 for the bands and 16 for
  // the texture rectangle. GetGlyph reads them back by fixed offsets, so the two have to change
  // together.
  f.putUShort(g.chr);
  f.putByte(g.image);
  f.putByte(g.width);
  for (const FontGlyph::Band& b : g.bands) f.putByte(b.left).putByte(b.right);
  for (Flt t : g.texRect) f.putFlt(t);
}

static Bool GetGlyph(File& f, FontGlyph& g) {
  Byte b[FontGlyphFileSize];
  if (!f.get(b, FontGlyphFileSize)) return false;
  std::memcpy(&g.chr, b, 2);
  g.image = b[2];
  g.width = b[3];
  for (Int j = 0; j < 8; j++) g.bands[j] = {b[4 + 2 * j], b[5 + 2 * j]};
  std::memcpy(g.texRect, b + 20, 16);
  return true;
}

Bool Font::save(File& f) const {
  f.putUInt(FontTag).cmpUIntV(FontVersion);
  f.putByte(colorFont).putByte(fontHeight).putByte(padLeft).putByte(padRight).putByte(padTop).putByte(padBottom);
  f.putInt(images.elms()).putInt(glyphs.elms());
  for (Int i = 0; i < glyphs.elms(); i++) PutGlyph(f, glyphs[i]);
  for (Int i = 0; i < images.elms(); i++)
    if (!images[i].save(f)) return false;
  return true;
}

Bool Font::load(File& f) {
  // The old content goes first, so a failed load never leaves the previous font in place.
  del();
  auto fail = [this] { del(); return false; };
  // Five bytes are the tag and the shortest possible version number.
  if (f.left() < 5 || f.getUInt() != FontTag) return fail();
  UInt version = f.decUIntV();
  if (version > FontVersion) return fail();
  // Order: colour flag, height, then left, right, top and bottom padding. Versions before 2 have
  // no colour flag, so element 0 keeps its zero; version 0 also stores just two paddings.
  Byte header[6] = {};
  if (version == 2) {
    if (!f.get(header, 6)) return fail();
  } else if (version == 1) {
    if (!f.get(header + 1, 5)) return fail();
  } else {
    if (!f.get(header + 1, 3)) return fail();
    header[4] = header[2]; // top and bottom as left and right
    header[5] = header[3];
  }
  // Both counts are checked before anything is allocated, in 64 bits so that the product cannot
  // overflow: 100 glyphs and 2 pages need at least 3610 bytes.
  Int pages = 0, count = 0;
  if (!f.get(&pages, 4) || !f.get(&count, 4)) return fail();
  // Counts the remaining bytes cannot hold: every glyph takes 36, every page
  // at least its tag and a version byte.
  if (pages < 0 || count < 0 || I64(count) * FontGlyphFileSize + I64(pages) * 5 > f.left()) return fail();
  colorFont = header[0] != 0;
  fontHeight = header[1];
  padLeft = header[2];
  padRight = header[3];
  padTop = header[4];
  padBottom = header[5];
  glyphs.setNum(count);
  for (Int i = 0; i < count; i++) {
    FontGlyph& g = glyphs[i];
    if (!GetGlyph(f, g)) return fail();
    // A page index beyond the pages would be bound when drawing (the space
    // and character 0 are never drawn: a font may have no page for them).
    if (g.chr && g.chr != u' ' && g.image >= pages) return fail();
    for (Flt t : g.texRect)
      if (!std::isfinite(t)) return fail();
  }
  setRemap();
  images.setNum(pages);
  const IMAGE_TYPE fallback = version == 2 && colorFont ? IMAGE_B8G8R8A8 : IMAGE_L8A8;
  for (Int i = 0; i < pages; i++) {
    f.skip(4); // the page's tag
    if (!images[i].loadData(f, true, fallback)) return fail();
  }
  return true;
}

Bool Font::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  if (!save(f)) return false;
  return f.close();
}

Bool Font::load(const Str& name) {
  // An installed loader replaces the file path completely, and its result is returned as it is.
  if (ResourceLoader<Font>) return ResourceLoader<Font>(*this, name);
  File f;
  if (!f.readTry(name)) {
    del();
    return false;
  }
  return load(f);
}

// Keeps the first appearance of each character, in order, and drops spaces: "hello world" gives
// "helowrd".
Str FontCharList(const Str& chars) {
  Str  r;
  Bool seen[65536] = {};
  for (Int i = 0; i < chars.length(); i++) {
    Char c = chars[i];
    if (c == u' ' || seen[UShort(c)]) continue;
    seen[UShort(c)] = true;
    r += c;
  }
  return r;
}
} // namespace MV
