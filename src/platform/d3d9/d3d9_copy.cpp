// Pixel work of the stand-in's device and of D3DX: colour fills and
// converting copies between planes through float RGBA, block formats read
// and written with libsquish.
#include <squish.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3d9/d3d9_internal.h"

namespace Platform::D3D9::Internal {
int SquishFlags(D3DFORMAT f) {
  return f == D3DFMT_DXT1 ? squish::kDxt1 : f == D3DFMT_DXT3 ? squish::kDxt3 : squish::kDxt5;
}

namespace {

// A rectangle of a plane as float RGBA, row by row.
std::vector<float> Read(const Plane& p, const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  std::vector<float> out(size_t(w) * size_t(h) * 4, 0.0f);
  if (p.format->block) {
    uint8_t rgba[64];
    for (int by = r.top / 4; by <= (r.bottom - 1) / 4; by++)
      for (int bx = r.left / 4; bx <= (r.right - 1) / 4; bx++) {
        squish::Decompress(rgba, p.bits + size_t(by) * p.layout.pitch + size_t(bx) * p.format->bytes,
                           SquishFlags(p.format->format));
        for (int i = 0; i < 16; i++) {
          int x = bx * 4 + i % 4 - r.left, y = by * 4 + i / 4 - r.top;
          if (x < 0 || y < 0 || x >= w || y >= h) continue;
          for (int c = 0; c < 4; c++) out[(size_t(y) * w + x) * 4 + c] = rgba[i * 4 + c] / 255.0f;
        }
      }
    return out;
  }
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      Decode(p.format->format,
             p.bits + size_t(r.top + y) * p.layout.pitch + size_t(r.left + x) * p.format->bytes,
             &out[(size_t(y) * w + x) * 4]);
  return out;
}

// Float RGBA rows into a rectangle of a plane.
void Write(Plane& p, const RECT& r, const std::vector<float>& in) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (p.format->block) {
    uint8_t rgba[64];
    for (int by = r.top / 4; by <= (r.bottom - 1) / 4; by++)
      for (int bx = r.left / 4; bx <= (r.right - 1) / 4; bx++) {
        int mask = 0;
        std::memset(rgba, 0, sizeof(rgba));
        for (int i = 0; i < 16; i++) {
          int x = bx * 4 + i % 4 - r.left, y = by * 4 + i / 4 - r.top;
          if (x < 0 || y < 0 || x >= w || y >= h) continue;
          mask |= 1 << i;
          for (int c = 0; c < 4; c++) {
            float v = in[(size_t(y) * w + x) * 4 + c];
            rgba[i * 4 + c] = uint8_t(v > 0 ? v < 1 ? v * 255 + 0.5f : 255 : 0);
          }
        }
        squish::CompressMasked(rgba, mask, p.bits + size_t(by) * p.layout.pitch + size_t(bx) * p.format->bytes,
                               SquishFlags(p.format->format) | squish::kColourClusterFit);
      }
    return;
  }
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      Encode(p.format->format, &in[(size_t(y) * w + x) * 4],
             p.bits + size_t(r.top + y) * p.layout.pitch + size_t(r.left + x) * p.format->bytes);
}
} // namespace

bool ValidRect(const Plane& p, const RECT* rect, RECT& out) {
  out = RECT{0, 0, LONG(p.width), LONG(p.height)};
  if (!rect) return true;
  if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
      uint32_t(rect->right) > p.width || uint32_t(rect->bottom) > p.height)
    return false;
  out = *rect;
  return true;
}

void FillDepth(Plane& p, const RECT& r, float depth) {
  if (!p.bits || !p.format || !p.format->depth) return;
  const LONG x0 = std::max<LONG>(r.left, 0), y0 = std::max<LONG>(r.top, 0), x1 = std::min<LONG>(r.right, LONG(p.width)),
             y1 = std::min<LONG>(r.bottom, LONG(p.height));
  for (LONG y = y0; y < y1; y++)
    for (LONG x = x0; x < x1; x++)
      if (!DepthEncode(p.format->format, depth, p.bits + size_t(y) * p.layout.pitch + size_t(x) * p.format->bytes)) return;
}

