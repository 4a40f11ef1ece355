// DXT1, DXT3 and DXT5 (S3TC): texel and block decoders, the whole-image
// decoder, and the encoder (the device's conversion for 2D images, else
// libsquish block by block).
#include <squish.h>

#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/image_codec.h"
#include "graphics/image_read_lock.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace {
// Unpacks DXT blocks to texels and packs images into them. The texel and block decoders share the
// same palette and index readers and differ only in returning one texel or writing sixteen.
// DecompressDXT recreates the destination as a padded soft image, locks the source and runs one
// block decoder over it. CompressDXT tries the device for a source of depth 1; when that fails it
// locks both images and feeds libsquish 4 x 4 texels at a time, using the flags from
// DxtSquishSettings.
UInt Word16(const Byte* p) { return UInt(p[0]) | (UInt(p[1]) << 8); }
UInt Word32(const Byte* p) { return Word16(p) | (Word16(p + 2) << 16); }

// 5-bit and 6-bit channels scale by 255/31 and 255/63, rounded down.
Color Rgb565(UInt c) { return Color(Byte((c >> 11) * 255 / 31), Byte(((c >> 5) & 63) * 255 / 63), Byte((c & 31) * 255 / 31), 255); }

// The four colours of a colour block; three and transparent black for DXT1
// when colour 0 is not above colour 1.
void Palette(const Byte* block, Bool dxt1, Color p[4]) {
  // The raw 16-bit words are compared, not the expanded colours, because their order is what
  // selects the DXT1 mode.
  UInt c0 = Word16(block), c1 = Word16(block + 2);
  p[0] = Rgb565(c0);
  p[1] = Rgb565(c1);
  if (c0 > c1 || !dxt1) {
    // Thirds are rounded by adding 1 before dividing: channels 255 and 0 give 511 / 3 = 170 here
    // and 256 / 3 = 85 for the next entry.
    p[2] = Color(Byte((2 * p[0].r + p[1].r + 1) / 3), Byte((2 * p[0].g + p[1].g + 1) / 3),
                 Byte((2 * p[0].b + p[1].b + 1) / 3), 255);
    p[3] = Color(Byte((p[0].r + 2 * p[1].r + 1) / 3), Byte((p[0].g + 2 * p[1].g + 1) / 3),
                 Byte((p[0].b + 2 * p[1].b + 1) / 3), 255);
  } else {
    p[2] = Color(Byte((p[0].r + p[1].r + 1) / 2), Byte((p[0].g + p[1].g + 1) / 2), Byte((p[0].b + p[1].b + 1) / 2), 255);
    p[3] = TRANSPARENT;
  }
}

// The order of the two end values selects the mode. With 255 and 0 six steps lie between them,
// from 1533 / 7 = 219 down to 258 / 7 = 36. With 0 and 255, or equal ends, there are four steps
// (51 to 204), and the last two entries are fixed at 0 and 255.
void AlphaPalette(const Byte* block, Byte a[8]) {
  Int a0 = block[0], a1 = block[1];
  a[0] = Byte(a0);
  a[1] = Byte(a1);
  if (a0 > a1)
    for (Int k = 2; k < 8; k++) a[k] = Byte(((8 - k) * a0 + (k - 1) * a1 + 3) / 7);
  else {
    for (Int k = 2; k < 6; k++) a[k] = Byte(((6 - k) * a0 + (k - 1) * a1 + 2) / 5);
    a[6] = 0;
    a[7] = 255;
  }
}
// Sixteen 3-bit indices fill the six bytes after the two end values, lowest byte first. The cast
// to U64 must come before the shift, which reaches 40 bits.
U64 AlphaBits(const Byte* block) {
  U64 bits = 0;
  for (Int i = 0; i < 6; i++) bits |= U64(block[2 + i]) << (8 * i);
  return bits;
}
U64 Alpha4Bits(const Byte* block) {
  U64 bits = 0;
  for (Int i = 0; i < 8; i++) bits |= U64(block[i]) << (8 * i);
  return bits;
}

// The byte order matches the B8G8R8A8 image that DecompressDXT creates.
void PutBgra(Byte* out, const Color& c) {
  out[0] = c.b;
  out[1] = c.g;
  out[2] = c.r;
  out[3] = c.a;
}
} // namespace

