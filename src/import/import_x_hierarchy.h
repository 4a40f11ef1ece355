// The frame and mesh-container records the X importer has D3DX make, and
// the allocator that makes them: each mesh container is turned into engine
// data (geometry, materials, the skin's offsets) as D3DX hands it over.
#pragma once
#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "base/memc.h"
#include "math/matrix4.h"
#include "mesh/mesh_base.h"
#include "mesh/x_material.h"
#include "platform/d3d9/d3dx_skin_info.h"
#include "platform/d3d9/d3dx_xfile.h"

namespace MV::X {
namespace D9 = Platform::D3D9;

// The D3DX frame and the frame's combined matrix (own × parent's).
struct Frame : D9::D3DXFRAME {
  D9::D3DXMATRIX combined;
};

// The D3DX container fields (only the name and the skin information are
// filled) and what the importer makes of the mesh.
struct MeshContainer : D9::D3DXMESHCONTAINER {
  MeshBase          geometry;
  Skeleton          skeleton;   // bones of the skin information (ImportX)
  Memc<XAnimation>  animations; // sampled for this container (ImportX)
  Memc<XMaterial>   materials;  // one per D3DX material
  Memc<Byte>        bone_remap; // skin bone index → sorted bone index
  Memc<Matrix4>     offsets;    // the skin bones' offset matrices, copied
};

// Holds no state; frames and containers are freed through it by
// D3DXFrameDestroy.
struct CAllocateHierarchy final : D9::ID3DXAllocateHierarchy {
  D9::HRESULT CreateFrame(const char* name, D9::D3DXFRAME** new_frame) override;
  D9::HRESULT CreateMeshContainer(const char* name, const D9::D3DXMESHDATA* mesh_data,
                                  const D9::D3DXMATERIAL* materials, const D9::D3DXEFFECTINSTANCE* effects,
                                  D9::DWORD num_materials, const D9::DWORD* adjacency, D9::ID3DXSkinInfo* skin_info,
                                  D9::D3DXMESHCONTAINER** new_container) override;
  D9::HRESULT DestroyFrame(D9::D3DXFRAME* frame) override;
  D9::HRESULT DestroyMeshContainer(D9::D3DXMESHCONTAINER* container) override;
};

// D3DX matrices and the engine's share one layout: rows x, y, z, pos.
Matrix4 ToMatrix4(const D9::D3DXMATRIX& m);
} // namespace MV::X
