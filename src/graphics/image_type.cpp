/*
 * Describes each pixel format in one constant table and derives from it the stored size of mip
 * levels. A size starts as the level's side, is padded to what the format demands, becomes a pitch
 * through the table's bit or byte counts, and is multiplied by the rows to give a face. Lookups
 * between types and Direct3D formats go through the same table, which is indexed directly by type.
 */
#include "graphics/image_type.h"

#include "base/integer.h"
#include "platform/d3d9/d3d9_types.h"

namespace MV {
namespace D9 = Platform::D3D9;

// Row order must match the IMAGE_TYPE values, since a type is used as the index without any
// search. The row with the null name keeps later rows in place.
const ImageTypeInfo ImageTI[IMAGE_TYPES] = {
    // name, compressed, high precision, bytePP, bitPP, r g b a, d s, channels, format
    {u"Unknown", false, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {u"B8G8R8A8", false, false, 4, 32, 8, 8, 8, 8, 0, 0, 4, D9::D3DFMT_A8R8G8B8},
    {u"R8G8B8A8", false, false, 4, 32, 8, 8, 8, 8, 0, 0, 4, D9::D3DFMT_A8B8G8R8},
    {u"R8G8B8", false, false, 3, 24, 8, 8, 8, 0, 0, 0, 3, 0},
    {u"R8G8", false, false, 2, 16, 8, 8, 0, 0, 0, 0, 2, D9::D3DFMT_V8U8},
    {u"R8", false, false, 1, 8, 8, 0, 0, 0, 0, 0, 1, 0},
    {u"A8", false, false, 1, 8, 0, 0, 0, 8, 0, 0, 1, D9::D3DFMT_A8},
    {u"L8", false, false, 1, 8, 0, 0, 0, 0, 0, 0, 1, D9::D3DFMT_L8},
    {u"L8A8", false, false, 2, 16, 0, 0, 0, 8, 0, 0, 2, D9::D3DFMT_A8L8},
    {u"DXT3", true, false, 1, 8, 5, 6, 5, 4, 0, 0, 4, D9::D3DFMT_DXT3},
    {u"DXT5", true, false, 1, 8, 5, 6, 5, 8, 0, 0, 4, D9::D3DFMT_DXT5},
    {u"I8", false, false, 1, 8, 8, 0, 0, 0, 0, 0, 1, 0},
    {u"I16", false, true, 2, 16, 16, 0, 0, 0, 0, 0, 1, D9::D3DFMT_L16},
    {u"I24", false, true, 3, 24, 24, 0, 0, 0, 0, 0, 1, 0},
    {u"I32", false, true, 4, 32, 32, 0, 0, 0, 0, 0, 1, 0},
    {u"F16", false, true, 2, 16, 16, 0, 0, 0, 0, 0, 1, D9::D3DFMT_R16F},
    {u"F32", false, true, 4, 32, 32, 0, 0, 0, 0, 0, 1, D9::D3DFMT_R32F},
    {u"F16_2", false, true, 4, 32, 16, 16, 0, 0, 0, 0, 2, D9::D3DFMT_G16R16F},
    {u"F32_2", false, true, 8, 64, 32, 32, 0, 0, 0, 0, 2, D9::D3DFMT_G32R32F},
    {u"F16_3", false, true, 6, 48, 16, 16, 16, 0, 0, 0, 3, 0},
    {u"F32_3", false, true, 12, 96, 32, 32, 32, 0, 0, 0, 3, 0},
    {u"F16_4", false, true, 8, 64, 16, 16, 16, 16, 0, 0, 4, D9::D3DFMT_A16B16G16R16F},
    {u"F32_4", false, true, 16, 128, 32, 32, 32, 32, 0, 0, 4, D9::D3DFMT_A32B32G32R32F},
    {u"PVRTC2", true, false, 0, 2, 8, 8, 8, 8, 0, 0, 4, 0},
    {u"PVRTC4", true, false, 0, 4, 8, 8, 8, 8, 0, 0, 4, 0},
    {u"ETC1", true, false, 0, 4, 8, 8, 8, 0, 0, 0, 3, 0},
    {null, false, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {u"DXT1", true, false, 0, 4, 8, 8, 8, 1, 0, 0, 4, D9::D3DFMT_DXT1},
    {u"B4G4R4X4", false, false, 2, 16, 4, 4, 4, 0, 0, 0, 3, 0},
    {u"B4G4R4A4", false, false, 2, 16, 4, 4, 4, 4, 0, 0, 4, 0},
    {u"B5G5R5X1", false, false, 2, 16, 5, 5, 5, 0, 0, 0, 3, 0},
    {u"B5G5R5A1", false, false, 2, 16, 5, 5, 5, 1, 0, 0, 4, 0},
    {u"B5G6R5", false, false, 2, 16, 5, 6, 5, 0, 0, 0, 3, 0},
    {u"B8G8R8", false, false, 3, 24, 8, 8, 8, 0, 0, 0, 3, 0},
    {u"B8G8R8X8", false, false, 4, 32, 8, 8, 8, 0, 0, 0, 3, 0},
    {u"R10G10B10A2", false, true, 4, 32, 10, 10, 10, 2, 0, 0, 4, D9::D3DFMT_A2B10G10R10},
    {u"D16", false, true, 2, 16, 0, 0, 0, 0, 16, 0, 1, D9::D3DFMT_D16},
    {u"D24X8", false, true, 4, 32, 0, 0, 0, 0, 24, 0, 1, D9::D3DFMT_D24X8},
    {u"D24S8", false, true, 4, 32, 0, 0, 0, 0, 24, 8, 2, D9::D3DFMT_D24S8},
    {u"D32", false, true, 4, 32, 0, 0, 0, 0, 32, 0, 1, D9::D3DFMT_D32},
    {u"RAWZ", false, true, 4, 32, 0, 0, 0, 0, 24, 8, 2, D9::D3DFMT_RAWZ},
    {u"INTZ", false, true, 4, 32, 0, 0, 0, 0, 24, 8, 2, D9::D3DFMT_INTZ},
    {u"DF24", false, true, 4, 32, 0, 0, 0, 0, 24, 0, 1, D9::D3DFMT_DF24},
    {u"NULL", false, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, D9::D3DFMT_NULL},
};

UInt ImageTypeFormat(Int type) { return type >= 0 && type < IMAGE_TYPES ? ImageTI[type].format : 0; }

IMAGE_TYPE ImageTypeFromFormat(UInt format) {
  // No row holds this format, so it is mapped by hand; converting the type back gives A8R8G8B8
  // instead.
  if (format == D9::D3DFMT_X8R8G8B8) return IMAGE_B8G8R8A8;
  // The first match wins. Format 0 therefore stops at row 0 and gives IMAGE_NONE, although later
  // rows such as R8G8B8 also hold 0.
  for (Int t = 0; t < IMAGE_TYPES; t++)
    if (ImageTI[t].format == format) return IMAGE_TYPE(t);
  return IMAGE_NONE;
}

CChar* ImageTypeName(Int type) {
  return type >= 0 && type < IMAGE_TYPES && ImageTI[type].name ? ImageTI[type].name : u"";
}

// The starting side of a level: for PVRTC the power of two of the larger side.
static UInt PaddedStart(Int w, Int h, Int m, Int t, Bool width) {
  // PVRTC levels are square before padding, so width and height start alike: 100 x 30 starts from
  // 128 for both.
  UInt s = ImageTypePvrtc(t) ? CeilPow2(UInt(w > h ? w : h)) : UInt(width ? w : h);
  // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined, so such levels
  // become 0 and then 1 below.
  s = (m >= 0 && m < 32) ? s >> m : 0;
  return s ? s : 1;
}

Int PaddedWidth(Int w, Int h, Int m, Int t) {
  UInt s = PaddedStart(w, h, m, t, true);
  // Padding follows the mip shift. A 100 x 30 PVRTC2 image at level 5 starts from 128 >> 5 = 4,
  // rounds up to 8 and is raised to the minimum of 16.
  if (t == IMAGE_PVRTC2) return Int(Ceil8(s) < 16 ? 16 : Ceil8(s));
  if (t == IMAGE_PVRTC4) return Int(Ceil4(s) < 8 ? 8 : Ceil4(s));
  if (ImageTypeCompressed(t)) return Int(Ceil4(s));
  return Int(s);
}

Int PaddedHeight(Int w, Int h, Int m, Int t) {
  UInt s = PaddedStart(w, h, m, t, false);
  if (ImageTypePvrtc(t)) return Int(Ceil4(s) < 8 ? 8 : Ceil4(s));
  if (ImageTypeCompressed(t)) return Int(Ceil4(s));
  return Int(s);
}

// In 64 bits: a side of 2^30 at 16 bytes a pixel does not fit 32.
static ULong Pitch64(Int w, Int h, Int m, Int t) {
  if (t < 0 || t >= IMAGE_TYPES) return 0;
  ULong pw = ULong(PaddedWidth(w, h, m, t));
  // A block row covers 4 texel rows, so its bytes are width x 4 x bitPP / 8. DXT1 at padded width
  // 12 gives 12 x 4 / 2 = 24.
  return ImageTI[t].compressed ? pw * ImageTI[t].bitPP / 2 : pw * ImageTI[t].bytePP;
}

UInt ImagePitch(Int w, Int h, Int m, Int t) { return UInt(Pitch64(w, h, m, t)); }

Int ImageBlocksY(Int w, Int h, Int m, Int t) {
  Int ph = PaddedHeight(w, h, m, t);
  // Compressed heights are already padded to a multiple of 4, so the division is exact.
  return ImageTypeCompressed(t) ? ph / 4 : ph;
}

// Uses the 64-bit pitch, as ImagePitch would cut it to 32 bits first. A 10 x 10 DXT1 level pads to
// 12 x 12: 24 bytes x 3 block rows = 72.
ULong ImageFaceSize(Int w, Int h, Int m, Int t) { return Pitch64(w, h, m, t) * ULong(ImageBlocksY(w, h, m, t)); }

Int TotalMipMaps(Int w, Int h, Int d) {
  Int m = w > h ? w : h;
  if (d > m) m = d;
  Int n = 0;
  // Each halving rounds down until 1, so a largest side of 5 gives 3 levels: 5, 2, 1.
  for (UInt v = m > 0 ? UInt(m) : 0; v; v >>= 1) n++;
  return n;
}
} // namespace MV
