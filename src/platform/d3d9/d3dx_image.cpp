// D3DX's image-file calls in the stand-in: the source bytes (a file read
// whole, or the caller's memory) are probed, decoded into a plane of the
// file's format and converted into the destination; saving converts a
// surface's plane and writes the encoded bytes.
// Section index: sources; loading into planes; files; the calls.
#include "platform/d3d9/d3dx_image.h"

#include <cstring>
#include <vector>

#include "platform/d3d9/d3d9_internal.h"
#include "platform/d3d9/d3dx9_effect.h"
#include "platform/d3d9/d3dx_filter.h"
#include "platform/d3d9/d3dx_image_codec.h"
#include "platform/file_handle.h"
#include "platform/utf.h"
#include "platform/win32/api_log.h"

namespace Platform::D3D9 {
namespace {
using namespace Internal;

// --- sources -----------------------------------------------------------------------------------
struct Source {
  // Filled only for a file; data then points into it. A copied Source would keep pointing at the
  // original's bytes, so it is handed on by reference.
  std::vector<uint8_t> own;
  const uint8_t*       data = nullptr;
  size_t               size = 0;
  // Only D3DXGetImageInfoFromFileW asks for this; the loading calls test data for null instead.
  bool                 readable = false;

  explicit Source(const char16_t* name) {
    // All three fields are set only when the whole file was read. A null name or a failed read
    // leaves data null, which the loaders answer with D3DERR_INVALIDCALL.
    if (name && ReadWhole(name, own)) data = own.data(), size = own.size(), readable = true;
  }
  Source(const void* memory, UINT bytes) : data(static_cast<const uint8_t*>(memory)), size(bytes), readable(memory) {}
};


// The decoders give one image, so depth and level count are fixed at 1. The loaders take a null
// info, hence the test here.
void Describe(const ImageFile& f, D3DXIMAGE_INFO* info) {
  if (info) *info = D3DXIMAGE_INFO{f.width, f.height, 1, 1, f.format, D3DRTYPE_TEXTURE, f.kind};
}

// --- loading into planes ---------------------------------------------------------------------------
bool FilterOk(DWORD filter) {
  // The low byte names the filter and the bits above it are ignored. D3DX_DEFAULT has every bit
  // set, so its low byte is outside the range and the whole value is compared. A plain 0 is
  // refused, since D3DX_FILTER_NONE is 1.
  const DWORD f = filter & 0xFF;
  return filter == D3DX_DEFAULT || (f >= D3DX_FILTER_NONE && f <= D3DX_FILTER_BOX);
}

// The decoded file (or its rectangle) into the plane (or its rectangle).
HRESULT LoadPlane(Plane& dest, const RECT* dest_rect, const Source& src, const ImageFile& file, const RECT* src_rect,
                  DWORD filter) {
  RECT dr, sr;
  // A plane without pixels: it only lends the file's sides to ValidRect, so that src_rect is
  // checked like a surface's rectangle.
  Plane probe;
  probe.width = file.width;
  probe.height = file.height;
  // Both rectangles are settled before any decoding, so a refused one leaves the destination
  // untouched. CreateTexture passes null for both to mean everything.
  if (!ValidRect(dest, dest_rect, dr) || !ValidRect(probe, src_rect, sr)) return D3DERR_INVALIDCALL;
  const bool whole = sr.left == 0 && sr.top == 0 && uint32_t(sr.right) == file.width &&
                     uint32_t(sr.bottom) == file.height && dr.left == 0 && dr.top == 0 &&
                     uint32_t(dr.right) == dest.width && uint32_t(dr.bottom) == dest.height;
  // Colour files decode with opaque alpha, which A8R8G8B8 takes as it is.
  const bool same = dest.format->format == file.format ||
                    (file.format == D3DFMT_X8R8G8B8 && dest.format->format == D3DFMT_A8R8G8B8);
  // With nothing to cut, scale or convert, the decoder writes straight into the destination's rows
  // and saves a second plane. The filter plays no part here.
  if (whole && same && dest.width == file.width && dest.height == file.height)
    return DecodeImage(src.data, src.size, file, dest.bits, dest.layout.pitch) ? D3D_OK : D3DXERR_INVALIDDATA;
  // The decoders produce whole images only, so even a small source rectangle needs a plane for the
  // full file. A file damaged in its pixels fails here, before the destination is written.
  Plane decoded = MakePlane(*Format(file.format), file.width, file.height, 1);
  if (!DecodeImage(src.data, src.size, file, decoded.bits, decoded.layout.pitch)) return D3DXERR_INVALIDDATA;
  const DWORD f = filter & 0xFF;
  // Point and linear are the only scalers: D3DX_DEFAULT, triangle and box all end up linear. The
  // last argument asks for the unscaled copy and is true for D3DX_FILTER_NONE alone.
  CopyPlane(decoded, sr, dest, dr, f == D3DX_FILTER_POINT ? D3DTEXF_POINT : D3DTEXF_LINEAR,
            filter != D3DX_DEFAULT && f == D3DX_FILTER_NONE);
  return D3D_OK;
}

// Shared body of both surface loaders. `call` is the public name, used for the lock check and for
// looking up an armed fault; the callers write the log note themselves.
HRESULT LoadSurface(const char* call, IDirect3DSurface9* dest, const PALETTEENTRY* palette, const RECT* dest_rect,
                    const Source& src, const RECT* src_rect, DWORD filter, D3DCOLOR key, D3DXIMAGE_INFO* info) {
  CheckLock(call);
  // A null surface gets empty facts, so the test of d.plane below covers it too.
  SurfaceFacts d = dest ? Facts(dest) : SurfaceFacts{};
  ImageFile    file;
  HRESULT      r = D3D_OK;
  // Argument errors come first, then an armed fault, which leaves its own result in r and skips
  // the rest through an empty branch, then the surface's state, and the file's content last.
  if (!d.plane || palette || key || !FilterOk(filter) || !src.data) r = D3DERR_INVALIDCALL;
  else if (Fault(call, D3DERR_INVALIDCALL, r)) {
  } else if (d.samples || d.plane->locked || !(d.plane->format->colour || d.plane->format->block))
    r = D3DERR_INVALIDCALL;
  else if (!ProbeImage(src.data, src.size, file)) r = D3DXERR_INVALIDDATA;
  else {
    // Filled as soon as the file is recognised, so the caller has the description even when
    // LoadPlane then fails.
    Describe(file, info);
    r = LoadPlane(*d.plane, dest_rect, src, file, src_rect, filter);
  }
  return r;
}

UINT Side(UINT asked, uint32_t file) {
  if (asked == 0 || asked == D3DX_DEFAULT_NONPOW2 || asked == D3DX_FROM_FILE) return file;
  if (asked == D3DX_DEFAULT) {
    // Rounds up to a power of two: 300 gives 512, while 256 stays 256. The side comes from
    // ProbeImage and is at most 16384, so the shift can't overflow.
    UINT p = 1;
    while (p < file) p <<= 1;
    return p;
  }
  return asked;
}

HRESULT CreateTexture(const char* call, IDirect3DDevice9* device, const Source& src, UINT width, UINT height,
                      UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mip_filter,
                      D3DCOLOR key, D3DXIMAGE_INFO* info, IDirect3DTexture9** texture) {
  CheckLock(call);
  // Cleared before any check, so every failure leaves null; the texture is handed out only after
  // all its levels are filled.
  if (texture) *texture = nullptr;
  ImageFile file;
  HRESULT   r = D3D_OK;
  if (!device || !texture || key || !src.data || !FilterOk(filter) || !FilterOk(mip_filter)) r = D3DERR_INVALIDCALL;
  else if (Fault(call, D3DERR_INVALIDCALL, r)) {
  } else if (!ProbeImage(src.data, src.size, file))
    r = D3DXERR_INVALIDDATA;
  else {
    Describe(file, info);
    const UINT      w = Side(width, file.width), h = Side(height, file.height);
    // A count of 0 makes the device create the whole chain down to 1x1. Other counts go through
    // unchanged for the device to judge.
    const UINT      n = levels == D3DX_FROM_FILE ? 1 : levels == D3DX_DEFAULT ? 0 : levels;
    const D3DFORMAT fmt = format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE ? file.format : format;
    IDirect3DTexture9* t = nullptr;
    // Sides, format and pool are judged by the device, and its error is returned as it stands.
    r = device->CreateTexture(w, h, n, usage, fmt, pool, &t, nullptr);
    if (r == D3D_OK) {
      // GetSurfaceLevel adds a reference, which is released below whether or not the load worked.
      IDirect3DSurface9* level0 = nullptr;
      r = t->GetSurfaceLevel(0, &level0);
      if (r == D3D_OK) {
        SurfaceFacts s = Facts(level0);
        // Null rectangles fit the whole file to the whole level: a 300x200 file with both sides
        // D3DX_DEFAULT is scaled to 512x256. Equal sides and formats take LoadPlane's direct path
        // instead.
        r = s.plane ? LoadPlane(*s.plane, nullptr, src, file, nullptr, filter) : D3DERR_INVALIDCALL;
        level0->Release();
      }
      // Runs after level 0 is loaded because the lower levels are computed from it. `mip_filter`
      // only decides whether they are made; the filter itself is a box every time.
      if (r == D3D_OK && t->GetLevelCount() > 1 && mip_filter != D3DX_FILTER_NONE)
        r = D3DXFilterTexture(t, nullptr, 0, D3DX_FILTER_BOX);
      // Success passes the creation reference to the caller; failure gives it back, so a
      // half-filled texture never gets out.
      if (r == D3D_OK) *texture = t;
      else t->Release();
    }
  }
  return r;
}
} // namespace

// --- files ----------------------------------------------------------------------------------------------
bool Internal::ReadWhole(const char16_t* name, std::vector<uint8_t>& out) {
  int64_t length = 0;
  int     fd = FileOpen(name, FILE_ACCESS_READ, length);
  if (fd < 0) return false;
  // The length is checked before the buffer is sized, so a negative or huge one never reaches
  // resize. The largest accepted is 2^31 - 1 bytes.
  bool ok = length >= 0 && length <= 0x7FFFFFFF;
  if (ok) {
    out.resize(size_t(length));
    // A short read counts as a failure, not as a smaller file.
    ok = FileRead(fd, out.data(), length) == length;
  }
  FileClose(fd);
  return ok;
}

// --- the calls -----------------------------------------------------------------------------------
HRESULT D3DXGetImageInfoFromFileW(const char16_t* file, D3DXIMAGE_INFO* info) {
  HRESULT   r = D3D_OK;
  ImageFile f;
  if (!file || !info) r = D3DERR_INVALIDCALL;
  else if (Fault("D3DXGetImageInfoFromFileW", D3DERR_INVALIDCALL, r)) {
  } else {
    // Built only after the arguments and the fault check have passed, so a refused call doesn't
    // open the file.
    Source src(file);
    // A file that can't be read is the caller's error; one that was read but isn't a usable PNG or
    // JPEG is bad data.
    if (!src.readable) r = D3DERR_INVALIDCALL;
    else if (!ProbeImage(src.data, src.size, f)) r = D3DXERR_INVALIDDATA;
    else Describe(f, info);
  }
  if (Win32::Logging()) Win32::Detail::Note("D3DXGetImageInfoFromFileW", Named(file), r);
  return r;
}

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info) {
  HRESULT   r = D3D_OK;
  ImageFile f;
  // A size of 0 is refused here as a bad argument; ProbeImage would also turn it down, but as bad
  // data.
  if (!data || !size || !info) r = D3DERR_INVALIDCALL;
  else if (Fault("D3DXGetImageInfoFromFileInMemory", D3DERR_INVALIDCALL, r)) {
  } else if (!ProbeImage(static_cast<const uint8_t*>(data), size, f))
    r = D3DXERR_INVALIDDATA;
  else
    Describe(f, info);
  if (Win32::Logging()) Win32::Detail::Note("D3DXGetImageInfoFromFileInMemory", N(size), r);
  return r;
}