// --- texels and blocks ---------------------------------------------------------------------------
Color DecodeDXT1Texel(const Byte* block, Int x, Int y) {
  Color p[4];
  Palette(block, true, p);
  // x and y must be 0..3. Indices run row by row from the lowest bits: x = 1, y = 2 is texel 9, at
  // bit 18.
  return p[(Word32(block + 4) >> (2 * (4 * y + x))) & 3];
}
Color DecodeDXT3Texel(const Byte* block, Int x, Int y) {
  Color p[4];
  Palette(block + 8, false, p);
  Color c = p[(Word32(block + 12) >> (2 * (4 * y + x))) & 3];
  // Alpha comes from the first eight bytes, four bits a texel; times 17 spreads 0..15 over 0..255
  // exactly.
  c.a = Byte(((Alpha4Bits(block) >> (4 * (4 * y + x))) & 15) * 17);
  return c;
}
Color DecodeDXT5Texel(const Byte* block, Int x, Int y) {
  Color p[4];
  Byte  a[8];
  Palette(block + 8, false, p);
  AlphaPalette(block, a);
  Color c = p[(Word32(block + 12) >> (2 * (4 * y + x))) & 3];
  c.a = a[(AlphaBits(block) >> (3 * (4 * y + x))) & 7];
  return c;
}

// pitch is the distance in bytes between output rows; sixteen bytes are written in each of four
// rows. The palette is built once for the block.
void DecodeDXT1Block(const Byte* block, Byte* out, Int pitch) {
  Color p[4];
  Palette(block, true, p);
  UInt idx = Word32(block + 4);
  for (Int y = 0; y < 4; y++)
    for (Int x = 0; x < 4; x++) PutBgra(out + IntPtr(y) * pitch + x * 4, p[(idx >> (2 * (4 * y + x))) & 3]);
}
void DecodeDXT3Block(const Byte* block, Byte* out, Int pitch) {
  Color p[4];
  Palette(block + 8, false, p);
  UInt idx = Word32(block + 12);
  U64  alpha = Alpha4Bits(block);
  for (Int y = 0; y < 4; y++)
    for (Int x = 0; x < 4; x++) {
      Int   i = 4 * y + x;
      Color c = p[(idx >> (2 * i)) & 3];
      c.a = Byte(((alpha >> (4 * i)) & 15) * 17);
      PutBgra(out + IntPtr(y) * pitch + x * 4, c);
    }
}
void DecodeDXT5Block(const Byte* block, Byte* out, Int pitch) {
  Color p[4];
  Byte  a[8];
  Palette(block + 8, false, p);
  AlphaPalette(block, a);
  UInt idx = Word32(block + 12);
  U64  alpha = AlphaBits(block);
  for (Int y = 0; y < 4; y++)
    for (Int x = 0; x < 4; x++) {
      Int   i = 4 * y + x;
      Color c = p[(idx >> (2 * i)) & 3];
      c.a = a[(alpha >> (3 * i)) & 7];
      PutBgra(out + IntPtr(y) * pitch + x * 4, c);
    }
}

// --- the whole image ----------------------------------------------------------------------------
Bool DecompressDXT(const Image& src, Image& dest) {
  const IMAGE_TYPE t = src.hwType();
  // The same image cannot serve as both, because dest is recreated before src is read.
  if ((t != IMAGE_DXT1 && t != IMAGE_DXT3 && t != IMAGE_DXT5) || &src == &dest) return false;
  // The padded size gives every block room for its full 4 x 4 texels; the logical size is put back
  // at the end.
  if (!dest.createTry(PaddedWidth(src.x(), src.y(), 0, t), PaddedHeight(src.x(), src.y(), 0, t), src.z(),
                      IMAGE_B8G8R8A8, IMAGE_SOFT, 1, true))
    return false;
  Bool ok = LockRead(src);
  if (ok) {
    const Int  size = t == IMAGE_DXT1 ? 8 : 16, cols = dest.hwX() / 4, rows = dest.hwY() / 4;
    void (*decode)(const Byte*, Byte*, Int) = t == IMAGE_DXT1 ? DecodeDXT1Block : t == IMAGE_DXT3 ? DecodeDXT3Block : DecodeDXT5Block;
    // A source row is a row of blocks, so its pitch is taken once per row, while the destination
    // moves on four pixel rows. Sixteen bytes across are four BGRA pixels.
    for (Int z = src.z(); --z >= 0;)
      for (Int row = rows; --row >= 0;)
        for (Int col = cols; --col >= 0;)
          decode(src.data() + ULong(z) * src.pitch2() + ULong(row) * src.pitch() + ULong(col) * size,
                 dest.data() + ULong(z) * dest.pitch2() + ULong(row) * 4 * dest.pitch() + ULong(col) * 16,
                 Int(dest.pitch()));
    UnlockImage(src);
  }
  dest.setLogicalSize(src.x(), src.y(), src.z());
  return ok;
}

