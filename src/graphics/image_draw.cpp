// Drawing an image through the batcher: plain, coloured, fitted, partial,
// rotated, masked, tiled, framed, nine-sliced, full-screen and as a sprite.
// Section index: helpers; quads; fitted and partial; rotated and masked;
// tiles and frames; nine-slices; sprite and full screen.
#include <utility>

#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/fit_mode.h"
#include "graphics/image.h"
#include "graphics/main_shader.h"
#include "graphics/shader.h"
#include "graphics/shader_image.h"
#include "graphics/shader_param.h"
#include "graphics/vtx_ind_buf.h"
#include "math/matrix3.h"

namespace MV {
// --- helpers ---------------------------------------------------------------------------------------------
namespace {
// A pair of transparent colours adds nothing to what plain blending keeps.
Bool Invisible(const Color& c, const Color& ca) { return !c.a && !ca.a && D.alphaMode == ALPHA_BLEND; }

// Has to run before vertices are added, since the strip helpers supply only geometry and rely on
// the colours and image chosen here.
void Colours(const Image& image, const Color& c, const Color& ca) {
  VI.color(c);
  if (MainShader.Color1) MainShader.Color1->set(ca); // the handle: no lookup by name in the inner loops
  else VtxIndBuf::SetColorAdd(ca);
  VI.image(&image);
}

// A strip of four: lu, ru, ld, rd.
void Strip(Int type, const Vec2 (&pos)[4], const Vec2 (&tex)[4]) {
  VI.setType(type, VI_STRIP);
  // Without room for the vertices nothing is written, but the batch is still ended below.
  if (Vtx2DTex* v = static_cast<Vtx2DTex*>(VI.addVtx(4)))
    for (Int i = 0; i < 4; i++) v[i] = Vtx2DTex{pos[i], tex[i]};
  VI.end();
}
// Screen y grows upwards, so max.y is the top edge, while texture v grows downwards from 0 there.
void QuadStrip(Int type, const Rect& r, const Vec2 (&tex)[4]) {
  Strip(type, {Vec2(r.min.x, r.max.y), Vec2(r.max.x, r.max.y), Vec2(r.min.x, r.min.y), Vec2(r.max.x, r.min.y)}, tex);
}
// Leaves the image, colours and shader to the caller and never tries to join the held draw, unlike
// ImageQuad.
void PlainQuad(const Image& image, Int type, const Rect& r) {
  Vec2 t = image.texRatio();
  QuadStrip(type, r, {Vec2(0, 0), Vec2(t.x, 0), Vec2(0, t.y), Vec2(t.x, t.y)});
}

// The image as a strip of four, in the colours c and ca when given (else
// plain): straight behind the draw the batcher holds back when it joins it
// (a run of sprites), else through the batcher's steps.
void ImageStrip(const Image& image, const Color* c, const Color* ca, const Vec2 (&pos)[4], const Vec2 (&tex)[4]) {
  const Int      type = c ? VI_2D_TEX_COL : VI_2D_TEX;
  const Vtx2DTex v[4] = {{pos[0], tex[0]}, {pos[1], tex[1]}, {pos[2], tex[2]}, {pos[3], tex[3]}};
  // Once the held draw has taken the vertices, no state may be set and nothing more is added.
  // Otherwise the normal steps follow; ca is read whenever c is given, so both must be passed
  // together.
  if (VI.stripToHeld(type, image, c, ca, v)) return;
  if (c) Colours(image, *c, *ca);
  else VI.image(&image);
  Strip(type, pos, tex);
}
void ImageQuad(const Image& image, const Color* c, const Color* ca, const Rect& r, const Vec2 (&tex)[4]) {
  ImageStrip(image, c, ca, {Vec2(r.min.x, r.max.y), Vec2(r.max.x, r.max.y), Vec2(r.min.x, r.min.y), Vec2(r.max.x, r.min.y)},
             tex);
}
} // namespace

Vec2 Image::texRatio() const {
  // The visible part of a padded texture: 100 pixels in a hardware width of 128 end at u =
  // 0.78125. Equal sizes give exactly 1, and a hardware size of 0 also gives 1 rather than a
  // division by zero.
  return Vec2(_x == _hwX || !_hwX ? 1.0f : Flt(_x) / _hwX, _y == _hwY || !_hwY ? 1.0f : Flt(_y) / _hwY);
}

// --- quads -------------------------------------------------------------------------------------------------
void Image::draw(const Rect& rect) const {
  Vec2 t = texRatio();
  ImageQuad(*this, null, null, rect, {Vec2(0, 0), Vec2(t.x, 0), Vec2(0, t.y), Vec2(t.x, t.y)});
}
void Image::draw(const Color& c, const Color& ca, const Rect& rect) const {
  if (Invisible(c, ca)) return;
  Vec2 t = texRatio();
  ImageQuad(*this, &c, &ca, rect, {Vec2(0, 0), Vec2(t.x, 0), Vec2(0, t.y), Vec2(t.x, t.y)});
}
void Image::drawVertical(const Color& c, const Color& ca, const Rect& rect) const {
  if (Invisible(c, ca)) return;
  Vec2 t = texRatio();
  // The texture axes are exchanged: v runs across the screen and u runs down it, which mirrors the
  // image about its diagonal.
  ImageQuad(*this, &c, &ca, rect, {Vec2(0, 0), Vec2(0, t.y), Vec2(t.x, 0), Vec2(t.x, t.y)});
}

// --- fitted and partial --------------------------------------------------------------------------------------
namespace {
// The rectangle shrunk to the aspect e, centred; axes given reversed stay reversed.
Rect FitRect(Rect r, Flt e) {
  // Reversed axes are put in order for the arithmetic, as the sizes must be positive to compare
  // aspects, and are turned back before returning.
  Bool sx = r.min.x > r.max.x, sy = r.min.y > r.max.y;
  if (sx) std::swap(r.min.x, r.max.x);
  if (sy) std::swap(r.min.y, r.max.y);
  Flt w = r.max.x - r.min.x, h = r.max.y - r.min.y;
  // A rectangle without area has no aspect to compare, so it is returned as it came.
  if (h > 0 && w > 0) {
    // A wider image keeps the width and loses height, otherwise the reverse. In a 4 x 2 rectangle
    // aspect 4 gives 4 x 1, and aspect 1 gives 2 x 2.
    if (e > w / h) {
      Flt nh = w / e, c = (r.min.y + r.max.y) / 2;
      r.min.y = c - nh / 2;
      r.max.y = c + nh / 2;
    } else {
      Flt nw = h * e, c = (r.min.x + r.max.x) / 2;
      r.min.x = c - nw / 2;
      r.max.x = c + nw / 2;
    }
  }
  if (sx) std::swap(r.min.x, r.max.x);
  if (sy) std::swap(r.min.y, r.max.y);
  return r;
}
} // namespace

void Image::drawFit(const Rect& rect) const { draw(FitRect(rect, aspect())); }
void Image::drawFit(const Color& c, const Color& ca, const Rect& rect) const { draw(c, ca, FitRect(rect, aspect())); }

namespace {
void Part(const Image& image, const Color* c, const Color* ca, Flt x, Flt y, Flt w, Flt h, Flt u0, Flt v0, Flt u1,
          Flt v1) {
  Vec2 t = image.texRatio();
  // The caller's coordinates are fractions of the visible image, so they are scaled to the
  // hardware texture: 0.5 of an image 100 wide in 128 becomes 0.390625.
  u0 *= t.x;
  u1 *= t.x;
  v0 *= t.y;
  v1 *= t.y;
  // The point (x, y) is the top left corner, and the height extends downwards from it.
  ImageStrip(image, c, ca, {Vec2(x, y), Vec2(x + w, y), Vec2(x, y - h), Vec2(x + w, y - h)},
             {Vec2(u0, v0), Vec2(u1, v0), Vec2(u0, v1), Vec2(u1, v1)});
}
} // namespace

void Image::drawPart(Flt x, Flt y, Flt w, Flt h, Flt u0, Flt v0, Flt u1, Flt v1) const {
  Part(*this, null, null, x, y, w, h, u0, v0, u1, v1);
}
void Image::drawPart(const Color& c, const Color& ca, Flt x, Flt y, Flt w, Flt h, Flt u0, Flt v0, Flt u1,
                     Flt v1) const {
  if (Invisible(c, ca)) return;
  Part(*this, &c, &ca, x, y, w, h, u0, v0, u1, v1);
}

// --- rotated and masked ----------------------------------------------------------------------------------------
namespace {
void Rotated(const Image& image, const Color* c, const Color* ca, Flt x, Flt y, Flt w, Flt h, Flt angle,
             const Vec2* pivot) {
  // The pivot is a fraction of the size measured from the top left corner, y downwards; without
  // one the image turns about its centre.
  Vec2    p = pivot ? *pivot : Vec2(0.5f, 0.5f);
  Matrix3 m;
  m.setRotateZ(angle);
  // Finds where the top left corner must go so that the turned pivot lands on (x, y). For a 2 x 1
  // image at (0, 0), angle 0 and the centre as pivot, that is (-1, 0.5).
  Vec2 at = Vec2(x, y) - Vec2(p.x * w, -p.y * h) * m;
  ImageStrip(image, c, ca, {Vec2(0, 0) * m + at, Vec2(w, 0) * m + at, Vec2(0, -h) * m + at, Vec2(w, -h) * m + at},
             {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)});
}
} // namespace

