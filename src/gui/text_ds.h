// TextDS: a text drawing style (spacing, shadow, shade, colour, alignment,
// scale, extra spacing, font, edit state), the default style Text_ds from
// which every new style starts, the style cache TextDSs, the widths of text
// in a style and the splitting of text into lines for a width.
#pragma once
#include "base/cache.h"
#include "base/memc.h"
#include "file/file.h"
#include "graphics/font.h"
#include "math/color.h"
#include "math/vec2.h"

namespace MV {
struct TextEdit;

struct TextDS {
  SPACING_MODE spacing = SPACING_KERNED;
  Byte         shadow = 255, shade = 230;
  Color        color{255, 255, 255, 255};
  Vec2         align{0, 0};         // each -1..1
  Vec2         scale{0.08f, 0.08f}; // screen units per font height
  Vec2         space{0.06f, 1};     // extra advance per character and line step, in units of scale
  Font*        font = null;         // null: FontDefault
  TextEdit*    edit = null;         // the edited text's state, or null

  TextDS(); // a copy of Text_ds
  TextDS& reset();
  // size = one font pixel per screen pixel (the default font when font is null).
  TextDS& setPerPixelScale();

  const Font& fontUsed() const { return font ? *font : FontDefault; }
  // Screen width of up to max_length characters (-1: to the end).
  Flt textWidth(const Char* text, Int max_length = -1) const;
  Flt textWidth(const Char8* text, Int max_length = -1) const;
  // The number of characters that fit before the screen width x; rounded:
  // a character counts when its middle does.
  Int textPos(const Char* text, Flt x, Bool round = false) const;
  Int textPos(const Char8* text, Flt x, Bool round = false) const;

  // How many lines SplitTextLines makes (GUI thread: the module's line buffer).
  Int textLines(const Char* text, Flt width, AUTO_LINE_MODE mode) const;
  Int textLines(const Char8* text, Flt width, AUTO_LINE_MODE mode) const;

  // Text style files (text_ds_file.cpp). The font is stored by its cache
  // name relative to `path`, the style file's folder. A failed load leaves
  // the default style.
  Bool save(const Str& name) const;
  Bool save(File& f, const Str& path) const;
  Bool load(const Str& name);
  Bool load(File& f, const Str& path);
};
extern TextDS         Text_ds; // the default style
extern Cache<TextDS>  TextDSs;

// One line of a split text.
struct TextLineSplit {
  const void* text = null; // its first character (Char or Char8)
  Int         length = -1; // -1: to the end of the text
  Int         offset = 0;  // of its first character in the text
  Bool        wide = true; // Char text, else Char8
};

// Splits at line feeds (mode 0, and any value outside 1..3) or wraps for the
// width (modes 1-3, AUTO_LINE_MODE); a space or line feed at a wrap is not
// part of either line.
void SplitTextLines(const Char* text, const TextDS& ds, Flt width, AUTO_LINE_MODE mode, Memc<TextLineSplit>& lines);
void SplitTextLines(const Char8* text, const TextDS& ds, Flt width, AUTO_LINE_MODE mode, Memc<TextLineSplit>& lines);

// Frees the line buffer textLines reuses (GUI thread).
void TextLinesBufferDel();

// Sets Text_ds's defaults and FontDefault from the default font file;
// FontShut empties TextDSs, Fonts and FontDefault. The display calls both.
void FontInit(CChar* default_font = u"font/Arial.font");
void FontShut();
// For holders of styles or fonts outside the caches (a program's own table
// of styles): FontShut calls every registered release, newest first, before
// it empties the caches, so that nothing keeps a font past them. Register
// once; the registration stays for later displays.
void OnFontsShut(void (*release)());
} // namespace MV
