// Rect of a mesh (declared with Rect and MeshBase): the 2D bounds of its
// vertex positions.
#include "math/rect.h"
#include "math/vec_arrays.h"
#include "mesh/mesh_base.h"

namespace MV {
Bool MeshBase::getRect(Rect& rect) const {
  Vec lo, hi;
  if (!MinMax(vtx.pos(), vtxs(), lo, hi)) return false;
  rect.set(lo.xy(), hi.xy());
  return true;
}

Rect::Rect(const MeshBase& mesh) {
  if (!mesh.getRect(*this)) zero();
}
} // namespace MV
