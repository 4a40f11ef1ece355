// The engine's BMP reader: uncompressed bottom-up files of 8 (with a colour
// table), 24 or 32 bits. The table follows the information header (of the
// size it states) and the pixels start at the file header's offset; every
// size is checked against the file before anything is made.
#include <utility>
#include <vector>

#include "file/file.h"
#include "graphics/image.h"
#include "graphics/image_import_limit.h"

namespace MV {
namespace {
constexpr UShort BMP_TAG = 19778; // "BM"
constexpr Int    BMP_MAX_SIDE = 16384;
} // namespace

Bool Image::ImportBMP(const Str& name) {
  File f;
  if (!f.readTry(name)) return false;
  UShort tag = 0, planes = 0, bits = 0;
  UInt   file_size = 0, offset = 0, info_size = 0, compression = 0, image_size = 0, colors_used = 0, important = 0;
  UShort reserved[2];
  Int    width = 0, height = 0, res_x = 0, res_y = 0;
  Bool   ok = f.get(&tag, 2) && f.get(&file_size, 4) && f.get(reserved, 4) && f.get(&offset, 4) &&
            f.get(&info_size, 4) && f.get(&width, 4) && f.get(&height, 4) && f.get(&planes, 2) && f.get(&bits, 2) &&
            f.get(&compression, 4) && f.get(&image_size, 4) && f.get(&res_x, 4) && f.get(&res_y, 4) &&
            f.get(&colors_used, 4) && f.get(&important, 4);
  // A top-down (negative-height) file is refused.
  if (!ok || tag != BMP_TAG || (bits != 8 && bits != 24 && bits != 32) || compression != 0 || info_size < 40 ||
      width <= 0 || height <= 0 || width > BMP_MAX_SIDE || height > BMP_MAX_SIDE || !ImageImportPixelsAllowed(width, height))
    return false;
  Color table[256] = {};
  if (bits == 8) {
    // Files may store fewer than 256 entries; the count says how many.
    const Int entries = colors_used >= 1 && colors_used < 256 ? Int(colors_used) : 256;
    if (!f.pos(14 + I64(info_size))) return false;
    for (Int i = 0; i < entries; i++) {
      Byte e[4];
      if (!f.get(e, 4)) return false;
      table[i] = Color(e[2], e[1], e[0], e[3]);
    }
  }
  const UInt row = UInt(width) * bits / 8, padded = (row + 3) & ~3u;
  if (I64(offset) + I64(padded) * height > f.size() || !f.pos(offset)) return false;
  if (!createTry(width, height, 1, bits == 32 ? IMAGE_B8G8R8A8 : IMAGE_R8G8B8, IMAGE_SOFT, 1, false)) return false;
  Byte             pad[4];
  std::vector<Byte> indexes(bits == 8 ? size_t(width) : 0);
  for (Int i = 0; i < height; i++) {
    const Int y = height - 1 - i;
    Byte*     dest = data() + ULong(y) * pitch();
    if (!f.get(bits == 8 ? indexes.data() : dest, Int(row)) || !f.get(pad, Int(padded - row))) {
      del();
      return false;
    }
    if (bits == 8)
      for (Int x = 0; x < width; x++) color(x, y, table[indexes[size_t(x)]]);
    else if (bits == 24)
      for (Int x = 0; x < width; x++) std::swap(dest[x * 3], dest[x * 3 + 2]);
  }
  return true;
}
} // namespace MV
