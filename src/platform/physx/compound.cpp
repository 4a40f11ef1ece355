// The mass frame of a dynamic actor: the centre of mass and the principal
// axes of its inertia tensor, in the actor's space. The body's transform is
// this frame, and a body of several shapes (or of a hull whose volume is not
// centred at its own origin) collides through a compound whose children sit
// at their poses relative to it; the actor's own frame stays apart.
#include "platform/physx/scene_impl.h"
#include "platform/physx/shape_kinds.h"

namespace Platform::PhysX::Detail {
namespace {
// The tensor of a point mass 1 at offset d: |d|² I - d dᵀ.
btMatrix3x3 Offset(const btVector3& d) {
  btScalar l = d.dot(d);
  return btMatrix3x3(l - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),   //
                     -d.y() * d.x(), l - d.y() * d.y(), -d.y() * d.z(), //
                     -d.z() * d.x(), -d.z() * d.y(), l - d.z() * d.z());
}
} // namespace

void ActorImpl::setMassFrame(const NxActorDesc& desc, const std::vector<btScalar>& masses) {
  if (shapes.size() == 1 && desc.shapes[0]->type != NX_SHAPE_CONVEX) {
    massLocal = shapes[0]->local; // a lone centred shape's centre and axes
    inertia = ShapeUnitInertia(*desc.shapes[0]) * mass;
    return;
  }
  std::vector<btVector3> centres;
  btVector3              centre(0, 0, 0);
  btScalar               total = 0;
  for (size_t i = 0; i < shapes.size(); i++) {
    centres.push_back(shapes[i]->local * ShapeCentre(*desc.shapes[i]));
    centre += centres.back() * masses[i];
    total += masses[i];
  }
  if (total > 0) centre /= total;
  btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (size_t i = 0; i < shapes.size(); i++) {
    btScalar    m = masses[i];
    btMatrix3x3 r = shapes[i]->local.getBasis();
    btMatrix3x3 own = r * ShapeUnitInertiaTensor(*desc.shapes[i]) * r.transpose();
    btMatrix3x3 shift = Offset(centres[i] - centre);
    for (int row = 0; row < 3; row++) tensor[row] += (own[row] + shift[row]) * m;
  }
  btMatrix3x3 axes = btMatrix3x3::getIdentity();
  tensor.diagonalize(axes, btScalar(1e-7), 32);
  massLocal = btTransform(axes, centre);
  inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
}
} // namespace Platform::PhysX::Detail