HRESULT D3DXLoadSurfaceFromFileW(IDirect3DSurface9* dest, const PALETTEENTRY* dest_palette, const RECT* dest_rect,
                                 const char16_t* file, const RECT* src_rect, DWORD filter, D3DCOLOR color_key,
                                 D3DXIMAGE_INFO* info) {
  // Lives to the end of the call, which keeps the file's bytes valid while LoadSurface decodes
  // them.
  Source  src(file);
  HRESULT r = LoadSurface("D3DXLoadSurfaceFromFileW", dest, dest_palette, dest_rect, src, src_rect, filter, color_key,
                          info);
  if (Win32::Logging())
    Win32::Detail::Note("D3DXLoadSurfaceFromFileW", Address(dest) + "|" + Named(file) + "|" + H(filter), r);
  return r;
}

HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface9* dest, const PALETTEENTRY* dest_palette,
                                        const RECT* dest_rect, const void* data, UINT size, const RECT* src_rect,
                                        DWORD filter, D3DCOLOR color_key, D3DXIMAGE_INFO* info) {
  // The caller's memory is used in place, without a copy, and isn't needed after the call.
  Source  src(data, size);
  HRESULT r = LoadSurface("D3DXLoadSurfaceFromFileInMemory", dest, dest_palette, dest_rect, src, src_rect, filter,
                          color_key, info);
  if (Win32::Logging())
    Win32::Detail::Note("D3DXLoadSurfaceFromFileInMemory", Address(dest) + "|" + N(size) + "|" + H(filter), r);
  return r;
}

HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, const char16_t* file, UINT width, UINT height,
                                     UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mip_filter, D3DCOLOR color_key, D3DXIMAGE_INFO* info, PALETTEENTRY*,
                                     IDirect3DTexture9** texture) {
  Source  src(file);
  HRESULT r = CreateTexture("D3DXCreateTextureFromFileExW", device, src, width, height, levels, usage, format, pool,
                            filter, mip_filter, color_key, info, texture);
  // The note shows the sides, levels and format as the caller gave them, special values included,
  // not what CreateTexture made of them.
  if (Win32::Logging())
    Win32::Detail::Note("D3DXCreateTextureFromFileExW",
                        Named(file) + "|" + H(width) + "|" + H(height) + "|" + H(levels) + "|" + H(usage) + "|" +
                            H(format) + "|" + N(pool) + "|" + H(filter) + "|" + H(mip_filter),
                        r);
  return r;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mip_filter, D3DCOLOR color_key, D3DXIMAGE_INFO* info,
                                            PALETTEENTRY*, IDirect3DTexture9** texture) {
  Source  src(data, size);
  HRESULT r = CreateTexture("D3DXCreateTextureFromFileInMemoryEx", device, src, width, height, levels, usage, format,
                            pool, filter, mip_filter, color_key, info, texture);
  if (Win32::Logging())
    Win32::Detail::Note("D3DXCreateTextureFromFileInMemoryEx",
                        N(size) + "|" + H(width) + "|" + H(height) + "|" + H(levels) + "|" + H(usage) + "|" +
                            H(format) + "|" + N(pool) + "|" + H(filter) + "|" + H(mip_filter),
                        r);
  return r;
}

