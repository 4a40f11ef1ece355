/*
 * Turns a set of vertex component flags into a vertex size and a Direct3D 9 vertex declaration.
 * One table and one test, Present, serve both VtxSize and VtxDeclElements, so the size of a vertex
 * and the offsets inside it agree. VtxFormat owns one device declaration; VtxDeclMap finds them by
 * flags and compression, with CreateVtxFormat as its maker.
 */
#include "graphics/vtx_format.h"

#include "base/crit_sect.h"
#include "base/global_order.h"
#include "graphics/display.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;

namespace {
// The sizes are in bytes and must match the declared types, such as 12 for FLOAT3 and 4 for
// UBYTE4N; a wrong one would shift each later component.
struct ComponentRow {
  UInt flag;
  Byte type, usage, index, size;
  Byte packedType, packedSize; // compressed form
};
// The table's order is the elements' order.
const ComponentRow COMPONENTS[] = {
    {VTXC_POSITION, D9::D3DDECLTYPE_FLOAT3, D9::D3DDECLUSAGE_POSITION, 0, 12, D9::D3DDECLTYPE_FLOAT3, 12},
    {VTXC_NORMAL, D9::D3DDECLTYPE_FLOAT3, D9::D3DDECLUSAGE_NORMAL, 0, 12, D9::D3DDECLTYPE_UBYTE4N, 4},
    {VTXC_TANGENT, D9::D3DDECLTYPE_FLOAT3, D9::D3DDECLUSAGE_TANGENT, 0, 12, D9::D3DDECLTYPE_UBYTE4N, 4},
    {VTXC_BINORMAL, D9::D3DDECLTYPE_FLOAT3, D9::D3DDECLUSAGE_BINORMAL, 0, 12, D9::D3DDECLTYPE_UNUSED, 0},
    {VTXC_POSITION1, D9::D3DDECLTYPE_FLOAT3, D9::D3DDECLUSAGE_POSITION, 1, 12, D9::D3DDECLTYPE_FLOAT3, 12},
    {VTXC_TEX0, D9::D3DDECLTYPE_FLOAT2, D9::D3DDECLUSAGE_TEXCOORD, 0, 8, D9::D3DDECLTYPE_FLOAT2, 8},
    {VTXC_TEX1, D9::D3DDECLTYPE_FLOAT2, D9::D3DDECLUSAGE_TEXCOORD, 1, 8, D9::D3DDECLTYPE_FLOAT2, 8},
    {VTXC_TEX2, D9::D3DDECLTYPE_FLOAT2, D9::D3DDECLUSAGE_TEXCOORD, 2, 8, D9::D3DDECLTYPE_FLOAT2, 8},
    {VTXC_BONE_INDICES, D9::D3DDECLTYPE_UBYTE4, D9::D3DDECLUSAGE_BLENDINDICES, 0, 4, D9::D3DDECLTYPE_UBYTE4, 4},
    {VTXC_BONE_WEIGHT, D9::D3DDECLTYPE_FLOAT1, D9::D3DDECLUSAGE_BLENDWEIGHT, 0, 4, D9::D3DDECLTYPE_FLOAT1, 4},
    {VTXC_POINT_SIZE, D9::D3DDECLTYPE_FLOAT1, D9::D3DDECLUSAGE_PSIZE, 0, 4, D9::D3DDECLTYPE_FLOAT1, 4},
    {VTXC_COLOR0, D9::D3DDECLTYPE_UBYTE4N, D9::D3DDECLUSAGE_COLOR, 0, 4, D9::D3DDECLTYPE_UBYTE4N, 4},
    {VTXC_COLOR1, D9::D3DDECLTYPE_UBYTE4N, D9::D3DDECLUSAGE_COLOR, 1, 4, D9::D3DDECLTYPE_UBYTE4N, 4},
};

// Whether the row makes an element: compressed, the tangent stands for
// tangent and binormal, and the binormal makes none.
Bool Present(const ComponentRow& row, UInt flags, Bool compress) {
  if (compress) {
    // Either flag is enough: compressed, a binormal alone still yields one tangent element of 4
    // bytes.
    if (row.flag == VTXC_TANGENT) return (flags & (VTXC_TANGENT | VTXC_BINORMAL)) != 0;
    if (row.flag == VTXC_BINORMAL) return false;
  }
  return (flags & row.flag) != 0;
}
} // namespace

