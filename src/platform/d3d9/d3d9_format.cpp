// The stand-in's formats: the table, level layouts and pixel conversions.
#include "platform/d3d9/d3d9_format.h"

#include <cmath>
#include <cstring>

namespace Platform::D3D9::Internal {
namespace {
// Describes the pixel formats in one table and converts single pixels between stored bytes and
// float RGBA or float depth. Format finds a table row, LevelLayout combines that row with a size
// to give pitches and byte counts, and Decode and Encode are mirrored switches over small helpers
// that unpack, scale and round. Depth formats go through DepthDecode and DepthEncode instead. The
// table is constant and nothing else is shared, so the calls need no order. Table and switches
// must agree: a row with its last flag set needs a case in both Decode and Encode.
const FormatInfo Formats[] = {
    {D3DFMT_R8G8B8, 3, false, false, true},        {D3DFMT_A8R8G8B8, 4, false, false, true},
    {D3DFMT_X8R8G8B8, 4, false, false, true},      {D3DFMT_R5G6B5, 2, false, false, true},
    {D3DFMT_X1R5G5B5, 2, false, false, true},      {D3DFMT_A1R5G5B5, 2, false, false, true},
    {D3DFMT_A4R4G4B4, 2, false, false, true},      {D3DFMT_A8, 1, false, false, true},
    {D3DFMT_A2B10G10R10, 4, false, false, true},   {D3DFMT_A8B8G8R8, 4, false, false, true},
    {D3DFMT_X8B8G8R8, 4, false, false, true},      {D3DFMT_G16R16, 4, false, false, true},
    {D3DFMT_A2R10G10B10, 4, false, false, true},   {D3DFMT_A16B16G16R16, 8, false, false, true},
    {D3DFMT_L8, 1, false, false, true},            {D3DFMT_A8L8, 2, false, false, true},
    {D3DFMT_V8U8, 2, false, false, true},          {D3DFMT_L16, 2, false, false, true},
    {D3DFMT_R16F, 2, false, false, true},          {D3DFMT_G16R16F, 4, false, false, true},
    {D3DFMT_A16B16G16R16F, 8, false, false, true}, {D3DFMT_R32F, 4, false, false, true},
    {D3DFMT_G32R32F, 8, false, false, true},       {D3DFMT_A32B32G32R32F, 16, false, false, true},
    {D3DFMT_DXT1, 8, true, false, false},          {D3DFMT_DXT3, 16, true, false, false},
    {D3DFMT_DXT5, 16, true, false, false},         {D3DFMT_D16_LOCKABLE, 2, false, true, false},
    {D3DFMT_D32, 4, false, true, false},           {D3DFMT_D15S1, 2, false, true, false},
    {D3DFMT_D24S8, 4, false, true, false},         {D3DFMT_D24X8, 4, false, true, false},
    {D3DFMT_D24X4S4, 4, false, true, false},       {D3DFMT_D16, 2, false, true, false},
    {D3DFMT_D32F_LOCKABLE, 4, false, true, false}, {D3DFMT_D24FS8, 4, false, true, false},
    {D3DFMT_INTZ, 4, false, true, false},          {D3DFMT_RAWZ, 4, false, true, false},
    {D3DFMT_DF24, 4, false, true, false},          {D3DFMT_NULL, 0, false, false, false},
};

// Both ends are exact: 0 gives 0 and max gives 1, so 31 of 31 is full intensity.
float Unit(uint32_t v, uint32_t max) { return float(v) / float(max); }
// Undoes Unit by rounding to the nearest step: 0.5 with max 255 is 127.5 + 0.5, stored as 128. The
// clamps come before the cast because converting a negative or too large float to uint32_t is
// undefined.
uint32_t Quant(float v, uint32_t max) {
  if (!(v > 0)) return 0; // NaN too
  if (v >= 1) return max;
  return uint32_t(v * float(max) + 0.5f);
}
// Rounds to -127..127, so -128 is never produced and the range is symmetric: 0.5 is 63.5 and
// becomes 64, -0.5 becomes -64.
int32_t QuantSigned(float v) {
  // The negated comparison also catches NaN; v != v then separates it, giving 0 rather than -127.
  if (!(v > -1)) return v != v ? 0 : -127;
  if (v >= 1) return 127;
  return int32_t(std::lround(v * 127));
}
// Assembled byte by byte, low byte first, so neither the pointer's alignment nor the host's byte
// order matters.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}
float F32(const uint8_t* p) {
  // Copied rather than read through a cast pointer, which would need alignment and break the
  // aliasing rules.
  float f;
  std::memcpy(&f, p, 4);
  return f;
}
void PutF32(uint8_t* p, float f) { std::memcpy(p, &f, 4); }
} // namespace

// The result points into the static table: it stays valid for the whole run and is not to be
// freed.
const FormatInfo* Format(D3DFORMAT format) {
  for (const FormatInfo& f : Formats)
    if (f.format == format) return &f;
  return nullptr;
}

Layout LevelLayout(const FormatInfo& f, uint32_t width, uint32_t height, uint32_t depth) {
  Layout l;
  // A partly covered block counts whole: DXT1 at width 5 has (5 + 3) / 4 = 2 blocks, 16 bytes. The
  // product is taken in 64 bits before it is narrowed.
  uint64_t row = f.block ? uint64_t((width + 3) / 4) * f.bytes : uint64_t(width) * f.bytes;
  l.rowBytes = uint32_t(row);
  l.rows = f.block ? (height + 3) / 4 : height;
  // 100 pixels of 4 bytes make a row of 400, rounded up to 448, and a pitch of 480. The pitch
  // therefore always exceeds rowBytes, and code that walks rows must step by pitch.
  l.pitch = uint32_t((row + 63) / 64 * 64 + 32);
  // The extra 64 bytes likewise keep slicePitch apart from pitch * rows in a level with several
  // slices; a level one slice deep has none.
  l.slicePitch = uint64_t(l.pitch) * l.rows + (depth > 1 ? 64 : 0);
  l.bytes = l.slicePitch * depth;
  return l;
}

// Rebuilds the float's bits. The exponent bias goes from 15 to 127, hence the 112 added, and the
// 10 mantissa bits move up by 13 to fill 23.
float HalfToFloat(uint16_t h) {
  uint32_t sign = uint32_t(h >> 15) << 31, exp = (h >> 10) & 31, man = h & 1023, bits;
  // Infinity and NaN: the exponent becomes all ones and the mantissa is kept, so a NaN stays a
  // NaN.
  if (exp == 31) bits = sign | 0x7F800000u | (man << 13);
  else if (exp) bits = sign | ((exp + 112) << 23) | (man << 13);
  else if (!man) bits = sign;
  else {
    // A subnormal half is a normal float, so the mantissa is shifted until its leading 1 reaches
    // bit 10, lowering the exponent each time. For h = 1 that takes 10 shifts, e falls to 103, and
    // the value is 2^(103 - 127) = 2^-24.
    int e = 113;
    while (!(man & 1024)) {
      man <<= 1;
      e--;
    }
    bits = sign | (uint32_t(e) << 23) | ((man & 1023) << 13);
  }
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

uint16_t FloatToHalf(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  uint16_t sign = uint16_t((bits >> 16) & 0x8000);
  // Any NaN becomes one quiet NaN with its sign kept; the payload is dropped.
  if (f != f) return uint16_t(sign | 0x7E00);
  float a = std::fabs(f);
  // 65504 is the largest finite half and the next step would be 65536, so values from the midpoint
  // 65520 up become infinity.
  if (a >= 65520.0f) return uint16_t(sign | 0x7C00);
  // A value that rounds up to 1024 needs no special case: 0x0400 is already the pattern of the
  // smallest normal half.
  if (a < 6.1035156e-05f) return uint16_t(sign | uint16_t(std::lround(a * 16777216.0f))); // subnormal steps of 2^-24
  int e;
  float m = std::frexp(a, &e); // a = m * 2^e, m in [0.5, 1)
  // m * 2 lies in [1, 2), so this is the fraction after the implicit 1, in steps of 1/1024.
  uint32_t mant = uint32_t(std::lround((m * 2 - 1) * 1024));
  uint32_t exp = uint32_t(e - 1 + 15);
  // Rounding can fill the mantissa: 1.9998 gives 1023.8, rounded to 1024, which must carry into
  // the exponent and yields exactly 2.
  if (mant == 1024) {
    mant = 0;
    exp++;
  }
  return uint16_t(sign | (exp << 10) | mant);
}

bool DepthDecode(D3DFORMAT format, const uint8_t* p, float& depth) {
  switch (format) {
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      depth = float(v) / 65535.0f;
      return true;
    }
    case D3DFMT_D32: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      // Divided in double, since a float cannot hold every 32-bit integer; only the quotient is
      // rounded to float.
      depth = float(double(v) / 4294967295.0);
      return true;
    }
    case D3DFMT_D32F_LOCKABLE: std::memcpy(&depth, p, 4); return true;
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D24FS8:
    case D3DFMT_INTZ:
    case D3DFMT_RAWZ: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      // The shift drops the low byte, so stencil bits never reach the depth.
      depth = float(double(v >> 8) / 16777215.0);
      return true;
    }
    default: return false;
  }
}

