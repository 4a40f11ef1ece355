// D3DX's image files, as the engine's import and export call them: textures
// and surfaces loaded from files or memory, a file's description, and a
// surface saved to a file.
//
// The stand-in reads PNG (libpng) and JPEG (libjpeg) only: grey files give
// L8, grey with alpha A8L8, colour X8R8G8B8 (fourth bytes 255) and colour
// with alpha A8R8G8B8 (16-bit PNG samples are reduced to 8 bits, palettes
// expanded). Any other file - BMP, TGA, DDS of any kind - gives
// D3DXERR_INVALIDDATA; sides above 16384 are refused the same way. It
// writes PNG, JPEG (quality 90), 32-bit uncompressed TGA (top row first)
// and DDS (in the surface's own format where DDS has a pixel format for it,
// else A8R8G8B8); other file formats are D3DERR_INVALIDCALL.
//
// Every call is noted in the call log under its name; a fault armed for the
// name makes it fail before anything is read or made.
#pragma once
#include "platform/d3d9/d3d9.h"

namespace Platform::D3D9 {
constexpr HRESULT   D3DXERR_INVALIDDATA = HRESULT(0x88760B59u);
constexpr UINT      D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu; // a side: the file's, not rounded to a power of two
constexpr UINT      D3DX_FROM_FILE = 0xFFFFFFFDu;       // sides and levels: as the file has them
constexpr D3DFORMAT D3DFMT_FROM_FILE = 0xFFFFFFFDu;

typedef DWORD D3DXIMAGE_FILEFORMAT;
constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_BMP = 0, D3DXIFF_JPG = 1, D3DXIFF_TGA = 2, D3DXIFF_PNG = 3, D3DXIFF_DDS = 4;

struct D3DXIMAGE_INFO {
  UINT                 Width, Height, Depth, MipLevels;
  D3DFORMAT            Format;
  D3DRESOURCETYPE      ResourceType;
  D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

HRESULT D3DXGetImageInfoFromFileW(const char16_t* file, D3DXIMAGE_INFO* info);
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info);

// Into the surface (or its rectangle) from the file (or its rectangle):
// D3DX_FILTER_NONE copies pixel for pixel (transparent black beyond the
// file), D3DX_FILTER_POINT scales by the nearest pixel, other filters
// linearly. No palettes, no colour key (null and 0). Block formats are
// encoded with libsquish.
HRESULT D3DXLoadSurfaceFromFileW(IDirect3DSurface9* dest, const PALETTEENTRY* dest_palette, const RECT* dest_rect,
                                 const char16_t* file, const RECT* src_rect, DWORD filter, D3DCOLOR color_key,
                                 D3DXIMAGE_INFO* info);
HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface9* dest, const PALETTEENTRY* dest_palette,
                                        const RECT* dest_rect, const void* data, UINT size, const RECT* src_rect,
                                        DWORD filter, D3DCOLOR color_key, D3DXIMAGE_INFO* info);

// A texture made on the device: sides 0, D3DX_DEFAULT_NONPOW2 or
// D3DX_FROM_FILE take the file's, D3DX_DEFAULT its next powers of two;
// levels D3DX_FROM_FILE give 1 (the files read have one), 0 or D3DX_DEFAULT
// the whole chain; format D3DFMT_UNKNOWN or D3DFMT_FROM_FILE the file's.
// Level 0 is loaded with `filter`; the lower ones are made from it by a box
// filter (D3DXFilterTexture) unless `mip_filter` is D3DX_FILTER_NONE. The
// palette is not written; the colour key must be 0.
HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, const char16_t* file, UINT width, UINT height,
                                     UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mip_filter, D3DCOLOR color_key, D3DXIMAGE_INFO* info,
                                     PALETTEENTRY* palette, IDirect3DTexture9** texture);
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mip_filter, D3DCOLOR color_key, D3DXIMAGE_INFO* info,
                                            PALETTEENTRY* palette, IDirect3DTexture9** texture);

// The surface (or its rectangle) as a file; the file is replaced. No palette.
HRESULT D3DXSaveSurfaceToFileW(const char16_t* file, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY* palette, const RECT* rect);
} // namespace Platform::D3D9
