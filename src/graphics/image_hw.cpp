// The GPU side of images: the renderer's copy, colour fills, the back
// buffer as an image, and images sharing the device's objects.
#include "graphics/display.h"
#include "graphics/image.h"
#include "graphics/image_hooks.h"
#include "graphics/renderer.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;

namespace {
// A rectangle scaled to the image's super-sampled pixels (when asked) and
// clipped to the image; false when nothing is left.
Bool ClipRect(RectI& r, const Image& image, Bool super_sampled) {
  // Scaling comes first because the clip limits are the image's own pixel sizes. The caller's
  // rectangle is changed in place.
  if (super_sampled) SuperSampleRect(r, image.superSample());
  if (r.min.x < 0) r.min.x = 0;
  if (r.min.y < 0) r.min.y = 0;
  if (r.max.x > image.x()) r.max.x = image.x();
  if (r.max.y > image.y()) r.max.y = image.y();
  // For an image 16 wide, -4..20 becomes 0..16 and is kept, while 20..30 becomes 20..16, which is
  // inverted and so refused.
  return r.max.x > r.min.x && r.max.y > r.min.y;
}
D9::RECT ToRect(const RectI& r) { return D9::RECT{r.min.x, r.min.y, r.max.x, r.max.y}; }
} // namespace

// Copies by one of two routes, chosen by the source alone: a textured quad for ordinary images, or
// StretchRect for the back buffer and multisampled surfaces. Nothing is returned, so a copy that
// can't be made ends silently.
void Image::copyHw(Image& dest, Bool restore_rt, const RectI* src_rect, const RectI* dest_rect, Bool super_sampled) {
  if (&dest == this) return;
  ImageHooks& h = GraphicsImageHooks;
  const Bool  back = h.backBuffer && h.backBuffer() == this;
  if (!back && _mode != IMAGE_RT_MS && _mode != IMAGE_DS_MS) {
    // A textured quad drawn into dest.
    Image* saved[5] = {null, null, null, null, null};
    // The targets must be read before dest is bound, or the restore at the end would put dest
    // back.
    if (restore_rt && h.getTargets) h.getTargets(saved);
    if (h.setTargets) h.setTargets(&dest, null, null, null, null);
    ALPHA_MODE previous = D.alpha(ALPHA_OFF);
    // Corners run top left, top right, bottom left, bottom right, the order a strip needs. Clip
    // space has y pointing up and texture space has v pointing down, so (-1, 1) pairs with (0, 0).
    Vec2 pos[4] = {Vec2(-1, 1), Vec2(1, 1), Vec2(-1, -1), Vec2(1, -1)};
    Vec2 uv[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)};
    if (dest_rect && dest._hwX > 0 && dest._hwY > 0) {
      RectI r = *dest_rect;
      if (super_sampled) SuperSampleRect(r, dest.superSample());
      // Pixels map to -1..1 over the hardware size, with y flipped: on a target 200 wide, 50..150
      // gives -0.5..0.5. This route doesn't clip the rectangle.
      Flt x0 = -1 + 2.0f * r.min.x / dest._hwX, x1 = -1 + 2.0f * r.max.x / dest._hwX;
      Flt y0 = 1 - 2.0f * r.min.y / dest._hwY, y1 = 1 - 2.0f * r.max.y / dest._hwY;
      pos[0] = Vec2(x0, y0), pos[1] = Vec2(x1, y0), pos[2] = Vec2(x0, y1), pos[3] = Vec2(x1, y1);
    }
    if (src_rect && _hwX > 0 && _hwY > 0) {
      RectI r = *src_rect;
      if (super_sampled) SuperSampleRect(r, superSample());
      // The Flt casts prevent integer division: pixel 64 of 256 gives 0.25, not 0.
      Flt u0 = Flt(r.min.x) / _hwX, u1 = Flt(r.max.x) / _hwX, v0 = Flt(r.min.y) / _hwY, v1 = Flt(r.max.y) / _hwY;
      uv[0] = Vec2(u0, v0), uv[1] = Vec2(u1, v0), uv[2] = Vec2(u0, v1), uv[3] = Vec2(u1, v1);
    }
    if (h.drawQuad) h.drawQuad(this, pos, uv);
    D.alpha(previous);
    if (restore_rt && h.setTargets) h.setTargets(saved[0], saved[1], saved[2], saved[3], saved[4]);
    return;
  }
  // The back buffer or a multisampled surface: StretchRect.
  if (!_surface || !dest._surface) return;
  RectI    sr, dr;
  D9::RECT s, d;
  if (src_rect) {
    sr = *src_rect;
    // StretchRect refuses rectangles that leave the surface, so both are clipped first, and an
    // empty one ends the copy.
    if (!ClipRect(sr, *this, super_sampled)) return;
    s = ToRect(sr);
  }
  if (dest_rect) {
    dr = *dest_rect;
    if (!ClipRect(dr, dest, super_sampled)) return;
    d = ToRect(dr);
  }
  // The device pointer is tested and used under the same lock.
  CritSectLock guard(D.lock);
  if (D3D) D3D->StretchRect(_surface, src_rect ? &s : null, dest._surface, dest_rect ? &d : null, D9::D3DTEXF_LINEAR);
}

void Image::clearHw(const Vec4& color) {
  if (!_surface) return;
  Color c(color);
  // The casts to UInt keep the shift of alpha by 24 out of a signed int's sign bit. Alpha 255, red
  // 255, green 128 and blue 0 give 0xFFFF8000.
  D9::D3DCOLOR argb = (UInt(c.a) << 24) | (UInt(c.r) << 16) | (UInt(c.g) << 8) | c.b;
  CritSectLock guard(D.lock);
  if (D3D) D3D->ColorFill(_surface, null, argb);
}

// Takes whatever is bound as render target 0 at the time of the call, so the back buffer must be
// bound there. GetRenderTarget adds a reference, which this image then owns.
Bool Image::fromBackBuffer() {
  del();
  {
    CritSectLock guard(D.lock);
    if (!D3D || D3D->GetRenderTarget(0, &_surface) != D9::D3D_OK) {
      _surface = null;
      return false;
    }
  }
  setInfo(0, 0, 0, 0, IMAGE_SURF_DEFAULT);
  return true;
}

// Shares the source's device objects instead of duplicating pixels, so drawing into one image
// shows in the other.
Bool Image::copyRef(const Image& src) {
  // Without this test, del() would empty the source before its fields are read.
  if (&src == this) return true;
  del();
  {
    CritSectLock guard(D.lock);
    // Each image must own a reference of its own, so that releasing one leaves the other's objects
    // alive.
    if (src._surface) src._surface->AddRef();
    if (src._texture) src._texture->AddRef();
    if (src._volume) src._volume->AddRef();
    if (src._cube) src._cube->AddRef();
  }
  _surface = src._surface;
  _texture = src._texture;
  _volume = src._volume;
  _cube = src._cube;
  _baseTexture = src._baseTexture;
  _mipMaps = src._mipMaps;
  _superSample = src._superSample;
  _bytePP = src._bytePP;
  _x = src._x, _y = src._y, _z = src._z;
  _hwX = src._hwX, _hwY = src._hwY, _hwZ = src._hwZ;
  _pitch = src._pitch, _pitch2 = src._pitch2;
  _type = src._type, _hwType = src._hwType, _mode = src._mode;
  return true;
}
} // namespace MV
