// The pixel formats of images (IMAGE_TYPE, described row by row by the table
// ImageTI), the resampling filters, and the sizes of an image's levels as
// they are stored: padded widths and heights, row pitches, rows and faces.
#pragma once
#include "base/types.h"

namespace MV {
// Names give the byte order in memory, lowest address first ("B8G8R8A8" is
// the device's A8R8G8B8). Block types store 4 x 4 texels per block.
enum IMAGE_TYPE : Byte {
  IMAGE_NONE          = 0,
  IMAGE_B8G8R8A8      = 1,
  IMAGE_R8G8B8A8      = 2,
  IMAGE_R8G8B8        = 3,
  IMAGE_R8G8          = 4,
  IMAGE_R8            = 5,
  IMAGE_A8            = 6,
  IMAGE_L8            = 7,
  IMAGE_L8A8          = 8,
  IMAGE_DXT3          = 9,
  IMAGE_DXT5          = 10,
  IMAGE_I8            = 11,
  IMAGE_I16           = 12,
  IMAGE_I24           = 13,
  IMAGE_I32           = 14,
  IMAGE_F16           = 15,
  IMAGE_F32           = 16,
  IMAGE_F16_2         = 17,
  IMAGE_F32_2         = 18,
  IMAGE_F16_3         = 19,
  IMAGE_F32_3         = 20,
  IMAGE_F16_4         = 21,
  IMAGE_F32_4         = 22,
  IMAGE_PVRTC2        = 23,
  IMAGE_PVRTC4        = 24,
  IMAGE_ETC1          = 25,
  IMAGE_UNUSED_26     = 26, // a row of zeros
  IMAGE_DXT1          = 27,
  IMAGE_B4G4R4X4      = 28,
  IMAGE_B4G4R4A4      = 29,
  IMAGE_B5G5R5X1      = 30,
  IMAGE_B5G5R5A1      = 31,
  IMAGE_B5G6R5        = 32,
  IMAGE_B8G8R8        = 33,
  IMAGE_B8G8R8X8      = 34,
  IMAGE_R10G10B10A2   = 35,
  IMAGE_D16           = 36,
  IMAGE_D24X8         = 37,
  IMAGE_D24S8         = 38,
  IMAGE_D32           = 39,
  IMAGE_RAWZ          = 40,
  IMAGE_INTZ          = 41,
  IMAGE_DF24          = 42,
  IMAGE_NULL          = 43,
  IMAGE_TYPES         = 44,
};

struct ImageTypeInfo {
  CChar* name;        // null for the unnamed row
  Bool   compressed;  // stored in blocks of 4 x 4 texels
  Bool   highPrecision; // more than 8 bits in a channel
  Byte   bytePP;      // 0 for the 2- and 4-bit block types
  Byte   bitPP;       // average bits per texel
  Byte   r, g, b, a;  // bits of each colour channel
  Byte   d, s;        // depth and stencil bits
  Byte   channels;
  UInt   format;      // the Direct3D format; 0 where the device has none
};
extern const ImageTypeInfo ImageTI[IMAGE_TYPES];

// Resampling filters of resizing and copying.
enum FILTER_TYPE : Byte {
  FILTER_NONE   = 0,
  FILTER_LINEAR = 1,
  FILTER_CUBIC  = 2,
};

// The Direct3D format of a type; 0 outside the table.
UInt ImageTypeFormat(Int type);
// B8G8R8A8 for X8R8G8B8, else the first row of the format; IMAGE_NONE when none.
IMAGE_TYPE ImageTypeFromFormat(UInt format);
// The name of a type, or an empty text outside the table and for the unnamed row.
CChar* ImageTypeName(Int type);

// Sizes of mip level m of a w x h image of type t as stored. The PVRTC types
// start from the power of two of the larger side and keep at least 16 x 8
// (2 bits) or 8 x 8 (4 bits); other block types are padded to whole blocks.
// The caller keeps w and h within 1 .. 2^30.
Int  PaddedWidth(Int w, Int h, Int m, Int t);
Int  PaddedHeight(Int w, Int h, Int m, Int t);
UInt ImagePitch(Int w, Int h, Int m, Int t);  // bytes of a row, or of a row of blocks (of a size that fits)
Int  ImageBlocksY(Int w, Int h, Int m, Int t); // rows, or rows of blocks
ULong ImageFaceSize(Int w, Int h, Int m, Int t); // pitch x rows, in 64 bits
// Binary digits of max(w, h, d): the levels of a whole chain; 0 when empty.
Int TotalMipMaps(Int w, Int h, Int d);

inline Bool ImageTypeCompressed(Int t) { return t > 0 && t < IMAGE_TYPES && ImageTI[t].compressed; }
inline Bool ImageTypePvrtc(Int t) { return t == IMAGE_PVRTC2 || t == IMAGE_PVRTC4; }
} // namespace MV
