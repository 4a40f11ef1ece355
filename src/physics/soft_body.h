// SoftBodyMesh: the shared buffers of a soft body's mesh; each soft-body
// instance adds its own vertex buffer of simulated positions (stream 1).
#pragma once
#include "graphics/vtx_buf.h"

namespace MV {
struct SoftBodyMesh {
  SoftBodyMesh(); // (with the lists' hook to draw)
  VtxBuf vb; // stream 0: the vertices the instances share
  IndBuf ib; // triangles
  Int    tris = 0;

  // Binds stream 0, the instance's buffer as stream 1 and the indices, then
  // draws every triangle.
  void draw(const VtxBuf& instance) const;
};
} // namespace MV
