// Vertex-cache optimisation of render buffers through a D3DX mesh: the
// buffers go into the mesh (each face's attribute its split), D3DX reorders
// faces within each split and renumbers the vertices, and the result comes
// back with the splits' new counts.
#include <cstring>
#include <vector>

#include "base/crit_sect.h"
#include "base/exit.h"
#include "graphics/display.h"
#include "graphics/vtx_format.h"
#include "mesh/mesh_render.h"
#include "platform/d3d9/d3dx_mesh.h"

namespace MV {
namespace D9 = Platform::D3D9;

namespace {
constexpr UInt MESH_OPTIONS = D9::D3DXMESH_32BIT | D9::D3DXMESH_SYSTEMMEM; // 0x111
constexpr UInt OPTIMIZE = D9::D3DXMESHOPT_VERTEXCACHE | D9::D3DXMESHOPT_DEVICEINDEPENDENT; // 0x04400000
constexpr UInt OPTIMIZE_SPLITS = OPTIMIZE | D9::D3DXMESHOPT_ATTRSORT | D9::D3DXMESHOPT_DONOTSPLIT; // 0x26400000
constexpr UInt WELD_EPS_BITS = 0x3812CCF7; // 3.5e-5 as a float

// Releases the mesh when it goes out of scope.
struct MeshHolder {
  D9::ID3DXMesh* mesh = null;
  ~MeshHolder() {
    if (mesh) mesh->Release();
  }
};

// Copies the render's vertices, indices (widened) and split attributes into the mesh.
Bool Fill(MeshRender& r, D9::ID3DXMesh* mesh) {
  const Int vtxs = r.vtxs(), inds = r.tri_count * 3;
  void*     dest = null;
  if (mesh->LockVertexBuffer(0, &dest) != D9::D3D_OK || !dest) return false;
  CPtr src = r.vb.lock(LOCK_READ);
  if (src) std::memcpy(dest, src, UIntPtr(vtxs) * UIntPtr(r.vb.vtxSize()));
  r.vb.unlock();
  mesh->UnlockVertexBuffer();
  if (!src) return false;

  if (mesh->LockIndexBuffer(0, &dest) != D9::D3D_OK || !dest) return false;
  src = r.ib.lock(LOCK_READ);
  if (src) {
    if (r.ib.bit16())
      for (Int i = 0; i < inds; i++) static_cast<UInt*>(dest)[i] = static_cast<const UShort*>(src)[i];
    else std::memcpy(dest, src, UIntPtr(inds) * 4);
  }
  r.ib.unlock();
  mesh->UnlockIndexBuffer();
  if (!src) return false;

  if (r.splits.elms()) {
    D9::DWORD* attr = null;
    if (mesh->LockAttributeBuffer(0, &attr) != D9::D3D_OK || !attr) return false;
    for (Int s = 0, face = 0; s < r.splits.elms(); s++)
      for (Int i = 0; i < r.splits[s].tris && face < r.tri_count; i++) attr[face++] = D9::DWORD(s);
    mesh->UnlockAttributeBuffer();
  }
  return true;
}
} // namespace

Bool MeshRender::optimize() {
  const Int vtx_num = vtxs(), vtx_size = vb.vtxSize();
  // Buffers that disagree with the counts (damaged data) are left alone.
  if (!vtx_decl || !tri_count || !vtx_num || ib.inds() < tri_count * 3) return false;
  D9::D3DVERTEXELEMENT9 elements[MAX_VTX_DECL_ELEMENTS];
  if (!GetVtxDeclElements(vtx_decl->decl(), elements)) return false;

  // Every call on the D3DX mesh, its release among them (the holder goes
  // before the lock), is a device call: all under the display lock, which
  // matters when a worker thread builds the buffers.
  CritSectLock lock(D.lock);
  MeshHolder   holder;
  if (!D3D || D9::D3DXCreateMesh(D9::DWORD(tri_count), D9::DWORD(vtx_num), MESH_OPTIONS, elements, D3D,
                                 &holder.mesh) != D9::D3D_OK)
    return false;
  D9::ID3DXMesh* mesh = holder.mesh;
  if (!Fill(*this, mesh)) return false;

  std::vector<D9::DWORD> adjacency(UIntPtr(tri_count) * 3);
  Flt                    eps;
  std::memcpy(&eps, &WELD_EPS_BITS, 4);
  if (mesh->GenerateAdjacency(eps, adjacency.data()) != D9::D3D_OK ||
      mesh->OptimizeInplace(splits.elms() ? OPTIMIZE_SPLITS : OPTIMIZE, adjacency.data(), null, null, null) !=
          D9::D3D_OK)
    return false;

  if (Int(mesh->GetNumBytesPerVertex()) != vtx_size) Exit("MeshRender::optimize");
  const Int new_vtxs = Int(mesh->GetNumVertices()), new_tris = Int(mesh->GetNumFaces());
  std::vector<D9::D3DXATTRIBUTERANGE> table;
  if (splits.elms()) {
    D9::DWORD ranges = 0;
    if (mesh->GetAttributeTable(null, &ranges) != D9::D3D_OK || Int(ranges) != splits.elms())
      Exit("MeshRender::optimize");
    table.resize(ranges);
    if (mesh->GetAttributeTable(table.data(), &ranges) != D9::D3D_OK) return false;
  }

  // New counts get new buffers; unchanged ones are rewritten in place
  // (locks that do not discard, so that a failed lock leaves them whole).
  const Bool renewed = new_vtxs != vtx_num || new_tris != tri_count;
  if (new_vtxs != vtx_num && !vb.create(vtx_size, new_vtxs, false)) {
    del();
    return false;
  }
  if (new_tris != tri_count || ib.bit16() != (new_vtxs <= 65536)) {
    if (!ib.create(new_tris * 3, new_vtxs <= 65536, false)) {
      del();
      return false;
    }
    tri_count = new_tris;
  }
  void *from_v = null, *from_i = null;
  Ptr   to_v = vb.lock(LOCK_READ_WRITE), to_i = ib.lock(LOCK_READ_WRITE);
  Bool  ok = to_v && to_i && mesh->LockVertexBuffer(D9::D3DLOCK_READONLY, &from_v) == D9::D3D_OK && from_v;
  if (ok && !(mesh->LockIndexBuffer(D9::D3DLOCK_READONLY, &from_i) == D9::D3D_OK && from_i)) {
    mesh->UnlockVertexBuffer();
    ok = false;
  }
  if (ok) {
    std::memcpy(to_v, from_v, UIntPtr(new_vtxs) * UIntPtr(vtx_size));
    const UInt* ind = static_cast<const UInt*>(from_i);
    if (ib.bit16())
      for (Int i = 0; i < tri_count * 3; i++) static_cast<UShort*>(to_i)[i] = UShort(ind[i]);
    else std::memcpy(to_i, ind, UIntPtr(tri_count) * 12);
    mesh->UnlockVertexBuffer();
    mesh->UnlockIndexBuffer();
    for (Int s = 0; s < Int(table.size()); s++) {
      splits[s].vtxs = Int(table[s].VertexCount);
      splits[s].tris = Int(table[s].FaceCount);
    }
  }
  vb.unlock();
  ib.unlock();
  if (!ok && renewed) del(); // new buffers left unfilled would draw garbage
  return ok;
}
} // namespace MV