void Image::drawRotate(Flt x, Flt y, Flt w, Flt h, Flt angle, const Vec2* pivot) const {
  Rotated(*this, null, null, x, y, w, h, angle, pivot);
}
void Image::drawRotate(const Color& c, const Color& ca, Flt x, Flt y, Flt w, Flt h, Flt angle,
                       const Vec2* pivot) const {
  if (Invisible(c, ca)) return;
  Rotated(*this, &c, &ca, x, y, w, h, angle, pivot);
}

void Image::drawMask(const Color& c, const Color& ca, const Rect& rect, const Image& mask, const Rect& mask_rect) const {
  if (Invisible(c, ca)) return;
  Rect r = rect & mask_rect;
  // No overlap means nothing to draw. Past this test both rectangles have a positive width and
  // height, which the divisions in `into` depend on.
  if (!(r.min.x < r.max.x && r.min.y < r.max.y)) return;
  Colours(*this, c, ca);
  if (ShaderImage* col1 = FindShaderImage("Col1")) col1->set(mask);
  Vec2 t = texRatio(), tm = mask.texRatio();
  auto into = [](const Rect& in, const Vec2& p, const Vec2& ratio) {
    // Maps a screen point to texture coordinates within one rectangle, flipping y. If the image
    // spans x from 0 to 4 and the overlap starts at 1, its left edge gets u = 0.25 times the
    // ratio, so clipping cuts the picture instead of squeezing it.
    return Vec2((p.x - in.min.x) / (in.max.x - in.min.x) * ratio.x, (in.max.y - p.y) / (in.max.y - in.min.y) * ratio.y);
  };
  const Vec2 corners[4] = {Vec2(r.min.x, r.max.y), Vec2(r.max.x, r.max.y), Vec2(r.min.x, r.min.y),
                           Vec2(r.max.x, r.min.y)};
  VI.setType(VI_2D_TEX2, VI_STRIP);
  if (Vtx2DTex2* v = static_cast<Vtx2DTex2*>(VI.addVtx(4)))
    for (Int i = 0; i < 4; i++) v[i] = Vtx2DTex2{corners[i], {into(rect, corners[i], t), into(mask_rect, corners[i], tm)}};
  VI.end();
  if (GraphicsDisplayHooks.materialClear) GraphicsDisplayHooks.materialClear();
}

