// D3DX's DirectX X file calls in the stand-in: the frame hierarchy made
// through the caller's allocator, one merged mesh, frame search and
// destruction, and the matrix product the frames are placed with.
//
// Loading reads the whole file first (text, binary or either compressed;
// see d3dx_xfile_data.h) and refuses a damaged one with D3DXERR_INVALIDDATA
// before any frame is made. The allocator is then called in document
// order: a frame, its meshes, then its children. A refusal by the allocator
// fails the load, and everything made so far is destroyed through it; a
// container it answers with success but does not make is left out.
// Meshes are stand-in ID3DXMesh objects in system memory: POSITION, NORMAL
// (when the file gives normals), TEXCOORD0 (when it gives UVs); a vertex is
// split where corners on one position have different normals; polygons are
// fanned; faces are grouped by material id, with an attribute table.
//
// Every call is noted in the call log with its HRESULT; faults may be armed
// for "D3DXLoadMeshHierarchyFromXW", "D3DXLoadMeshFromXW" and
// "D3DXCreateMesh". Calls without the display lock are noted as violations.
#pragma once
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9_effect.h" // ID3DXBuffer, E_FAIL
#include "platform/d3d9/d3dx_mesh.h"

namespace Platform::D3D9 {
// Rows of four; points are row vectors (translation in the last row).
struct D3DXMATRIX {
  float m[4][4];
};
struct D3DCOLORVALUE {
  float r, g, b, a;
};
struct D3DMATERIAL9 {
  D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
  float         Power;
};
struct D3DXMATERIAL {
  D3DMATERIAL9 MatD3D;
  char*        pTextureFilename; // 8-bit, as the file gives it; null without one
};
typedef DWORD   D3DXEFFECTDEFAULTTYPE;
constexpr DWORD D3DXEDT_STRING = 1, D3DXEDT_FLOATS = 2, D3DXEDT_DWORD = 3;
struct D3DXEFFECTDEFAULT {
  char*                 pParamName;
  D3DXEFFECTDEFAULTTYPE Type;
  DWORD                 NumBytes; // of the value, a string's terminator included
  void*                 pValue;
};
// An X material's effect: no effect file; its texture, when it has one, as
// the string default "Texture0@Name".
struct D3DXEFFECTINSTANCE {
  char*              pEffectFilename;
  DWORD              NumDefaults;
  D3DXEFFECTDEFAULT* pDefaults;
};

typedef DWORD   D3DXMESHDATATYPE;
constexpr DWORD D3DXMESHTYPE_MESH = 1, D3DXMESHTYPE_PMESH = 2, D3DXMESHTYPE_PATCHMESH = 3;
struct D3DXMESHDATA {
  D3DXMESHDATATYPE Type;
  ID3DXMesh*       pMesh; // the stand-in makes plain meshes only
};

struct ID3DXSkinInfo;
struct ID3DXAnimationController;

struct D3DXMESHCONTAINER {
  char*               Name;
  D3DXMESHDATA        MeshData;
  D3DXMATERIAL*       pMaterials;
  D3DXEFFECTINSTANCE* pEffects;
  DWORD               NumMaterials;
  DWORD*              pAdjacency;
  ID3DXSkinInfo*      pSkinInfo;
  D3DXMESHCONTAINER*  pNextMeshContainer;
};

struct D3DXFRAME {
  char*              Name;
  D3DXMATRIX         TransformationMatrix;
  D3DXMESHCONTAINER* pMeshContainer;
  D3DXFRAME*         pFrameSibling;
  D3DXFRAME*         pFrameFirstChild;
};

// The caller's allocation of frames and containers (not a COM object).
// CreateMeshContainer is given the mesh, its materials and effect
// instances (null without materials), its adjacency and its skin
// information; it copies what it keeps.
struct ID3DXAllocateHierarchy {
  virtual HRESULT CreateFrame(const char* name, D3DXFRAME** new_frame) = 0;
  virtual HRESULT CreateMeshContainer(const char* name, const D3DXMESHDATA* mesh_data, const D3DXMATERIAL* materials,
                                      const D3DXEFFECTINSTANCE* effects, DWORD num_materials, const DWORD* adjacency,
                                      ID3DXSkinInfo* skin_info, D3DXMESHCONTAINER** new_container) = 0;
  virtual HRESULT DestroyFrame(D3DXFRAME* frame) = 0;
  virtual HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* container) = 0;

 protected:
  ~ID3DXAllocateHierarchy() = default;
};
struct ID3DXLoadUserData; // user-data loaders are not supported: pass null

// out = a × b; `out` may be `a` or `b`.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);

// The root frame (a frame of its own holding every top-level frame and
// mesh when the file has more than one). Meshes with SkinWeights come with
// their skin information (d3dx_skin_info.h); a file with animation sets
// gives an animation controller over them (d3dx_animation.h), null otherwise.
HRESULT D3DXLoadMeshHierarchyFromXW(const char16_t* file, DWORD options, IDirect3DDevice9* device,
                                    ID3DXAllocateHierarchy* alloc, ID3DXLoadUserData* user_data_loader,
                                    D3DXFRAME** root, ID3DXAnimationController** controller);
// Depth first (a frame, its children, then its siblings); exact names.
D3DXFRAME* D3DXFrameFind(const D3DXFRAME* root, const char* name);
// Frees every frame and container below and beside `root` through `alloc`.
HRESULT D3DXFrameDestroy(D3DXFRAME* root, ID3DXAllocateHierarchy* alloc);

// Every mesh of the file in one, each placed by its frames' transforms.
// Each output may be null: the adjacency (three DWORDs per face, the face
// across each side or 0xFFFFFFFF), the materials (D3DXMATERIAL records,
// their texture names inside the same buffer), the effect instances (one
// per material, as above) and their count. Where only some meshes carry
// normals or UVs the merged mesh has them all the same: normals computed
// from the faces, UVs zero, for the meshes that lack them.
HRESULT D3DXLoadMeshFromXW(const char16_t* file, DWORD options, IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                           ID3DXBuffer** materials, ID3DXBuffer** effects, DWORD* num_materials, ID3DXMesh** mesh);
} // namespace Platform::D3D9
