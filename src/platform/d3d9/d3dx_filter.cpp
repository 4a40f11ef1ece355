// D3DXFilterTexture of the stand-in: levels locked through the texture's own
// interface, converted to float RGBA, halved by a box, written back.
#include "platform/d3d9/d3dx_filter.h"

#include <squish.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/d3d9/d3d9_internal.h"
#include "platform/win32/api_log.h"

namespace Platform::D3D9 {
namespace {
using namespace Internal;

// One locked level: its memory, pitches and size.
struct Level {
  // Memory and pitches are filled in by Access::lock and hold only until the unlock; the size
  // comes from Access::describe.
  uint8_t* bits = nullptr;
  // In bytes. For block formats pitch spans a row of blocks, not of texels. slicePitch stays 0
  // outside volumes, where only slice 0 is read.
  size_t   pitch = 0, slicePitch = 0;
  int      w = 1, h = 1, d = 1;
};

// Gives four floats a texel, tightly packed with x running fastest, then y, then z, so the pitches
// of the locked memory don't reach the callers.
std::vector<float> Read(const FormatInfo& f, const Level& l) {
  std::vector<float> out(size_t(l.w) * l.h * l.d * 4, 0.0f);
  for (int z = 0; z < l.d; z++) {
    const uint8_t* slice = l.bits + z * l.slicePitch;
    float*         o = &out[size_t(z) * l.w * l.h * 4];
    if (f.block) {
      uint8_t rgba[64];
      // Rounds up to whole blocks: a height of 5 takes 2 rows of blocks and a height of 1 still
      // takes one.
      for (int by = 0; by < (l.h + 3) / 4; by++)
        for (int bx = 0; bx < (l.w + 3) / 4; bx++) {
          // In block formats f.bytes is the size of one block, and squish unpacks it to 16 RGBA
          // texels of 4 bytes.
          squish::Decompress(rgba, slice + by * l.pitch + size_t(bx) * f.bytes, SquishFlags(f.format));
          for (int i = 0; i < 16; i++) {
            // Texel i runs along the rows of the block, so i = 6 is column 2 of row 1.
            int x = bx * 4 + i % 4, y = by * 4 + i / 4;
            // A block may reach past the edge of the level; those texels have no place in the
            // output.
            if (x < l.w && y < l.h)
              for (int c = 0; c < 4; c++) o[(size_t(y) * l.w + x) * 4 + c] = rgba[i * 4 + c] / 255.0f;
          }
        }
    } else {
      for (int y = 0; y < l.h; y++)
        for (int x = 0; x < l.w; x++) Decode(f.format, slice + y * l.pitch + size_t(x) * f.bytes, &o[(size_t(y) * l.w + x) * 4]);
    }
  }
  return out;
}

// The reverse of Read with the same layout: `in` must hold w * h * d * 4 floats for the size in
// `l`.
void Write(const FormatInfo& f, Level& l, const std::vector<float>& in) {
  for (int z = 0; z < l.d; z++) {
    uint8_t*     slice = l.bits + z * l.slicePitch;
    const float* s = &in[size_t(z) * l.w * l.h * 4];
    if (f.block) {
      uint8_t rgba[64];
      for (int by = 0; by < (l.h + 3) / 4; by++)
        for (int bx = 0; bx < (l.w + 3) / 4; bx++) {
          int mask = 0;
          std::memset(rgba, 0, sizeof(rgba));
          for (int i = 0; i < 16; i++) {
            int x = bx * 4 + i % 4, y = by * 4 + i / 4;
            if (x >= l.w || y >= l.h) continue;
            // Marks the texels that lie inside the level, so that squish leaves the others out of
            // the fit. A 2 x 2 level sets bits 0, 1, 4 and 5, which is 0x33.
            mask |= 1 << i;
            for (int c = 0; c < 4; c++) {
              float v = s[(size_t(y) * l.w + x) * 4 + c];
              // Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The
              // clamp comes first because converting an out-of-range float to a byte is undefined.
              rgba[i * 4 + c] = uint8_t(v > 0 ? v < 1 ? v * 255 + 0.5f : 255 : 0);
            }
          }
          // The cluster fit is the slower, closer search for the block's end colours.
          squish::CompressMasked(rgba, mask, slice + by * l.pitch + size_t(bx) * f.bytes,
                                 SquishFlags(f.format) | squish::kColourClusterFit);
        }
    } else {
      for (int y = 0; y < l.h; y++)
        for (int x = 0; x < l.w; x++) Encode(f.format, &s[(size_t(y) * l.w + x) * 4], slice + y * l.pitch + size_t(x) * f.bytes);
    }
  }
}

// The lower level from the upper one: the mean of 2 x 2 (x 2) texels, the
// last texel of an odd side counted again.
std::vector<float> Halve(const std::vector<float>& up, const Level& u, const Level& l) {
  std::vector<float> out(size_t(l.w) * l.h * l.d * 4, 0.0f);
  // A depth of 1 is read once, so the mean is over 4 texels; deeper volumes take two slices and 8
  // texels.
  const int kz = u.d > 1 ? 2 : 1, n = 4 * kz;
  for (int z = 0; z < l.d; z++)
    for (int y = 0; y < l.h; y++)
      for (int x = 0; x < l.w; x++) {
        float sum[4] = {0, 0, 0, 0};
        for (int k = 0; k < kz; k++)
          for (int j = 0; j < 2; j++)
            for (int i = 0; i < 2; i++) {
              // Keeps the reads inside the upper level when a side has shrunk to 1. Going from 4 x
              // 1 to 2 x 1, both values of j read row 0, so each texel counts twice and the
              // divisor of 4 still holds.
              int sx = std::min(2 * x + i, u.w - 1), sy = std::min(2 * y + j, u.h - 1), sz = std::min(2 * z + k, u.d - 1);
              const float* p = &up[((size_t(sz) * u.h + sy) * u.w + sx) * 4];
              for (int c = 0; c < 4; c++) sum[c] += p[c];
            }
        // Each channel is averaged by itself; alpha does not weight the colours.
        for (int c = 0; c < 4; c++) out[((size_t(z) * l.h + y) * l.w + x) * 4 + c] = sum[c] / n;
      }
  return out;
}

// Locking and unlocking one level of one face, by the texture's kind.
struct Access {
  IDirect3DBaseTexture9* texture;
  // Must be the texture's real type, since the static_casts in the methods go by it.
  D3DRESOURCETYPE        kind;

