// The engine's TGA reader: grey, 15/16-, 24- and 32-bit true-colour files,
// raw or run-length encoded (runs may cross rows: the rest of a packet is
// carried into the next row). Colour maps are skipped, never looked up.
#include <cstring>
#include <utility>

#include "file/file.h"
#include "graphics/image.h"
#include "graphics/image_import_limit.h"

namespace MV {
namespace {
constexpr Int TGA_MAX_SIDE = 16384;
constexpr Int TGA_NO_CARRY = 255;

struct TgaHeader {
  Byte   idLength, colorMapType, imageType;
  UShort colorMapFirst, colorMapLength;
  Byte   colorMapEntrySize;
  UShort originX, originY, width, height;
  Byte   pixelDepth, descriptor;
};

Bool ReadTgaHeader(File& f, TgaHeader& h) {
  return f.get(&h.idLength, 1) && f.get(&h.colorMapType, 1) && f.get(&h.imageType, 1) && f.get(&h.colorMapFirst, 2) &&
         f.get(&h.colorMapLength, 2) && f.get(&h.colorMapEntrySize, 1) && f.get(&h.originX, 2) &&
         f.get(&h.originY, 2) && f.get(&h.width, 2) && f.get(&h.height, 2) && f.get(&h.pixelDepth, 1) &&
         f.get(&h.descriptor, 1);
}

Color Tga16(UShort d) { return Color(Byte((d >> 7) & 0xF8), Byte((d >> 2) & 0xF8), Byte((d << 3) & 0xF8), 255); }

// Reads the file's pixels into one image row.
struct TgaRows {
  File&  f;
  Image& image;
  Int    depth, bytes; // bits and bytes per pixel of the file

  // `count` pixels into row y from texel x on; false when the file ends first.
  Bool readPixels(Int count, Int y, Int x) {
    Byte* row = image.data() + ULong(y) * image.pitch();
    const IMAGE_TYPE hw = image.hwType();
    switch (depth) {
      case 8:
        if (image.bytePP() == 1) return f.get(row + x, count);
        for (Int i = 0; i < count; i++) {
          Byte v;
          if (!f.get(&v, 1)) return false;
          image.color(x + i, y, Color(v, v, v, 255));
        }
        return true;
      case 15:
      case 16:
        for (Int i = 0; i < count; i++) {
          UShort d;
          if (!f.get(&d, 2)) return false;
          image.color(x + i, y, Tga16(d));
        }
        return true;
      case 24:
        if (hw == IMAGE_R8G8B8 || hw == IMAGE_B8G8R8) {
          Byte* p = row + x * 3;
          if (!f.get(p, count * 3)) return false;
          if (hw == IMAGE_R8G8B8)
            for (Int i = 0; i < count; i++) std::swap(p[i * 3], p[i * 3 + 2]);
          return true;
        }
        for (Int i = 0; i < count; i++) {
          Byte p[3];
          if (!f.get(p, 3)) return false;
          if (hw == IMAGE_B8G8R8A8) {
            Byte* o = row + (x + i) * 4;
            o[0] = p[0], o[1] = p[1], o[2] = p[2], o[3] = 255;
          } else
            image.color(x + i, y, Color(p[2], p[1], p[0], 255));
        }
        return true;
      default: // 32
        if (hw == IMAGE_B8G8R8A8 || hw == IMAGE_R8G8B8A8) {
          Byte* p = row + x * 4;
          if (!f.get(p, count * 4)) return false;
          if (hw == IMAGE_R8G8B8A8)
            for (Int i = 0; i < count; i++) std::swap(p[i * 4], p[i * 4 + 2]);
          return true;
        }
        for (Int i = 0; i < count; i++) {
          Byte p[4];
          if (!f.get(p, 4)) return false;
          image.color(x + i, y, Color(p[2], p[1], p[0], p[3]));
        }
        return true;
    }
  }

