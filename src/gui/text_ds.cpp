/*
 * Measures and wraps text in a style, and keeps the default style with its font set-up. A width is
 * the font's pixel width turned into screen units plus extra spacing; the position search adds up
 * character advances, and wrapping asks that search where a line must end. Counting lines runs the
 * splitter into one shared buffer. The display reaches set-up and shut-down through hooks stored
 * during static initialisation, and shut-down runs the registered releases before it empties the
 * caches.
 */
#include "gui/text_ds.h"

#include "base/cache_loader.h"
#include "base/global_order.h"
#include "graphics/display_hooks.h"
#include "graphics/display.h"
#include "base/app.h"
#include "base/thread_id.h"
#include <cassert>
#include <mutex>
#include <vector>

namespace MV {
// Must be constructed before other TextDS objects, because their default constructor copies from
// it. The cache below is defined later in the same file and so is built after it.
MV_GLOBAL_ORDER(GlobalOrder::TEXT_DS) TextDS Text_ds;
MV_GLOBAL_ORDER(GlobalOrder::TEXT_DS) Cache<TextDS> TextDSs;
[[maybe_unused]] static const Bool TextDSReloadRegistered = SetReloadHandler("txds", ReloadCached<TextDS, TextDSs>);

TextDS::TextDS() {
  // Text_ds itself skips the copy and keeps its member initialisers, as there is no earlier style
  // to copy.
  if (this != &Text_ds) *this = Text_ds;
}

TextDS& TextDS::reset() { return *this = Text_ds; }

// --- widths ------------------------------------------------------------------------------------
template <typename C> static Int Length(const C* text, Int max_length) {
  Int n = 0;
  if (text)
    while ((max_length < 0 || n < max_length) && text[n]) n++;
  return n;
}

// Screen units per font pixel horizontally (0 for an empty font).
static Flt PixelX(const TextDS& ds) {
  const Font& f = ds.fontUsed();
  // scale.x spans one font height, so a 40 pixel font at 0.08 gives 0.002 per pixel.
  return f.height() ? ds.scale.x / f.height() : 0;
}

template <typename C> static Flt Width(const TextDS& ds, const C* text, Int max_length) {
  Int n = Length(text, max_length);
  if (!n) return 0;
  // Fixed pitch advances by the spacing alone; the other modes put the
  // spacing only between characters.
  const Int gaps = ds.spacing == SPACING_FIXED ? n : n - 1;
  // With space.x 0.06 and scale.x 0.08 a gap is 0.0048, so three characters add 0.0144 in fixed
  // pitch and 0.0096 otherwise.
  return ds.fontUsed().textWidth(ds.spacing, text, n) * PixelX(ds) + gaps * ds.space.x * ds.scale.x;
}
Flt TextDS::textWidth(const Char* text, Int max_length) const { return Width(*this, text, max_length); }
Flt TextDS::textWidth(const Char8* text, Int max_length) const { return Width(*this, text, max_length); }

template <typename C> static Int Pos(const TextDS& ds, const C* text, Flt x, Bool round) {
  if (!text) return 0;
  const Font& f = ds.fontUsed();
  const Flt   px = PixelX(ds), step = ds.space.x * ds.scale.x;
  Flt         pos = 0;
  Int         i = 0;
  for (; text[i]; i++) {
    Flt a = f.charWidth(ds.spacing, text + i) * px + step;
    // With advances of 0.02 and x = 0.031, plain mode returns 1, since the second character would
    // end at 0.04. Rounded mode returns 2, since that character's middle is at 0.03.
    if ((round ? pos + a * 0.5f : pos + a) > x) break;
    pos += a;
  }
  return i;
}
Int TextDS::textPos(const Char* text, Flt x, Bool round) const { return Pos(*this, text, x, round); }
Int TextDS::textPos(const Char8* text, Flt x, Bool round) const { return Pos(*this, text, x, round); }

// --- lines ------------------------------------------------------------------------------------
template <typename C>
static void Split(const C* text, const TextDS& ds, Flt width, AUTO_LINE_MODE mode, Memc<TextLineSplit>& lines) {
  lines.clear();
  if (!text || !text[0]) return; // an empty text has no lines
  auto add = [&](Int start, Int length) {
    TextLineSplit& l = lines.New();
    l.text = text + start;
    l.length = length;
    l.offset = start;
    l.wide = sizeof(C) > 1;
  };
  Int p = 0;
  // Without wrapping, the width is ignored. A final line feed still starts an empty last line:
  // "a\n" gives two lines.
  if (mode < AUTO_LINE_WORDS || mode > AUTO_LINE_CHARS) {
    for (Int i = 0;; i++) {
      if (text[i] == '\n') {
        add(p, i - p);
        p = i + 1;
      } else if (!text[i]) {
        add(p, -1);
        return;
      }
    }
  }
  for (;;) {
    const Int n = ds.textPos(text + p, width + 0.000035f);
    Int       i = 0, space = -1;
    // Runs one character past the n that fit, so a space just beyond the width can still be the
    // break. Ending with i = n + 1 means neither a line feed nor the text's end was reached.
    for (; i <= n && text[p + i] && text[p + i] != '\n'; i++)
      if (text[p + i] == ' ') space = i;
    if (i <= n) { // the line ends within the width
      if (!text[p + i]) {
        add(p, -1);
        return;
      }
      add(p, i); // at a line feed
      p += i + 1;
      continue;
    }
    Int end; // the line is [p, p + end); one space or line feed after it is skipped
    // Break at the last space if there is one: "ab cd" with room for four characters gives "ab"
    // and "cd". Otherwise AUTO_LINE_WORDS lets the word overrun the width, and the other modes cut
    // it. Max(n, 1) takes at least one character, or a width too narrow for any would loop
    // forever.
    if (mode != AUTO_LINE_CHARS && space >= 0) end = space;
    else if (mode == AUTO_LINE_WORDS) {
      end = i;
      while (text[p + end] && text[p + end] != ' ' && text[p + end] != '\n') end++;
    } else end = Max(n, 1);
    // Ends here when the line used up the text; another round would add an empty line.
    if (!text[p + end]) {
      add(p, -1);
      return;
    }
    add(p, end);
    p += end;
    if (text[p] == ' ' || text[p] == '\n') p++;
  }
}
void SplitTextLines(const Char* text, const TextDS& ds, Flt width, AUTO_LINE_MODE mode, Memc<TextLineSplit>& lines) {
  Split(text, ds, width, mode, lines);
}
void SplitTextLines(const Char8* text, const TextDS& ds, Flt width, AUTO_LINE_MODE mode, Memc<TextLineSplit>& lines) {
  Split(text, ds, width, mode, lines);
}

TextDS& TextDS::setPerPixelScale() {
  const Flt h = Flt(fontUsed().height());
  // The scale becomes the screen size of h pixels, and PixelX divides by h again, which leaves one
  // screen pixel per font pixel.
  scale = D.pixelToScreenSize(Vec2(h, h));
  return *this;
}

// The line buffer of textLines; GUI thread only.
static Memc<TextLineSplit> LineBuffer;
template <typename C> static Int CountLines(const TextDS& ds, const C* text, Flt width, AUTO_LINE_MODE mode) {
  assert(App.threadID() == 0 || App.threadID() == GetThreadId());
  // Each call overwrites the shared buffer, so only the count may be kept from it.
  SplitTextLines(text, ds, width, mode, LineBuffer);
  return LineBuffer.elms();
}
void TextLinesBufferDel() { LineBuffer.del(); }

Int TextDS::textLines(const Char* text, Flt width, AUTO_LINE_MODE mode) const { return CountLines(*this, text, width, mode); }
Int TextDS::textLines(const Char8* text, Flt width, AUTO_LINE_MODE mode) const { return CountLines(*this, text, width, mode); }

// --- the display's font set-up -------------------------------------------------------------------
void FontInit(CChar* default_font) {
  FontDefault.load(default_font); // a missing file leaves it empty
  Text_ds.spacing = SPACING_KERNED;
  Text_ds.shadow = 255;
  Text_ds.shade = 230;
  Text_ds.color = Color(255, 255, 255, 255);
  Text_ds.align.set(0, 0);
  Text_ds.scale.set(0.08f, 0.08f);
  Text_ds.space.set(0.06f, 1);
  Text_ds.font = &FontDefault;
}

namespace {
struct FontReleases {
  std::mutex              lock;
  std::vector<void (*)()> list;
};
FontReleases& Releases() {
  // Built on first use, so registrations made during static initialisation of other files find a
  // constructed list.
  static FontReleases r;
  return r;
}
} // namespace
void OnFontsShut(void (*release)()) {
  FontReleases& r = Releases();
  std::lock_guard<std::mutex> hold(r.lock);
  r.list.push_back(release);
}

void FontShut() {
  std::vector<void (*)()> releases;
  {
    FontReleases& r = Releases();
    std::lock_guard<std::mutex> hold(r.lock);
    // Calling from a copy with the mutex released matters, because OnFontsShut takes the same
    // non-recursive mutex.
    releases = r.list; // a release may register again
  }
  for (size_t i = releases.size(); i-- > 0;) releases[i]();
  // Styles go before fonts, because they hold plain pointers to them.
  TextDSs.del();
  Fonts.del();
  FontDefault.del();
}

static Bool RegisterFontHooks() {
  GraphicsDisplayHooks.fontsInit = FontInit;
  GraphicsDisplayHooks.fontsShut = FontShut;
  return true;
}
[[maybe_unused]] static const Bool FontHooksRegistered = RegisterFontHooks();
} // namespace MV
