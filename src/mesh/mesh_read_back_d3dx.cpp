// Editable meshes from D3DX meshes (the model importer's form): vertices by
// the mesh's declaration, triangles from its index buffer, material ids from
// its attribute table.
#include <cstring>

#include "base/bytes.h"
#include "base/mems.h"
#include "mesh/mesh_base.h"
#include "platform/d3d9/d3d9_buffers.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "platform/d3d9/d3dx_mesh.h"

namespace MV {
namespace D9 = Platform::D3D9;
namespace {
// Maps byte 0 to -1 and 255 to 1. The fourth byte is left to the caller, which takes the
// binormal's sign from it.
Vec UnpackUByte4N(const Byte* p) {
  Vec v(p[0] * (2.0f / 255) - 1, p[1] * (2.0f / 255) - 1, p[2] * (2.0f / 255) - 1);
  v.normalize();
  return v;
}

// Bytes an element reads (0 for one that is not read).
Int ElementBytes(const D9::D3DVERTEXELEMENT9& e) {
  // These are the sizes ReadVertices loads, not those of the declared types: a blend weight counts
  // as 4 bytes because only its first float is read.
  switch (e.Usage) {
    case D9::D3DDECLUSAGE_POSITION:
    case D9::D3DDECLUSAGE_BINORMAL: return 12;
    case D9::D3DDECLUSAGE_NORMAL:
    case D9::D3DDECLUSAGE_TANGENT: return e.Type == D9::D3DDECLTYPE_UBYTE4N ? 4 : 12;
    case D9::D3DDECLUSAGE_TEXCOORD: return 8;
    default: return 4;
  }
}

// Vertices by a declaration; false when the buffer cannot be locked.
Bool ReadVertices(MeshBase& m, const D9::D3DVERTEXELEMENT9* decl, D9::IDirect3DVertexBuffer9* vb, Int stride, Int vtxs) {
  m.exclude(VTX_ALL);
  // No vertices is a success with no vertex arrays, not a failure.
  if (vtxs <= 0) return true;
  // The buffer must hold what the counts say before a byte is read.
  D9::D3DVERTEXBUFFER_DESC desc{};
  // The product is taken in 64 bits so that large counts cannot wrap: 1000 vertices of 32 bytes
  // need a buffer of at least 32000 bytes.
  if (stride <= 0 || vb->GetDesc(&desc) != D9::D3D_OK || I64(vtxs) * stride > I64(desc.Size)) return false;
  void* locked = nullptr;
  if (vb->Lock(0, 0, &locked, D9::D3DLOCK_READONLY) != D9::D3D_OK || !locked) return false;
  const Byte* data = static_cast<const Byte*>(locked);

  Int  n = 0;
  UInt flag = 0;
  Bool packed_tan = false, has_bin = false;
  // The first pass only gathers flags, so that all arrays exist before the second pass writes to
  // them. Stream 0xFF is Direct3D's end marker; the bound on n stops a declaration that lacks it.
  // n is then the element count for the second pass.
  for (; n < Int(D9::MAX_FVF_DECL_SIZE) && decl[n].Stream != 0xFF; n++) {
    const D9::D3DVERTEXELEMENT9& e = decl[n];
    const Bool f3 = e.Type == D9::D3DDECLTYPE_FLOAT3, u4n = e.Type == D9::D3DDECLTYPE_UBYTE4N;
    switch (e.Usage) {
      // Usage index 0 is the position and 1 the helper vector; higher indices add no flag and are
      // not read.
      case D9::D3DDECLUSAGE_POSITION: flag |= e.UsageIndex == 0 ? UInt(VTX_POS) : e.UsageIndex == 1 ? UInt(VTX_HLP) : 0u; break;
      case D9::D3DDECLUSAGE_BLENDWEIGHT: flag |= VTX_BLEND; break;
      case D9::D3DDECLUSAGE_BLENDINDICES: flag |= VTX_MATRIX; break;
      case D9::D3DDECLUSAGE_NORMAL: if (f3 || u4n) flag |= VTX_NRM; break;
      case D9::D3DDECLUSAGE_PSIZE: flag |= VTX_SIZE; break;
      case D9::D3DDECLUSAGE_TEXCOORD:
        flag |= e.UsageIndex == 0 ? UInt(VTX_TEX0) : e.UsageIndex == 1 ? UInt(VTX_TEX1) : e.UsageIndex == 2 ? UInt(VTX_TEX2) : 0u;
        break;
      case D9::D3DDECLUSAGE_TANGENT:
        if (f3 || u4n) flag |= VTX_TAN;
        packed_tan |= u4n;
        break;
      case D9::D3DDECLUSAGE_BINORMAL:
        if (f3) flag |= VTX_BIN;
        // Set for a binormal of any type, so even one that cannot be read keeps a binormal from
        // being derived.
        has_bin = true;
        break;
      case D9::D3DDECLUSAGE_COLOR: flag |= e.UsageIndex == 0 ? UInt(VTX_MATERIAL) : e.UsageIndex == 1 ? UInt(VTX_COLOR) : 0u; break;
      default: break;
    }
  }
  // A binormal is derived only when the tangent is packed, since its fourth byte then holds the
  // sign, and when there are normals to cross it with.
  const Bool derive_bin = packed_tan && !has_bin && (flag & VTX_NRM);
  if (derive_bin) flag |= VTX_BIN;
  m.create(vtxs, 0, 0, 0, flag);
  // Without a declared position the mesh must end up with no position array, whatever create set
  // up.
  if (!(flag & VTX_POS)) m.exclude(VTX_POS);
  { // elements that cannot be read leave zeros, never stale memory
    MeshGroupView g = MeshGroupOf(m, 0);
    for (Int a = 0; a < g.arrays; a++)
      if (g.array[a]) std::memset(g.array[a], 0, size_t(*g.elms) * size_t(g.sizes[a]));
  }
  // The signs are kept aside because the normal may come after the tangent in the declaration; the
  // cross product has to wait until all elements are read.
  Mems<Flt> sign;
  if (derive_bin) sign.setNum(vtxs);

  for (Int k = 0; k < n; k++) {
    const D9::D3DVERTEXELEMENT9& e = decl[k];
    // For example, a 12-byte read at offset 24 of a 32-byte vertex would end at 36, so the element
    // is skipped and its array keeps the zeros.
    if (e.Offset + ElementBytes(e) > stride) continue; // would read past the vertex
    const Bool u4n = e.Type == D9::D3DDECLTYPE_UBYTE4N;
    for (Int i = 0; i < vtxs; i++) {
      const Byte* p = data + I64(i) * stride + e.Offset;
      switch (e.Usage) {
        case D9::D3DDECLUSAGE_POSITION:
          if (e.UsageIndex == 0) m.vtx.pos(i) = LoadUnaligned<Vec>(p);
          else if (e.UsageIndex == 1) m.vtx.hlp(i) = LoadUnaligned<Vec>(p);
          break;
        case D9::D3DDECLUSAGE_BLENDWEIGHT:
          if (e.UsageIndex == 0) m.vtx.blend(i) = LoadUnaligned<Flt>(p);
          break;
        // All four bone bytes are copied as they are; no split table applies here, unlike in the
        // read from MeshRender.
        case D9::D3DDECLUSAGE_BLENDINDICES: std::memcpy(&m.vtx.matrix(i), p, 4); break;
        case D9::D3DDECLUSAGE_NORMAL:
          if (e.Type == D9::D3DDECLTYPE_FLOAT3) m.vtx.nrm(i) = LoadUnaligned<Vec>(p);
          else if (u4n) m.vtx.nrm(i) = UnpackUByte4N(p);
          break;
        case D9::D3DDECLUSAGE_PSIZE: m.vtx.size(i) = LoadUnaligned<Flt>(p); break;
        case D9::D3DDECLUSAGE_TEXCOORD:
          if (e.UsageIndex <= 2) (e.UsageIndex == 0 ? m.vtx.tex0(i) : e.UsageIndex == 1 ? m.vtx.tex1(i) : m.vtx.tex2(i)) = LoadUnaligned<Vec2>(p);
          break;
        case D9::D3DDECLUSAGE_TANGENT:
          if (e.Type == D9::D3DDECLTYPE_FLOAT3) m.vtx.tan(i) = LoadUnaligned<Vec>(p);
          else if (u4n) {
            m.vtx.tan(i) = UnpackUByte4N(p);
            // The same rule as PackedSign has for unsigned bytes: 128 and above is positive.
            if (derive_bin) sign[i] = p[3] >= 128 ? 1.0f : -1.0f;
          }
          break;
        case D9::D3DDECLUSAGE_BINORMAL:
          if (e.Type == D9::D3DDECLTYPE_FLOAT3) m.vtx.bin(i) = LoadUnaligned<Vec>(p);
          break;
        case D9::D3DDECLUSAGE_COLOR:
          if (e.UsageIndex == 0) std::memcpy(&m.vtx.material(i), p, 4);
          else if (e.UsageIndex == 1) {
            // A D3DCOLOR lies in memory as blue, green, red, alpha, so bytes 2, 1, 0, 3 give red,
            // green, blue, alpha. The UBYTE4N form below is copied in its stored order.
            if (e.Type == D9::D3DDECLTYPE_D3DCOLOR) m.vtx.color(i) = Color(p[2], p[1], p[0], p[3]);
            else if (u4n) std::memcpy(&m.vtx.color(i), p, 4);
          }
          break;
        default: break;
      }
    }
  }
  // Runs after the element loop, when normals, tangents and signs are all in place.
  if (derive_bin)
    for (Int i = 0; i < vtxs; i++) m.vtx.bin(i) = Cross(m.vtx.nrm(i), m.vtx.tan(i)) * sign[i];
  // Bone numbers without a declared weight get a blend of 1 on every vertex, so a mesh with matrix
  // indices also has blend values.
  if (m.vtx.matrix() && !m.vtx.blend()) {
    m.include(VTX_BLEND);
    for (Int i = 0; i < vtxs; i++) m.vtx.blend(i) = 1;
  }
  vb->Unlock();
  return true;
}
} // namespace

// A null mesh gives an empty mesh and true. False can leave a partly filled mesh: when the index
// buffer fails, the vertices already read stay.
Bool MeshBase::create(D9::ID3DXMesh* mesh) {
  del();
  if (!mesh) return true;
  D9::D3DVERTEXELEMENT9 decl[D9::MAX_FVF_DECL_SIZE];
  D9::IDirect3DVertexBuffer9* vb = nullptr;
  if (mesh->GetDeclaration(decl) != D9::D3D_OK || mesh->GetVertexBuffer(&vb) != D9::D3D_OK || !vb) return false;
  const Bool read = ReadVertices(*this, decl, vb, Int(mesh->GetNumBytesPerVertex()), Int(mesh->GetNumVertices()));
  // GetVertexBuffer added a reference, so it is released before the result is tested and both
  // outcomes give it back.
  vb->Release();
  if (!read) return false;

  D9::IDirect3DIndexBuffer9* ib = nullptr;
  if (mesh->GetIndexBuffer(&ib) != D9::D3D_OK || !ib) return false;
  exclude(TRI_ALL | QUAD_ALL);
  const Int  faces = Int(mesh->GetNumFaces());
  const Bool bit32 = mesh->GetOptions() & D9::D3DXMESH_32BIT;
  void*      locked = nullptr;
  if (faces > 0) {
    if (ib->Lock(0, 0, &locked, D9::D3DLOCK_READONLY) != D9::D3D_OK || !locked) {
      ib->Release();
      return false;
    }
    // The count is set before the index array is added, as the copy below writes three indices per
    // face into it.
    tri._elms = tri._room = faces;
    include(TRI_IND);
    Int* dest = &tri.ind(0).x;
    if (bit32) std::memcpy(dest, locked, size_t(faces) * 3 * sizeof(Int));
    else
      for (Int k = 0; k < faces * 3; k++) dest[k] = static_cast<const UShort*>(locked)[k];
    ib->Unlock();
  }
  ib->Release();

  // The table is asked for its size first: the whole table is always copied.
  D9::DWORD count = 0;
  // The attribute table is optional: if it is missing or empty, the mesh is complete without
  // material ids.
  if (mesh->GetAttributeTable(nullptr, &count) != D9::D3D_OK || !count) return true;
  Mems<D9::D3DXATTRIBUTERANGE> table;
  table.setNum(Int(count < 256 ? 256 : count));
  D9::DWORD got = count;
  if (mesh->GetAttributeTable(table.data(), &got) != D9::D3D_OK) return true;
  // The second call may report another count than the first; the smaller one bounds the loop.
  count = got < count ? got : count;
  // A single range with attribute 0 says nothing a mesh without ids does not, so no id array is
  // made for it.
  if (count && (count > 1 || table[0].AttribId != 0) && tris()) {
    include(TRI_ID);
    // Faces no range covers get (0, 0).
    std::memset(tri.id(), 0, size_t(tris()) * sizeof(VecI2));
    for (D9::DWORD r = 0; r < count; r++) {
      const D9::D3DXATTRIBUTERANGE& a = table[Int(r)];
      // The end is computed in 64 bits and clipped to the triangles: a range of 20 faces from 90
      // in a mesh of 100 sets 90 to 99.
      for (I64 f = a.FaceStart; f < I64(a.FaceStart) + a.FaceCount && f < tris(); f++)
        tri.id(Int(f)) = VecI2(Int(a.AttribId), Int(a.AttribId));
    }
  }
  return true;
}
} // namespace MV
