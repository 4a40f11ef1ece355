// Shared by the block-image fuzz targets: the input is a small header (width,
// height and depth, one byte picking the type) and the stored blocks of a
// soft image, which the target decodes. The decoded image must have the
// source's visible size, and every read of both images must stay inside them.
#pragma once
#include <cmath>
#include <cstring>

#include "fuzz_util.h"
#include "graphics/image.h"
#include "graphics/image_codec.h"

namespace ImageFuzz {
using namespace MV;

// The header: width and height 1..256 from two bytes each, depth 1..4, the type from the choices.
struct Input {
  Int        w, h, d;
  IMAGE_TYPE type;
};
inline Input Header(MVFuzz::Cursor& c, const IMAGE_TYPE* types, Int type_count) {
  Input in;
  in.w = 1 + Int((c.byte() | (c.byte() << 8)) % 256);
  in.h = 1 + Int((c.byte() | (c.byte() << 8)) % 256);
  in.d = 1 + c.byte() % 4;
  in.type = types[c.byte() % type_count];
  return in;
}

// A float of the input for the sampling reads: any bit pattern, NaN and infinities included.
inline Flt AnyFloat(MVFuzz::Cursor& c) {
  UInt bits = c.u32();
  Flt  f;
  std::memcpy(&f, &bits, 4);
  return f;
}

inline int Run(const uint8_t* data, size_t size, const IMAGE_TYPE* types, Int type_count,
               Bool (*decode)(const Image&, Image&)) {
  MVFuzz::Setup();
  MVFuzz::Cursor c{data, size};
  Input          in = Header(c, types, type_count);
  Flt            fx = AnyFloat(c), fy = AnyFloat(c), fz = AnyFloat(c);
  Image          src, out;
  FUZZ_CHECK(src.createSoftTry(in.w, in.h, in.d, in.type));
  const size_t bytes = size_t(src.pitch2()) * size_t(in.d), n = c.n < bytes ? c.n : bytes;
  std::memcpy(src.data(), c.p, n);
  FUZZ_CHECK(decode(src, out));
  FUZZ_CHECK(out.x() == in.w && out.y() == in.h && out.z() == in.d && out.mipMaps() == 1);
  FUZZ_CHECK(out.hwX() >= in.w && out.hwY() >= in.h);
  // Texels read one by one (DXT) agree with the decoded image.
  const Bool dxt = in.type == IMAGE_DXT1 || in.type == IMAGE_DXT3 || in.type == IMAGE_DXT5;
  for (Int z = -1; z <= in.d; z++)
    for (Int y = -1; y <= in.h; y++)
      for (Int x = -1; x <= in.w; x++) {
        Color a = src.color3D(x, y, z), b = out.color3D(x, y, z);
        if (dxt) FUZZ_CHECK(a == b);
      }
  // Sampling at any coordinates stays inside the level and gives numbers.
  for (Bool clamp : {true, false}) {
    Vec4 v = out.color3DFIC(fx, fy, fz, clamp), l = out.colorFI(fx, fy, clamp);
    FUZZ_CHECK(std::isfinite(v.x) && std::isfinite(v.w) && std::isfinite(l.y));
    FUZZ_CHECK(std::isfinite(src.pixelFIC(fx, fy, clamp)));
  }
  return 0;
}
} // namespace ImageFuzz
