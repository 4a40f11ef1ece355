// The one D3DX call of the stand-in: surface to surface through float RGBA.
#include <atomic>

#include "platform/d3d9/d3d9_internal.h"
#include "platform/win32/api_log.h"

namespace Platform::D3D9 {
namespace {
// Off by default, so a conversion into a block format answers D3DERR_NOTAVAILABLE until the
// harness turns it on. The flag is atomic because its setter takes no lock.
std::atomic<bool> EncodeBlocks{false};

// Blocks are 4 texels wide and high, so an edge must lie on a multiple of 4 or on the surface's
// own border. With a width of 10 the edges 0, 4, 8 and 10 pass while 6 fails, which lets the
// partial block at the border take part.
bool Aligned(const Internal::Plane& p, const RECT& r) {
  auto ok = [](LONG v, uint32_t size) { return v % 4 == 0 || uint32_t(v) == size; };
  return ok(r.left, p.width) && ok(r.top, p.height) && ok(r.right, p.width) && ok(r.bottom, p.height);
}
} // namespace

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* dest, const PALETTEENTRY* dest_palette, const RECT* dest_rect,
                                   IDirect3DSurface9* source, const PALETTEENTRY* source_palette,
                                   const RECT* source_rect, DWORD filter, D3DCOLOR color_key) {
  using namespace Internal;
  CheckLock("D3DXLoadSurfaceFromSurface");
  HRESULT      r = D3D_OK;
  // A null surface gets empty facts, whose missing plane sends the call to the invalid branch
  // below.
  SurfaceFacts d = dest ? Facts(dest) : SurfaceFacts{}, s = source ? Facts(source) : SurfaceFacts{};
  RECT         dr{}, sr{};
  // The low byte alone picks the filter kind, but D3DX_DEFAULT is compared against the whole
  // value.
  const DWORD  f = filter & 0xFF;
  // The first matching test decides the result, so an armed fault is looked up only for calls that
  // pass this line; its empty branch keeps the code left in r.
  if (!d.plane || !s.plane || dest_palette || source_palette || color_key) r = D3DERR_INVALIDCALL;
  else if (Fault("D3DXLoadSurfaceFromSurface", D3DERR_INVALIDCALL, r)) {
  } else if (d.samples || s.samples || d.plane->locked || s.plane->locked || d.plane == s.plane)
    r = D3DERR_INVALIDCALL; // both are locked for the conversion
  else if (!(d.plane->format->colour || d.plane->format->block) || !(s.plane->format->colour || s.plane->format->block))
    r = D3DERR_INVALIDCALL;
  else if (d.plane->format->block && !EncodeBlocks) r = D3DERR_NOTAVAILABLE;
  else if (!ValidRect(*d.plane, dest_rect, dr) || !ValidRect(*s.plane, source_rect, sr) ||
           (d.plane->format->block && !Aligned(*d.plane, dr)) || (s.plane->format->block && !Aligned(*s.plane, sr)))
    r = D3DERR_INVALIDCALL;
  else if (filter != D3DX_DEFAULT && (f < D3DX_FILTER_NONE || f > D3DX_FILTER_LINEAR)) r = D3DERR_INVALIDCALL;
  else
    CopyPlane(*s.plane, sr, *d.plane, dr, f == D3DX_FILTER_POINT ? D3DTEXF_POINT : D3DTEXF_LINEAR,
              f == D3DX_FILTER_NONE);
  if (Win32::Logging())
    Win32::Detail::Note("D3DXLoadSurfaceFromSurface",
                        H(reinterpret_cast<uintptr_t>(dest)) + "|" + H(reinterpret_cast<uintptr_t>(source)) + "|" + H(filter),
                        r);
  return r;
}

void Harness::SetD3dxEncodesBlocks(bool on) { EncodeBlocks = on; }
} // namespace Platform::D3D9
