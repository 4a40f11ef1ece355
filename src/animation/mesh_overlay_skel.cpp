// A mesh overlay drawn with an animated skeleton: the bone matrices are set
// first and the level is chosen by the skeleton's root matrix.
#include "animation/cskeleton.h"
#include "mesh/mesh_overlay.h"

namespace MV {
void MeshOverlay::draw(CSkeleton& skel, Flt opacity) const {
  if (!shader) return;
  skel.setMatrix();
  drawLevel(lodIndex(skel.matrix()), opacity, true);
}
} // namespace MV