// --- tiles and frames ---------------------------------------------------------------------------------------------
namespace {
void Tile(const Image& image, Int type, const Rect& r, Flt tile_scale) {
  // The coordinates below may pass 1, and only wrapping turns that into repeats.
  VI.wrap();
  // The aspect in v keeps the tiles in proportion: a 4 x 2 rectangle at scale 1 with an image of
  // aspect 2 gives u = 4 and v = 4, so each tile is 1 wide and 0.5 high.
  Flt u = (r.max.x - r.min.x) * tile_scale, v = image.aspect() * (r.max.y - r.min.y) * tile_scale;
  QuadStrip(type, r, {Vec2(0, 0), Vec2(u, 0), Vec2(0, v), Vec2(u, v)});
}

// Two triangles per side, in the order top, right, left, bottom. The bottom side uses vertices 8
// and 9 in place of 2 and 6, at the same positions but with other texture coordinates.
constexpr UShort BORDER_INDEXES[24] = {0, 1, 4, 1, 5, 4, 1, 2, 5, 2, 6, 5, 3, 0, 7, 0, 4, 7, 8, 3, 9, 3, 7, 9};

void Border(const Image& image, Int type, const Rect& r, Flt t) {
  VI.wrapX();
  Flt a = r.min.x, c = r.min.y, b = r.max.x, d = r.max.y;
  // k is the change of u per unit of length when the image's height spans the border's width, and
  // E is the part of u taken by a corner. Width 0.1 and aspect 2 give k = 5 and E = 0.5, so a side
  // of length 1 runs from 0 to 5 outside and from 0.5 to 4.5 inside.
  Flt k = 1 / (image.aspect() * t), E = t * k, W = b - a, H = d - c;
  // Running u down the left side and along the bottom reaches the lower right corner with H * k -
  // W * k, but the top and right sides reach it with W * k - H * k. That corner is therefore
  // stored twice; u may be negative there, which the wrapping allows.
  const Vtx2DTex vtx[10] = {
      {Vec2(a, d), Vec2(0, 0)},
      {Vec2(b, d), Vec2(W * k, 0)},
      {Vec2(b, c), Vec2(W * k - H * k, 0)},
      {Vec2(a, c), Vec2(H * k, 0)},
      {Vec2(a + t, d - t), Vec2(E, 1)},
      {Vec2(b - t, d - t), Vec2(W * k - E, 1)},
      {Vec2(b - t, c + t), Vec2(W * k - H * k + E, 1)},
      {Vec2(a + t, c + t), Vec2(H * k - E, 1)},
      {Vec2(b, c), Vec2(H * k - W * k, 0)},
      {Vec2(b - t, c + t), Vec2(H * k - W * k + E, 1)},
  };
  VI.setType(type);
  Ptr     v = null;
  UShort* ind = null;
  Int     first = VI.addVtxInd(10, v, 24, ind);
  if (first >= 0) {
    Vtx2DTex* out = static_cast<Vtx2DTex*>(v);
    for (Int i = 0; i < 10; i++) out[i] = vtx[i];
    // The table counts from 0, so it is shifted by the position of the first vertex in the batch:
    // with first = 40 the opening triangle is 40, 41, 44.
    for (Int i = 0; i < 24; i++) ind[i] = UShort(first + BORDER_INDEXES[i]);
  }
  VI.end();
}
} // namespace

