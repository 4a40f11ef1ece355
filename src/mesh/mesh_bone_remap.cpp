// Rewriting the bone bytes of vertices when the skeleton's bones change.
#include "mesh/mesh_base.h"

namespace MV {
MeshBase& MeshBase::boneRemap(const Memc<Byte>& remap) {
  VecB4* m = vtx.matrix();
  if (!m) return *this;
  // Every bone byte through one table: 0 (no bone) stays; b names bone b - 1,
  // whose new index gives b's new byte, none (255, or beyond the remap) 0.
  const Int table = remap.elms();
  Byte      to[256];
  to[0] = 0;
  for (Int b = 1; b < 256; b++) {
    const Byte now = b - 1 < table ? remap[b - 1] : Byte(255);
    to[b] = now == 255 ? 0 : Byte(now + 1);
  }
  for (Int i = 0; i < vtxs(); i++) m[i].set(to[m[i].x], to[m[i].y], to[m[i].z], to[m[i].w]);
  return *this;
}
} // namespace MV
