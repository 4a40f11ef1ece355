// MeshRender: the drawable form of a mesh part - one buffer of interleaved
// vertices, one index buffer of triangles, and for skinned parts split by
// bones, the bone table of each split.
#pragma once
#include "base/mems.h"
#include "graphics/vtx_buf.h"

namespace MV {
// The bones one split of a render mesh draws with.
struct BoneSplit {
  Byte bone[256]; // skeleton bone index of each local bone index
  Int  vtxs;      // vertices of the split
  Int  tris;      // triangles of the split
  Int  bones;     // local bones in use, at most 60
};
static_assert(sizeof(BoneSplit) == 268);

struct MeshRender {
  // Vertex components in layout order, each present when its flag is in
  // vtx_flag: VTX_POS, VTX_NRM, VTX_TAN, VTX_BIN, VTX_HLP, VTX_TEX0, VTX_TEX1,
  // VTX_TEX2, VTX_MATRIX, VTX_BLEND, VTX_SIZE, VTX_MATERIAL, VTX_COLOR.
  static constexpr UInt VTX_FLAG_MASK = 0xB80001FF;

  Byte  storage = 0;  // 1: compressed normals and tangents; 4: bone indices local to their split
  Int   tri_count = 0;
  UInt  vtx_flag = 0;
  VtxBuf vb;
  IndBuf ib;          // 16-bit indices when there are at most 65536 vertices
  Mems<BoneSplit> splits; // in order; their vertices and triangles follow one another

  Bool is() const { return vtxs() || tri_count; }
  Int  vtxs() const { return vb.vtxs(); }
  Int  tris() const { return tri_count; }

  // Byte offset of a component inside the vertex, or -1 when absent. Of
  // several flags the first present component in layout order wins; in
  // compressed vertices VTX_TAN and VTX_BIN both name the packed tangent.
  Int vtxOfs(UInt flag) const;

  // Empty buffers for vtxs vertices with the components of flag and 3*tris
  // indices; false (and nothing made) for negative counts.
  Bool create(Int vtxs, Int tris, UInt flag, Bool compress);
  MeshRender& del();
};
} // namespace MV
