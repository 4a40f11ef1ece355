// Text drawing in a style: one line (alignment, pixel snapping, colour
// spans, the caret and the selection), text in a rectangle through the line
// splitter, and the two carets. Declared with DisplayDraw.
#include <cstring>

#include "application/text_edit.h"
#include "base/app.h"
#include "base/char.h"
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/gui.h"
#include "gui/text_ds.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;

namespace {
const Color SelectionColor(51, 128, 204, 64);

template <typename C> Char Wide(C c) {
  if constexpr (sizeof(C) == 1) return Char8To16(c);
  else return c;
}
// The same through the code page's table looked up once (the glyph loop
// widens two characters a glyph).
template <typename C> struct Widener {
  const Char* table = sizeof(C) == 1 ? _Chars().char8To16 : null;
  Char operator()(C c) const {
    if constexpr (sizeof(C) == 1) return table[Byte(c)];
    else return c;
  }
};

void LodBias(Flt bias) {
  if (!D3D) return;
  D9::DWORD bits;
  std::memcpy(&bits, &bias, 4);
  D3D->SetSamplerState(0, D9::D3DSAMP_MIPMAPLODBIAS, bits);
}

// The span in force from `at` on: the first of those at it, else the last
// one before it; -1 when all start later.
Int SpanAt(const TextCodeSpan* spans, Int n, const void* at) {
  Int lo = 0, hi = n; // first span with pos >= at
  while (lo < hi) {
    Int mid = (lo + hi) / 2;
    if (static_cast<const Byte*>(spans[mid].pos) < static_cast<const Byte*>(at)) lo = mid + 1;
    else hi = mid;
  }
  if (lo < n && spans[lo].pos == at) return lo;
  return lo - 1;
}

struct LineState {
  const TextDS& ds;
  const Font&   font;
  void apply(const TextCodeSpan* span) const {
    const Color color = span && span->colorMode != 3 ? span->color : ds.color;
    const Byte  shadow = span && span->shadowMode != 3 ? span->shadow : ds.shadow;
    if (!font.colorFont) {
      VI.color(color);
      if (ShaderParam* p = MainShader.FontShadow) p->set(shadow / 255.0f);
    } else {
      VI.flush();
      DisplayState::blendFactor(color);
      VI.color(Color(color.a, color.a, color.a, color.a));
    }
  }
};

template <typename C>
void DrawLine(const TextDS& ds, Flt x, Flt y, const C* text, Int max_length, Int offset, const TextCodeSpan* spans,
              Int span_num) {
  // 1.
  Int  caret = -1, sel = -1;
  Bool overwrite = false, selection = false;
  if (ds.edit && App.active()) {
    caret = ds.edit->cur - offset;
    selection = ds.edit->sel >= 0;
    sel = ds.edit->sel - offset;
    overwrite = ds.edit->overwrite;
  }
  Int len = 0;
  if (text)
    while ((max_length < 0 || len < max_length) && text[len]) len++;
  // 2.
  if (!len && caret < 0) return;
  const Font& f = ds.fontUsed();
  if (!f.height()) return; // nothing to measure with
  const Flt sx = ds.scale.x / f.height(), sy = ds.scale.y / f.height();
  // 3.
  Flt x0 = x - f.padLeft * sx;
  if (!Equal(ds.align.x, 1)) x0 += ds.textWidth(text, len) * (ds.align.x / 2 - 0.5f);
  const Flt step = ds.space.x * ds.scale.x;
  if (ds.spacing == SPACING_FIXED) x0 += step * 0.5f;
  Vec2 start(x0, y + ds.scale.y * (ds.align.y + 1) / 2 + f.padTop * sy);
  D.screenAlignToPixel(start);
  const Flt y0 = start.y, qh = ds.scale.y + (f.padTop + f.padBottom) * sy;
  // 4.
  ALPHA_MODE alpha = ALPHA_BLEND;
  if (len) {
    LodBias(-D.fontSharpness());
    if (f.colorFont) {
      alpha = DisplayState::alpha(ALPHA_FACTOR_COVERAGE);
      VtxIndBuf::SetColorAdd(Color(0, 0, 0, 0));
    }
  }
  // 5.
  const Vec2 px = D.screenToPixelSize(ds.scale);
  const Flt  lum = Mid(Max(ds.color.r, Max(ds.color.g, ds.color.b)) * 0.01f, 0.0f, 1.0f);
  if (ShaderParam* p = MainShader.FontPow) p->set(1 + Mid((Min(px.x, px.y) - 31) * lum * (-1.0f / 13), 0.0f, 2.0f));
  if (ShaderParam* p = MainShader.FontShade) p->set(ds.shade / 255.0f);
  // 6.
  const LineState state{ds, f};
  Int             next_span = 0;
  if (spans && span_num > 0) {
    Int s = SpanAt(spans, span_num, text);
    state.apply(s >= 0 ? &spans[s] : null);
    next_span = s + 1;
  } else {
    state.apply(null);
  }
  // 7.
  if (D.textDepth()) {
    DisplayState::zLock(true);
    DisplayState::depthWrite(false);
    VI.shader(MainShader.FontD);
  }
  // 8.
  // Each glyph is looked up once: as the one drawn, for its advance and, as
  // the next one, for the kerning before it. What the loop reads of the
  // style and the font is read before it: the vertex writes are float
  // stores, which the compiler must otherwise assume may change it.
  Flt              pen = start.x, caret_x = 0, sel_x = 0;
  const Bool       kerned = ds.spacing == SPACING_KERNED, fixed = ds.spacing == SPACING_FIXED;
  const Bool       color_font = f.colorFont;
  const Int        pads = f.padLeft + f.padRight;
  const Widener<C> wide;
  const FontGlyph* next = len ? f.glyph(wide(text[0])) : null;
  Int              page = -1; // the glyph page bound by this loop
  for (Int i = 0; i < len; i++) {
    for (; spans && next_span < span_num && static_cast<const Byte*>(spans[next_span].pos) <=
                                                 reinterpret_cast<const Byte*>(text + i);
         next_span++)
      state.apply(&spans[next_span]);
    if (i == caret) caret_x = pen;
    if (i == sel) sel_x = pen;
    const Char       c = wide(text[i]);
    const FontGlyph* g = next;
    // Kerned, the character after the last one counts as it does in the
    // font's widths (the terminating zero has no glyph); else it is not read.
    next = kerned || i + 1 < len ? f.glyph(wide(text[i + 1])) : null;
    if (c != u' ' && g) {
      Flt qx = pen - (fixed ? g->width * 0.5f * sx : 0);
      D.screenAlignToPixelX(qx);
      const Flt w = (g->width + pads) * sx;
      // Nothing between two glyphs binds another image: the page bound
      // for the last one is still bound.
      if (g->image != page) {
        page = g->image;
        VI.image(&f.images[page]);
      }
      if (color_font) VI.imagePart(qx, y0, w, qh, g->texRect[0], g->texRect[1], g->texRect[2], g->texRect[3]);
      else VI.fontPart(qx, y0, w, qh, g->texRect[0], g->texRect[1], g->texRect[2], g->texRect[3]);
    }
    Int advance = 0; // as Font::charWidth
    if (!fixed) {
      advance = g ? g->width : 0;
      if (kerned) advance += Font::kerning(g, next);
    }
    pen += advance * sx + step;
  }
  if (caret == len) caret_x = pen;
  if (sel == len) sel_x = pen;
  // 9.
  VI.end();
  if (len) {
    LodBias(0);
    if (f.colorFont) DisplayState::alpha(alpha);
  }
  if (D.textDepth()) {
    VI.shader(null);
    DisplayState::zUnlock();
    DisplayState::depthWrite(true);
  }
  // 10.
  if (caret < 0 || caret > len) return;
  if (selection) {
    // A selection starting on another line ends at this line's edge.
    Flt to = sel < 0 ? start.x : sel > len ? pen : sel_x;
    DisplayDraw::rect(SelectionColor, Rect(Min(caret_x, to), y0 - qh, Max(caret_x, to), y0));
  }
  if (Gui.caretHidden) return;
  if (overwrite) DisplayDraw::cursorChar(ds, Vec2(caret_x, y0), qh, caret < len ? Int(UShort(Wide(text[caret]))) : 0);
  else DisplayDraw::cursorLine(ds.color, Vec2(caret_x, y0), qh);
}

template <typename C> void DrawRect(const TextDS& ds, const Rect& rect, const C* text, AUTO_LINE_MODE mode, const TextCodeSpan* spans, Int span_num) {
  if (!text || !text[0]) return;
  Memc<TextLineSplit> lines;
  SplitTextLines(text, ds, rect.max.x - rect.min.x, mode, lines);
  DisplayDraw::textLines(ds, rect, lines.data(), lines.elms(), spans, span_num);
}
} // namespace

