// The one copying pipeline of images: copyTry resizes, converts between
// pixel types, decodes and encodes blocks and changes the storage, building
// the result aside and exchanging it only on success; ImageCopyPixels moves
// level 0 between images; the block codec entries and the editing frame.
// Section index: pixels; block entries; copyTry; the editing frame.
#include <cstring>

#include "base/exit.h"
#include "base/integer.h"
#include "base/lang.h"
#include "base/mlt.h"
#include "graphics/image_codec.h"
#include "graphics/image_edit.h"
#include "graphics/image_resample.h"
#include "math/scalar.h"

namespace MV {
namespace {
// Copies images by building the result in a temporary and swapping it into dest as the last step,
// which also lets an image be copied onto itself. copyTry settles the defaulted arguments, sends
// cube targets through a strip, and otherwise chooses between a raw copy and a chain of decoding,
// resizing and encoding. ImageCopyPixels holds the locks while SameSize or Resample moves level 0,
// and the block entries pick a codec by hardware type. The last two functions use copyTry on the
// image itself to unpack blocks before an edit and pack them afterwards.
Bool LockFor(const Image& image, LOCK_MODE mode) { return const_cast<Image&>(image).lock(mode); }
void Unlock(const Image& image) { const_cast<Image&>(image).unlock(); }

// The modes the general path of copyTry accepts for both source and target. Cubes are not among
// them, so a cube copied to a flat mode is refused there.
Bool SixModes(IMAGE_MODE m) {
  return m == IMAGE_TEXTURE || m == IMAGE_VOLUME || m == IMAGE_SOFT || m == IMAGE_SURF_SCRATCH ||
         m == IMAGE_SURF_SYSMEM || m == IMAGE_SURF_DEFAULT;
}

// Halves away from zero, as the nearest-texel reads of resampling round.
Int RoundHalfAway(Flt v) { return Round(v); }

// Expects both images locked and of equal size. It tries the cheapest way first: raw rows, then a
// direct byte shuffle, then pixel by pixel.
void SameSize(const Image& src, Image& dest) {
  const Int lz = dest.lz();
  if (src.hwType() == dest.hwType()) {
    // Counted in rows of blocks for compressed types, so a DXT image 64 pixels high is copied as
    // 16 rows.
    const Int  rows = ImageBlocksY(src.x(), src.y(), 0, src.hwType());
    const UInt n = src.pitch() < dest.pitch() ? src.pitch() : dest.pitch();
    for (Int z = 0; z < lz; z++)
      for (Int y = 0; y < rows; y++)
        std::memcpy(dest.data() + ULong(z) * dest.pitch2() + ULong(y) * dest.pitch(),
                    src.data() + ULong(z) * src.pitch2() + ULong(y) * src.pitch(), n);
    return;
  }
  const Int w = dest.lx(), h = dest.ly();
  // The ETC1 decoder produces this source type. Red and blue change places and alpha becomes
  // opaque: 10, 20, 30 is written as 30, 20, 10, 255.
  if (src.hwType() == IMAGE_R8G8B8 && dest.hwType() == IMAGE_B8G8R8A8) {
    for (Int z = 0; z < lz; z++)
      for (Int y = 0; y < h; y++) {
        const Byte* s = src.data() + ULong(z) * src.pitch2() + ULong(y) * src.pitch();
        Byte*       d = dest.data() + ULong(z) * dest.pitch2() + ULong(y) * dest.pitch();
        for (Int x = 0; x < w; x++, s += 3, d += 4) {
          d[0] = s[2];
          d[1] = s[1];
          d[2] = s[0];
          d[3] = 255;
        }
      }
    return;
  }
  // Floats are worth their cost only when both ends can hold them; otherwise the byte path below
  // is used.
  if (ImageTI[src.hwType()].highPrecision && ImageTI[dest.hwType()].highPrecision) {
    for (Int z = 0; z < lz; z++)
      for (Int y = 0; y < h; y++)
        for (Int x = 0; x < w; x++) dest.color3DF(x, y, z, src.color3DF(x, y, z));
    return;
  }
  for (Int z = 0; z < lz; z++)
    for (Int y = 0; y < h; y++)
      for (Int x = 0; x < w; x++) dest.color3D(x, y, z, src.color3D(x, y, z));
}

void Resample(const Image& src, Image& dest, FILTER_TYPE filter) {
  const Flt  sx = Flt(src.x()) / dest.x(), sy = Flt(src.y()) / dest.y(), sz = Flt(src.z()) / dest.z();
  // The offsets line up pixel centres rather than corners. Going from 4 to 2 pixels gives scale 2
  // and offset 0.5, so the reads fall at 0.5 and 2.5, midway between source pairs; going from 2 to
  // 4, the first read is at -0.25.
  const Flt  ox = (sx - 1) / 2, oy = (sy - 1) / 2, oz = (sz - 1) / 2;
  const Bool volume = src.z() > 1, scalar = ImageTI[dest.type()].channels < 2;
  const Int  w = dest.lx(), h = dest.ly(), d = dest.lz();
  if (!volume && !scalar && filter != FILTER_NONE && d == 1) { // the same reads, each source row interpolated once
    ImageResampleColours(src, dest, filter == FILTER_CUBIC, sx, ox, sy, oy);
    return;
  }
  for (Int k = 0; k < d; k++) {
    const Flt fz = k * sz + oz;
    for (Int j = 0; j < h; j++) {
      const Flt fy = j * sy + oy;
      for (Int i = 0; i < w; i++) {
        const Flt fx = i * sx + ox;
        if (scalar) {
          Flt v;
          // Filters other than FILTER_NONE and FILTER_CUBIC all take the last branch, the plain
          // interpolated read.
          if (filter == FILTER_NONE)
            v = volume ? src.pixel3DF(RoundHalfAway(fx), RoundHalfAway(fy), RoundHalfAway(fz))
                       : src.pixelF(RoundHalfAway(fx), RoundHalfAway(fy));
          else if (filter == FILTER_CUBIC)
            v = volume ? src.pixel3DFIC(fx, fy, fz) : src.pixelFIC(fx, fy);
          else
            v = volume ? src.pixel3DFI(fx, fy, fz) : src.pixelFI(fx, fy);
          dest.pixel3DF(i, j, k, v);
        } else {
          Vec4 c;
          if (filter == FILTER_NONE)
            c = volume ? src.color3DF(RoundHalfAway(fx), RoundHalfAway(fy), RoundHalfAway(fz))
                       : src.colorF(RoundHalfAway(fx), RoundHalfAway(fy));
          else if (filter == FILTER_CUBIC)
            c = volume ? src.color3DFIC(fx, fy, fz) : src.colorFIC(fx, fy);
          else
            c = volume ? src.color3DFI(fx, fy, fz) : src.colorFI(fx, fy);
          dest.color3DF(i, j, k, c);
        }
      }
    }
  }
}
} // namespace

// --- pixels ------------------------------------------------------------------------------------
Bool ImageCopyPixels(const Image& src, Image& dest, FILTER_TYPE filter) {
  if (!LockFor(src, LOCK_READ)) return false;
  if (!dest.lock(LOCK_WRITE)) {
    // The source is already locked here, so it has to be released before giving up.
    Unlock(src);
    return false;
  }
  if (src.x() == dest.x() && src.y() == dest.y() && src.z() == dest.z()) SameSize(src, dest);
  else Resample(src, dest, filter);
  dest.unlock();
  Unlock(src);
  return true;
}

// --- block entries -----------------------------------------------------------------------------
Bool ImageDecompressBlocks(const Image& src, Image& dest) {
  switch (src.hwType()) {
    case IMAGE_DXT1:
    case IMAGE_DXT3:
    case IMAGE_DXT5: return DecompressDXT(src, dest);
    case IMAGE_PVRTC2:
    case IMAGE_PVRTC4: return DecompressPVRTC(src, dest);
    case IMAGE_ETC1: return DecompressETC1(src, dest);
    default: return false;
  }
}

Bool ImageCompressBlocks(Image& dest, const Image& src) {
  switch (dest.hwType()) {
    case IMAGE_DXT1:
    case IMAGE_DXT3:
    // Copies use the quickest setting, range fit, with the perceptual metric and no weighting by
    // alpha.
    case IMAGE_DXT5: return CompressDXT(src, dest, 0, true, false);
    case IMAGE_PVRTC2:
    case IMAGE_PVRTC4: return CompressPVRTC(src, dest);
    case IMAGE_ETC1: return CompressETC1(src, dest, 0, true);
    default: return false;
  }
}

// --- copyTry -----------------------------------------------------------------------------------
Str ImageCopyError() { return MLT(u"Can't copy texture", LANG_POLISH, u"Nie można skopiować tekstury"); }

Bool Image::copyTry(Image& dest, Int x, Int y, Int z, Int type, Int mode, Int mip_maps, FILTER_TYPE filter,
                    Bool fallback) const {
  // 1.
  if (!is()) {
    // Copying an empty image empties dest and counts as success.
    dest.del();
    return true;
  }
  // 2.
  if (x <= 0) x = _x;
  if (y <= 0) y = _y;
  if (z <= 0) z = _z;
  if (type <= 0) type = _type;
  // Zero is accepted as a mode, so only negative values mean "keep", unlike the sizes and the type
  // above.
  if (mode < 0) mode = _mode;
  if (type >= IMAGE_TYPES || mode > IMAGE_SHADOW_MAP) return false;
  // 3.
  const Int src_full = ImageTypePvrtc(_hwType) ? TotalMipMaps(_hwX, _hwY, _hwZ) : TotalMipMaps(_x, _y, _z);
  // PVRTC levels are counted from sides rounded up to powers of two: 100 x 60 counts as 128 x 64.
  const Int dest_full =
      ImageTypePvrtc(type) ? TotalMipMaps(Int(CeilPow2(UInt(x))), Int(CeilPow2(UInt(y))), z) : TotalMipMaps(x, y, z);
  if (mip_maps < 0) {
    if (x == _x && y == _y && z == _z) mip_maps = _mipMaps;
    else mip_maps = _mipMaps < src_full ? _mipMaps : 0;
  }
  // PVRTC takes either one level or the full chain, so counts in between become full, as do counts
  // beyond what the size allows.
  if (mip_maps <= 0 || (mip_maps > 1 && ImageTypePvrtc(type)) || mip_maps > dest_full) mip_maps = dest_full;
  if (mode == IMAGE_SOFT) mip_maps = 1;
  // 4.
  if (&dest == this && x == _x && y == _y && z == _z && type == _type && mip_maps == _mipMaps && mode == _mode)
    return true;
  // 5.
  if (mode == IMAGE_CUBE) {
    if (_mode != IMAGE_CUBE) return false;
    Image strip, cube;
    // The requested sizes, level count and filter play no part on this path: the strip is as high
    // as a face, and toCube takes its face size from that height.
    if (!strip.fromCube(*this, -1, IMAGE_SOFT)) return false;
    if (!cube.toCube(strip, type)) return false;
    Swap(cube, dest);
    return true;
  }
  // 6.
  if (!SixModes(IMAGE_MODE(mode)) || !SixModes(_mode)) return false;
  Image t;
  // The fallback may yield another hardware type than the one asked for, so the choices below look
  // at t.hwType() and not at type.
  if (!t.createTry(x, y, z, IMAGE_TYPE(type), IMAGE_MODE(mode), mip_maps, fallback)) return false;
  // Equal size and hardware type let blocks pass as raw bytes, with no loss from decoding and
  // encoding again.
  if (t.x() == _x && t.y() == _y && t.z() == _z && t.hwType() == _hwType) {
    if (!ImageCopyPixels(*this, t, FILTER_NONE)) return false;
  } else {
    Image        decoded;
    // Points at whichever image holds the current stage. DXT1 at 256 going to DXT5 at 128 moves
    // from this image to decoded, then to resized, and is encoded from there.
    const Image* s = this;
    if (ImageTypeCompressed(_hwType)) {
      if (!ImageDecompressBlocks(*this, decoded)) return false;
      s = &decoded;
    }
    if (ImageTypeCompressed(t.hwType())) {
      Image resized;
      if (s->x() != t.x() || s->y() != t.y() || s->z() != t.z()) {
        if (!resized.createTry(t.x(), t.y(), t.z(), IMAGE_B8G8R8A8, IMAGE_SOFT, 1, false) ||
            !ImageCopyPixels(*s, resized, filter))
          return false;
        s = &resized;
      }
      if (!ImageCompressBlocks(t, *s)) return false;
    } else if (!ImageCopyPixels(*s, t, filter))
      return false;
  }
  // Only level 0 has been filled so far; the remaining levels are derived from it.
  t.updateMipMaps(false, false);
  Swap(t, dest);
  return true; // t, now holding dest's old contents, goes with this scope
}

Image& Image::copy(Image& dest, Int x, Int y, Int z, Int type, Int mode, Int mip_maps, FILTER_TYPE filter,
                   Bool fallback) const {
  // The variant for callers that can't go on without the copy: failure goes to Exit instead of
  // being returned.
  if (!copyTry(dest, x, y, z, type, mode, mip_maps, filter, fallback)) Exit(ImageCopyError());
  return dest;
}

// --- the editing frame -------------------------------------------------------------------------
Bool ImageDecompressForEdit(IMAGE_TYPE& type, Image& image, IMAGE_MODE& mode, Int& mip_maps) {
  // Recorded before anything changes, because unpacking replaces type, mode and level count, and
  // ImageRecompress needs the old ones.
  type = image.hwType();
  mode = image.mode();
  mip_maps = image.mipMaps();
  if (!image.is()) return false;
  if (ImageTypeCompressed(type)) return image.copyTry(image, -1, -1, -1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, FILTER_LINEAR, true);
  return true;
}

void ImageRecompress(IMAGE_TYPE type, Image& image, IMAGE_MODE mode, Int mip_maps) {
  // Types without blocks were never converted for the edit, so there is nothing to restore.
  if (ImageTypeCompressed(type)) image.copyTry(image, -1, -1, -1, type, mode, mip_maps, FILTER_LINEAR, true);
}
} // namespace MV
