// The engine's DDS reader: the top level of a plain 2D file whose pixel
// format maps to an image type. Cube maps, volumes and "DX10" files are
// left to D3DX. Rows are read at the pitch computed from the type (the
// header's own pitch field is not trusted).
#include "file/file.h"
#include "graphics/image.h"
#include "graphics/image_import_limit.h"

namespace MV {
namespace {
constexpr UInt DDS_TAG = 0x20534444; // "DDS "
constexpr Int  DDS_MAX_SIDE = 16384;
constexpr UInt DDPF_FOURCC = 0x4, DDPF_LUMINANCE = 0x20000;
constexpr UInt DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_VOLUME = 0x200000;

// Packs the letters as a little-endian read of the file gives them, first letter lowest: DXT1 is
// 0x31545844. The Byte casts stop a negative char from spreading its sign into the higher bits.
constexpr UInt FourCC(char a, char b, char c, char d) {
  return UInt(Byte(a)) | (UInt(Byte(b)) << 8) | (UInt(Byte(c)) << 16) | (UInt(Byte(d)) << 24);
}

struct DdsPixelFormat {
  UInt size, flags, fourCC, bitCount, r, g, b, a;

  // The image type of the format, 0 when there is none; `bits` becomes the
  // bit count of a float type.
  IMAGE_TYPE type(UInt& bits) const {
    // The header's count stands unless a float code below replaces it. Block types leave it alone,
    // since their pitch is worked out from blocks.
    bits = bitCount;
    if (flags & DDPF_FOURCC) {
      // Float formats are stored as plain numbers in the field that otherwise holds four letters.
      // An unknown code falls through to the mask tests.
      switch (fourCC) {
        case 111: bits = 16; return IMAGE_F16;
        case 112: bits = 32; return IMAGE_F16_2;
        case 113: bits = 64; return IMAGE_F16_4;
        case 114: bits = 32; return IMAGE_F32;
        case 115: bits = 64; return IMAGE_F32_2;
        case 116: bits = 128; return IMAGE_F32_4;
        case FourCC('D', 'X', 'T', '1'): return IMAGE_DXT1;
        // DXT2 has the same block layout as DXT3, and DXT4 the same as DXT5, so each pair shares
        // an image type.
        case FourCC('D', 'X', 'T', '2'):
        case FourCC('D', 'X', 'T', '3'): return IMAGE_DXT3;
        case FourCC('D', 'X', 'T', '4'):
        case FourCC('D', 'X', 'T', '5'): return IMAGE_DXT5;
        // No type means ImportDDS refuses the file, which lets importAny go on to D3DX.
        case FourCC('D', 'X', '1', '0'): return IMAGE_NONE;
        default: break;
      }
    }
    auto masks = [this](UInt bc, UInt rm, UInt gm, UInt bm, UInt am) {
      return bitCount == bc && r == rm && g == gm && b == bm && a == am;
    };
    // This must come before the general list: an 8-bit format with mask 0xFF is L8 here and R8
    // below, and only the flag tells them apart.
    if (flags & DDPF_LUMINANCE) {
      if (masks(8, 0xFF, 0, 0, 0)) return IMAGE_L8;
      if (masks(16, 0xFF, 0, 0, 0xFF00)) return IMAGE_L8A8;
      if (masks(16, 0xFFFF, 0, 0, 0)) return IMAGE_I16;
    }
    // Masks apply to the little-endian value, so a red mask of 0xFF0000 means blue is the first
    // byte in memory. No two entries from here on are alike, so their order is free.
    if (masks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)) return IMAGE_B8G8R8A8;
    if (masks(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000)) return IMAGE_R8G8B8A8;
    if (masks(24, 0xFF, 0xFF00, 0xFF0000, 0)) return IMAGE_R8G8B8;
    if (masks(16, 0xFF, 0xFF00, 0, 0)) return IMAGE_R8G8;
    if (masks(8, 0xFF, 0, 0, 0)) return IMAGE_R8;
    if (masks(8, 0, 0, 0, 0xFF)) return IMAGE_A8;
    if (masks(16, 0xF00, 0xF0, 0xF, 0)) return IMAGE_B4G4R4X4;
    if (masks(16, 0xF00, 0xF0, 0xF, 0xF000)) return IMAGE_B4G4R4A4;
    if (masks(16, 0x7C00, 0x3E0, 0x1F, 0)) return IMAGE_B5G5R5X1;
    if (masks(16, 0x7C00, 0x3E0, 0x1F, 0x8000)) return IMAGE_B5G5R5A1;
    if (masks(16, 0xF800, 0x7E0, 0x1F, 0)) return IMAGE_B5G6R5;
    if (masks(24, 0xFF0000, 0xFF00, 0xFF, 0)) return IMAGE_B8G8R8;
    if (masks(32, 0xFF0000, 0xFF00, 0xFF, 0)) return IMAGE_B8G8R8X8;
    if (masks(32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000)) return IMAGE_R10G10B10A2;
    return IMAGE_NONE;
  }
};

struct DdsHeader {
  UInt           size, flags, height, width, pitch, depth, mipMaps, reserved[11];
  DdsPixelFormat format;
  UInt           caps[4], reserved2;
};

// Reads the 31 words (124 bytes) that follow the tag, then deals them out in file order. Height
// comes before width, so the assignments must not be reordered.
Bool ReadDdsHeader(File& f, DdsHeader& h) {
  UInt words[31];
  if (!f.get(words, Int(sizeof(words)))) return false;
  const UInt* w = words;
  h.size = *w++, h.flags = *w++, h.height = *w++, h.width = *w++, h.pitch = *w++, h.depth = *w++, h.mipMaps = *w++;
  for (UInt& r : h.reserved) r = *w++;
  DdsPixelFormat& p = h.format;
  p.size = *w++, p.flags = *w++, p.fourCC = *w++, p.bitCount = *w++, p.r = *w++, p.g = *w++, p.b = *w++, p.a = *w++;
  for (UInt& c : h.caps) c = *w++;
  h.reserved2 = *w;
  return true;
}
} // namespace