void Image::drawTile(const Rect& rect, Flt tile_scale) const {
  VI.image(this);
  Tile(*this, VI_2D_TEX, rect, tile_scale);
}
void Image::drawTile(const Color& c, const Color& ca, const Rect& rect, Flt tile_scale) const {
  if (Invisible(c, ca)) return;
  Colours(*this, c, ca);
  Tile(*this, VI_2D_TEX_COL, rect, tile_scale);
}
void Image::drawBorder(const Rect& rect, Flt width) const {
  VI.image(this);
  Border(*this, VI_2D_TEX, rect, width);
}
void Image::drawBorder(const Color& c, const Color& ca, const Rect& rect, Flt width) const {
  if (Invisible(c, ca)) return;
  Colours(*this, c, ca);
  Border(*this, VI_2D_TEX_COL, rect, width);
}

// --- nine-slices -------------------------------------------------------------------------------------------------
namespace {
// The border limited to half the side, with the side's sign.
Flt SliceBorder(Flt border, Flt side) {
  // Opposite borders may meet but not cross: 0.7 on a side of 1 becomes 0.5. On a reversed side of
  // -1 it becomes -0.5, so the cuts still move inwards.
  Flt b = Min(border, Abs(side) / 2);
  return side < 0 ? -b : b;
}

void Button(const Image& image, const Color& c, const Color& ca, const Rect& r, Flt border, Flt tex_border,
            Bool vertical, Bool center) {
  if (Invisible(c, ca)) return;
  Colours(image, c, ca);
  Flt bx = SliceBorder(border, r.max.x - r.min.x), by = SliceBorder(border, r.max.y - r.min.y);
  const Flt xs[4] = {r.min.x, r.min.x + bx, r.max.x - bx, r.max.x}, ys[4] = {r.max.y, r.max.y - by, r.min.y + by, r.min.y};
  const Flt T[4] = {0, tex_border, 1 - tex_border, 1};
  Vec2      t = image.texRatio();
  VI.setType(VI_2D_TEX_COL);
  Ptr     v = null;
  UShort* ind = null;
  // Nine cells of six indexes make 54, and leaving out the middle one makes 48; the loops below
  // must write exactly as many as were requested.
  Int     first = VI.addVtxInd(16, v, center ? 54 : 48, ind);
  if (first >= 0) {
    Vtx2DTex* out = static_cast<Vtx2DTex*>(v);
    // A grid of 4 x 4 shared vertices, rows from top to bottom. The vertical form exchanges the
    // roles of row and column in the texture, not on the screen.
    for (Int row = 0; row < 4; row++)
      for (Int col = 0; col < 4; col++)
        out[row * 4 + col] = Vtx2DTex{Vec2(xs[col], ys[row]), vertical ? Vec2(T[row] * t.x, T[col] * t.y)
                                                                          : Vec2(T[col] * t.x, T[row] * t.y)};
    for (Int row = 0; row < 3; row++)
      for (Int col = 0; col < 3; col++) {
        if (!center && row == 1 && col == 1) continue;
        Int i = first + row * 4 + col;
        // The cell's vertex i has its right neighbour at i + 1 and the one below at i + 4, so the
        // first cell becomes 0, 1, 4 and 1, 5, 4 plus first.
        const Int tri[6] = {i, i + 1, i + 4, i + 1, i + 5, i + 4};
        for (Int k = 0; k < 6; k++) *ind++ = UShort(tri[k]);
      }
  }
  VI.end();
}
} // namespace

