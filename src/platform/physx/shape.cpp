/*
 * Keeps the state of one shape on an actor and answers queries about it. The constructor copies
 * what it needs from the description and takes over the Bullet shape made for it. The accessors
 * lock the scene's recursive mutex, and setters whose value affects the whole actor pass the
 * change on to the actor or the scene. Poses and bounds are worked out on demand from the actor's
 * current pose.
 */
#include <mutex>

#include "platform/physx/bt_convert.h"
#include "platform/physx/log.h"
#include "platform/physx/scene_impl.h"
#include "platform/physx/wheel_shape.h"

namespace Platform::PhysX::Detail {
// The description's type decides which derived description it is cast to, so the two must agree. A
// plane ignores its local pose, as its equation already places it. Groups stop at 31, so 40
// becomes 31.
ShapeImpl::ShapeImpl(ActorImpl& a, int i, const NxShapeDesc& desc, std::unique_ptr<btCollisionShape> shape)
    : actor(a), index(i), type(desc.type), bt(std::move(shape)),
      local(desc.type == NX_SHAPE_PLANE ? btTransform::getIdentity() : Bt(desc.localPose)),
      group(desc.group > 31 ? 31 : desc.group), material(desc.materialIndex), flags(desc.shapeFlags),
      ccd(desc.ccdSkeleton) {
  userData = desc.userData;
  switch (type) {
    case NX_SHAPE_PLANE: {
      auto* p = static_cast<btStaticPlaneShape*>(bt.get());
      // Read back from the Bullet shape rather than the description, because MakeBtShape has
      // scaled them to unit length. A normal of (0, 2, 0) with d = 4 is kept as (0, 1, 0) and 2.
      planeNormal = Nx(p->getPlaneNormal());
      planeD = p->getPlaneConstant();
      break;
    }
    case NX_SHAPE_SPHERE: radius = static_cast<const NxSphereShapeDesc&>(desc).radius; break;
    case NX_SHAPE_BOX: dims = static_cast<const NxBoxShapeDesc&>(desc).dimensions; break;
    case NX_SHAPE_CAPSULE:
      radius = static_cast<const NxCapsuleShapeDesc&>(desc).radius;
      height = static_cast<const NxCapsuleShapeDesc&>(desc).height;
      break;
    case NX_SHAPE_WHEEL:
      radius = static_cast<const NxWheelShapeDesc&>(desc).radius;
      wheel = std::make_unique<WheelState>(static_cast<const NxWheelShapeDesc&>(desc));
      break;
    case NX_SHAPE_CONVEX: convexMesh = static_cast<const NxConvexShapeDesc&>(desc).meshData; break;
    case NX_SHAPE_MESH: triangleMesh = static_cast<const NxTriangleMeshShapeDesc&>(desc).meshData; break;
    default: break;
  }
}

ShapeImpl::~ShapeImpl() = default;

NxActor& ShapeImpl::getActor() const { return actor; }

void ShapeImpl::setGroup(NxCollisionGroup g) {
  std::lock_guard<std::recursive_mutex> l(actor.scene.mutex);
  group = g > 31 ? 31 : g;
  actor.summarize();
  Note("NxShape::setGroup", std::to_string(actor.id) + "|" + std::to_string(index) + "|" + std::to_string(g));
  // Comes after the new group is stored and summarized, so that filtering works from the new
  // value.
  actor.scene.refilter({&actor});
}

NxCollisionGroup ShapeImpl::getGroup() const {
  std::lock_guard<std::recursive_mutex> l(actor.scene.mutex);
  return group;
}

void ShapeImpl::setMaterial(NxMaterialIndex m) {
  std::lock_guard<std::recursive_mutex> l(actor.scene.mutex);
  material = m;
  Note("NxShape::setMaterial", std::to_string(actor.id) + "|" + std::to_string(index) + "|" + std::to_string(m));
}

NxMaterialIndex ShapeImpl::getMaterial() const {
  std::lock_guard<std::recursive_mutex> l(actor.scene.mutex);
  return material;
}

void ShapeImpl::setFlag(NxShapeFlag flag, bool on) {
  std::lock_guard<std::recursive_mutex> l(actor.scene.mutex);
  // Setting adds the flag's bits and clearing removes just those. The actor's summary and applied
  // flags are then redone, since they cover its shapes together.
  flags = on ? flags | flag : flags & ~NxU32(flag);
  actor.summarize();
  actor.applyFlags();
  Note("NxShape::setFlag", std::to_string(actor.id) + "|" + std::to_string(index) + "|" + std::to_string(flag) + "|" +
                               (on ? "1" : "0"));
}

bool ShapeImpl::getFlag(NxShapeFlag flag) const {
  std::lock_guard<std::recursive_mutex> l(actor.scene.mutex);
  // A value of several bits counts as on only when all of them are set: flags 1 asked about 3
  // gives false.
  return (flags & flag) == NxU32(flag);
}

void ShapeImpl::setCCDSkeleton(const NxCCDSkeleton* s) {
  std::lock_guard<std::recursive_mutex> l(actor.scene.mutex);
  ccd = s;
  // The actor's flags are applied again because the skeleton has changed, even though no shape
  // flag has.
  actor.applyFlags();
  Note("NxShape::setCCDSkeleton", std::to_string(actor.id) + "|" + std::to_string(index) + "|" + Ptr(s));
}

const NxCCDSkeleton* ShapeImpl::getCCDSkeleton() const {
  std::lock_guard<std::recursive_mutex> l(actor.scene.mutex);
  return ccd;
}

// Applies the local pose first, then the actor's. An unrotated actor at (0, 5, 0) with a shape
// offset by (1, 0, 0) gives (1, 5, 0). It takes no lock itself; the getters below hold the scene's
// mutex when they call it.
btTransform ShapeImpl::world() const { return actor.pose() * local; }

NxMat34 ShapeImpl::getLocalPose() const {
  std::lock_guard<std::recursive_mutex> l(actor.scene.mutex);
  return Nx(local);
}

NxMat34 ShapeImpl::getGlobalPose() const {
  std::lock_guard<std::recursive_mutex> l(actor.scene.mutex);
  return Nx(world());
}

void ShapeImpl::getWorldBounds(NxBounds3& bounds) const {
  std::lock_guard<std::recursive_mutex> l(actor.scene.mutex);
  btVector3 lo, hi;
  // A wheel's Bullet shape is an empty one, so its box comes from the radius. A centre of (0, 1,
  // 0) and radius 0.5 give (-0.5, 0.5, -0.5) to (0.5, 1.5, 0.5).
  if (wheel) {
    // The wheel's ball at full compression.
    btVector3 c = world().getOrigin(), r(radius, radius, radius);
    lo = c - r, hi = c + r;
  } else {
    bt->getAabb(world(), lo, hi);
  }
  bounds.min = Nx(lo);
  bounds.max = Nx(hi);
}
} // namespace Platform::PhysX::Detail
