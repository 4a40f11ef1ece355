// Pixels of the locked level by hwType: raw values, one float channel,
// float colours and byte colours, with the decoded texels of DXT images.
// Section index: addressing; raw values; float channel; float colour; byte
// colour.
#include <cstring>

#include "graphics/color.h"
#include "graphics/image.h"
#include "graphics/image_codec.h"
#include "base/round_u32.h"
#include "math/scalar.h"

namespace MV {
namespace {
// 1/255, so byte 255 maps to 1.
constexpr Flt BYTE_TO_UNIT = 0.003921569f;

Byte B8(Flt v) { // round(v * 255) within 0..255; NaN gives 0
  Int i = Round(v * 255);
  return Byte(i < 0 ? 0 : i > 255 ? 255 : i);
}
// Values are built byte by byte, lowest first, so p needs no alignment.
UInt U16At(const Byte* p) { return UInt(p[0]) | (UInt(p[1]) << 8); }
UInt U24At(const Byte* p) { return U16At(p) | (UInt(p[2]) << 16); }
// memcpy allows any address, where a cast pointer would need alignment. The shifts in color3D
// expect the first byte in the low bits, which holds on little-endian machines.
UInt U32At(const Byte* p) { UInt v; std::memcpy(&v, p, 4); return v; }
void Put16(Byte* p, UInt v) { p[0] = Byte(v), p[1] = Byte(v >> 8); }
void Put24(Byte* p, UInt v) { Put16(p, v), p[2] = Byte(v >> 16); }
void Put32(Byte* p, UInt v) { std::memcpy(p, &v, 4); }
Flt  F32At(const Byte* p) { Flt f; std::memcpy(&f, p, 4); return f; }
void PutF32(Byte* p, Flt f) { std::memcpy(p, &f, 4); }
Flt  F16At(const Byte* p) { return F16To32(U16At(p)); }

// The integer channels of I16, I24 and I32 from a unit value.
UInt I16Of(Flt v) { return UInt(Round(Sat(v) * 65535)); }
// Formed in double, because a float has just 24 bits of precision and would leave none for
// rounding.
UInt I24Of(Flt v) { return UInt(Round(Dbl(Sat(v)) * 16777215)); }
UInt I32Of(Flt v) {
  // An input of 1 gives 4294967296, one more than 32 bits hold, so the next line caps it at
  // 0xFFFFFFFF. An input of 0.5 gives 2147483648.
  I64 r = Trunc64(Dbl(Sat(v)) * 4294967296.0 + 0.5); // RoundL, in 64 bits
  return r > 0xFFFFFFFFll ? 0xFFFFFFFFu : r < 0 ? 0 : UInt(r);
}

// Relies on the enum order: the float types must stay contiguous from IMAGE_F16 to IMAGE_F32_4,
// and a type of another kind placed between them would be written as floats.
Bool FloatType(IMAGE_TYPE t) { return t >= IMAGE_F16 && t <= IMAGE_F32_4; }
Bool HalfType(IMAGE_TYPE t) { return t == IMAGE_F16 || t == IMAGE_F16_2 || t == IMAGE_F16_3 || t == IMAGE_F16_4; }
} // namespace

// --- addressing ----------------------------------------------------------------------------------
// Coordinates compare unsigned, so negative ones are outside; the offset
// is computed in 64 bits.
Byte* Image::address(Int x, Int y, Int z) const {
  // Null means no pixel data or a position outside the level, and each accessor here turns it into
  // a zero result or a skipped write. Slice 0 is accepted without looking at _lz.
  if (!_data || UInt(x) >= UInt(_lx) || UInt(y) >= UInt(_ly) || (z && UInt(z) >= UInt(_lz))) return null;
  // Multiplying x by the bytes per pixel suits plain types only; block types must go through
  // blockTexel.
  return _data + ULong(UInt(z)) * _pitch2 + ULong(UInt(y)) * _pitch + ULong(UInt(x)) * _bytePP;
}

Color Image::blockTexel(Int x, Int y, Int z) const {
  if (!_data || UInt(x) >= UInt(_lx) || UInt(y) >= UInt(_ly) || (z && UInt(z) >= UInt(_lz))) return TRANSPARENT;
  // A DXT1 block of 4x4 texels takes 8 bytes; DXT3 and DXT5 blocks take 16.
  ULong size = _hwType == IMAGE_DXT1 ? 8 : 16;
  // Here _pitch spans one row of blocks, not of texels. Texel (6, 9) lies in block column 1, row
  // 2, and the low two bits pick texel (2, 1) inside it.
  const Byte* block = _data + ULong(UInt(z)) * _pitch2 + ULong(UInt(y) / 4) * _pitch + ULong(UInt(x) / 4) * size;
  switch (_hwType) {
    case IMAGE_DXT1: return DecodeDXT1Texel(block, x & 3, y & 3);
    case IMAGE_DXT3: return DecodeDXT3Texel(block, x & 3, y & 3);
    case IMAGE_DXT5: return DecodeDXT5Texel(block, x & 3, y & 3);
    default: return TRANSPARENT; // PVRTC and ETC1 texels are not decoded one by one
  }
}

// --- raw values ------------------------------------------------------------------------------------
UInt Image::pixel3D(Int x, Int y, Int z) const {
  // Block types have no single value per texel, so they read as 0 and the matching setter ignores
  // them.
  if (ImageTypeCompressed(_hwType)) return 0;
  const Byte* p = address(x, y, z);
  if (!p) return 0;
  // The value is the stored bits, not a converted number: a 4-byte float type returns its bit
  // pattern. Pixels wider than 4 bytes read as 0.
  switch (_bytePP) {
    case 1: return p[0];
    case 2: return U16At(p);
    case 3: return U24At(p);
    case 4: return U32At(p);
    default: return 0;
  }
}
UInt Image::pixel(Int x, Int y) const { return pixel3D(x, y, 0); }

void Image::pixel3D(Int x, Int y, Int z, UInt v) {
  if (ImageTypeCompressed(_hwType)) return;
  Byte* p = address(x, y, z);
  if (!p) return;
  // Bits above the pixel's size are dropped: writing 0x1FF to a one-byte type stores 0xFF.
  switch (_bytePP) {
    case 1: p[0] = Byte(v); break;
    case 2: Put16(p, v); break;
    case 3: Put24(p, v); break;
    case 4: Put32(p, v); break;
    default: break;
  }
}
void Image::pixel(Int x, Int y, UInt v) { pixel3D(x, y, 0, v); }

// --- float channel ---------------------------------------------------------------------------------
Flt Image::pixel3DF(Int x, Int y, Int z) const {
  // These three can be decoded texel by texel, and red stands for the channel; the other
  // compressed types return 0.
  if (_hwType == IMAGE_DXT1 || _hwType == IMAGE_DXT3 || _hwType == IMAGE_DXT5)
    return blockTexel(x, y, z).r * BYTE_TO_UNIT;
  if (ImageTypeCompressed(_hwType)) return 0;
  const Byte* p = address(x, y, z);
  if (!p) return 0;
  switch (_hwType) {
    case IMAGE_B8G8R8A8:
    case IMAGE_B8G8R8X8:
    // Red is the third byte in the B-first layouts, so the result is red whichever order the type
    // stores.
    case IMAGE_B8G8R8: return p[2] * BYTE_TO_UNIT;
    case IMAGE_R8G8B8A8:
    case IMAGE_R8G8B8:
    case IMAGE_R8G8:
    case IMAGE_R8:
    case IMAGE_A8:
    case IMAGE_L8:
    case IMAGE_I8:
    case IMAGE_L8A8: return p[0] * BYTE_TO_UNIT;
    case IMAGE_I16: return U16At(p) / 65535.0f;
    // Divided in double and narrowed once at the end, so precision is lost only in the final step.
    case IMAGE_I24: return Flt(U24At(p) / 16777215.0);
    case IMAGE_I32: return Flt(U32At(p) / 4294967295.0);
    case IMAGE_F16:
    case IMAGE_F16_2:
    case IMAGE_F16_3:
    case IMAGE_F16_4: return F16At(p);
    case IMAGE_F32:
    case IMAGE_F32_2:
    case IMAGE_F32_3:
    case IMAGE_F32_4: return F32At(p);
    case IMAGE_B4G4R4X4:
    // Four bits reach 15, so the factor is 1/15; the five-bit fields below use 1/31. Full fields
    // thus give 1.
    case IMAGE_B4G4R4A4: return ((U16At(p) >> 8) & 15) * 0.06666667f;
    case IMAGE_B5G5R5X1:
    case IMAGE_B5G5R5A1: return ((U16At(p) >> 10) & 31) * 0.032258064f;
    case IMAGE_B5G6R5: return (U16At(p) >> 11) * 0.032258064f;
    // Red is the low ten bits, and only its upper eight are used: 1023 gives 255 and so 1, while
    // 512 gives 128, about 0.502.
    case IMAGE_R10G10B10A2: return ((U32At(p) >> 2) & 255) * BYTE_TO_UNIT;
    default: return 0;
  }
}
Flt Image::pixelF(Int x, Int y) const { return pixel3DF(x, y, 0); }

// Writes v into all channels, alpha included, whereas the getter reads back just one.
void Image::pixel3DF(Int x, Int y, Int z, Flt v) {
  if (ImageTypeCompressed(_hwType)) return;
  Byte* p = address(x, y, z);
  if (!p) return;
  const Byte b = B8(Sat(v));
  switch (_hwType) {
    case IMAGE_B8G8R8A8:
    case IMAGE_B8G8R8X8:
    // The cases fall through from the highest byte down, so each type enters at its last byte:
    // four-byte types write bytes 3 to 0, R8G8 only 1 and 0.
    case IMAGE_R8G8B8A8: p[3] = b; [[fallthrough]];
    case IMAGE_R8G8B8:
    case IMAGE_B8G8R8: p[2] = b; [[fallthrough]];
    case IMAGE_R8G8: p[1] = b; [[fallthrough]];
    case IMAGE_R8:
    case IMAGE_A8:
    case IMAGE_L8:
    case IMAGE_I8: p[0] = b; break;
    case IMAGE_I16: Put16(p, I16Of(v)); break;
    case IMAGE_I24: Put24(p, I24Of(v)); break;
    case IMAGE_I32: Put32(p, I32Of(v)); break;
    default:
      if (FloatType(_hwType)) {
        // Float types store v unclamped, once per channel: F16_3 gets three halves, 6 bytes in
        // all.
        Int n = ImageTI[_hwType].channels;
        if (HalfType(_hwType)) {
          UInt h = F32To16(v);
          for (Int i = 0; i < n; i++) Put16(p + 2 * i, h);
        } else
          for (Int i = 0; i < n; i++) PutF32(p + 4 * i, v);
      }
      break; // L8A8 and the packed types are left as they are
  }
}
void Image::pixelF(Int x, Int y, Flt v) { pixel3DF(x, y, 0, v); }

// --- float colour ----------------------------------------------------------------------------------
Vec4 Image::color3DF(Int x, Int y, Int z) const {
  // Block types leave before address, whose offset would be wrong for them.
  if (ImageTypeCompressed(_hwType)) return blockTexel(x, y, z).asVec4();
  const Byte* p = address(x, y, z);
  if (!p) return Vec4(0, 0, 0, 0);
  switch (_hwType) {
    // Results are in r, g, b, a order whatever the storage order.
    case IMAGE_B8G8R8A8: return Vec4(p[2], p[1], p[0], p[3]) * BYTE_TO_UNIT;
    case IMAGE_R8G8B8A8: return Vec4(p[0], p[1], p[2], p[3]) * BYTE_TO_UNIT;
    case IMAGE_R8G8B8: return Vec4(p[0] * BYTE_TO_UNIT, p[1] * BYTE_TO_UNIT, p[2] * BYTE_TO_UNIT, 1);
    case IMAGE_B8G8R8:
    case IMAGE_B8G8R8X8: return Vec4(p[2] * BYTE_TO_UNIT, p[1] * BYTE_TO_UNIT, p[0] * BYTE_TO_UNIT, 1);
    // Colour channels the type lacks read as 0 and a missing alpha as 1, so such texels are
    // opaque.
    case IMAGE_R8G8: return Vec4(p[0] * BYTE_TO_UNIT, p[1] * BYTE_TO_UNIT, 0, 1);
    case IMAGE_R8: return Vec4(p[0] * BYTE_TO_UNIT, 0, 0, 1);
    // Black with the stored alpha, the one case with no colour at all.
    case IMAGE_A8: return Vec4(0, 0, 0, p[0] * BYTE_TO_UNIT);
    case IMAGE_L8:
    case IMAGE_I8: {
      Flt l = p[0] * BYTE_TO_UNIT;
      return Vec4(l, l, l, 1);
    }
    case IMAGE_L8A8: {
      Flt l = p[0] * BYTE_TO_UNIT;
      return Vec4(l, l, l, p[1] * BYTE_TO_UNIT);
    }
    case IMAGE_I16: {
      Flt l = U16At(p) / 65535.0f;
      return Vec4(l, l, l, 1);
    }
    case IMAGE_I24: {
      Flt l = U24At(p) / 16777215.0f;
      return Vec4(l, l, l, 1);
    }
    case IMAGE_I32: {
      // The largest value, 0xFFFFFFFF, rounds up to 2^32 when made a float, so it still gives
      // exactly 1.
      Flt l = Flt(U32At(p)) * 2.3283064e-10f; // 2^-32
      return Vec4(l, l, l, 1);
    }
    case IMAGE_F16: return Vec4(F16At(p), 0, 0, 1);
    case IMAGE_F32: return Vec4(F32At(p), 0, 0, 1);
    case IMAGE_F16_2: return Vec4(F16At(p), F16At(p + 2), 0, 1);
    case IMAGE_F32_2: return Vec4(F32At(p), F32At(p + 4), 0, 1);
    case IMAGE_F16_3: return Vec4(F16At(p), F16At(p + 2), F16At(p + 4), 1);
    case IMAGE_F32_3: return Vec4(F32At(p), F32At(p + 4), F32At(p + 8), 1);
    case IMAGE_F16_4: return Vec4(F16At(p), F16At(p + 2), F16At(p + 4), F16At(p + 6));
    case IMAGE_F32_4: return Vec4(F32At(p), F32At(p + 4), F32At(p + 8), F32At(p + 12));
    // The packed 16-bit types end up here; color3D is the reader that unpacks them.
    default: return Vec4(0, 0, 0, 0);
  }
}
Vec4 Image::colorF(Int x, Int y) const { return color3DF(x, y, 0); }

void Image::color3DF(Int x, Int y, Int z, const Vec4& c) {
  if (ImageTypeCompressed(_hwType)) return;
  Byte* p = address(x, y, z);
  if (!p) return;
  switch (_hwType) {
    case IMAGE_B8G8R8A8: p[0] = B8(c.z), p[1] = B8(c.y), p[2] = B8(c.x), p[3] = B8(c.w); break;
    case IMAGE_R8G8B8A8: p[0] = B8(c.x), p[1] = B8(c.y), p[2] = B8(c.z), p[3] = B8(c.w); break;
    case IMAGE_R8G8B8: p[0] = B8(c.x), p[1] = B8(c.y), p[2] = B8(c.z); break;
    case IMAGE_B8G8R8: p[0] = B8(c.z), p[1] = B8(c.y), p[2] = B8(c.x); break;
    // The unused byte is filled with 255, so the same bytes viewed as B8G8R8A8 are opaque.
    case IMAGE_B8G8R8X8: p[0] = B8(c.z), p[1] = B8(c.y), p[2] = B8(c.x), p[3] = 255; break;
    case IMAGE_R8G8: p[0] = B8(c.x), p[1] = B8(c.y); break;
    case IMAGE_R8: p[0] = B8(c.x); break;
    case IMAGE_A8: p[0] = B8(Sat(c.w)); break;
    // Luminance is the largest of the three channels, not a weighted sum: (0.2, 0.6, 0.1) stores
    // 0.6, which is byte 153.
    case IMAGE_L8: p[0] = B8(Sat(Max(c.x, Max(c.y, c.z)))); break;
    case IMAGE_L8A8: p[0] = B8(Max(c.x, Max(c.y, c.z))), p[1] = B8(c.w); break;
    case IMAGE_I8: p[0] = B8(Sat(c.x)); break;
    // The integer types keep only red, unlike L8, so a pure green colour is stored as 0.
    case IMAGE_I16: Put16(p, I16Of(c.x)); break;
    case IMAGE_I24: Put24(p, I24Of(c.x)); break;
    case IMAGE_I32: Put32(p, I32Of(c.x)); break;
    default:
      if (FloatType(_hwType)) {
        const Flt v[4] = {c.x, c.y, c.z, c.w};
        // The channel count cuts the vector short: a two-channel type stores x and y and drops the
        // rest.
        Int       n = ImageTI[_hwType].channels;
        for (Int i = 0; i < n; i++)
          if (HalfType(_hwType)) Put16(p + 2 * i, F32To16(v[i]));
          else PutF32(p + 4 * i, v[i]);
      }
      break;
  }
}
void Image::colorF(Int x, Int y, const Vec4& c) { color3DF(x, y, 0, c); }

// --- byte colour ------------------------------------------------------------------------------------
Color Image::color3D(Int x, Int y, Int z) const {
  if (ImageTypeCompressed(_hwType)) return blockTexel(x, y, z);
  // High-precision types are read as floats and then reduced to bytes, since their raw bits are
  // not byte channels.
  if (ImageTI[_hwType].highPrecision) return Color(color3DF(x, y, z));
  // The raw value has the first byte in its low bits, so in B8G8R8A8 blue is bits 0 to 7 and red
  // bits 16 to 23.
  UInt v = pixel3D(x, y, z); // 0 outside the level
  switch (_hwType) {
    case IMAGE_B8G8R8A8: return Color(Byte(v >> 16), Byte(v >> 8), Byte(v), Byte(v >> 24));
    case IMAGE_R8G8B8A8: return Color(Byte(v), Byte(v >> 8), Byte(v >> 16), Byte(v >> 24));
    case IMAGE_R8G8B8: return Color(Byte(v), Byte(v >> 8), Byte(v >> 16), 255);
    case IMAGE_B8G8R8:
    case IMAGE_B8G8R8X8: return Color(Byte(v >> 16), Byte(v >> 8), Byte(v), 255);
    case IMAGE_R8G8: return Color(Byte(v), Byte(v >> 8), 0, 255);
    case IMAGE_R8: return Color(Byte(v), 0, 0, 255);
    case IMAGE_A8: return Color(0, 0, 0, Byte(v));
    case IMAGE_L8:
    case IMAGE_I8: return Color(Byte(v), Byte(v), Byte(v), 255);
    case IMAGE_L8A8: return Color(Byte(v), Byte(v), Byte(v), Byte(v >> 8));
    case IMAGE_B4G4R4X4:
    case IMAGE_B4G4R4A4:
      // Fields are scaled by shifting, so a full 4-bit field gives 240 and a full 5-bit one 248,
      // not 255. pixel3DF maps the same full fields to 1.
      return Color(Byte(((v >> 8) & 15) * 16), Byte(((v >> 4) & 15) * 16), Byte((v & 15) * 16),
                   _hwType == IMAGE_B4G4R4A4 ? Byte(((v >> 12) & 15) * 16) : 255);
    case IMAGE_B5G5R5X1:
    case IMAGE_B5G5R5A1:
      // Alpha is a single bit here, so it reads as either 255 or 0.
      return Color(Byte(((v >> 10) & 31) * 8), Byte(((v >> 5) & 31) * 8), Byte((v & 31) * 8),
                   _hwType == IMAGE_B5G5R5A1 ? ((v & 0x8000) ? 255 : 0) : 255);
    case IMAGE_B5G6R5: return Color(Byte(((v >> 11) & 31) * 8), Byte(((v >> 5) & 63) * 4), Byte((v & 31) * 8), 255);
    default: return TRANSPARENT;
  }
}

void Image::color3D(Int x, Int y, Int z, const Color& c) {
  // Tested first, because the byte packing below has no case for float types; the colour goes
  // through color3DF as unit values.
  if (ImageTI[_hwType].highPrecision) {
    color3DF(x, y, z, c.asVec4());
    return;
  }
  UInt v;
  switch (_hwType) {
    case IMAGE_B8G8R8A8: v = (UInt(c.a) << 24) | (UInt(c.r) << 16) | (UInt(c.g) << 8) | c.b; break;
    case IMAGE_R8G8B8A8: v = (UInt(c.a) << 24) | (UInt(c.b) << 16) | (UInt(c.g) << 8) | c.r; break;
    case IMAGE_R8G8B8: v = (UInt(c.b) << 16) | (UInt(c.g) << 8) | c.r; break;
    case IMAGE_B8G8R8: v = (UInt(c.r) << 16) | (UInt(c.g) << 8) | c.b; break;
    case IMAGE_B8G8R8X8: v = 0xFF000000u | (UInt(c.r) << 16) | (UInt(c.g) << 8) | c.b; break;
    case IMAGE_R8G8: v = (UInt(c.g) << 8) | c.r; break;
    case IMAGE_R8:
    case IMAGE_I8: v = c.r; break;
    case IMAGE_A8: v = c.a; break;
    // Same rule as in color3DF: the largest channel becomes the luminance.
    case IMAGE_L8: v = Max(c.r, Max(c.g, c.b)); break;
    case IMAGE_L8A8: v = (UInt(c.a) << 8) | Max(c.r, Max(c.g, c.b)); break;
    // 0xF000 sets the four unused bits, so the texel is opaque if viewed as B4G4R4A4; 0x8000 does
    // the same for B5G5R5X1.
    case IMAGE_B4G4R4X4: v = (c.b >> 4) + (c.g >> 4) * 16u + (c.r >> 4) * 256u + 0xF000u; break;
    case IMAGE_B4G4R4A4: v = (c.b >> 4) + (c.g >> 4) * 16u + (c.r >> 4) * 256u + (c.a >> 4) * 4096u; break;
    case IMAGE_B5G5R5X1: v = (c.b >> 3) + (c.g >> 3) * 32u + (c.r >> 3) * 1024u + 0x8000u; break;
    // Only the top bit of alpha survives: 128 and above is opaque, 127 and below transparent.
    case IMAGE_B5G5R5A1: v = (c.b >> 3) + (c.g >> 3) * 32u + (c.r >> 3) * 1024u + (c.a >> 7) * 0x8000u; break;
    // Green keeps six bits, the others five. (255, 128, 8) packs to 31 * 2048 + 32 * 32 + 1 =
    // 64513 and reads back as (248, 128, 8).
    case IMAGE_B5G6R5: v = (c.b >> 3) + (c.g >> 2) * 32u + (c.r >> 3) * 2048u; break;
    default: v = 0; break;
  }
  pixel3D(x, y, z, v); // leaves block types unchanged
}
} // namespace MV