void Image::drawButton(const Color& c, const Color& ca, const Rect& rect, Flt border, Flt tex_border) const {
  Button(*this, c, ca, rect, border, tex_border, false, true);
}
void Image::drawButtonVertical(const Color& c, const Color& ca, const Rect& rect, Flt border, Flt tex_border) const {
  Button(*this, c, ca, rect, border, tex_border, true, true);
}
void Image::drawButtonNoCenter(const Color& c, const Color& ca, const Rect& rect, Flt border, Flt tex_border) const {
  Button(*this, c, ca, rect, border, tex_border, false, false);
}

// --- sprite and full screen ----------------------------------------------------------------------------------------
void Image::draw3D(const Color& color, Flt a, Flt b, const Vec& pos, ALPHA_MODE alpha) const {
  // The blend mode is set on the display and is not put back afterwards, so later drawing has to
  // choose its own.
  D.alpha(alpha);
  VI.image(this);
  VI.setType(VI_3D_BILLBOARD, VI_STRIP);
  if (Vtx3DBillboard* v = static_cast<Vtx3DBillboard*>(VI.addVtx(4))) {
    const Vec2 tex[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)};
    // All four vertices carry the same position and size and differ only in texture coordinates;
    // the corners are spread apart later, when the vertices are processed.
    for (Int i = 0; i < 4; i++) v[i] = Vtx3DBillboard{pos, Vec(0, 0, 0), tex[i], Vec2(a, b), color};
  }
  VI.end();
}

