// Mip levels: rebuilding the lower levels (the alpha-aware software chain,
// or dirty marking and the device library's filter), moving one level out
// into an image of its own and back, and fading small levels toward grey.
#include <cstring>

#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/image_edit.h"
#include "platform/d3d9/d3dx_filter.h"

namespace MV {
namespace D9 = Platform::D3D9;

namespace {
Int Level(Int size, Int mip) { return (size >> mip) > 1 ? size >> mip : 1; }

// Rows (of blocks) and slices of two locked levels, the smaller pitch of each row.
void CopyRows(const Image& src, Int src_rows, Image& dest, Int dest_rows) {
  const Int  rows = src_rows < dest_rows ? src_rows : dest_rows, slices = src.lz() < dest.lz() ? src.lz() : dest.lz();
  const UInt n = src.pitch() < dest.pitch() ? src.pitch() : dest.pitch();
  for (Int z = 0; z < slices; z++)
    for (Int y = 0; y < rows; y++)
      std::memcpy(dest.data() + ULong(z) * dest.pitch2() + ULong(y) * dest.pitch(),
                  src.data() + ULong(z) * src.pitch2() + ULong(y) * src.pitch(), n);
}
} // namespace

Image& Image::updateMipMaps(Bool alpha_weight, Bool alpha_bias) {
  if (_mipMaps <= 1) return *this;
  if (alpha_weight || alpha_bias) {
    const Int        faces = _mode == IMAGE_CUBE ? 6 : 1;
    const IMAGE_TYPE work = ImageTypeCompressed(_type) ? IMAGE_B8G8R8A8 : _type;
    for (Int f = 0; f < faces; f++) {
      Image s;
      Int   i = 1;
      if (work == _hwType) {
        // Level 0 as stored is what its extraction would hold: level 1 is
        // halved from it directly, saving a copy of the largest level.
        if (!lock(LOCK_READ, 0, DIR_ENUM(f))) continue;
        const Bool made = s.createTry(Level(_x, 1), Level(_y, 1), Level(_z, 1), work, IMAGE_SOFT, 1);
        if (made) ImageHalve(*this, s, alpha_weight, alpha_bias);
        unlock();
        if (!made) continue;
        injectMipMap(s, i++, DIR_ENUM(f));
      } else if (!extractMipMap(s, work, IMAGE_SOFT, 0, DIR_ENUM(f)))
        continue;
      for (; i < _mipMaps; i++) injectMipMap(s.downSample(alpha_weight, alpha_bias), i, DIR_ENUM(f));
    }
    return *this;
  }
  CritSectLock guard(D.lock);
  if (!D.created() || !_baseTexture) return *this;
  if (_texture) _texture->AddDirtyRect(null);
  else if (_volume) _volume->AddDirtyBox(null);
  else if (_cube)
    for (Int f = 5; f >= 0; f--) _cube->AddDirtyRect(D9::D3DCUBEMAP_FACES(f), null);
  DrawHeldNow(); // a held draw reads the levels as they are now
  D9::D3DXFilterTexture(_baseTexture, null, 0, D9::D3DX_DEFAULT);
  return *this;
}

Bool Image::extractMipMap(Image& dest, Int type, Int mode, Int mip, DIR_ENUM face) const {
  Image work;
  Bool  ok = false;
  if (mip >= 0 && mip < _mipMaps) {
    if (type <= 0) type = _type;
    if (mode < 0) mode = _mode;
    if (mode == IMAGE_CUBE) mode = IMAGE_SOFT;
    if (work.createTry(Level(_x, mip), Level(_y, mip), Level(_z, mip), _hwType, IMAGE_SOFT, 1, false)) {
      Image& self = const_cast<Image&>(*this); // a lock changes the lock state only
      if (self.lock(LOCK_READ, mip, face)) {
        CopyRows(*this, ImageBlocksY(_x, _y, mip, _hwType), work, ImageBlocksY(work.x(), work.y(), 0, _hwType));
        self.unlock();
        ok = work.copyTry(work, -1, -1, -1, type, mode, 1, FILTER_LINEAR, true);
      }
    }
  }
  Swap(work, dest);
  return ok; // work, now holding dest's old contents, is deleted here
}

Bool Image::injectMipMap(const Image& src, Int mip, DIR_ENUM face) {
  if (mip < 0 || mip >= _mipMaps) return false;
  Image        work;
  const Image* s = &src;
  // A soft image already of the level's size and type is what the conversion would give.
  if (src.mode() != IMAGE_SOFT || src.hwType() != _hwType || src.x() != Level(_x, mip) || src.y() != Level(_y, mip) ||
      src.z() != Level(_z, mip)) {
    if (!src.copyTry(work, Level(_x, mip), Level(_y, mip), Level(_z, mip), _hwType, IMAGE_SOFT, 1, FILTER_LINEAR, false))
      return false;
    s = &work;
  }
  if (!s->is() || !lock(LOCK_WRITE, mip, face)) return false;
  CopyRows(*s, ImageBlocksY(s->x(), s->y(), 0, _hwType), *this, ImageBlocksY(_x, _y, mip, _hwType));
  unlock();
  return true;
}

Image& Image::fadeMipMapsToGrey() {
  if (_mode != IMAGE_TEXTURE) return *this;
  const Color grey(128, 128, 128, 128);
  for (Int i = 0; i < _mipMaps; i++) {
    const Int s = (_x >> i) > (_y >> i) ? _x >> i : _y >> i;
    if (s >= 256) continue;
    const Flt f = s >= 128 ? 0.66f : s >= 64 ? 0.33f : 0.0f;
    auto fade = [&](Image& level) {
      for (Int y = 0; y < level.ly(); y++)
        for (Int x = 0; x < level.lx(); x++) level.color(x, y, ColorLerp(grey, level.color(x, y), f));
    };
    if (ImageTypeCompressed(_hwType)) {
      Image level;
      if (!extractMipMap(level, IMAGE_B8G8R8A8, IMAGE_SOFT, i)) continue;
      fade(level);
      injectMipMap(level, i);
    } else if (lock(LOCK_READ_WRITE, i)) {
      fade(*this);
      unlock();
    }
  }
  return *this;
}
} // namespace MV
