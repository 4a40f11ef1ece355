// Image export: the writer chosen by extension, the engine's own BMP writer,
// and PNG, JPEG, TGA and DDS files through the device library (D3DX), which
// saves plain surfaces.
#include <cmath>
#include <cstring>
#include <vector>

#include "base/path.h"
#include "file/file.h"
#include "graphics/display.h"
#include "graphics/image.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx_image.h"

namespace MV {
namespace D9 = Platform::D3D9;

// Chooses a writer by extension and turns the image into something that writer can take. Export
// passes the name to save, ExportBMP or one of four wrappers around exportD3DX, and an extension
// outside its list gives false with no file touched. Both real writers move a src pointer along a
// chain of temporary images, each step replacing it only when the image at hand doesn't fit: a
// cube becomes a strip, then alpha becomes grey or compressed data is decoded. The source image
// itself is only locked and read.
Bool Image::Export(const Str& name) const {
  const Str ext = GetExt(name);
  if (ext == u"gfx") return save(name);
  if (ext == u"bmp") return ExportBMP(name);
  if (ext == u"png") return ExportPNG(name);
  if (ext == u"jpg") return ExportJPG(name);
  if (ext == u"tga") return ExportTGA(name);
  if (ext == u"dds") return ExportDDS(name);
  return false;
}

Bool Image::ExportPNG(const Str& name) const { return exportD3DX(name, D9::D3DXIFF_PNG); }
Bool Image::ExportJPG(const Str& name) const { return exportD3DX(name, D9::D3DXIFF_JPG); }
Bool Image::ExportTGA(const Str& name) const { return exportD3DX(name, D9::D3DXIFF_TGA); }
Bool Image::ExportDDS(const Str& name) const { return exportD3DX(name, D9::D3DXIFF_DDS); }

Bool Image::exportD3DX(const Str& name, UInt file_format) const {
  if (!is() || !name.is()) return false;
  // src may end up pointing at one of the three locals below, so they must live until the save
  // call returns.
  const Image* src = this;
  Image        strip, grey, surface;
  // 1.
  if (_mode == IMAGE_CUBE) {
    if (!strip.fromCube(*this, -1, IMAGE_SURF_SCRATCH)) return false;
    src = &strip;
  }
  // 2. Alpha alone is written as grey levels.
  if (src->hwType() == IMAGE_A8) {
    Image& a = const_cast<Image&>(*src);
    if (!grey.createTry(src->x(), src->y(), 1, IMAGE_L8, IMAGE_SURF_SCRATCH, 1, false) || !grey.lock(LOCK_WRITE))
      return false;
    // grey is already locked here, so this failure has to release it before returning.
    if (!a.lock(LOCK_READ)) {
      grey.unlock();
      return false;
    }
    for (Int y = 0; y < src->y(); y++)
      for (Int x = 0; x < src->x(); x++) {
        const Byte v = a.color(x, y).a;
        grey.color(x, y, Color(v, v, v, 255));
      }
    a.unlock();
    grey.unlock();
    src = &grey;
  }
  // 3.
  if (!src->surface()) {
    // D3DX saves from a surface; an image without one is copied into a single-level scratch
    // surface first.
    if (!src->copyTry(surface, -1, -1, 1, -1, IMAGE_SURF_SCRATCH, 1, FILTER_LINEAR, true)) return false;
    src = &surface;
  }
  // 4.
  CritSectLock guard(D.lock);
  DrawHeldNow(); // a render target holds what was drawn into it
  return D9::D3DXSaveSurfaceToFileW(name(), file_format, src->surface(), null, null) == D9::D3D_OK;
}

Bool Image::ExportBMP(const Str& name) const {
  if (!is()) return false;
  // 1.
  const IMAGE_TYPE type = ImageTypeCompressed(_type) ? IMAGE_B8G8R8A8 : _type;
  const Image*     src = this;
  Image            strip, decoded;
  if (_mode == IMAGE_CUBE) {
    if (!strip.fromCube(*this, type, IMAGE_SURF_SCRATCH)) return false;
    src = &strip;
  }
  if (ImageTypeCompressed(src->hwType())) {
    if (!src->copyTry(decoded, -1, -1, 1, type, IMAGE_SOFT, 1, FILTER_LINEAR, true)) return false;
    src = &decoded;
  }
  // 2.
  const Int  c = ImageTI[type].channels == 1 ? 1 : ImageTI[type].a ? 4 : 3;
  const Int  w = src->x(), h = src->y();
  // Rows are padded to multiples of 4 bytes: 5 pixels of 3 bytes give (15 + 3) & ~3 = 16. The
  // pixels start after 14 + 40 = 54 header bytes, plus 256 * 4 palette bytes for one channel,
  // which makes 1078.
  const UInt e = (UInt(w) * UInt(c) + 3) & ~3u, offset = c == 1 ? 1078 : 54;
  // 3.
  Image& image = const_cast<Image&>(*src);
  if (!image.lock(LOCK_READ)) return false;
  File f;
  if (!f.writeTry(name)) {
    image.unlock();
    return false;
  }
  f.putUShort(19778).putUInt(offset + e * UInt(h)).putUShort(0).putUShort(0).putUInt(offset);
  f.putUInt(40).putInt(w).putInt(h).putUShort(1).putUShort(UShort(c * 8)).putUInt(0).putUInt(e * UInt(h));
  f.putInt(2834).putInt(2834).putUInt(c == 1 ? 256 : 0).putUInt(c == 1 ? 256 : 0);
  // An identity palette: index i shows as grey level i, so the rows can hold channel values
  // directly.
  if (c == 1)
    for (Int i = 0; i < 256; i++) f.putByte(Byte(i)).putByte(Byte(i)).putByte(Byte(i)).putByte(255);
  // 4.
  const IMAGE_TYPE  hw = image.hwType();
  // Zeroed once and reused; the loops write w * c bytes at most, so the padding stays zero in
  // every row.
  std::vector<Byte> row(e, 0);
  // A positive height in the header means bottom-up storage, so the last row goes first.
  for (Int y = h - 1; y >= 0; y--) {
    const Byte* stored = image.data() + ULong(y) * image.pitch();
    if (c == 1) {
      for (Int x = 0; x < w; x++) {
        // Values outside 0 to 1 are clamped; a NaN fails the first test and becomes 0.
        const Flt v = std::round(255 * image.pixelF(x, y));
        row[x] = Byte(v > 0 ? v < 255 ? v : 255 : 0);
      }
    } else if (c == 4 && hw == IMAGE_B8G8R8A8) {
      std::memcpy(row.data(), stored, size_t(w) * 4);
    } else if (c == 3 && hw == IMAGE_B8G8R8) {
      std::memcpy(row.data(), stored, size_t(w) * 3);
    } else {
      // Stored layouts that don't match the file's blue, green, red order are converted pixel by
      // pixel.
      for (Int x = 0; x < w; x++) {
        const Color col = image.color(x, y);
        Byte*       o = &row[size_t(x) * c];
        o[0] = col.b, o[1] = col.g, o[2] = col.r;
        if (c == 4) o[3] = col.a;
      }
    }
    f.put(row.data(), Int(e));
  }
  // 5.
  image.unlock();
  return f.close();
}
} // namespace MV