HRESULT D3DXSaveSurfaceToFileW(const char16_t* file, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY* palette, const RECT* rect) {
  CheckLock("D3DXSaveSurfaceToFileW");
  SurfaceFacts s = surface ? Facts(surface) : SurfaceFacts{};
  HRESULT      r = D3D_OK;
  RECT         sr{};
  // Same order of checks as in LoadSurface: arguments, armed fault, then the surface, the
  // rectangle (which also fills sr) and the file format.
  if (!file || !s.plane || palette) r = D3DERR_INVALIDCALL;
  else if (Fault("D3DXSaveSurfaceToFileW", D3DERR_INVALIDCALL, r)) {
  } else if (s.samples || s.plane->locked || !(s.plane->format->colour || s.plane->format->block) ||
             !ValidRect(*s.plane, rect, sr) ||
             (format != D3DXIFF_PNG && format != D3DXIFF_JPG && format != D3DXIFF_TGA && format != D3DXIFF_DDS))
    r = D3DERR_INVALIDCALL;
  else {
    // A rectangle is cut out first, in the surface's format.
    Plane        part;
    // Points at the surface's own plane or at `part`; `part` is declared outside the branch below
    // so that it outlives the encoding.
    const Plane* p = s.plane;
    if (sr.left || sr.top || uint32_t(sr.right) != p->width || uint32_t(sr.bottom) != p->height) {
      // A rectangle may cut through compressed blocks, so a block surface is unpacked for it. A
      // whole DXT1 surface saved as DDS thus stays DXT1, while a part of it is written as
      // A8R8G8B8.
      const bool block = p->format->block;
      part = MakePlane(*Format(block ? D3DFMT_A8R8G8B8 : p->format->format), uint32_t(sr.right - sr.left),
                       uint32_t(sr.bottom - sr.top), 1);
      const RECT whole{0, 0, sr.right - sr.left, sr.bottom - sr.top};
      CopyPlane(*p, sr, part, whole, D3DTEXF_POINT, true);
      p = &part;
    }
    std::vector<uint8_t> bytes;
    // Encoding finishes in memory before the file is opened, so a failed encoder leaves an
    // existing file as it was.
    bool encoded = format == D3DXIFF_PNG   ? EncodePng(*p, bytes)
                   : format == D3DXIFF_JPG ? EncodeJpeg(*p, 90, bytes)
                   : format == D3DXIFF_TGA ? EncodeTga(*p, bytes)
                                           : EncodeDds(*p, bytes);
    if (!encoded) r = E_FAIL;
    else {
      int fd = FileOpen(file, FILE_ACCESS_WRITE);
      bool written = fd >= 0 && FileWrite(fd, bytes.data(), int64_t(bytes.size()));
      // Every opened file is closed, also after a failed write, and a failing close makes the save
      // fail too.
      if (fd >= 0 && !FileClose(fd)) written = false;
      if (!written) r = E_FAIL;
    }
  }
  if (Win32::Logging())
    Win32::Detail::Note("D3DXSaveSurfaceToFileW", Named(file) + "|" + N(format) + "|" + Address(surface), r);
  return r;
}
} // namespace Platform::D3D9
