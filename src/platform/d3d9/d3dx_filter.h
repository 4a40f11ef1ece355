// D3DX's rebuilding of a texture's lower levels, in the stand-in: each level
// from the one above by a box of 2 x 2 texels (2 x 2 x 2 for volumes, and
// the last row, column or slice repeated where a side is odd), on float
// RGBA; every face of a cube; block formats decoded and encoded again with
// libsquish. Logged as "D3DXFilterTexture"; a fault armed for that name
// makes it fail before any level changes.
#pragma once
#include "platform/d3d9/d3d9.h"

namespace Platform::D3D9 {
constexpr DWORD D3DX_FILTER_BOX = 5;

// No palette; `filter` D3DX_DEFAULT or D3DX_FILTER_BOX (others:
// D3DERR_INVALIDCALL); `src_level` the level the others come from. Levels
// are locked through the texture, so a level that can't be locked (DEFAULT
// pool, already locked) fails the call.
HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* texture, const PALETTEENTRY* palette, UINT src_level, DWORD filter);
} // namespace Platform::D3D9