void DisplayDraw::text(const TextDS& ds, Flt x, Flt y, const Char* t, Int max_length) { DrawLine(ds, x, y, t, max_length, 0, null, 0); }
void DisplayDraw::text(const TextDS& ds, Flt x, Flt y, const Char8* t, Int max_length) { DrawLine(ds, x, y, t, max_length, 0, null, 0); }
void DisplayDraw::text(Flt x, Flt y, const Char* t, Int max_length) { DrawLine(Text_ds, x, y, t, max_length, 0, null, 0); }

void DisplayDraw::textLines(const TextDS& ds, const Rect& rect, const TextLineSplit* lines, Int n, const TextCodeSpan* spans,
                            Int span_num) {
  if (!lines || n <= 0) return;
  const Flt step = ds.space.y * ds.scale.y;
  const Flt x = rect.min.x + (0.5f - ds.align.x / 2) * (rect.max.x - rect.min.x);
  const Flt f = rect.min.y + (n - 1) * step;
  const Flt y = f + (0.5f - ds.align.y / 2) * (rect.max.y - f);
  for (Int i = 0; i < n; i++) {
    const TextLineSplit& l = lines[i];
    if (l.wide) DrawLine(ds, x, y - i * step, static_cast<const Char*>(l.text), l.length, l.offset, spans, span_num);
    else DrawLine(ds, x, y - i * step, static_cast<const Char8*>(l.text), l.length, l.offset, spans, span_num);
  }
}

