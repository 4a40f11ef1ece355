// ShaderTech::draw: a screen quad drawn with a technique through the batcher.
#include "graphics/display.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "graphics/vtx_ind_buf.h"

namespace MV {
// Queues a four-vertex strip through the batcher VI, in clip-space positions. A full view without
// a rect uses constant corners; otherwise positions and texture coordinates are worked out from
// pixel rectangles.
void ShaderTech::draw(const Image* image, const Rect* rect) {
  VI.image(image);
  VI.shader(this);
  VI.setType(VI_2D_TEX, VI_STRIP);
  // Without an image PixSize keeps its earlier value.
  if (image)
    if (ShaderParam* p = FindShaderParam("PixSize")) p->set(Vec2(1.0f / Max(image->hwX(), 1), 1.0f / Max(image->hwY(), 1)));
  Vtx2DTex* v = static_cast<Vtx2DTex*>(VI.addVtx(4));
  if (!v) { VI.end(); return; }
  const DisplayViewport& view = CurrentViewport;
  const Bool full = !Renderer.drawPartial;
  if (full && !rect) {
    v[0] = Vtx2DTex{Vec2(-1, 1), Vec2(0, 0)};
    v[1] = Vtx2DTex{Vec2(1, 1), Vec2(1, 0)};
    v[2] = Vtx2DTex{Vec2(-1, -1), Vec2(0, 1)};
    v[3] = Vtx2DTex{Vec2(1, -1), Vec2(1, 1)};
    VI.end();
    return;
  }
  // S: the pixels the view covers; P: the pixels drawn.
  const RendererClass& r = Renderer;
  const Byte ss = r.rtSuperSample();
  RectI s = full ? RectI(0, 0, r.resW, r.resH) : view.recti, p;
  Vec2  pos[2];
  if (!rect) {
    p = s;
    SuperSampleRect(p, ss);
    pos[0].set(-1, 1);
    pos[1].set(1, -1);
  } else {
    p = D.screenToPixel(*rect);
    p &= s;
    // The four vertices are reserved but still unwritten here, so a rect outside the view cancels
    // the batch instead of ending it.
    if (p.min.x > p.max.x || p.min.y > p.max.y) { VI.cancel(); return; }
    SuperSampleRect(p, ss);
    SuperSampleRect(s, ss);
    Flt w = Flt(Max(s.max.x - s.min.x, 1)), h = Flt(Max(s.max.y - s.min.y, 1));
    // Pixel y grows downwards and clip y upwards, hence the distance from s.max.y: with s from (0,
    // 0) to (800, 600), p.min (200, 150) gives (-0.5, 0.5).
    pos[0].set(2 * (p.min.x - s.min.x) / w - 1, 2 * (s.max.y - p.min.y) / h - 1);
    pos[1].set(2 * (p.max.x - s.min.x) / w - 1, 2 * (s.max.y - p.max.y) / h - 1);
  }
  // Divided by the target's size, not the view's, so a partial view reads the matching part of the
  // image.
  Flt tw = Flt(Max(r.rtW, 1)), th = Flt(Max(r.rtH, 1));
  Vec2 t0(p.min.x / tw, p.min.y / th), t1(p.max.x / tw, p.max.y / th);
  v[0] = Vtx2DTex{Vec2(pos[0].x, pos[0].y), Vec2(t0.x, t0.y)};
  v[1] = Vtx2DTex{Vec2(pos[1].x, pos[0].y), Vec2(t1.x, t0.y)};
  v[2] = Vtx2DTex{Vec2(pos[0].x, pos[1].y), Vec2(t0.x, t1.y)};
  v[3] = Vtx2DTex{Vec2(pos[1].x, pos[1].y), Vec2(t1.x, t1.y)};
  VI.end();
}
} // namespace MV