void FillPlane(Plane& p, const RECT& r, D3DCOLOR color) {
  const float c[4] = {((color >> 16) & 255) / 255.0f, ((color >> 8) & 255) / 255.0f, (color & 255) / 255.0f,
                      (color >> 24) / 255.0f};
  uint8_t pixel[16];
  Encode(p.format->format, c, pixel);
  if (r.left >= r.right || r.top >= r.bottom) return;
  // The first row pixel by pixel, doubling what is done; every other row a
  // copy of it: render targets are cleared on creation, so this is hot.
  const size_t bytes = p.format->bytes, row = size_t(r.right - r.left) * bytes;
  uint8_t*     first = p.bits + size_t(r.top) * p.layout.pitch + size_t(r.left) * bytes;
  std::memcpy(first, pixel, bytes);
  for (size_t done = bytes; done < row; done *= 2) std::memcpy(first + done, first, std::min(done, row - done));
  for (LONG y = r.top + 1; y < r.bottom; y++)
    std::memcpy(p.bits + size_t(y) * p.layout.pitch + size_t(r.left) * bytes, first, row);
}

namespace {
// A copy of one size between the 32-bit RGB formats, byte for byte: what
// the path through float RGBA gives them (an 8-bit channel comes back as it
// was; an X byte reads as opaque and is written as 255). The back buffer is
// copied so every frame.
bool CopyRgb32(const Plane& source, const RECT& sr, Plane& dest, const RECT& dr) {
  const D3DFORMAT sf = source.format->format, df = dest.format->format;
  auto rgb32 = [](D3DFORMAT f) { return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8; };
  // Within one plane the general path reads the whole source first.
  if (&source == &dest || !rgb32(sf) || !rgb32(df) || sr.right - sr.left != dr.right - dr.left || sr.bottom - sr.top != dr.bottom - dr.top)
    return false;
  const bool   opaque = sf == D3DFMT_X8R8G8B8 || df == D3DFMT_X8R8G8B8;
  const size_t w = size_t(sr.right - sr.left);
  for (LONG y = 0; y < sr.bottom - sr.top; y++) {
    const uint8_t* s = source.bits + size_t(sr.top + y) * source.layout.pitch + size_t(sr.left) * 4;
    uint8_t*       d = dest.bits + size_t(dr.top + y) * dest.layout.pitch + size_t(dr.left) * 4;
    std::memcpy(d, s, w * 4);
    if (opaque)
      for (size_t x = 0; x < w; x++) d[x * 4 + 3] = 255;
  }
  return true;
}
} // namespace

void CopyPlane(const Plane& source, const RECT& sr, Plane& dest, const RECT& dr, DWORD filter, bool outside_black) {
  if (CopyRgb32(source, sr, dest, dr)) return;
  const int sw = sr.right - sr.left, sh = sr.bottom - sr.top, dw = dr.right - dr.left, dh = dr.bottom - dr.top;
  std::vector<float> src = Read(source, sr), out(size_t(dw) * size_t(dh) * 4, 0.0f);
  auto at = [&](int x, int y) { return &src[(size_t(y) * sw + x) * 4]; };
  for (int y = 0; y < dh; y++)
    for (int x = 0; x < dw; x++) {
      float* o = &out[(size_t(y) * dw + x) * 4];
      if (outside_black) { // no scaling: pixel for pixel, transparent black beyond the source
        if (x < sw && y < sh) std::memcpy(o, at(x, y), sizeof(float) * 4);
        continue;
      }
      float u = (x + 0.5f) * sw / dw - 0.5f, v = (y + 0.5f) * sh / dh - 0.5f;
      if (filter == D3DTEXF_LINEAR) {
        float fu = std::floor(u), fv = std::floor(v), s = u - fu, t = v - fv;
        int x0 = std::clamp(int(fu), 0, sw - 1), y0 = std::clamp(int(fv), 0, sh - 1);
        int x1 = std::clamp(int(fu) + 1, 0, sw - 1), y1 = std::clamp(int(fv) + 1, 0, sh - 1);
        for (int c = 0; c < 4; c++)
          o[c] = (1 - t) * ((1 - s) * at(x0, y0)[c] + s * at(x1, y0)[c]) + t * ((1 - s) * at(x0, y1)[c] + s * at(x1, y1)[c]);
      } else {
        int px = std::clamp(int(std::floor(u + 0.5f)), 0, sw - 1), py = std::clamp(int(std::floor(v + 0.5f)), 0, sh - 1);
        std::memcpy(o, at(px, py), sizeof(float) * 4);
      }
    }
  Write(dest, dr, out);
}
} // namespace Platform::D3D9::Internal
