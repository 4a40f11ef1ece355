// The draws of rectangles (declared with Rect): plain 2D vertices, or 2D
// vertices with their own colours for the shaded forms.
#include "graphics/draw_help.h"
#include "math/rect.h"

namespace MV {
namespace {
// Two triangles for each side of the ring between the outer corners 0..3 and
// the inner corners 4..7 (both ld, lu, ru, rd), then two for the inside.
constexpr UShort RING_INDEXES[30] = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7,
                                     4, 5, 6, 4, 6, 7};

void RingCorners(const Rect& r, Flt b, Vec2 (&out)[8]) {
  Rect in = r;
  in.extend(-b);
  out[0] = r.ld(); out[1] = r.lu(); out[2] = r.ru(); out[3] = r.rd();
  out[4] = in.ld(); out[5] = in.lu(); out[6] = in.ru(); out[7] = in.rd();
}

// A filled rectangle as a strip of lu, ru, ld, rd with those colours.
void ShadedStrip(const Rect& r, const Color& lu, const Color& ru, const Color& ld, const Color& rd) {
  VI.setType(VI_2D_COL, VI_STRIP);
  if (Vtx2DCol* v = static_cast<Vtx2DCol*>(VI.addVtx(4))) {
    v[0] = {r.lu(), lu};
    v[1] = {r.ru(), ru};
    v[2] = {r.ld(), ld};
    v[3] = {r.rd(), rd};
  }
  VI.end();
}
} // namespace

void Rect::draw(const Color& color, Bool fill) const {
  if (fill) DrawCorners<Vec2>(color, VI_STRIP, {lu(), ru(), ld(), rd()});
  else DrawCorners<Vec2>(color, VI_LINE | VI_STRIP, {ld(), lu(), ru(), rd(), ld()});
}

void Rect::drawBorder(const Color& color, Flt b) const {
  VI.color(color);
  VI.setType(VI_2D_FLAT);
  if (Vec2* v = static_cast<Vec2*>(VI.addVtx(8))) {
    Vec2 c[8];
    RingCorners(*this, b, c);
    for (Int i = 0; i < 8; i++) v[i] = c[i];
    if (UShort* ind = VI.addInd(24)) for (Int i = 0; i < 24; i++) ind[i] = RING_INDEXES[i];
  }
  VI.end();
}

void Rect::drawShadedX(const Color& c0, const Color& c1) const { ShadedStrip(*this, c0, c1, c0, c1); }
void Rect::drawShadedY(const Color& c0, const Color& c1) const { ShadedStrip(*this, c0, c0, c1, c1); }

void Rect::drawShaded(const Color& c0, const Color& c1, Flt b) const {
  VI.setType(VI_2D_COL);
  if (Vtx2DCol* v = static_cast<Vtx2DCol*>(VI.addVtx(8))) {
    Vec2 c[8];
    RingCorners(*this, b, c);
    for (Int i = 0; i < 8; i++) v[i] = {c[i], i < 4 ? c1 : c0};
    if (UShort* ind = VI.addInd(30)) for (Int i = 0; i < 30; i++) ind[i] = RING_INDEXES[i];
  }
  VI.end();
}
} // namespace MV