  // Fills the format and the size without locking, and leaves the memory fields alone.
  bool describe(UINT level, D3DFORMAT& format, Level& l) const {
    if (kind == D3DRTYPE_VOLUMETEXTURE) {
      D3DVOLUME_DESC desc{};
      if (static_cast<IDirect3DVolumeTexture9*>(texture)->GetLevelDesc(level, &desc) != D3D_OK) return false;
      format = desc.Format;
      l.w = int(desc.Width), l.h = int(desc.Height), l.d = int(desc.Depth);
      return true;
    }
    D3DSURFACE_DESC desc{};
    HRESULT r = kind == D3DRTYPE_TEXTURE ? static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(level, &desc)
                                         : static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(level, &desc);
    if (r != D3D_OK) return false;
    format = desc.Format;
    l.w = int(desc.Width), l.h = int(desc.Height), l.d = 1;
    return true;
  }
  // The null region locks the whole level. `face` matters only for cubes. After a false return
  // nothing is locked, so unlock is not due.
  bool lock(UINT face, UINT level, DWORD flags, Level& l) const {
    if (kind == D3DRTYPE_VOLUMETEXTURE) {
      D3DLOCKED_BOX box{};
      if (static_cast<IDirect3DVolumeTexture9*>(texture)->LockBox(level, &box, nullptr, flags) != D3D_OK) return false;
      l.bits = static_cast<uint8_t*>(box.pBits), l.pitch = size_t(box.RowPitch), l.slicePitch = size_t(box.SlicePitch);
      return true;
    }
    D3DLOCKED_RECT rect{};
    HRESULT r = kind == D3DRTYPE_TEXTURE
                    ? static_cast<IDirect3DTexture9*>(texture)->LockRect(level, &rect, nullptr, flags)
                    : static_cast<IDirect3DCubeTexture9*>(texture)->LockRect(D3DCUBEMAP_FACES(face), level, &rect, nullptr, flags);
    if (r != D3D_OK) return false;
    l.bits = static_cast<uint8_t*>(rect.pBits), l.pitch = size_t(rect.Pitch), l.slicePitch = 0;
    return true;
  }
  // Must get the same face and level as the lock it ends.
  void unlock(UINT face, UINT level) const {
    if (kind == D3DRTYPE_VOLUMETEXTURE) static_cast<IDirect3DVolumeTexture9*>(texture)->UnlockBox(level);
    else if (kind == D3DRTYPE_TEXTURE) static_cast<IDirect3DTexture9*>(texture)->UnlockRect(level);
    else static_cast<IDirect3DCubeTexture9*>(texture)->UnlockRect(D3DCUBEMAP_FACES(face), level);
  }
};

HRESULT FilterLevels(const Access& a, UINT src_level) {
  const UINT levels = a.texture->GetLevelCount(), faces = a.kind == D3DRTYPE_CUBETEXTURE ? 6 : 1;
  // The last level is a valid source: the loop then has nothing to do and the call succeeds.
  if (src_level >= levels) return D3DERR_INVALIDCALL;
  for (UINT face = 0; face < faces; face++)
    for (UINT m = src_level + 1; m < levels; m++) {
      Level     up, low;
      D3DFORMAT format = 0, low_format = 0;
      // Levels go downwards one by one, each made from the one just written, so level 3 from
      // source 0 passes through 1 and 2. A failure part way leaves the levels already rebuilt as
      // they are.
      if (!a.describe(m - 1, format, up) || !a.describe(m, low_format, low)) return D3DERR_INVALIDCALL;
      const FormatInfo* f = Format(format);
      // Refuses formats that are neither plain colour nor blocks, before anything is locked.
      if (!f || !(f->colour || f->block)) return D3DERR_INVALIDCALL;
      if (!a.lock(face, m - 1, D3DLOCK_READONLY, up)) return D3DERR_INVALIDCALL;
      // The texels are copied out, so the upper level is unlocked before the lower one is locked
      // and only one is held at a time.
      std::vector<float> pixels = Read(*f, up);
      a.unlock(face, m - 1);
      if (!a.lock(face, m, 0, low)) return D3DERR_INVALIDCALL;
      Write(*f, low, Halve(pixels, up, low));
      a.unlock(face, m);
    }
  return D3D_OK;
}
} // namespace

HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* texture, const PALETTEENTRY* palette, UINT src_level, DWORD filter) {
  CheckLock("D3DXFilterTexture");
  HRESULT               r = D3D_OK;
  // A null texture gets kind 0 here and is turned down by the first test below.
  const D3DRESOURCETYPE kind = texture ? texture->GetType() : 0;
  // The first matching case decides. Bad textures and palettes are refused before Fault is asked,
  // while the filter is checked after it.
  if (!texture || palette ||
      (kind != D3DRTYPE_TEXTURE && kind != D3DRTYPE_VOLUMETEXTURE && kind != D3DRTYPE_CUBETEXTURE))
    r = D3DERR_INVALIDCALL;
  else if (Fault("D3DXFilterTexture", D3DERR_INVALIDCALL, r)) {
  } else if (filter != D3DX_DEFAULT && filter != D3DX_FILTER_BOX)
    r = D3DERR_INVALIDCALL;
  else
    r = FilterLevels(Access{texture, kind}, src_level);
  // Noted after the work, so refused and failed calls are logged with their result too.
  if (Win32::Logging())
    Win32::Detail::Note("D3DXFilterTexture",
                        H(reinterpret_cast<uintptr_t>(texture)) + "|" + N(src_level) + "|" + H(filter), r);
  return r;
}
} // namespace Platform::D3D9
