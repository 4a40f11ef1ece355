#include "mesh/mesh_render.h"

#include "mesh/mesh_base.h"

namespace MV {
namespace {
struct Component {
  UInt flags; // any of them makes it present, and asking vtxOfs for any finds it
  Int  size;
};
// The vertex layout of a component set.
Int Layout(UInt vtx_flag, Bool compressed, Component (&out)[13]) {
  static constexpr Component PLAIN[13] = {
      {VTX_POS, 12},  {VTX_NRM, 12},  {VTX_TAN, 12},    {VTX_BIN, 12},   {VTX_HLP, 12},
      {VTX_TEX0, 8},  {VTX_TEX1, 8},  {VTX_TEX2, 8},    {VTX_MATRIX, 4}, {VTX_BLEND, 4},
      {VTX_SIZE, 4},  {VTX_MATERIAL, 4}, {VTX_COLOR, 4}};
  Int n = 0;
  for (const Component& c : PLAIN) {
    Component k = c;
    if (compressed) {
      // Normals take 4 bytes; the tangent (4 bytes) carries the binormal's sign.
      if (c.flags == VTX_NRM) k.size = 4;
      if (c.flags == VTX_TAN) k = {VTX_TAN | VTX_BIN, 4};
      if (c.flags == VTX_BIN) continue;
    }
    if (vtx_flag & k.flags) out[n++] = k;
  }
  return n;
}
} // namespace

Int MeshRender::vtxOfs(UInt flag) const {
  Component layout[13];
  Int n = Layout(vtx_flag, storage & 1, layout), ofs = 0;
  for (Int i = 0; i < n; i++) {
    if (flag & layout[i].flags) return ofs;
    ofs += layout[i].size;
  }
  return -1;
}

Bool MeshRender::create(Int vtxs, Int tris, UInt flag, Bool compress) {
  del();
  if (vtxs < 0 || tris < 0) return false;
  flag &= VTX_FLAG_MASK;
  Component layout[13];
  Int n = Layout(flag, compress, layout), size = 0;
  for (Int i = 0; i < n; i++) size += layout[i].size;
  if (!vb.create(size, vtxs, false) || !ib.create(3 * tris, vtxs <= 65536, false)) { del(); return false; }
  tri_count = tris;
  vtx_flag = flag;
  storage = compress ? 5 : 4;
  return true;
}

MeshRender& MeshRender::del() {
  vb.del();
  ib.del();
  splits.del();
  storage = 0;
  tri_count = 0;
  vtx_flag = 0;
  return *this;
}
} // namespace MV