void DisplayDraw::text(const TextDS& ds, const Rect& rect, const Char* t, AUTO_LINE_MODE mode) { DrawRect(ds, rect, t, mode, null, 0); }
void DisplayDraw::text(const TextDS& ds, const Rect& rect, const Char8* t, AUTO_LINE_MODE mode) { DrawRect(ds, rect, t, mode, null, 0); }
void DisplayDraw::text(const Rect& rect, const Char* t, AUTO_LINE_MODE mode) { DrawRect(Text_ds, rect, t, mode, null, 0); }
void DisplayDraw::textCode(const TextDS& ds, const Rect& rect, const Char* t, AUTO_LINE_MODE mode, const TextCodeSpan* spans,
                           Int span_num) {
  DrawRect(ds, rect, t, mode, spans, span_num);
}

void DisplayDraw::cursorLine(const Color& color, const Vec2& pos, Flt h) {
  DisplayDraw::rect(color, Rect(pos.x, pos.y - h, pos.x + 0.1f * h, pos.y));
}

void DisplayDraw::cursorChar(const TextDS& ds, const Vec2& pos, Flt h, Int c) {
  const Font&      f = ds.fontUsed();
  const FontGlyph* g = c >= 1 && c <= 0xFFFF ? f.glyph(Char(c)) : null;
  Flt              b;
  if (g && f.height()) b = ds.scale.x / f.height() * g->width;
  else b = ds.spacing == SPACING_FIXED ? ds.space.x * ds.scale.x : h / 2;
  ALPHA_MODE prev = DisplayState::alpha(ALPHA_INVERT);
  DisplayDraw::rect(Color(255, 255, 255, 255), Rect(pos.x, pos.y - h, pos.x + b, pos.y));
  DisplayState::alpha(prev);
}
} // namespace MV
