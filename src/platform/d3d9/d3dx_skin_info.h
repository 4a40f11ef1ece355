// D3DX skin information in the stand-in: the bones of a mesh read from an
// X file (in SkinWeights order: names, offset matrices, the influences on
// the mesh's vertices) and the conversion of the mesh into one blended by
// a palette of bone matrices.
//
// ConvertToIndexedBlendedMesh keeps each vertex's four heaviest influences,
// renormalised, and writes them after the position as BLENDWEIGHT (n − 1
// floats, n the most influences any vertex keeps) and BLENDINDICES (UBYTE4);
// the other elements follow as they were. Every bone must fit the palette:
// more bones than the palette size give D3DERR_INVALIDCALL (the stand-in
// does not split meshes into bone subsets), so there is one bone
// combination per attribute range, its BoneId table naming bone i at i.
//
// Calls are noted in the call log as "ID3DXSkinInfo_<method>"; a fault may
// be armed for "ConvertToIndexedBlendedMesh" (and "D3DXCreateMesh").
#pragma once
#include "platform/d3d9/d3dx_xfile.h"

namespace Platform::D3D9 {
struct D3DXBONECOMBINATION {
  DWORD  AttribId, FaceStart, FaceCount, VertexStart, VertexCount;
  DWORD* BoneId; // palette entry → bone, 0xFFFFFFFF unused
};

struct ID3DXSkinInfo : IUnknown {
  virtual DWORD       GetNumBones() = 0;
  virtual const char* GetBoneName(DWORD bone) = 0;         // null beyond the bones
  virtual D3DXMATRIX* GetBoneOffsetMatrix(DWORD bone) = 0; // null beyond the bones
  virtual DWORD       GetNumBoneInfluences(DWORD bone) = 0;
  // The bone's vertices and weights, GetNumBoneInfluences of each.
  virtual HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, float* weights) = 0;
  virtual HRESULT GetMaxVertexInfluences(DWORD* max) = 0;
  // `adjacency_in` is required; the other outputs may be null. The
  // stand-in keeps faces and vertices where they are: adjacency_out (three
  // per face) is the input's, face_remap (one per face) and the
  // vertex_remap buffer (one DWORD per vertex) name each at its own index.
  virtual HRESULT ConvertToIndexedBlendedMesh(ID3DXMesh* mesh, DWORD options, DWORD palette_size,
                                              const DWORD* adjacency_in, DWORD* adjacency_out, DWORD* face_remap,
                                              ID3DXBuffer** vertex_remap, DWORD* max_face_influences,
                                              DWORD* num_bone_combinations, ID3DXBuffer** bone_combination_table,
                                              ID3DXMesh** mesh_out) = 0;
};
} // namespace Platform::D3D9