bool DepthEncode(D3DFORMAT format, float depth, uint8_t* p) {
  // The clamp applies to the float format too, so D32F_LOCKABLE also stores only 0..1.
  const float d = depth < 0 ? 0 : depth > 1 ? 1 : depth;
  switch (format) {
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE: {
      const uint16_t v = uint16_t(double(d) * 65535.0 + 0.5);
      std::memcpy(p, &v, 2);
      return true;
    }
    case D3DFMT_D32: {
      const uint32_t v = uint32_t(double(d) * 4294967295.0 + 0.5);
      std::memcpy(p, &v, 4);
      return true;
    }
    case D3DFMT_D32F_LOCKABLE: std::memcpy(p, &d, 4); return true;
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D24FS8:
    case D3DFMT_INTZ:
    case D3DFMT_RAWZ: {
      uint32_t v;
      // The old pixel is read first because its low byte goes back unchanged; the destination must
      // therefore hold initialised memory.
      std::memcpy(&v, p, 4);
      v = (uint32_t(double(d) * 16777215.0 + 0.5) << 8) | (v & 0xFF); // in double: 2^24 - 1 + 0.5 has no float
      std::memcpy(p, &v, 4);
      return true;
    }
    default: return false;
  }
}

bool Decode(D3DFORMAT format, const uint8_t* p, float c[4]) {
  // Defaults for channels a format lacks: black and opaque. They are written even when the format
  // is refused and false is returned.
  c[0] = c[1] = c[2] = 0;
  c[3] = 1;
  switch (format) {
    case D3DFMT_R8G8B8: c[0] = Unit(p[2], 255), c[1] = Unit(p[1], 255), c[2] = Unit(p[0], 255); return true;
    // Only alpha differs from the X8 format, so it is read here and the colour comes from the
    // shared case below.
    case D3DFMT_A8R8G8B8: c[3] = Unit(p[3], 255); [[fallthrough]];
    case D3DFMT_X8R8G8B8: c[0] = Unit(p[2], 255), c[1] = Unit(p[1], 255), c[2] = Unit(p[0], 255); return true;
    case D3DFMT_A8B8G8R8: c[3] = Unit(p[3], 255); [[fallthrough]];
    case D3DFMT_X8B8G8R8: c[0] = Unit(p[0], 255), c[1] = Unit(p[1], 255), c[2] = Unit(p[2], 255); return true;
    case D3DFMT_R5G6B5: {
      uint32_t v = U16(p);
      c[0] = Unit(v >> 11, 31), c[1] = Unit((v >> 5) & 63, 63), c[2] = Unit(v & 31, 31);
      return true;
    }
    case D3DFMT_A1R5G5B5: c[3] = float(U16(p) >> 15); [[fallthrough]];
    case D3DFMT_X1R5G5B5: {
      uint32_t v = U16(p);
      c[0] = Unit((v >> 10) & 31, 31), c[1] = Unit((v >> 5) & 31, 31), c[2] = Unit(v & 31, 31);
      return true;
    }
    case D3DFMT_A4R4G4B4: {
      uint32_t v = U16(p);
      c[0] = Unit((v >> 8) & 15, 15), c[1] = Unit((v >> 4) & 15, 15), c[2] = Unit(v & 15, 15), c[3] = Unit(v >> 12, 15);
      return true;
    }
    case D3DFMT_A8: c[3] = Unit(p[0], 255); return true;
    case D3DFMT_L8: c[0] = c[1] = c[2] = Unit(p[0], 255); return true;
    case D3DFMT_A8L8: c[0] = c[1] = c[2] = Unit(p[0], 255), c[3] = Unit(p[1], 255); return true;
    case D3DFMT_L16: c[0] = c[1] = c[2] = Unit(U16(p), 65535); return true;
    // Two signed bytes, so 127 gives 1 and -127 gives -1; blue has no storage and reads as 1.
    case D3DFMT_V8U8: c[0] = float(int8_t(p[0])) / 127, c[1] = float(int8_t(p[1])) / 127, c[2] = 1; return true;
    case D3DFMT_G16R16: c[0] = Unit(U16(p), 65535), c[1] = Unit(U16(p + 2), 65535), c[2] = 1; return true;
    case D3DFMT_A16B16G16R16:
      for (int i = 0; i < 4; i++) c[i] = Unit(U16(p + 2 * i), 65535);
      return true;
    case D3DFMT_A2B10G10R10: {
      uint32_t v = U32(p);
      c[0] = Unit(v & 1023, 1023), c[1] = Unit((v >> 10) & 1023, 1023), c[2] = Unit((v >> 20) & 1023, 1023);
      c[3] = Unit(v >> 30, 3);
      return true;
    }
    case D3DFMT_A2R10G10B10: {
      uint32_t v = U32(p);
      c[2] = Unit(v & 1023, 1023), c[1] = Unit((v >> 10) & 1023, 1023), c[0] = Unit((v >> 20) & 1023, 1023);
      c[3] = Unit(v >> 30, 3);
      return true;
    }
    // Channels absent from the float formats read as 1, unlike the 0 left for A8.
    case D3DFMT_R16F: c[0] = HalfToFloat(U16(p)), c[1] = c[2] = 1; return true;
    case D3DFMT_G16R16F: c[0] = HalfToFloat(U16(p)), c[1] = HalfToFloat(U16(p + 2)), c[2] = 1; return true;
    case D3DFMT_A16B16G16R16F:
      for (int i = 0; i < 4; i++) c[i] = HalfToFloat(U16(p + 2 * i));
      return true;
    case D3DFMT_R32F: c[0] = F32(p), c[1] = c[2] = 1; return true;
    case D3DFMT_G32R32F: c[0] = F32(p), c[1] = F32(p + 4), c[2] = 1; return true;
    case D3DFMT_A32B32G32R32F:
      for (int i = 0; i < 4; i++) c[i] = F32(p + 4 * i);
      return true;
    default: return false;
  }
}

