// MeshGroup's queued draws: the group's box answers for all its meshes
// before each mesh's own box is tested.
#include "graphics/frustum.h"
#include "mesh/mesh_group.h"

namespace MV {
namespace {
Bool GroupSeen(const MeshGroup& g, const Matrix& m) { return g.meshes.elms() == 1 || Frustum(g.box, m); }
} // namespace

void MeshGroup::draw(const Matrix& m, const Vec& vel, const Vec& ang_vel, Bool early_z) {
  if (!meshes.elms() || !GroupSeen(*this, m)) return;
  for (Int i = 0; i < meshes.elms(); i++)
    if (Frustum(meshes[i].box, m)) meshes[i].draw(m, vel, ang_vel, early_z);
}

void MeshGroup::drawShadow(const Matrix& m) {
  if (!meshes.elms() || !GroupSeen(*this, m)) return;
  for (Int i = 0; i < meshes.elms(); i++)
    if (Frustum(meshes[i].box, m)) meshes[i].drawShadow(m);
}
} // namespace MV
