// DisplayDraw: the display's 2D drawing face, the second base of D. It holds
// the 2D zoom (screen units are the display's unscaled ones divided by it)
// and draws the 2D primitives through the batcher, each as a batch of its
// own that it ends.
#pragma once
#include "math/color.h"
#include "math/rect.h"
#include "math/vec.h"

namespace MV {
struct Display;
struct Image;
struct TextCodeSpan;
struct TextDS;
struct TextLineSplit;
enum AUTO_LINE_MODE : Int;

struct DisplayDraw {
  Bool textDepth() const { return _textDepth; } // text is drawn with a depth value
  Display& textDepth(Bool on);
  Display& textDepth(Bool on, Flt depth); // with "FontDepth" = depth when on
  Flt  scale() const { return _scale; }
  // A new zoom: with a device the screen's half sizes follow at once and
  // the screen counts as changed.
  Display& scale(Flt s);

  // --- the math layer's primitives -------------------------------------------------------------
  static void dot(const Color& color, const Vec2& pos, Flt r = 0.007f);
  static void rect(const Color& color, const Rect& rect);  // filled, one coloured batch
  static void rectL(const Color& color, const Rect& rect); // its outline
  static void rectBorder(const Color& color, const Rect& rect, Flt border);
  static void rectShaded(const Color& c0, const Color& c1, const Rect& rect, Flt border); // c1 outside, c0 inside
  static void rectShadedX(const Color& c0, const Color& c1, const Rect& rect); // left to right
  static void rectShadedY(const Color& c0, const Color& c1, const Rect& rect); // top to bottom
  static void line(const Color& color, const Vec2& a, const Vec2& b, Flt width);
  static void circle(const Color& color, Flt r, const Vec2& pos, Bool fill = true, Int res = -1);

  // --- lines and shapes ----------------------------------------------------------------------------
  // n segments through the n + 1 points; nothing for n = 0.
  static void lines(const Color& color, const Vec2* points, Int n);
  static void tri(const Color& color, const Vec2& a, const Vec2& b, const Vec2& c, Bool fill = true);
  static void tri(const Color& color, const Vec& a, const Vec& b, const Vec& c, Bool fill = true);
  static void quad(const Color& color, const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, Bool fill = true);
  static void quad(const Color& color, const Vec& a, const Vec& b, const Vec& c, const Vec& d, Bool fill = true);
  static void lineX(const Color& color, Flt y, Flt x0, Flt x1);
  static void lineY(const Color& color, Flt x, Flt y0, Flt y1);

  // --- shadows of the GUI skin's shadow image (nothing without one) -------------------------
  // Behind the rectangle, grown by `size` and moved right and down by offset * size.
  static void shadow(Byte alpha, const Rect& rect, Flt size = 0.1f, Flt offset = 0.3f);
  static void shadow(Byte alpha, Flt x, Flt y, Flt w, Flt h, Flt size = 0.1f, Flt offset = 0.3f);
  static void shadowC(Byte alpha, const Vec2& center, Flt w, Flt h, Flt size = 0.1f, Flt offset = 0.3f);
  // The band around the rectangle, its inside untouched.
  static void shadowRect(Byte alpha, const Rect& rect, Flt size = 0.1f);
  // --- drawing into a scratch image (screen_effects.cpp) ---------------------------------
  // Drawing goes into the renderer's tmp: cleared to transparent black, or
  // a copy of the back buffer whose alpha is 1 (the back buffer's alpha
  // set to 1 first). Blending ALPHA_BLEND_MAX follows.
  static void fxBegin(Bool clear = true);
  // Back to the back buffer with ALPHA_BLEND and the view restored; tmp,
  // for the caller to draw with an effect.
  static const Image& fxEnd();

  // --- text in a style (defined in the gui library, gui/text_draw.cpp) ---------------------
  // One line at (x, y), aligned by the style; max_length -1: to the end.
  static void text(const TextDS& ds, Flt x, Flt y, const Char* t, Int max_length = -1);
  static void text(const TextDS& ds, Flt x, Flt y, const Char8* t, Int max_length = -1);
  static void text(const TextDS& ds, const Vec2& pos, const Char* t, Int max_length = -1) { text(ds, pos.x, pos.y, t, max_length); }
  static void text(Flt x, Flt y, const Char* t, Int max_length = -1); // in Text_ds
  // Text in a rectangle, split for its width; nothing for null or empty text.
  static void text(const TextDS& ds, const Rect& rect, const Char* t, AUTO_LINE_MODE mode);
  static void text(const TextDS& ds, const Rect& rect, const Char8* t, AUTO_LINE_MODE mode);
  static void text(const Rect& rect, const Char* t, AUTO_LINE_MODE mode);
  static void textLines(const TextDS& ds, const Rect& rect, const TextLineSplit* lines, Int line_num,
                        const TextCodeSpan* spans = null, Int span_num = 0);
  static void textCode(const TextDS& ds, const Rect& rect, const Char* t, AUTO_LINE_MODE mode, const TextCodeSpan* spans,
                       Int span_num);
  // Carets: a bar 0.1 h wide; the inverted block over character c in the style.
  static void cursorLine(const Color& color, const Vec2& pos, Flt h);
  static void cursorChar(const TextDS& ds, const Vec2& pos, Flt h, Int c);

  // The skin's shadow image, registered by the GUI (null: none).
  static const Image* (*SkinShadow)();

 protected:
  Bool _textDepth = false;
  Flt  _scale = 1;
};
} // namespace MV