  // One run-length row; `carry` is the header carried from the row before
  // (TGA_NO_CARRY: none) and becomes the one for the next row.
  Bool readRleRow(Int y, Int& carry) {
    const Int w = image.x();
    for (Int x = 0; x < w;) {
      Int header;
      if (carry != TGA_NO_CARRY) {
        header = carry;
        carry = TGA_NO_CARRY;
      } else {
        Byte b;
        if (!f.get(&b, 1)) return false;
        header = b;
      }
      if (header & 0x80) {
        Int n = header - 127;
        if (x + n > w) {
          carry = (n - (w - x)) + 127;
          n = w - x;
        }
        const I64 at = f.pos();
        Byte      p[4];
        if (!f.get(p, bytes)) return false;
        if (depth == 8 && image.bytePP() == 1)
          for (Int i = 0; i < n; i++) image.pixel(x + i, y, p[0]);
        else {
          const Color c = depth == 8                  ? Color(p[0], p[0], p[0], 255)
                          : depth == 15 || depth == 16 ? Tga16(UShort(p[0] | (p[1] << 8)))
                          : depth == 24                ? Color(p[2], p[1], p[0], 255)
                                                       : Color(p[2], p[1], p[0], p[3]);
          for (Int i = 0; i < n; i++) image.color(x + i, y, c);
        }
        if (carry != TGA_NO_CARRY) f.pos(at); // the next row reads the value again
        x += n;
      } else {
        Int n = header + 1;
        if (x + n > w) {
          carry = (n - (w - x)) - 1;
          n = w - x;
        }
        if (!readPixels(n, y, x)) return false;
        x += n;
      }
    }
    return true;
  }
};
} // namespace

Bool Image::ImportTGA(const Str& name, Int type, Int mode, Int mip_maps) {
  if (mip_maps < 0) mip_maps = 1;
  del();
  File      f;
  TgaHeader h;
  if (!f.readTry(name) || !ReadTgaHeader(f, h)) return false;
  const Int t = h.imageType;
  if (!(t >= 1 && t <= 3) && !(t >= 9 && t <= 11)) return false;
  if (!h.width || !h.height || !h.pixelDepth || h.colorMapLength > 256 || h.width > TGA_MAX_SIDE ||
      h.height > TGA_MAX_SIDE || !ImageImportPixelsAllowed(h.width, h.height))
    return false;
  const Int depth = h.pixelDepth;
  if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
  // A colour map's entries take whole bytes of their stated size.
  const Bool map = h.colorMapType != 0;
  const Int  entry = h.colorMapEntrySize;
  if (map && entry != 15 && entry != 16 && entry != 24 && entry != 32) return false;
  if (!f.skip(h.idLength) || (map && !f.skip(I64(h.colorMapLength) * ((entry + 7) / 8)))) return false;
  // The pixel data must be able to hold the image: raw rows whole, run-length
  // rows at least one packet of 128 pixels.
  const Int  bytes = (depth + 7) / 8;
  const Bool rle = t >= 9;
  const I64  texels = I64(h.width) * h.height, need = rle ? (texels + 127) / 128 * (1 + bytes) : texels * bytes;
  if (f.left() < need) return false;
  if (type <= 0) type = depth == 8 ? IMAGE_L8 : depth == 32 ? IMAGE_B8G8R8A8 : IMAGE_R8G8B8;
  const Bool compressed = ImageTypeCompressed(type);
  if (!createTry(h.width, h.height, 1, compressed ? IMAGE_B8G8R8A8 : IMAGE_TYPE(type),
                 mode == IMAGE_TEXTURE ? IMAGE_TEXTURE : IMAGE_SOFT, compressed ? 1 : mip_maps, true))
    return false;
  if (!lock(LOCK_WRITE)) {
    del();
    return false;
  }
  TgaRows   rows{f, *this, depth, bytes};
  const Int height = h.height;
  Int       carry = TGA_NO_CARRY;
  for (Int i = 0; i < height; i++) {
    const Int y = (h.descriptor & 0x20) ? i : height - 1 - i;
    if (f.end() || !(rle ? rows.readRleRow(y, carry) : rows.readPixels(h.width, y, 0))) {
      del();
      return false;
    }
  }
  unlock();
  if (compressed) {
    if (!copyTry(*this, -1, -1, -1, type, -1, mip_maps, FILTER_LINEAR, true)) {
      del();
      return false;
    }
  } else
    updateMipMaps(false, false);
  return true;
}
} // namespace MV
