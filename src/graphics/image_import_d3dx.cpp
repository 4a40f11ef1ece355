// Import through the device library (D3DX) for every file the engine's own
// readers don't take: a texture made by D3DX, or a plain surface loaded by
// it and then turned into a cube, copied into a soft image or kept.
#include <cstring>
#include <vector>

#include "base/path.h"
#include "file/file.h"
#include "file/fs.h"
#include "file/pak_set.h"
#include "graphics/display.h"
#include "graphics/image.h"
#include "graphics/image_import_limit.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx_image.h"

namespace MV {
namespace D9 = Platform::D3D9;

namespace {
// The file as D3DX takes it: a pak entry read into memory, or a disk name.
struct D3dxSource {
  Str               name;
  std::vector<Byte> memory;
  Bool              inMemory = false;

  D9::HRESULT info(D9::D3DXIMAGE_INFO& i) const {
    return inMemory ? D9::D3DXGetImageInfoFromFileInMemory(memory.data(), UInt(memory.size()), &i)
                    : D9::D3DXGetImageInfoFromFileW(name(), &i);
  }
  D9::HRESULT load(D9::IDirect3DSurface9* surface) const {
    DrawHeldNow(); // the surface may be one a held draw reads
    return inMemory ? D9::D3DXLoadSurfaceFromFileInMemory(surface, null, null, memory.data(), UInt(memory.size()), null,
                                                          D9::D3DX_FILTER_NONE, 0, null)
                    : D9::D3DXLoadSurfaceFromFileW(surface, null, null, name(), null, D9::D3DX_FILTER_NONE, 0, null);
  }
};

Bool OpenSource(const Str& name, D3dxSource& src) {
  src.name = name;
  if (!FullPath(name) && !IsSlash(name.first())) {
    File f;
    if (f.readTry(name, Paks)) {
      if (f.size() > 0x7FFFFFFF) return false;
      src.memory.resize(size_t(f.size()));
      src.inMemory = true;
      return f.get(src.memory.data(), Int(src.memory.size()));
    }
    if (*DataPath() && !FExistStd(name)) src.name = MakeFullDataPath(name);
  }
  return true;
}
} // namespace

Bool Image::importD3DX(const Str& name, Int type, Int mode, Int mip_maps) {
  // 1.
  del();
  if (!name.is()) return false;
  if (mode < 0) mode = IMAGE_SOFT;
  if (mode != IMAGE_TEXTURE && mode != IMAGE_CUBE && mode != IMAGE_SOFT && mode != IMAGE_SURF_SCRATCH &&
      mode != IMAGE_SURF_SYSMEM && mode != IMAGE_SURF_DEFAULT)
    return false;
  // 2.
  D3dxSource src;
  if (!OpenSource(name, src)) return false;
  // 3.
  CritSectLock guard(D.lock);
  if (!D3D) return false;
  D9::D3DXIMAGE_INFO info{};
  if (mode == IMAGE_TEXTURE) {
    // The header first: a picture too large for the device is refused before it is decoded.
    if (src.info(info) != D9::D3D_OK || !ImageImportPixelsAllowed(info.Width, info.Height)) return false;
    const UInt levels = mip_maps < 0 ? D9::D3DX_FROM_FILE : UInt(mip_maps);
    const UInt format = ImageTypeFormat(type);
    const D9::D3DPOOL pool = D.nullRef() ? D9::D3DPOOL_SCRATCH : D9::D3DPOOL_MANAGED;
    D9::HRESULT r =
        src.inMemory
            ? D9::D3DXCreateTextureFromFileInMemoryEx(D3D, src.memory.data(), UInt(src.memory.size()),
                                                      D9::D3DX_DEFAULT_NONPOW2, D9::D3DX_DEFAULT_NONPOW2, levels, 0,
                                                      format, pool, D9::D3DX_FILTER_NONE, D9::D3DX_DEFAULT, 0, &info,
                                                      null, &_texture)
            : D9::D3DXCreateTextureFromFileExW(D3D, src.name(), D9::D3DX_DEFAULT_NONPOW2, D9::D3DX_DEFAULT_NONPOW2,
                                               levels, 0, format, pool, D9::D3DX_FILTER_NONE, D9::D3DX_DEFAULT, 0,
                                               &info, null, &_texture);
    if (r != D9::D3D_OK) {
      del();
      return false;
    }
    setInfo(Int(info.Width), Int(info.Height), 0, 0, IMAGE_TEXTURE);
    if (info.Format == D9::D3DFMT_X8R8G8B8 && bytePP() == 4) {
      // The file had no alpha: its fourth bytes are undefined.
      for (Int m = 0; m < mipMaps(); m++) {
        if (!lock(LOCK_READ_WRITE, m)) {
          del();
          return false;
        }
        for (Int y = 0; y < ly(); y++) {
          Byte* row = data() + ULong(y) * pitch();
          for (Int x = 0; x < lx(); x++) row[x * 4 + 3] = 255;
        }
        unlock();
      }
    }
    return true;
  }
  if (src.info(info) != D9::D3D_OK || !ImageImportPixelsAllowed(info.Width, info.Height)) return false;
  const Int file_type = ImageTypeFromFormat(info.Format);
  // The surface's type: the asked one, else the file's (at least "B8G8R8A8");
  // a cube is made from "B8G8R8A8" in place of a block type.
  Int surface_type = type > 0 && type < IMAGE_TYPES ? type : file_type > 0 ? file_type : IMAGE_B8G8R8A8;
  if (mode == IMAGE_CUBE && ImageTypeCompressed(surface_type)) surface_type = IMAGE_B8G8R8A8;
  const D9::D3DPOOL pool = mode == IMAGE_SURF_DEFAULT  ? D9::D3DPOOL_DEFAULT
                           : mode == IMAGE_SURF_SYSMEM ? D9::D3DPOOL_SYSTEMMEM
                                                       : D9::D3DPOOL_SCRATCH;
  const UInt w = info.Width, h = info.Height;
  D9::IDirect3DSurface9* surface = null;
  if (D3D->CreateOffscreenPlainSurface(w, h, ImageTypeFormat(surface_type), pool, &surface, null) != D9::D3D_OK &&
      D3D->CreateOffscreenPlainSurface(w, h, ImageTypeFormat(IMAGE_B8G8R8A8), pool, &surface, null) != D9::D3D_OK)
    return false;
  if (src.load(surface) != D9::D3D_OK) {
    surface->Release();
    return false;
  }
  const IMAGE_MODE surface_mode = mode == IMAGE_CUBE || mode == IMAGE_SOFT ? IMAGE_SURF_SCRATCH : IMAGE_MODE(mode);
  if (mode != IMAGE_SOFT) {
    _surface = surface;
    setInfo(Int(w), Int(h), 0, file_type, surface_mode);
    if (mode == IMAGE_CUBE && !toCube(*this, file_type)) {
      del();
      return false;
    }
    return true;
  }
  // A soft image of the surface's type, its rows copied from the locked surface.
  Image s;
  s._surface = surface;
  s.setInfo(Int(w), Int(h), 0, 0, IMAGE_SURF_SCRATCH);
  if (!s.lock(LOCK_READ) || !createSoftTry(s.hwX(), s.hwY(), 1, s.hwType())) {
    del();
    return false;
  }
  const UInt row = pitch() < s.pitch() ? pitch() : s.pitch();
  for (Int y = 0; y < ImageBlocksY(hwX(), hwY(), 0, hwType()); y++)
    std::memcpy(data() + ULong(y) * pitch(), s.data() + ULong(y) * s.pitch(), row);
  s.unlock();
  return true;
}
} // namespace MV