// Reads the top level in the file's own type, then converts if something else was wanted. Refusals
// before the first createTry leave the image untouched.
Bool Image::ImportDDS(const Str& name, Int type, Int mode, Int mip_maps) {
  // 1.
  const Bool chosen = mode == IMAGE_TEXTURE || mode == IMAGE_SOFT;
  // 2.
  File      f;
  UInt      tag = 0, bits = 0;
  DdsHeader h;
  if (!f.readTry(name) || !f.get(&tag, 4) || tag != DDS_TAG || !ReadDdsHeader(f, h)) return false;
  if ((h.size != 124 && h.size != 24) || h.format.size != 32) return false;
  const IMAGE_TYPE file_type = h.format.type(bits);
  if (!file_type || (h.caps[1] & (DDSCAPS2_CUBEMAP | DDSCAPS2_VOLUME))) return false;
  const Int w = Int(h.width), hh = Int(h.height);
  // The unsigned fields are compared, so a side of 0xFFFFFFFF is refused as too large instead of
  // passing as -1.
  if (h.width < 1 || h.height < 1 || h.width > UInt(DDS_MAX_SIDE) || h.height > UInt(DDS_MAX_SIDE) ||
      !ImageImportPixelsAllowed(h.width, h.height))
    return false;
  // 3.
  Int wanted = type < 1 ? file_type : type;
  // This relies on the order of the enum: any type after IMAGE_ETC1, even the file's own, is
  // replaced.
  if (wanted > IMAGE_ETC1) wanted = IMAGE_B8G8R8A8;
  // For other modes, such as a cube or a surface, the picture is made as a texture or soft image
  // first, and importAny converts that.
  if (!chosen) mode = ImageTypeCompressed(wanted) ? IMAGE_TEXTURE : IMAGE_SOFT;
  // With a negative count, a file of 10 levels gives 0 for a texture and 1 for a soft image.
  if (mip_maps < 0) mip_maps = h.mipMaps < 2 || mode != IMAGE_TEXTURE ? 1 : 0;
  // The file's pitch, and the data it must hold.
  const UInt blocks = (h.width + 3) / 4 > 1 ? (h.width + 3) / 4 : 1;
  // Rows are rounded up to whole blocks or whole bytes: at width 10 there are 3 blocks, so DXT1
  // takes 24 bytes and DXT5 48, while 24-bit pixels take 30.
  const ULong file_pitch = file_type == IMAGE_DXT3 || file_type == IMAGE_DXT5 ? ULong(blocks) * 16
                           : file_type == IMAGE_DXT1                          ? ULong(blocks) * 8
                                                                              : (ULong(bits) * h.width + 7) / 8;
  const Int  rows = ImageBlocksY(w, hh, 0, file_type);
  // The file must hold every row before an image is allocated. For block types, rows are rows of
  // blocks.
  if (I64(file_pitch) * rows > f.left()) return false;
  // 4.
  Bool ok = file_type == wanted
                ? createTry(w, hh, 1, file_type, IMAGE_MODE(mode), mip_maps, false)
                : createTry(w, hh, 1, file_type, ImageTypeCompressed(file_type) ? IMAGE_SURF_SCRATCH : IMAGE_MODE(mode), 1,
                            false);
  // The file's rows are copied unchanged, so the image must have exactly the file's type. If
  // creation failed or gave another type, a soft image is the fallback.
  if (!ok || hwType() != file_type) ok = createTry(w, hh, 1, file_type, IMAGE_SOFT, 1, false) && hwType() == file_type;
  // 5.
  const UInt p = ImagePitch(w, hh, 0, hwType());
  // A file pitch below p would also wrap the unsigned subtraction in the loop.
  if (!ok || file_pitch < p || !lock(LOCK_WRITE)) {
    del();
    return false;
  }
  // p bytes are read per row and the rest of the file's row is skipped. The destination advances
  // by pitch(), which may differ from p.
  for (Int y = 0; y < ImageBlocksY(w, hh, 0, hwType()); y++)
    if (!f.get(data() + ULong(y) * pitch(), Int(p)) || !f.skip(I64(file_pitch - p))) {
      del();
      return false;
    }
  unlock();
  // 6.
  if (wanted == hwType() && mode == _mode) {
    // Only the first level was read from the file, so the others have to be brought up to date
    // from it.
    updateMipMaps(false, false);
    return true;
  }
  // Reached, for example, when a DXT5 file is wanted as B8G8R8A8: it was read in its own type and
  // is converted here.
  if (copyTry(*this, -1, -1, -1, wanted, mode, mip_maps, FILTER_LINEAR, true)) return true;
  // 7.
  del();
  return false;
}
} // namespace MV
