// The X file calls of the D3DX stand-in: loading a hierarchy through the
// caller's allocator, loading one merged mesh, finding and destroying
// frames, and the row-vector matrix product.
// Section index: matrices; frames; loading the hierarchy; one mesh.
#include <cstring>
#include <string>

#include "platform/d3d9/d3d9_internal.h"
#include "platform/d3d9/d3dx_animation_internal.h"
#include "platform/d3d9/d3dx_image.h"
#include "platform/d3d9/d3dx_image_codec.h"
#include "platform/d3d9/d3dx_skin_info.h"
#include "platform/d3d9/d3dx_xfile.h"
#include "platform/d3d9/d3dx_xfile_materials.h"
#include "platform/d3d9/d3dx_xfile_mesh.h"
#include "platform/utf.h"
#include "platform/win32/api_log.h"

namespace Platform::D3D9 {
namespace {
using namespace Internal;


// --- frames -----------------------------------------------------------------------------------------------
void Destroy(D3DXFRAME* frame, ID3DXAllocateHierarchy* alloc) {
  // Siblings are walked in the loop and only children recurse, so the stack grows with the depth
  // of the tree and not its width. A null frame does nothing, which covers childless frames and a
  // load that failed before its first frame.
  while (frame) {
    // Every link is read before the object holding it is handed to the allocator, which may free
    // it. Containers and children go before their frame for the same reason.
    D3DXFRAME* sibling = frame->pFrameSibling;
    for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c;) {
      D3DXMESHCONTAINER* next = c->pNextMeshContainer;
      alloc->DestroyMeshContainer(c);
      c = next;
    }
    Destroy(frame->pFrameFirstChild, alloc);
    alloc->DestroyFrame(frame);
    frame = sibling;
  }
}

// --- loading the hierarchy --------------------------------------------------------------------------------
class HierarchyMaker {
 public:
  HierarchyMaker(ID3DXAllocateHierarchy* alloc, IDirect3DDevice9* device, DWORD options)
      : alloc_(alloc), device_(device), options_(options) {}

  // A frame and everything in it, linked where `slot` points as soon as it
  // exists, so a failure part way leaves a tree that can be destroyed.
  HRESULT frame(const XFrameData& data, D3DXFRAME** slot) {
    // CreateFrame has to return a frame with its container, child and sibling links null. They are
    // written here only when there is something to link, and Destroy follows them either way.
    D3DXFRAME* f = nullptr;
    HRESULT    r = alloc_->CreateFrame(data.name.c_str(), &f);
    if (r < 0) return r;
    if (!f) return E_FAIL;
    *slot = f;
    std::memcpy(f->TransformationMatrix.m, data.transform.data(), 64);
    // `container` points at the link to fill next. When the allocator skips a mesh the link stays
    // null and the pointer does not move, so the next mesh takes the same place and the list has
    // no gap.
    D3DXMESHCONTAINER** container = &f->pMeshContainer;
    for (const XMeshData& m : data.meshes) {
      if ((r = mesh(m, container)) < 0) return r;
      if (*container) container = &(*container)->pNextMeshContainer;
    }
    D3DXFRAME** child = &f->pFrameFirstChild;
    for (const XFrameData& c : data.children) {
      if ((r = frame(c, child)) < 0) return r;
      // Safe to follow because a successful frame() has always filled its slot: a null frame from
      // the allocator was turned into E_FAIL.
      child = &(*child)->pFrameSibling;
    }
    return D3D_OK;
  }