namespace {
// Whether the mode fills the screen's width (else its height); outside 0..4 as FIT_FULL.
Bool FillsWidth(Int fit, Flt e) {
  switch (fit) {
    case FIT_WIDTH:
    case FIT_WIDTH_TOP: return true;
    case FIT_HEIGHT:
    case FIT_HEIGHT_LEFT: return false;
    // Compares the image's aspect with the screen's, so the whole image stays visible: on a screen
    // of aspect 1.78, an image of aspect 2 fills the width and one of aspect 1 the height.
    default: return e > D.w() / D.h();
  }
}
} // namespace

void Image::drawFs(const Color& c, const Color& ca, Int fit, Flt offset, Flt zoom, const Vec2& pos,
                   Bool high_quality) const {
  // The unsigned comparison also catches negative values, which become very large.
  if (UInt(fit) > UInt(FIT_HEIGHT_LEFT)) fit = FIT_FULL;
  Flt e = aspect(), wi, hi, l, t;
  if (FillsWidth(fit, e)) {
    // D.w() and D.h() are half the screen's extents about a centre at 0, hence the doubling and
    // the left edge at -D.w().
    wi = 2 * D.w();
    hi = wi / e;
    l = -D.w();
    // Anchored to the top edge or centred, then moved by the offset. With D.w() = 1.6 and aspect 2
    // the image is 3.2 x 1.6, and its centred top lies at 0.8 + offset.
    t = fit == FIT_WIDTH_TOP ? D.h() + offset : offset + hi / 2;
  } else {
    hi = 2 * D.h();
    wi = hi * e;
    t = D.h();
    l = fit == FIT_HEIGHT_LEFT ? offset - D.w() : offset - wi / 2;
  }
  Rect r;
  // The position is added before scaling, so the zoom works about the screen's centre and enlarges
  // the shift too.
  r.min.x = (pos.x + l) * zoom;
  r.max.x = r.min.x + wi * zoom;
  r.max.y = (pos.y + t) * zoom;
  r.min.y = r.max.y - hi * zoom;
  if (!high_quality) {
    draw(c, ca, r);
    return;
  }
  if (Invisible(c, ca)) return;
  Colours(*this, c, ca);
  if (MainShader.ImgSize) MainShader.ImgSize->set(Vec2(Flt(hwX()), Flt(hwY())));
  // The shader is chosen after the colours and image and before the quad; PlainQuad then adds the
  // vertices without trying to join a held draw.
  VI.shader(MainShader.DrawTexHq);
  PlainQuad(*this, VI_2D_TEX_COL, r);
}

Flt Image::drawFsMaxOffset(Int fit) const {
  if (UInt(fit) > UInt(FIT_HEIGHT_LEFT)) return 0;
  Flt e = aspect();
  // The offset range is how far the image exceeds the screen on the axis it doesn't fill: with
  // D.w() = 1.6, D.h() = 0.9 and aspect 1, filling the width gives 3.2 - 1.8 = 1.4. An image that
  // fits gives 0, as FIT_FULL does.
  if (FillsWidth(fit, e)) return Max(0.0f, 2 * D.w() / e - 2 * D.h());
  return Max(0.0f, 2 * D.h() * e - 2 * D.w());
}
} // namespace MV
