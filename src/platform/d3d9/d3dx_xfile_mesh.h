// Inside the D3DX X file stand-in: read meshes made into ID3DXMesh objects,
// and meshes merged under their frames' transforms.
#pragma once
#include <vector>

#include "platform/d3d9/d3dx_xfile.h"
#include "platform/d3d9/d3dx_xfile_data.h"

namespace Platform::D3D9::Internal {
// A mesh of the read data (see d3dx_xfile.h for the layout); `vertex_of`,
// when given, receives for every mesh vertex the file vertex it came from.
HRESULT MakeXMesh(const XMeshData& data, DWORD options, IDirect3DDevice9* device, ID3DXMesh** mesh,
                  std::vector<uint32_t>* vertex_of = nullptr);
// The meshes of every frame, placed by the frames' combined transforms
// (own × parent's), in one; material ids follow each mesh's materials.
XMeshData MergeXMeshes(const XFileData& file);
// The skin information of a read mesh on the vertices MakeXMesh made
// (`vertex_of` as it gave); one reference for the caller.
ID3DXSkinInfo* NewSkinInfo(const XMeshData& data, const std::vector<uint32_t>& vertex_of);
// a × b in the row-vector convention.
XMatrix Multiply(const XMatrix& a, const XMatrix& b);
} // namespace Platform::D3D9::Internal
