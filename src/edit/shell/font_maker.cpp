// The font maker window: its rows, the preview thread and its four-quarter
// preview, and saving.
//
// The rows edit `edit`, which only the main thread touches; each frame the
// window copies it into `params` under the preview lock, and the thread
// copies `params` under the same lock before it builds: a text the user is
// retyping is never read while it is reallocated.
#include "edit/shell/font_maker.h"

#include <utility>

#include "base/cache.h"
#include "base/mlt.h"
#include "base/os_lang.h"
#include "file/data_path.h"
#include "file/file.h"
#include "file/fs_copy.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/image.h"
#include "gui/gui.h"
#include "gui/text_ds.h"

namespace MV::Edit {
// --- Params ---------------------------------------------------------------------------
Str FontMaker::Params::chars() const {
  // The parts are simply joined and duplicates stay: with `ansi` on and "A" among the custom
  // characters, the result holds 'A' twice.
  Str s;
  if (ansi) {
    s += u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    s += u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ ";
  }
  const struct {
    Bool      on;
    LANG_TYPE lang;
  } langs[] = {{chinese, LANG_CHINESE}, {german, LANG_GERMAN}, {french, LANG_FRENCH}, {polish, LANG_POLISH},
               {russian, LANG_RUSSIAN}};
  for (const auto& l : langs)
    if (l.on) s += LangSpecific(l.lang);
  return s + customChars;
}

// Indexed by `maxImageSize`, so the order must match the `sizes` names of the "Max Image Size" row
// in create().
static const Int FontImageSizes[] = {256, 512, 1024, 2048};

FontCreateParams FontMaker::Params::createParams() const {
  FontCreateParams p;
  p.shadowDiagonal = shadowDiagonal;
  p.colorFont = subPixel;
  p.mipMaps = mipMaps;
  p.shadowBlur = shadowBlur;
  p.shadowOpacity = shadowOpacity;
  // An index outside 0..3 falls back to the last entry: 1 gives 512, while -1 or 7 gives 2048.
  p.maxImageSize = FontImageSizes[maxImageSize >= 0 && maxImageSize < 4 ? maxImageSize : 3];
  p.imageType = IMAGE_TYPE(10);
  return p;
}

// --- building ----------------------------------------------------------------------------
Bool FontMaker::Create(Font& font, const Params& p, const Str& chars, Bool smooth) {
  // Works in two steps: the glyphs are first rendered into one strip image, then the font is built
  // from that strip. Both steps get the same `chars` and `smooth`, because the second must read
  // the strip the way the first laid it out.
  Image strip;
  if (!FontMake(strip, p.systemFont, chars, p.size, smooth, p.weight, p.minimumFilter, CHARSET_TYPE(1))) return false;
  return font.create(strip, chars, smooth, p.createParams());
}

FontMaker::Params FontMaker::paramsCopy() {
  // The lock is released only after the returned copy has been made, so the strings are copied
  // whole.
  CritSectLock lock(previewLock);
  return params;
}

// Exchanges two fonts' contents (pages and glyphs by their buffers).
static void SwapFonts(Font& a, Font& b) {
  // Swapping hands over a finished font without copying glyphs or images, and leaves the old
  // contents in `a` for its owner to destroy. A field left out here would stay with the wrong
  // font.
  std::swap(a.colorFont, b.colorFont);
  std::swap(a.fontHeight, b.fontHeight);
  std::swap(a.padLeft, b.padLeft), std::swap(a.padRight, b.padRight);
  std::swap(a.padTop, b.padTop), std::swap(a.padBottom, b.padBottom);
  std::swap(a.charToGlyph8, b.charToGlyph8);
  std::swap(a.charToGlyph16, b.charToGlyph16);
  a.glyphs.swap(b.glyphs);
  a.images.swap(b.images);
}

// One round of the preview thread. The slow build works on a private copy and a local font with no
// lock held, so the main thread waits at most for the copy or the swap. When the build fails, the
// last good preview stays.
Bool FontMaker::PreviewPass(Thread& thread) {
  FontMaker& w = *static_cast<FontMaker*>(thread.user);
  // Pairs with the release stores in show(), hide() and del(): once the flag is off, a round that
  // still begins does nothing.
  if (!w.previewOn.load(std::memory_order_acquire)) return true;
  const Params p = w.paramsCopy();
  Font         font;
  // Only the sample text is built, not chars(), so turning on a large character set does not slow
  // the preview down.
  if (Create(font, p, p.sampleText, p.smooth)) {
    CritSectLock lock(w.previewLock);
    // The old preview moves into `font`, which outlives the lock, so its buffers are freed after
    // the lock is released.
    SwapFonts(font, w.previewFont);
  }
  return true;
}

// --- the window ---------------------------------------------------------------------------
static void FontSaveAsPressed(Ptr user) { static_cast<FontMaker*>(user)->saveDialog.save(); }
static void FontSaveChosen(Str path, Ptr user) { static_cast<FontMaker*>(user)->saveTo(path); }

// The four quarters, bottom-right first: background, text colour, shadow.
static void FontPreviewDraw(Viewport& v) {
  FontMaker&   w = *static_cast<FontMaker*>(v.tag);
  // Held for the whole draw, since the text settings point straight at previewFont and a swap by
  // the thread halfway would change it in use.
  CritSectLock lock(w.previewLock);
  // The screen position is the upper left corner and y grows upwards, so the height is subtracted
  // to get the lower edge.
  const Rect   r(v.screenPos().x, v.screenPos().y - v.rect.h(), v.screenPos().x + v.rect.w(), v.screenPos().y);
  const Vec2   c = r.center();
  // The last quarter is white text on white, so only the shadow makes it readable there.
  const struct {
    Rect  rect;
    Color back, text;
    Byte  shadow;
  } quarters[] = {
      {Rect(c.x, r.min.y, r.max.x, c.y), WHITE, GREEN, 0},
      {Rect(r.min.x, r.min.y, c.x, c.y), WHITE, GREEN, 255},
      {Rect(c.x, c.y, r.max.x, r.max.y), BLACK, WHITE, 0},
      {Rect(r.min.x, c.y, c.x, r.max.y), WHITE, WHITE, 255},
  };
  const Str text = w.params.sampleText;
  for (const auto& q : quarters) {
    D.viewRect(q.rect);
    D.clear(q.back);
    TextDS ts;
    ts.color = q.text;
    ts.shadow = q.shadow;
    // Stays null until the first successful build; fontUsed() below is asked for the height so
    // that this case works too.
    ts.font = w.previewFont.is() ? &w.previewFont : null;
    if (w.params.subPixel) {
      // Sub-pixel glyphs look right only at their true size, so the text is drawn once, its scale
      // being the font's height in pixels converted to screen units.
      ts.align.set(0, 0);
      ts.scale = D.pixelToScreenSize(Vec2(0, Flt(ts.fontUsed().height())));
      ts.scale.x = ts.scale.y;
      DisplayDraw::text(ts, q.rect.center(), text());
    } else {
      ts.align.set(0, -1);
      ts.scale.set(0.02f, 0.02f);
      Vec2 p(q.rect.center().x, q.rect.max.y);
      // Ten lines run down from the top edge, each 1.3 times larger than the one before: the
      // scales go 0.02, 0.026 and so on to about 0.21. The step down uses the scale of the line
      // just drawn, 0.018 after the first.
      for (Int i = 0; i < 10; i++) {
        DisplayDraw::text(ts, p, text());
        p.y -= 0.9f * ts.scale.y;
        ts.scale *= 1.3f;
      }
    }
  }
  // Each quarter changed the view rectangle, so the viewport's own one is put back for what is
  // drawn next.
  v.setDisplayView();
}

// The thread must end before the members go: previewLock is declared after previewThread and would
// otherwise be destroyed first, while a round might still use it.
FontMaker::~FontMaker() { previewThread.del(); }

FontMaker& FontMaker::create() {
  static Params layout; // the rows' offsets
  // Describes a member by its place inside `layout`, whose values are never edited; the same rows
  // can then work on another Params, which autoData() below sets to `edit`.
  auto row = [&](CChar* name, auto& member) -> Property& {
    MemberDesc md;
    md.set(member, &layout);
    return add(name, md);
  };
  static CChar* const sizes[] = {u"256", u"512", u"1024", u"2048"};
  row(u"System Font", layout.systemFont);
  row(u"Size", layout.size).range(8, 128);
  row(u"Smooth", layout.smooth);
  row(u"Sub Pixel", layout.subPixel)
      .desc(u"Warning: enabling this option will increase font quality only if it will be drawn with correct scale,\n"
            u"in other case font quality will be worse.\nThis option has no effect if 'smooth' is disabled.\nUsing "
            u"this option disables shadows.");
  row(u"Weight", layout.weight).range(0, 1).mouseEditSpeed(0.25f);
  row(u"Minimum Filter", layout.minimumFilter).range(0, 1).mouseEditSpeed(0.25f);
  row(u"Shadow Diagonal", layout.shadowDiagonal);
  row(u"Mip Maps", layout.mipMaps).range(0, 8).mouseEditSpeed(2);
  row(u"Shadow Blur", layout.shadowBlur).range(0, 1).mouseEditSpeed(0.05f);
  row(u"Shadow Opacity", layout.shadowOpacity).min(0).mouseEditSpeed(0.3f);
  row(u"Max Image Size", layout.maxImageSize).setEnum(sizes, 4);
  row(u"Ansi", layout.ansi)
      .desc(u"Will include \"ABC.. 0123.. !@#$..\" (characters, digits, signs) characters in the font");
  row(u"Chinese", layout.chinese).desc(u"Will include chinese characters in the font");
  row(u"German", layout.german).desc(u"Will include german characters in the font");
  row(u"French", layout.french).desc(u"Will include french characters in the font");
  row(u"Polish", layout.polish).desc(u"Will include polish characters in the font");
  row(u"Russian", layout.russian).desc(u"Will include russian characters in the font");
  row(u"Custom Chars", layout.customChars).desc(u"Will include custom characters in the font");
  add(S, MemberDesc());
  row(u"Sample Text", layout.sampleText);
  PropWin::create(u"Font Maker", Vec2(0.02f, -0.02f));
  button[2].show();
  // Comes after all rows are added, so that each one is bound to `edit` and shows its starting
  // value.
  autoData(&edit);
  toGui(&edit);
  setRect(Rect(-1, -0.54f, 1, 0.54f));
  *this += saveAs.create(Rect(0.15f, -1.01f, 0.45f, -0.95f), u"Save As").func(FontSaveAsPressed, this);
  *this += previewView.create(FontPreviewDraw, this);
  previewView.setRect(Rect(0.6f, -0.93f, 1.97f, -0.03f));
  saveDialog.create(u"font", Str(DataPath()), S, null, FontSaveChosen, this);
  saveDialog.level(203);
  return *this;
}

void FontMaker::update(const GuiPC& gpc) {
  PropWin::update(gpc);
  // Taken after PropWin::update, so that what the user changed in this frame is already in the
  // copy.
  CritSectLock lock(previewLock);
  params = edit;
}

GuiObj& FontMaker::show() {
  // Showing a window that is already visible must not start the thread again. The flag is set
  // before the thread starts, so that its first round already builds.
  if (hidden()) {
    previewOn.store(true, std::memory_order_release);
    previewThread.create(PreviewPass, 0, 10, 0, this); // ends a stopped one first
  }
  return PropWin::show();
}

GuiObj& FontMaker::hide() {
  if (visible()) {
    previewOn.store(false, std::memory_order_release);
    previewThread.stop();
  }
  return PropWin::hide();
}

GuiObj& FontMaker::del() {
  // Not tied to visibility as in hide(): a hidden window may still have a stopped thread to end,
  // and that must happen before the window is reset.
  previewOn.store(false, std::memory_order_release);
  previewThread.del();
  return PropWin::del();
}

void FontMaker::saveTo(const Str& path) {
  const Str error = MLT(u"Error", LANG_GERMAN, u"Fehler", LANG_POLISH, u"Błąd", LANG_RUSSIAN, u"Ошибка",
                        LANG_PORTUGUESE, u"Erro");
  Font font;
  // Uses `edit` directly, as this runs on the main thread, and the full chars() instead of the
  // sample text. The same Create makes the preview, so the saved font has the look that was shown.
  if (!create(font, edit.chars(), edit.smooth)) {
    Gui.msgBox(error, u"Error creating font");
    return;
  }
  // Written whole beside the target first: a failed save leaves the old file.
  File f;
  f.writeMem();
  // Each step runs only if the one before it succeeded. Writing leaves the position at the end, so
  // it goes back to 0 for the copy to take the whole file.
  if (!font.save(f) || !f.pos(0) || !SafeOverwrite(f, path, null, u"@new")) {
    Gui.msgBox(error, u"Error saving font");
    return;
  }
  // Rounds up to whole KB: 1 byte shows as 1 and 2049 bytes as 3.
  const Long kb = (f.size() + 1023) / 1024;
  Gui.msgBox(u"Success", Str(u"Saved Successfully.\nFont Size: ") + kb + u" KB");
  // Left until the file is completely replaced, because the cached font is read again from that
  // path.
  ReloadCached<Font, Fonts>(path);
}

Window* MakeFontMaker() {
  FontMaker* w = new FontMaker;
  w->create();
  return w;
}
} // namespace MV::Edit
