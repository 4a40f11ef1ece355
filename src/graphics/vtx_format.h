// Vertex declarations from sets of vertex components: VtxFormat owns one
// device declaration, and VtxDeclMap gives one shared VtxFormat per component
// set and form (plain or compressed), made on first request.
#pragma once
#include "base/map.h"

namespace Platform::D3D9 {
struct IDirect3DVertexDeclaration9;
struct D3DVERTEXELEMENT9;
}

namespace MV {
// Components of a vertex; elements follow in the order of this list.
enum VTX_COMPONENT : UInt {
  VTXC_POSITION     = 0x1,
  VTXC_NORMAL       = 0x2,        // compressed: UBYTE4N
  VTXC_TANGENT      = 0x4,        // compressed: UBYTE4N, one element for tangent and binormal
  VTXC_BINORMAL     = 0x8,        // compressed: the tangent's fourth byte
  VTXC_POSITION1    = 0x10000000,
  VTXC_TEX0         = 0x10,
  VTXC_TEX1         = 0x20,
  VTXC_TEX2         = 0x80000000,
  VTXC_BONE_INDICES = 0x40,
  VTXC_BONE_WEIGHT  = 0x80,
  VTXC_POINT_SIZE   = 0x100,
  VTXC_COLOR0       = 0x8000000,
  VTXC_COLOR1       = 0x20000000, // the batcher's vertex colour
};

// Elements of a declaration the device can hold, the end element included.
constexpr Int MAX_VTX_DECL_ELEMENTS = 65;

// Bytes of a vertex of the component set in the chosen form.
Int VtxSize(UInt flags, Bool compress);
// The elements of the component set and the end element; their count with it.
Int VtxDeclElements(UInt flags, Bool compress, Platform::D3D9::D3DVERTEXELEMENT9 (&elements)[MAX_VTX_DECL_ELEMENTS]);

struct VtxFormat {
  typedef Platform::D3D9::IDirect3DVertexDeclaration9 Decl;

  VtxFormat() = default;
  VtxFormat(const VtxFormat&) = delete;
  VtxFormat& operator=(const VtxFormat&) = delete;
  ~VtxFormat() { del(); }

  // Replaces the declaration with the component set's; false without a
  // device or when the device refuses.
  Bool       create(UInt flags, Bool compress);
  VtxFormat& del();
  Decl*      decl() const { return _decl; }

 private:
  Decl* _decl = null;
};

struct VtxDeclKey {
  Bool compress = false;
  UInt flags = 0;
};
Int Compare(const VtxDeclKey& a, const VtxDeclKey& b); // flags unsigned, then compress (false first)

// The one map of declarations; emptied when the display is deleted.
struct VtxDeclMapType : Map<VtxDeclKey, VtxFormat> {
  VtxDeclMapType();
  // The format of the set (made on first request); null when it cannot be made.
  VtxFormat* operator()(UInt flags, Bool compress);
};
extern VtxDeclMapType VtxDeclMap;

// The element list of a declaration into the caller's array; false for a
// null declaration, a failed call or a list longer than the array.
Bool GetVtxDeclElements(VtxFormat::Decl* decl, Platform::D3D9::D3DVERTEXELEMENT9 (&elements)[MAX_VTX_DECL_ELEMENTS]);
} // namespace MV