// Position, normal and the first texture coordinates take 12 + 12 + 8 = 32 bytes, or 12 + 4 + 8 =
// 24 compressed.
Int VtxSize(UInt flags, Bool compress) {
  Int size = 0;
  for (const ComponentRow& row : COMPONENTS)
    if (Present(row, flags, compress)) size += compress ? row.packedSize : row.size;
  return size;
}

// Packs the elements without gaps in stream 0. Position, normal and the first texture coordinates
// start at 0, 12 and 24, or at 0, 12 and 16 compressed. The returned count includes the end
// marker.
Int VtxDeclElements(UInt flags, Bool compress, D9::D3DVERTEXELEMENT9 (&elements)[MAX_VTX_DECL_ELEMENTS]) {
  Int n = 0, offset = 0;
  for (const ComponentRow& row : COMPONENTS) {
    if (!Present(row, flags, compress)) continue;
    elements[n++] = D9::D3DVERTEXELEMENT9{0, D9::WORD(offset), compress ? row.packedType : row.type,
                                          D9::D3DDECLMETHOD_DEFAULT, row.usage, row.index};
    offset += compress ? row.packedSize : row.size;
  }
  // CreateVertexDeclaration takes no count and finds the end of the array by this marker.
  elements[n++] = D9::D3DDECL_END();
  return n;
}

// --- VtxFormat ----------------------------------------------------------------------------------
Bool VtxFormat::create(UInt flags, Bool compress) {
  del();
  D9::D3DVERTEXELEMENT9 elements[MAX_VTX_DECL_ELEMENTS];
  VtxDeclElements(flags, compress, elements);
  CritSectLock guard(D.lock);
  if (!D3D) return false;
  // Null after a failure, so that del has nothing to release.
  if (D3D->CreateVertexDeclaration(elements, &_decl) != D9::D3D_OK) _decl = null;
  return _decl != null;
}

VtxFormat& VtxFormat::del() {
  if (_decl) {
    CritSectLock guard(D.lock);
    // Released only while the device exists; otherwise the pointer is just dropped.
    if (D3D) _decl->Release();
    _decl = null;
  }
  return *this;
}

// --- VtxDeclMap ---------------------------------------------------------------------------------
Int Compare(const VtxDeclKey& a, const VtxDeclKey& b) {
  // Compared and not subtracted, because an unsigned difference can wrap and give the wrong sign.
  // Equal flags fall through to the compress bit, where plain sorts before compressed.
  if (a.flags != b.flags) return a.flags < b.flags ? -1 : 1;
  return Int(a.compress) - Int(b.compress);
}

static Bool CreateVtxFormat(VtxFormat& format, const VtxDeclKey& key, Ptr) { return format.create(key.flags, key.compress); }

VtxDeclMapType::VtxDeclMapType() : Map<VtxDeclKey, VtxFormat>(Compare, CreateVtxFormat) { mode(MAP_CREATE_NULL); }

VtxFormat* VtxDeclMapType::operator()(UInt flags, Bool compress) {
  VtxDeclKey key;
  key.compress = compress;
  key.flags = flags;
  return get(key);
}

MV_GLOBAL_ORDER(GlobalOrder::VTX_DECL_MAP) VtxDeclMapType VtxDeclMap;

Bool GetVtxDeclElements(VtxFormat::Decl* decl, D9::D3DVERTEXELEMENT9 (&elements)[MAX_VTX_DECL_ELEMENTS]) {
  if (!decl) return false;
  D9::UINT count = 0;
  // The first call, without an array, only asks for the count; a declaration too long for elements
  // is refused before the second call writes to it.
  if (decl->GetDeclaration(null, &count) != D9::D3D_OK || count > D9::UINT(MAX_VTX_DECL_ELEMENTS)) return false;
  return decl->GetDeclaration(elements, &count) == D9::D3D_OK;
}
} // namespace MV