 private:
  HRESULT mesh(const XMeshData& data, D3DXMESHCONTAINER** slot) {
    ID3DXMesh*            mesh = nullptr;
    std::vector<uint32_t> vertex_of;
    // vertex_of receives the file vertex behind each mesh vertex, which NewSkinInfo needs to carry
    // the file's weights over to split vertices.
    HRESULT               r = MakeXMesh(data, options_, device_, &mesh, &vertex_of);
    if (r < 0) return r;
    std::vector<DWORD> adjacency(size_t(mesh->GetNumFaces()) * 3);
    if ((r = mesh->GenerateAdjacency(0.0f, adjacency.data())) < 0) {
      mesh->Release();
      return r;
    }
    // The allocator copies what it keeps of these.
    ID3DXBuffer* materials = NewMaterialBuffer(data.materials);
    ID3DXBuffer* effects = NewEffectBuffer(data.materials);
    ID3DXSkinInfo*     skin = data.skin.empty() ? nullptr : NewSkinInfo(data, vertex_of);
    const D3DXMESHDATA mesh_data{D3DXMESHTYPE_MESH, mesh};
    D3DXMESHCONTAINER* c = nullptr;
    // The materials, effects and adjacency passed here are freed once the call is over, whether it
    // succeeds or not, so a container must not keep pointers into them.
    r = alloc_->CreateMeshContainer(
        data.name.c_str(), &mesh_data,
        materials ? static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()) : nullptr,
        effects ? static_cast<const D3DXEFFECTINSTANCE*>(effects->GetBufferPointer()) : nullptr,
        DWORD(data.materials.size()), adjacency.data(), skin, &c);
    if (materials) materials->Release();
    if (effects) effects->Release();
    // A container that keeps the mesh or the skin holds its own references.
    mesh->Release();
    if (skin) skin->Release();
    if (r >= 0) *slot = c; // an allocator may skip a mesh: success without a container
    return r;
  }

  ID3DXAllocateHierarchy* alloc_;
  IDirect3DDevice9*       device_;
  DWORD                   options_;
};

// The file read whole, or the HRESULT that refuses it.
HRESULT ReadFile(const char16_t* file, XFileData& data) {
  // A file that cannot be read gives E_FAIL, while one that is read but does not parse gives
  // D3DXERR_INVALIDDATA, whatever code the parser returned.
  std::vector<uint8_t> bytes;
  if (!ReadWhole(file, bytes)) return E_FAIL;
  if (ReadXFile(bytes.data(), bytes.size(), data) < 0) return D3DXERR_INVALIDDATA;
  return D3D_OK;
}
} // namespace

// --- matrices ---------------------------------------------------------------------------------------------
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  if (Win32::Logging()) Win32::Detail::Note("D3DXMatrixMultiply", Address(out), D3D_OK);
  // Both inputs are copied out before anything is written, which is what allows `out` to be one of
  // them.
  XMatrix x, y;
  std::memcpy(x.data(), a->m, 64);
  std::memcpy(y.data(), b->m, 64);
  const XMatrix p = Multiply(x, y);
  std::memcpy(out->m, p.data(), 64);
  return out;
}

// --- frames -----------------------------------------------------------------------------------------------
namespace {
D3DXFRAME* Find(const D3DXFRAME* root, const char* name) {
  // Covers the siblings of `root` as well as what lies below it. A frame without a name cannot
  // match, but its children are still searched.
  for (const D3DXFRAME* f = root; f; f = f->pFrameSibling) {
    if (f->Name && std::strcmp(f->Name, name) == 0) return const_cast<D3DXFRAME*>(f);
    if (D3DXFRAME* found = Find(f->pFrameFirstChild, name)) return found;
  }
  return nullptr;
}
} // namespace

// A null name finds nothing and never reaches the string comparison.
D3DXFRAME* D3DXFrameFind(const D3DXFRAME* root, const char* name) {
  D3DXFRAME* found = name ? Find(root, name) : nullptr;
  if (Win32::Logging()) Win32::Detail::Note("D3DXFrameFind", Named(name), found ? D3D_OK : D3DERR_NOTFOUND);
  return found;
}

HRESULT D3DXFrameDestroy(D3DXFRAME* root, ID3DXAllocateHierarchy* alloc) {
  CheckLock("D3DXFrameDestroy");
  HRESULT r = D3D_OK;
  if (!root || !alloc) r = D3DERR_INVALIDCALL;
  else Destroy(root, alloc);
  if (Win32::Logging()) Win32::Detail::Note("D3DXFrameDestroy", Address(root), r);
  return r;
}

