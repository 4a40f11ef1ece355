// Inside the D3DX X file stand-in: a mesh's materials as the D3DX records
// callers receive, each kind in one buffer that also holds the texts the
// records point to.
#pragma once
#include <vector>

#include "platform/d3d9/d3dx_xfile.h"
#include "platform/d3d9/d3dx_xfile_data.h"

namespace Platform::D3D9::Internal {
// D3DXMATERIAL records, one per material; null without materials.
ID3DXBuffer* NewMaterialBuffer(const std::vector<XMaterialData>& materials);
// D3DXEFFECTINSTANCE records, one per material (no effect file; the texture
// name as the string default "Texture0@Name"); null without materials.
ID3DXBuffer* NewEffectBuffer(const std::vector<XMaterialData>& materials);
} // namespace Platform::D3D9::Internal
