// D3DX meshes as the engine calls them: a mesh of faces over one vertex
// buffer described by a declaration, with an index buffer, a per-face
// attribute buffer, face adjacency and in-place optimisation for the vertex
// cache. The stand-in keeps every mesh in system memory whatever the options
// ask; its vertex and index buffers are its own (they cannot be bound for
// drawing) and take no device lock.
//
// OptimizeInplace is our own: faces grouped by attribute (ATTRSORT), each
// group reordered by a greedy vertex-cache pass that scores a vertex by its
// place in a simulated cache of 16 and by how many of its faces remain, then
// vertices renumbered by first use (unused ones last, in their order).
// Faces keep their corners and winding, counts never change, and no vertex
// is duplicated, so an attribute's vertex range may overlap another's when
// they share vertices.
//
// Every call is noted in the call log as "ID3DXMesh_<method>" (and
// "D3DXCreateMesh"); faults may be armed for "D3DXCreateMesh",
// "Mesh.LockVertexBuffer", "Mesh.LockIndexBuffer", "Mesh.LockAttributeBuffer",
// "GenerateAdjacency" and "OptimizeInplace".
#pragma once
#include "platform/d3d9/d3d9_buffers.h"

namespace Platform::D3D9 {
constexpr DWORD D3DXMESH_32BIT = 0x001, D3DXMESH_DONOTCLIP = 0x002, D3DXMESH_POINTS = 0x004,
                D3DXMESH_RTPATCHES = 0x008, D3DXMESH_VB_SYSTEMMEM = 0x010, D3DXMESH_VB_MANAGED = 0x020,
                D3DXMESH_VB_WRITEONLY = 0x040, D3DXMESH_VB_DYNAMIC = 0x080, D3DXMESH_IB_SYSTEMMEM = 0x100,
                D3DXMESH_IB_MANAGED = 0x200, D3DXMESH_IB_WRITEONLY = 0x400, D3DXMESH_IB_DYNAMIC = 0x800,
                D3DXMESH_VB_SHARE = 0x1000, D3DXMESH_USEHWONLY = 0x2000, D3DXMESH_NPATCHES = 0x4000,
                D3DXMESH_VB_SOFTWAREPROCESSING = 0x8000, D3DXMESH_IB_SOFTWAREPROCESSING = 0x10000,
                D3DXMESH_SYSTEMMEM = 0x110, D3DXMESH_MANAGED = 0x220;
constexpr DWORD D3DXMESHOPT_DEVICEINDEPENDENT = 0x00400000, D3DXMESHOPT_COMPACT = 0x01000000,
                D3DXMESHOPT_ATTRSORT = 0x02000000, D3DXMESHOPT_VERTEXCACHE = 0x04000000,
                D3DXMESHOPT_STRIPREORDER = 0x08000000, D3DXMESHOPT_IGNOREVERTS = 0x10000000,
                D3DXMESHOPT_DONOTSPLIT = 0x20000000;
constexpr HRESULT D3DXERR_INVALIDMESH = HRESULT(0x88760B55u);
constexpr UINT    MAX_FVF_DECL_SIZE = 65; // elements of a declaration, the end element included
constexpr DWORD   NO_NEIGHBOUR = 0xFFFFFFFFu; // an adjacency entry without a face across

// Faces [FaceStart, FaceStart + FaceCount) carry AttribId and use vertices
// [VertexStart, VertexStart + VertexCount).
struct D3DXATTRIBUTERANGE {
  DWORD AttribId, FaceStart, FaceCount, VertexStart, VertexCount;
};

struct ID3DXMesh : IUnknown {
  virtual DWORD   GetNumFaces() = 0;
  virtual DWORD   GetNumVertices() = 0;
  virtual DWORD   GetNumBytesPerVertex() = 0;
  virtual DWORD   GetOptions() = 0;
  // The declaration the mesh was made with, its end element included.
  virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) = 0;
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) = 0; // with a reference
  virtual HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) = 0;
  virtual HRESULT LockVertexBuffer(DWORD flags, void** data) = 0;
  virtual HRESULT UnlockVertexBuffer() = 0;
  // 16- or 32-bit indices (D3DXMESH_32BIT), three per face.
  virtual HRESULT LockIndexBuffer(DWORD flags, void** data) = 0;
  virtual HRESULT UnlockIndexBuffer() = 0;
  virtual HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) = 0; // one per face, 0 when made
  virtual HRESULT UnlockAttributeBuffer() = 0;
  // Empty until an optimisation sorted the faces by attribute. With a null
  // table only the count is given.
  virtual HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* count) = 0;
  // Three entries per face: the face across side k (corner k to k + 1), or
  // NO_NEIGHBOUR. Vertices whose positions differ by at most `epsilon` in
  // each component count as one.
  virtual HRESULT GenerateAdjacency(float epsilon, DWORD* adjacency) = 0;
  // `adjacency_in` is required; the outputs may be null. face_remap[new] is
  // the face's old index, vertex_remap[new] the vertex's old index (not the
  // API's form: the caller's array of one entry per vertex rather than a
  // D3DX buffer).
  virtual HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacency_in, DWORD* adjacency_out, DWORD* face_remap,
                                  DWORD* vertex_remap) = 0;
};

// A mesh of `faces` faces and `vertices` vertices (neither 0; at most 65535
// vertices without D3DXMESH_32BIT) laid out as the declaration says (stream
// 0 only); vertices and indices start zeroed.
HRESULT D3DXCreateMesh(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device, ID3DXMesh** mesh);

namespace Harness {
// Misreports of every mesh, for tests of callers' consistency checks: the
// bytes per vertex and the attribute table's count are off by these amounts.
// Reset with the stand-ins.
void SetD3dxMeshMisreport(int vertex_bytes, int attribute_ranges);
} // namespace Harness
} // namespace Platform::D3D9
