// Boxes of meshes (declared with MeshBase and Box): the bounds of the
// vertex positions.
#include "math/box.h"
#include "mesh/mesh_base.h"

namespace MV {
Bool MeshBase::getBox(Box& box) const { return box.from(vtx.pos(), vtxs()); }

Box::Box(const MeshBase& mesh) {
  if (!mesh.getBox(*this)) zero();
}
} // namespace MV