// Takes channels in RGBA order and writes exactly the pixel's own bytes; for a refused format p is
// left untouched.
bool Encode(D3DFORMAT format, const float c[4], uint8_t* p) {
  switch (format) {
    case D3DFMT_R8G8B8: p[0] = uint8_t(Quant(c[2], 255)), p[1] = uint8_t(Quant(c[1], 255)), p[2] = uint8_t(Quant(c[0], 255)); return true;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      p[0] = uint8_t(Quant(c[2], 255)), p[1] = uint8_t(Quant(c[1], 255)), p[2] = uint8_t(Quant(c[0], 255));
      // The unused byte is filled with 255, so the same memory read as A8R8G8B8 is opaque.
      p[3] = format == D3DFMT_X8R8G8B8 ? 255 : uint8_t(Quant(c[3], 255));
      return true;
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
      p[0] = uint8_t(Quant(c[0], 255)), p[1] = uint8_t(Quant(c[1], 255)), p[2] = uint8_t(Quant(c[2], 255));
      p[3] = format == D3DFMT_X8B8G8R8 ? 255 : uint8_t(Quant(c[3], 255));
      return true;
    case D3DFMT_R5G6B5: Put16(p, (Quant(c[0], 31) << 11) | (Quant(c[1], 63) << 5) | Quant(c[2], 31)); return true;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
      // One alpha bit: Quant with max 1 sets it from 0.5 upwards. The X format always sets it.
      uint32_t a = format == D3DFMT_X1R5G5B5 ? 1 : Quant(c[3], 1);
      Put16(p, (a << 15) | (Quant(c[0], 31) << 10) | (Quant(c[1], 31) << 5) | Quant(c[2], 31));
      return true;
    }
    case D3DFMT_A4R4G4B4:
      Put16(p, (Quant(c[3], 15) << 12) | (Quant(c[0], 15) << 8) | (Quant(c[1], 15) << 4) | Quant(c[2], 15));
      return true;
    case D3DFMT_A8: p[0] = uint8_t(Quant(c[3], 255)); return true;
    // Luminance is taken from red alone, not weighted over the channels; Decode spreads it back
    // over all three.
    case D3DFMT_L8: p[0] = uint8_t(Quant(c[0], 255)); return true;
    case D3DFMT_A8L8: p[0] = uint8_t(Quant(c[0], 255)), p[1] = uint8_t(Quant(c[3], 255)); return true;
    case D3DFMT_L16: Put16(p, Quant(c[0], 65535)); return true;
    case D3DFMT_V8U8: p[0] = uint8_t(int8_t(QuantSigned(c[0]))), p[1] = uint8_t(int8_t(QuantSigned(c[1]))); return true;
    case D3DFMT_G16R16: Put16(p, Quant(c[0], 65535)), Put16(p + 2, Quant(c[1], 65535)); return true;
    case D3DFMT_A16B16G16R16:
      for (int i = 0; i < 4; i++) Put16(p + 2 * i, Quant(c[i], 65535));
      return true;
    case D3DFMT_A2B10G10R10:
      Put32(p, Quant(c[0], 1023) | (Quant(c[1], 1023) << 10) | (Quant(c[2], 1023) << 20) | (Quant(c[3], 3) << 30));
      return true;
    case D3DFMT_A2R10G10B10:
      Put32(p, Quant(c[2], 1023) | (Quant(c[1], 1023) << 10) | (Quant(c[0], 1023) << 20) | (Quant(c[3], 3) << 30));
      return true;
    case D3DFMT_R16F: Put16(p, FloatToHalf(c[0])); return true;
    case D3DFMT_G16R16F: Put16(p, FloatToHalf(c[0])), Put16(p + 2, FloatToHalf(c[1])); return true;
    case D3DFMT_A16B16G16R16F:
      for (int i = 0; i < 4; i++) Put16(p + 2 * i, FloatToHalf(c[i]));
      return true;
    case D3DFMT_R32F: PutF32(p, c[0]); return true;
    case D3DFMT_G32R32F: PutF32(p, c[0]), PutF32(p + 4, c[1]); return true;
    case D3DFMT_A32B32G32R32F:
      for (int i = 0; i < 4; i++) PutF32(p + 4 * i, c[i]);
      return true;
    default: return false;
  }
}
} // namespace Platform::D3D9::Internal
