// The engine's Photoshop reader: the merged image of grey, duotone, RGB,
// CMYK and Lab files at 8, 16, 24 or 32 bits per sample, raw or PackBits.
// Channels are stored one after the other; the reader interleaves the ones
// the colour mode uses (every mode alike) and builds a soft image from them.
// Sizes are checked against the file before any buffer is made.
#include <cmath>
#include <cstring>
#include <vector>

#include "file/file.h"
#include "graphics/color_space.h"
#include "graphics/image.h"
#include "graphics/image_import_limit.h"

namespace MV {
namespace {
constexpr Int   PSD_MAX_SIDE = 16384;
constexpr ULong PSD_MAX_BYTES = 0x80000000ull; // of interleaved samples
enum PSD_MODE : Int { PSD_BITMAP = 0, PSD_GREY = 1, PSD_INDEXED = 2, PSD_RGB = 3, PSD_CMYK = 4, PSD_MULTI = 7,
                      PSD_DUOTONE = 8, PSD_LAB = 9 };

Bool GetBE(File& f, UInt& v, Int bytes) {
  Byte b[4];
  if (!f.get(b, bytes)) return false;
  v = 0;
  for (Int i = 0; i < bytes; i++) v = (v << 8) | b[i];
  return true;
}

// The channels a mode needs at least, and the most it uses (alpha after the colours); 0 when refused.
Int NeededChannels(Int mode) {
  switch (mode) {
    case PSD_GREY:
    case PSD_DUOTONE: return 1;
    case PSD_RGB:
    case PSD_LAB: return 3;
    case PSD_CMYK: return 4;
    default: return 0;
  }
}

struct PsdData {
  Int               channels, used, k, mode, depth;
  ULong             n; // texels
  std::vector<Byte> samples; // interleaved: channel c of texel t at (t * used + c) * k