HRESULT D3DXLoadMeshHierarchyFromXW(const char16_t* file, DWORD options, IDirect3DDevice9* device,
                                    ID3DXAllocateHierarchy* alloc, ID3DXLoadUserData* user_data_loader,
                                    D3DXFRAME** root, ID3DXAnimationController** controller) {
  CheckLock("D3DXLoadMeshHierarchyFromXW");
  HRESULT   r = D3D_OK;
  XFileData data;
  // Cleared ahead of every check, so a caller sees null after any failure; *root is set only once
  // the whole tree stands.
  if (root) *root = nullptr;
  if (controller) *controller = nullptr;
  if (!file || !device || !alloc || !root || user_data_loader) r = D3DERR_INVALIDCALL;
  else if (Fault("D3DXLoadMeshHierarchyFromXW", E_FAIL, r)) {
  } else if ((r = ReadFile(file, data)) >= 0) {
    // A file can parse correctly and still hold no frame or mesh, which leaves no root to return.
    if (data.frames.empty()) r = D3DXERR_INVALIDDATA;
    else {
      // More than one top-level frame: an unnamed root holds them all.
      XFrameData top;
      // The added root keeps the default identity transform, so the frames under it stay where the
      // file placed them.
      if (data.frames.size() > 1) top.children = std::move(data.frames);
      HierarchyMaker maker(alloc, device, options);
      D3DXFRAME*     made = nullptr;
      // The size is read after the move above. A lone frame was left in place and becomes the root
      // itself; otherwise the list has been emptied into `top`, and `top` is used.
      r = maker.frame(data.frames.size() == 1 ? data.frames[0] : top, &made);
      // Whatever was linked before the failure hangs from `made`, so one call hands it all back to
      // the allocator.
      if (r < 0) Destroy(made, alloc);
      else {
        *root = made;
        // Comes last because the controller is built over the finished frames.
        if (controller) *controller = NewAnimationController(data, made);
      }
    }
  }
  if (Win32::Logging())
    Win32::Detail::Note("D3DXLoadMeshHierarchyFromXW",
                        Named(file) + "|" + H(options) + "|" + Address(device) + "|" + Address(alloc), r);
  return r;
}

// --- one mesh ---------------------------------------------------------------------------------------------
HRESULT D3DXLoadMeshFromXW(const char16_t* file, DWORD options, IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                           ID3DXBuffer** materials, ID3DXBuffer** effects, DWORD* num_materials, ID3DXMesh** mesh) {
  CheckLock("D3DXLoadMeshFromXW");
  HRESULT   r = D3D_OK;
  XFileData data;
  for (ID3DXBuffer** out : {adjacency, materials, effects})
    if (out) *out = nullptr;
  if (mesh) *mesh = nullptr;
  if (!file || !device || !mesh) r = D3DERR_INVALIDCALL;
  else if (Fault("D3DXLoadMeshFromXW", E_FAIL, r)) {
  } else if ((r = ReadFile(file, data)) >= 0) {
    const XMeshData all = MergeXMeshes(data);
    // Checked on the merged data, so a file whose meshes have no faces between them is refused
    // before a mesh is created.
    if (!all.faceCount()) r = D3DXERR_INVALIDDATA;
    else if ((r = MakeXMesh(all, options, device, mesh)) >= 0) {
      // Three DWORDs per face, so 12 faces take 144 bytes. Without an adjacency output the vector
      // stays empty and the test below skips the computation.
      std::vector<uint8_t> bytes(adjacency ? size_t((*mesh)->GetNumFaces()) * 3 * sizeof(DWORD) : 0);
      // The mesh already exists at this point, so a failure has to release it and clear the
      // output. The buffers are made only after this, which leaves nothing else to undo.
      if (adjacency && (r = (*mesh)->GenerateAdjacency(0.0f, reinterpret_cast<DWORD*>(bytes.data()))) < 0) {
        (*mesh)->Release();
        *mesh = nullptr;
      } else {
        if (adjacency) *adjacency = NewBuffer(std::move(bytes));
        if (materials) *materials = NewMaterialBuffer(all.materials);
        if (effects) *effects = NewEffectBuffer(all.materials);
        if (num_materials) *num_materials = DWORD(all.materials.size());
      }
    }
  }
  if (Win32::Logging())
    Win32::Detail::Note("D3DXLoadMeshFromXW", Named(file) + "|" + H(options) + "|" + Address(device), r);
  return r;
}
} // namespace Platform::D3D9
