// The X importer's allocator: frames with a combined matrix, and mesh
// containers converted into engine geometry as D3DX creates them.
#include "import/import_x_hierarchy.h"

#include <cstring>

namespace MV::X {
namespace {
// Turns what D3DX passes while loading an X file into heap records that the importer can keep.
// Each creation call copies the name, fills a derived record and hands it out through the base
// type, and the matching destroy call casts it back and frees it. A mesh container takes its
// materials first, then the skin offsets and blended mesh, and its geometry last, because the
// geometry is built from the blended mesh when there is one.
constexpr D9::D3DXMATRIX IDENTITY{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
// Bones a blended vertex can index (one byte per bone).
constexpr D9::DWORD PALETTE = 255;

// A null name gives an empty string, so each record owns an array that its destroy method can
// delete[].
char* CopyName(const char* name) {
  const size_t n = name ? std::strlen(name) : 0;
  char*        out = new char[n + 1];
  if (n) std::memcpy(out, name, n);
  out[n] = 0;
  return out;
}

Bool HasNormals(D9::ID3DXMesh* mesh) {
  D9::D3DVERTEXELEMENT9 decl[D9::MAX_FVF_DECL_SIZE];
  if (mesh->GetDeclaration(decl) < 0) return false;
  // Stream 0xFF marks the end of a declaration; entries after it are not filled in.
  for (UInt i = 0; i < D9::MAX_FVF_DECL_SIZE && decl[i].Stream != 0xFF; i++)
    if (decl[i].Usage == D9::D3DDECLUSAGE_NORMAL) return true;
  return false;
}
} // namespace

Matrix4 ToMatrix4(const D9::D3DXMATRIX& m) {
  Matrix4 out;
  std::memcpy(&out, m.m, sizeof out);
  return out;
}

D9::HRESULT CAllocateHierarchy::CreateFrame(const char* name, D9::D3DXFRAME** new_frame) {
  Frame* f = new Frame{};
  f->Name = CopyName(name);
  f->TransformationMatrix = IDENTITY;
  f->combined = IDENTITY;
  *new_frame = f;
  return D9::D3D_OK;
}

D9::HRESULT CAllocateHierarchy::CreateMeshContainer(const char* name, const D9::D3DXMESHDATA* mesh_data,
                                                    const D9::D3DXMATERIAL* materials, const D9::D3DXEFFECTINSTANCE*,
                                                    D9::DWORD num_materials, const D9::DWORD* adjacency,
                                                    D9::ID3DXSkinInfo* skin_info,
                                                    D9::D3DXMESHCONTAINER** new_container) {
  *new_container = null;
  // Progressive and patch meshes are refused here, before anything is allocated.
  if (!mesh_data || mesh_data->Type != D9::D3DXMESHTYPE_MESH || !mesh_data->pMesh) return D9::E_FAIL;
  MeshContainer* c = new MeshContainer{};
  c->Name = CopyName(name);
  for (D9::DWORD i = 0; materials && i < num_materials; i++) {
    XMaterial& m = c->materials.New();
    const D9::D3DCOLORVALUE& d = materials[i].MatD3D.Diffuse;
    m.color = Vec4(d.r, d.g, d.b, d.a);
    m.specular = Vec(0, 0, 0);
    m.color_map = materials[i].pTextureFilename ? Str(materials[i].pTextureFilename) : Str();
  }
  D9::ID3DXMesh* mesh = mesh_data->pMesh;
  if (skin_info) {
    // The container keeps the skin information after this call, so it takes its own reference,
    // which DestroyMeshContainer gives back.
    skin_info->AddRef();
    c->pSkinInfo = skin_info;
    for (D9::DWORD b = 0; b < skin_info->GetNumBones(); b++) {
      const D9::D3DXMATRIX* offset = skin_info->GetBoneOffsetMatrix(b);
      // A bone without an offset still gets an entry, so that offsets[b] stays the matrix of skin
      // bone b.
      c->offsets.New() = offset ? ToMatrix4(*offset) : ToMatrix4(IDENTITY);
    }
    D9::ID3DXMesh*   blended = null;
    D9::ID3DXBuffer* combinations = null;
    D9::DWORD        max_face_influences = 0, num_combinations = 0;
    // If the conversion fails, mesh still points to the source mesh and the geometry is made from
    // that.
    if (skin_info->ConvertToIndexedBlendedMesh(mesh, D9::D3DXMESH_SYSTEMMEM, PALETTE, adjacency, null, null, null,
                                               &max_face_influences, &num_combinations, &combinations,
                                               &blended) >= 0 &&
        blended)
      mesh = blended;
    if (combinations) combinations->Release(); // not read
  }
  const Bool made = c->geometry.create(mesh);
  if (made && !HasNormals(mesh)) c->geometry.setNormals(true);
  // Only the blended mesh belongs to this method; the source mesh stays the caller's. HasNormals
  // reads the mesh, so the release comes after it.
  if (mesh != mesh_data->pMesh) mesh->Release();
  if (!made) { // unreadable buffers: refused rather than kept empty
    DestroyMeshContainer(c);
    return D9::E_FAIL;
  }
  *new_container = c;
  return D9::D3D_OK;
}

D9::HRESULT CAllocateHierarchy::DestroyFrame(D9::D3DXFRAME* frame) {
  Frame* f = static_cast<Frame*>(frame);
  delete[] f->Name;
  delete f;
  return D9::D3D_OK;
}

// Also cleans up after a failed CreateMeshContainer, so it must cope with a container that has no
// skin information.
D9::HRESULT CAllocateHierarchy::DestroyMeshContainer(D9::D3DXMESHCONTAINER* container) {
  MeshContainer* c = static_cast<MeshContainer*>(container);
  delete[] c->Name;
  if (c->pSkinInfo) c->pSkinInfo->Release();
  delete c; // the offsets and the engine members with it
  return D9::D3D_OK;
}
} // namespace MV::X