  UInt value(ULong t, Int c) const {
    const Byte* s = &samples[(t * ULong(used) + ULong(c)) * ULong(k)];
    UInt        v = 0;
    for (Int i = 0; i < k; i++) v = (v << 8) | s[i];
    return v;
  }
  Flt  real(ULong t, Int c) const {
    UInt bits = value(t, c);
    Flt  f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  Byte top(ULong t, Int c) const { return samples[(t * ULong(used) + ULong(c)) * ULong(k)]; }
};

// One channel's plane (n samples of k bytes) into its interleaved places.
void Place(PsdData& d, Int c, const Byte* plane) {
  const ULong step = ULong(d.used) * ULong(d.k);
  Byte*       o = d.samples.data() + ULong(c) * ULong(d.k);
  for (ULong t = 0; t < d.n; t++, o += step, plane += d.k) std::memcpy(o, plane, size_t(d.k));
}

// One channel's PackBits stream into `plane` (bytes long); runs passing the
// end are cut there; false when the stream ends first.
Bool UnpackBits(File& f, Byte* plane, ULong bytes) {
  for (ULong at = 0; at < bytes;) {
    Byte n;
    if (!f.get(&n, 1)) return false;
    if (n < 128) {
      const ULong count = ULong(n) + 1, kept = count < bytes - at ? count : bytes - at;
      if (!f.get(plane + at, Int(kept)) || !f.skip(I64(count - kept))) return false;
      at += kept;
    } else if (n > 128) {
      Byte v;
      if (!f.get(&v, 1)) return false;
      const ULong count = 257 - ULong(n), kept = count < bytes - at ? count : bytes - at;
      std::memset(plane + at, v, size_t(kept));
      at += kept;
    }
  }
  return true;
}

Byte Unit255(Dbl v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return Byte(std::lround(v * 255));
}
} // namespace

Bool Image::ImportPSD(const Str& name) {
  // 1.
  del();
  File f;
  Byte sig[4], reserved[6];
  UInt version = 0, channels = 0, height = 0, width = 0, depth = 0, mode = 0;
  if (!f.readTry(name) || !f.get(sig, 4) || sig[0] != '8' || sig[1] != 'B' || sig[2] != 'P' || sig[3] != 'S' ||
      !GetBE(f, version, 2) || version != 1 || !f.get(reserved, 6))
    return false;
  for (Byte r : reserved)
    if (r) return false;
  if (!GetBE(f, channels, 2) || !GetBE(f, height, 4) || !GetBE(f, width, 4) || !GetBE(f, depth, 2) || !GetBE(f, mode, 2))
    return false;
  const Int need = NeededChannels(Int(mode));
  if (channels < 1 || channels > 56 || !need || Int(channels) < need || width < 1 || height < 1 ||
      width > UInt(PSD_MAX_SIDE) || height > UInt(PSD_MAX_SIDE) || !ImageImportPixelsAllowed(width, height) || (depth != 8 && depth != 16 && depth != 24 && depth != 32))
    return false;
  // 2. Colour mode data, image resources, layers and masks: each led by its length.
  for (Int section = 0; section < 3; section++) {
    UInt length;
    if (!GetBE(f, length, 4) || I64(length) > f.left() || !f.skip(length)) return false;
  }
  // 3.
  PsdData d;
  d.channels = Int(channels);
  d.used = Int(channels) < 4 ? Int(channels) : 4;
  if (mode == PSD_GREY || mode == PSD_DUOTONE) d.used = 1;
  d.k = Int(depth / 8);
  d.mode = Int(mode);
  d.depth = Int(depth);
  d.n = ULong(width) * height;
  const ULong plane_bytes = d.n * ULong(d.k), total = plane_bytes * ULong(d.used);
  UInt        compression;
  if (total > PSD_MAX_BYTES || !GetBE(f, compression, 2)) return false;
  if (compression == 1) {
    // Row byte counts, then at least 2 bytes for every 128 bytes of each used channel.
    const I64 table = I64(channels) * height * 2;
    if (!f.skip(table) || f.left() < I64((plane_bytes + 127) / 128 * 2 * ULong(d.used))) return false;
  } else if (compression == 0) {
    if (f.left() < I64(total)) return false;
  } else
    return false;
  d.samples.resize(size_t(total));
  std::vector<Byte> plane(static_cast<size_t>(plane_bytes));
  for (Int c = 0; c < d.used; c++) {
    if (compression == 1 ? !UnpackBits(f, plane.data(), plane_bytes) : !f.get(plane.data(), Int(plane_bytes)))
      return false;
    Place(d, c, plane.data());
  }
  // 4.
  const Int w = Int(width), h = Int(height);
  switch (mode) {
    case PSD_GREY:
    case PSD_DUOTONE: {
      const IMAGE_TYPE t = depth == 32 ? IMAGE_I32 : depth == 24 ? IMAGE_I24 : depth == 16 ? IMAGE_I16 : IMAGE_L8;
      if (!createSoftTry(w, h, 1, t)) return false;
      for (Int y = 0; y < h; y++)
        for (Int x = 0; x < w; x++) {
          const ULong t_ = ULong(y) * ULong(w) + ULong(x);
          UInt        v = d.value(t_, 0);
          if (depth == 32) {
            Dbl g = std::pow(Dbl(d.real(t_, 0)), 0.5714286);
            g = g > 0 ? g < 1 ? g : 1 : 0; // NaN too
            const Dbl scaled = g * 4294967296.0;
            v = scaled >= 4294967295.0 ? 0xFFFFFFFFu : UInt(scaled);
          }
          pixel(x, y, v);
        }
      return true;
    }
    case PSD_RGB: {
      const Bool alpha = channels >= 4;
      if (!createSoftTry(w, h, 1, alpha ? IMAGE_B8G8R8A8 : IMAGE_R8G8B8)) return false;
      auto byte = [&](ULong t_, Int c) -> Byte {
        if (d.k == 4) return Unit255(std::pow(Dbl(d.real(t_, c)), 0.4716981));
        return d.top(t_, c);
      };
      for (Int y = 0; y < h; y++)
        for (Int x = 0; x < w; x++) {
          const ULong t_ = ULong(y) * ULong(w) + ULong(x);
          color(x, y, Color(byte(t_, 0), byte(t_, 1), byte(t_, 2), alpha ? byte(t_, 3) : 0));
        }
      return true;
    }
    case PSD_CMYK: {
      if (!createSoftTry(w, h, 1, IMAGE_R8G8B8)) return false;
      const Dbl s = 1 / (std::ldexp(1.0, Int(depth)) - 1);
      for (Int y = 0; y < h; y++)
        for (Int x = 0; x < w; x++) {
          const ULong t_ = ULong(y) * ULong(w) + ULong(x);
          color(x, y, CmykToRgb(Flt(1 - d.value(t_, 0) * s), Flt(1 - d.value(t_, 1) * s), Flt(1 - d.value(t_, 2) * s),
                                Flt(1 - d.value(t_, 3) * s)));
        }
      return true;
    }
    default: { // PSD_LAB
      const Bool alpha = channels >= 4;
      if (!createSoftTry(w, h, 1, alpha ? IMAGE_B8G8R8A8 : IMAGE_R8G8B8)) return false;
      const Dbl F = std::ldexp(1.0, Int(depth)) - 1;
      for (Int y = 0; y < h; y++)
        for (Int x = 0; x < w; x++) {
          const ULong t_ = ULong(y) * ULong(w) + ULong(x);
          Color c = LabToRgb(Flt(d.value(t_, 0) * 100 / F), Flt(d.value(t_, 1) * 256 / F - 128),
                             Flt(d.value(t_, 2) * 256 / F - 128));
          c.a = alpha ? d.top(t_, 3) : 0;
          color(x, y, c);
        }
      return true;
    }
  }
}
} // namespace MV
