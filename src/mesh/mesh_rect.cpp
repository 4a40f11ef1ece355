// Rect of a mesh (declared with Rect): the 2D bounds of its vertex positions.
#include "math/rect.h"
#include "math/vec_arrays.h"
#include "mesh/mesh_base.h"

namespace MV {
Rect::Rect(const MeshBase& mesh) {
  Vec lo, hi;
  if (MinMax(mesh.vtx.pos(), mesh.vtxs(), lo, hi)) set(lo.xy(), hi.xy());
  else zero();
}
} // namespace MV