DxtSquishSetup DxtSquishSettings(IMAGE_TYPE type, Int quality, Bool perceptual, Bool weight_by_alpha) {
  // Static, because the returned setup points into it after the function has returned.
  static const Flt perceptual_metric[3] = {0.2126f, 0.7152f, 0.0722f};
  Int flags = type == IMAGE_DXT1 ? squish::kDxt1 : type == IMAGE_DXT3 ? squish::kDxt3 : squish::kDxt5;
  switch (quality) {
    case 0: flags |= squish::kColourRangeFit; break;
    case 1: flags |= squish::kColourClusterFit; break;
    case 2: flags |= squish::kColourIterativeClusterFit; break;
    // Any other quality sets no fit flag, which leaves libsquish to its default fit.
    default: break;
  }
  if (weight_by_alpha) flags |= squish::kWeightColourByAlpha;
  return DxtSquishSetup{flags, perceptual ? perceptual_metric : null};
}

namespace {
// The device's conversion of a 2D image: the source as a scratch
// "B8G8R8A8" surface, D3DX into a scratch surface of the destination's type,
// injected as its level 0.
Bool CompressDXTDevice(const Image& src, Image& dest) {
  // False from any step here makes CompressDXT go on to the software path. Quality, metric and
  // alpha weighting are not passed in and affect only that path.
  if (!D3D) return false;
  Image s, t;
  if (!src.copyTry(s, src.x(), src.y(), 1, IMAGE_B8G8R8A8, IMAGE_SURF_SCRATCH, 1, FILTER_LINEAR, false) || !s.surface())
    return false;
  if (!t.createTry(dest.x(), dest.y(), 1, dest.hwType(), IMAGE_SURF_SCRATCH, 1, false)) return false;
  {
    // The device lock covers only the D3DX call and is released before the level is injected.
    CritSectLock guard(D.lock);
    if (Platform::D3D9::D3DXLoadSurfaceFromSurface(t.surface(), null, null, s.surface(), null, null,
                                                   Platform::D3D9::D3DX_FILTER_NONE, 0) != Platform::D3D9::D3D_OK)
      return false;
  }
  return dest.injectMipMap(t, 0, DIR_ENUM(0));
}
} // namespace

Bool CompressDXT(const Image& src, Image& dest, Int quality, Bool perceptual, Bool weight_by_alpha) {
  const IMAGE_TYPE t = dest.hwType();
  if ((t != IMAGE_DXT1 && t != IMAGE_DXT3 && t != IMAGE_DXT5) || &src == &dest) return false;
  if (src.z() == 1 && CompressDXTDevice(src, dest)) return true;
  // Software: libsquish block by block.
  if (!LockRead(src)) return false;
  if (!dest.lock(LOCK_WRITE)) {
    UnlockImage(src);
    return false;
  }
  const DxtSquishSetup setup = DxtSquishSettings(t, quality, perceptual, weight_by_alpha);
  // Partial blocks count as whole ones: a width of 5 gives (5 + 3) / 4 = 2 columns.
  const Int size = t == IMAGE_DXT1 ? 8 : 16, cols = (dest.x() + 3) / 4, rows = (dest.y() + 3) / 4;
  const Int last_x = src.x() - 1, last_y = src.y() - 1;
  Color     pixels[16];
  for (Int z = dest.z(); --z >= 0;)
    for (Int row = rows; --row >= 0;)
      for (Int col = cols; --col >= 0;) {
        for (Int i = 0; i < 16; i++) {
          Int x = col * 4 + (i & 3), y = row * 4 + (i >> 2);
          // Coordinates past the edge repeat the last texel, so in an image 5 wide the second
          // block reads column 4 four times per row.
          pixels[i] = src.color3D(x < last_x ? x : last_x, y < last_y ? y : last_y, z);
        }
        // The sixteen colours are read as 64 consecutive bytes, so Color must stay four bytes in
        // the order r, g, b, a. The const_cast is there because the library's parameter is a plain
        // pointer.
        squish::Compress(&pixels[0].r, dest.data() + ULong(z) * dest.pitch2() + ULong(row) * dest.pitch() + ULong(col) * size,
                         setup.flags, const_cast<Flt*>(setup.metric));
      }
  dest.unlock();
  UnlockImage(src);
  return true;
}
} // namespace MV
