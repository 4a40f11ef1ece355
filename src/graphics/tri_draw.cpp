// The draws of triangles, quads and pyramids (declared with the shapes):
// filled as triangles or strips, outlined as line strips; the double forms
// are drawn in Flt.
#include "graphics/draw_help.h"
#include "math/pyramid.h"
#include "math/quad.h"

namespace MV {
namespace {
// The outline repeats a as a fourth point, because a line strip does not close itself: a-b, b-c,
// c-a.
template <typename V> void DrawTri(const Color& color, Bool fill, const V& a, const V& b, const V& c) {
  if (fill) DrawCorners<V>(color, 0, {a, b, c});
  else DrawCorners<V>(color, VI_LINE | VI_STRIP, {a, b, c, a});
}

// The corners run around the quad, but a triangle strip needs them in zigzag, so the last two
// change places. The strip then makes p0 p1 p3 and p1 p3 p2, which meet along the diagonal p1-p3;
// in ring order the two triangles would overlap.
template <typename V> void DrawQuad(const Color& color, Bool fill, const V (&p)[4]) {
  if (fill) DrawCorners<V>(color, VI_STRIP, {p[0], p[1], p[3], p[2]});
  else DrawCorners<V>(color, VI_LINE | VI_STRIP, {p[0], p[1], p[2], p[3], p[0]});
}
} // namespace

void Tri2::draw(const Color& color, Bool fill) const { DrawTri(color, fill, p[0], p[1], p[2]); }
void TriD2::draw(const Color& color, Bool fill) const { DrawTri(color, fill, Vec2(p[0]), Vec2(p[1]), Vec2(p[2])); }
void Tri::draw(const Color& color, Bool fill) const { DrawTri(color, fill, p[0], p[1], p[2]); }
void TriD::draw(const Color& color, Bool fill) const { DrawTri(color, fill, Vec(p[0]), Vec(p[1]), Vec(p[2])); }
void Quad2::draw(const Color& color, Bool fill) const { DrawQuad(color, fill, p); }
void Quad::draw(const Color& color, Bool fill) const { DrawQuad(color, fill, p); }

// Corner 0 is joined to all the others as the tip; corners 1 to 4 are the base in ring order.
void Pyramid::draw(const Color& color, Bool fill) const {
  Vec c[5];
  toCorners(c);
  VI.color(color);
  if (fill) {
    VI.tri(c[0], c[1], c[2]);
    VI.tri(c[0], c[2], c[3]);
    VI.tri(c[0], c[3], c[4]);
    VI.tri(c[0], c[4], c[1]);
    // The base is two triangles, split along the diagonal from corner 2 to corner 4.
    VI.tri(c[1], c[2], c[4]);
    VI.tri(c[4], c[2], c[3]);
  } else {
    for (Int i = 1; i <= 4; i++) VI.line(c[0], c[i]);
    // Corner 4 wraps to corner 1, which closes the base ring.
    for (Int i = 1; i <= 4; i++) VI.line(c[i], c[i == 4 ? 1 : i + 1]);
  }
  VI.end();
}
} // namespace MV
