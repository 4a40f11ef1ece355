// Font: the engine's bitmap font - glyphs with their advance widths, an
// eight-band ink profile for kerning and a rectangle in one of the font's
// texture pages, with direct lookups from 8-bit and 16-bit characters - its
// "FONT" file, the making of fonts from a strip of rendered characters
// (FontMake renders one through GDI, Font::create cuts, measures, shadows
// and packs it), and the Fonts cache.
//
// Text drawing with a text style (DisplayDraw::text, TextDS) is defined in
// the gui library (gui/text_draw.cpp).
#pragma once
#include "base/cache.h"
#include "base/mems.h"
#include "graphics/image.h"

namespace MV {
// How characters advance.
enum SPACING_MODE : Int {
  SPACING_FIXED = 0,  // the style's fixed step, the glyph centred on the pen
  SPACING_WIDTH = 1,  // the glyph's width
  SPACING_KERNED = 2, // the width plus the kerning with the next character
  SPACING_CONST = SPACING_FIXED, // the names GUI code uses
  SPACING_FIT = SPACING_KERNED,
};

// How text in a rectangle is split into lines.
enum AUTO_LINE_MODE : Int {
  AUTO_LINE_OFF = 0,         // at line feeds only
  AUTO_LINE_WORDS = 1,       // at the last space that fits; a longer word runs on
  AUTO_LINE_WORDS_BREAK = 2, // the same; a longer word is cut where the width ends
  AUTO_LINE_CHARS = 3,       // where the width ends, ignoring spaces
  AUTO_LINE_NONE = AUTO_LINE_OFF, // the names GUI code uses
  AUTO_LINE_SPACE = AUTO_LINE_WORDS,
  AUTO_LINE_SPACE_SPLIT = AUTO_LINE_WORDS_BREAK,
  AUTO_LINE_SPLIT = AUTO_LINE_CHARS,
};

// Windows character-set numbers, for FontMake.
enum CHARSET_TYPE : Int {
  CHARSET_ANSI = 0,
  CHARSET_DEFAULT = 1,
  CHARSET_EASTEUROPE = 238,
  CHARSET_RUSSIAN = 204,
};

// A colour change inside a drawn text, from `pos` on (callers pass them
// sorted by pos).
struct TextCodeSpan {
  Int         shadowMode = 3; // 3: keep the style's shadow, else `shadow`
  Int         colorMode = 3;  // 3: keep the style's colour, else `color`
  Byte        shadow = 255;
  Color       color{255, 255, 255, 255};
  const void* pos = null;     // its first character in the drawn text (Char or Char8)
};

// 36 bytes in the file, field by field.
struct FontGlyph {
  UShort chr = 0;   // the 16-bit character
  Byte   image = 0; // its page
  Byte   width = 0; // advance width (ink width) in font pixels
  struct Band {
    Byte left = 255, right = 255; // empty columns from each edge to the ink, 255: no ink
  } bands[8];                     // horizontal bands, top to bottom
  Flt texRect[4] = {0, 0, 0, 0};  // u0, v0, u1, v1 in the page, paddings included
};
constexpr Int FontGlyphFileSize = 36;
constexpr UShort FontNoGlyph = 0xFFFF;

struct FontCreateParams {
  Bool       shadowDiagonal = true; // shadow shifted down-right by about 4.5% of the size
  Bool       colorFont = false;     // keep colours (ClearType strips only)
  Byte       mipMaps = 3;
  Flt        shadowBlur = 0.04f;    // of the font size
  Flt        shadowOpacity = 1;
  Int        maxImageSize = 2048;   // largest page side, at most 65536
  IMAGE_TYPE imageType = IMAGE_DXT5;

  // For another platform's renderer: the type, the full mip chain unless 1,
  // pages at most 2048.
  FontCreateParams& adjustForOpenGLES(IMAGE_TYPE type);
};

struct Font {
  Bool   colorFont = false;
  Byte   fontHeight = 0; // glyph rows of the source strip (height())
  Byte   padLeft = 0, padRight = 0, padTop = 0, padBottom = 0;
  UShort charToGlyph8[256];
  UShort charToGlyph16[65536];
  Mems<FontGlyph> glyphs;
  Mems<Image>     images; // the pages

  Font();
  ~Font() { del(); }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  Font& del();

  Int  height() const { return fontHeight; }
  Bool is() const { return fontHeight != 0; }

  // The glyph of a character, null when it has none (nor the fallback glyph).
  const FontGlyph* glyph(Char c) const {
    UShort g = charToGlyph16[UShort(c)];
    return g != FontNoGlyph && g < glyphs.elms() ? &glyphs[g] : null; // an empty font has no glyphs
  }
  const FontGlyph* glyph8(Char8 c) const {
    UShort g = charToGlyph8[Byte(c)];
    return g != FontNoGlyph && g < glyphs.elms() ? &glyphs[g] : null;
  }
  // -(the smallest sum of a's right and b's left gap over the bands where
  // both have ink) / 2, towards zero; 0 without glyphs or such a band.
  Int kerning(Char a, Char b) const { return kerning(glyph(a), glyph(b)); }
  // The same for two glyphs already looked up (null: 0).
  static Int kerning(const FontGlyph* a, const FontGlyph* b);
  // The advance of the character at c in font pixels (mode 0: 0).
  Int charWidth(SPACING_MODE spacing, const Char8* c) const;
  Int charWidth(SPACING_MODE spacing, const Char* c) const;
  // Up to max_length characters (-1: to the end); the last adds only its width.
  Int textWidth(SPACING_MODE spacing, const Char8* text, Int max_length = -1) const;
  Int textWidth(SPACING_MODE spacing, const Char* text, Int max_length = -1) const;

  // The "FONT" file (version 2; versions 0 to 2 read). Every failure of
  // load leaves the font empty.
  Bool save(File& f) const;
  Bool load(File& f);
  Bool save(const Str& name) const;
  Bool load(const Str& name);

  // From a strip rendered by FontMake (magenta separators between cells).
  Bool create(Image& strip, const Str& chars, Bool clear_type, const FontCreateParams& params = FontCreateParams());
  // Pages re-typed for another platform; false for colour fonts or when nothing changed.
  Bool  optimizeForOpenGLES(IMAGE_TYPE type);
  Font& freeOpenGLESData() { return *this; } // nothing on this platform

  // Both character maps from the glyphs, with the fallback glyph.
  void setRemap();
};

// The strip of a Windows font's characters (cells separated by magenta
// columns) for Font::create; false for no characters or when the strip or
// the GDI font cannot be made.
Bool FontMake(Image& strip, const Str& font_name, const Str& chars, Int size, Bool clear_type, Flt weight = 0.4f,
              Flt thinning = 0, CHARSET_TYPE charset = CHARSET_DEFAULT);

// The characters of a list without duplicates and spaces, in first-seen order.
Str FontCharList(const Str& chars);

extern Cache<Font> Fonts;
extern Font        FontDefault; // "font/Arial.font", loaded with the display
} // namespace MV
