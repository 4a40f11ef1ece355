// Runtime convex and triangle meshes, their mass measures, and the Bullet
// shapes of the actors' convex and triangle-mesh shapes.
#include "platform/physx/bt_convert.h"
#include "platform/physx/mesh_impl.h"

namespace Platform::PhysX::Detail {
namespace {
// A shape that holds a reference on its mesh while it lives.
class HullShape final : public btConvexHullShape {
 public:
  explicit HullShape(ConvexMeshImpl& m) : btConvexHullShape(&m.points[0].x, int(m.points.size()), sizeof(NxVec3)), mesh(m) {
    mesh.refs++;
    setMargin(0); // the hull is the surface, as a box's is; Bullet would add its margin outside
  }
  ~HullShape() override { mesh.refs--; }
  ConvexMeshImpl& mesh;
};

// The mesh's hierarchy, shared: Bullet's scaled form leaves its child alone.
class MeshShape final : public btScaledBvhTriangleMeshShape {
 public:
  explicit MeshShape(TriangleMeshImpl& m) : btScaledBvhTriangleMeshShape(&m.tree(), btVector3(1, 1, 1)), mesh(m) {
    mesh.refs++;
  }
  ~MeshShape() override { mesh.refs--; }
  TriangleMeshImpl& mesh;
};

template <typename Desc> bool Describe(Desc& d, const std::vector<NxVec3>& points, const std::vector<Tri>& tris) {
  d.numVertices = NxU32(points.size());
  d.numTriangles = NxU32(tris.size());
  d.pointStrideBytes = sizeof(NxVec3);
  d.triangleStrideBytes = sizeof(Tri);
  d.points = points.data();
  d.triangles = tris.data();
  d.flags = 0;
  return true;
}
} // namespace

ConvexMeshImpl::ConvexMeshImpl(std::vector<NxVec3> p, std::vector<Tri> t) : points(std::move(p)), tris(std::move(t)) {
  // Tetrahedra from a point inside to every face: volume, centre and the
  // second moments, summed with the faces' own signs.
  btVector3 o(0, 0, 0);
  for (const NxVec3& v : points) o += Bt(v);
  o /= btScalar(points.size());
  btScalar    vol = 0;
  btVector3   first(0, 0, 0);
  btMatrix3x3 second(0, 0, 0, 0, 0, 0, 0, 0, 0);
  const btMatrix3x3 canonical(2, 1, 1, 1, 2, 1, 1, 1, 2);
  for (const Tri& f : tris) {
    btVector3   a = Bt(points[f.v[0]]) - o, b = Bt(points[f.v[1]]) - o, c = Bt(points[f.v[2]]) - o;
    btScalar    det = a.dot(b.cross(c));
    btMatrix3x3 m(a.x(), b.x(), c.x(), a.y(), b.y(), c.y(), a.z(), b.z(), c.z());
    vol += det / 6;
    first += (a + b + c) * (det / 24);
    btMatrix3x3 cov = m * canonical * m.transpose();
    for (int r = 0; r < 3; r++) second[r] += cov[r] * (det / 120);
  }
  if (vol < 0) {
    vol = -vol, first = -first;
    for (int r = 0; r < 3; r++) second[r] = -second[r];
  }
  volume = vol;
  unitInertia = btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0);
  centre = o;
  if (vol > 0) {
    btVector3 c = first / vol;
    centre = o + c;
    // About the centre: C - V c cᵀ; inertia = trace(C) I - C, per unit mass.
    btMatrix3x3 cc(c.x() * c.x(), c.x() * c.y(), c.x() * c.z(), c.y() * c.x(), c.y() * c.y(), c.y() * c.z(),
                   c.z() * c.x(), c.z() * c.y(), c.z() * c.z());
    btMatrix3x3 cov;
    for (int r = 0; r < 3; r++) cov[r] = second[r] - cc[r] * vol;
    btScalar tr = cov[0][0] + cov[1][1] + cov[2][2];
    for (int r = 0; r < 3; r++)
      for (int k = 0; k < 3; k++) unitInertia[r][k] = ((r == k ? tr : 0) - cov[r][k]) / vol;
  }
}

bool ConvexMeshImpl::saveToDesc(NxConvexMeshDesc& desc) const { return Describe(desc, points, tris); }

TriangleMeshImpl::TriangleMeshImpl(std::vector<NxVec3> p, std::vector<Tri> t)
    : points(std::move(p)), tris(std::move(t)) {}

btBvhTriangleMeshShape& TriangleMeshImpl::tree() const {
  std::call_once(built_, [this] {
    array_ = std::make_unique<btTriangleIndexVertexArray>(
        int(tris.size()), reinterpret_cast<int*>(const_cast<Tri*>(tris.data())), int(sizeof(Tri)),
        int(points.size()), reinterpret_cast<btScalar*>(const_cast<NxVec3*>(points.data())), int(sizeof(NxVec3)));
    bvh_ = std::make_unique<btBvhTriangleMeshShape>(array_.get(), true, true);
  });
  return *bvh_;
}

TriangleMeshImpl::~TriangleMeshImpl() {
  bvh_.reset();
  array_.reset();
}

bool TriangleMeshImpl::saveToDesc(NxTriangleMeshDesc& desc) const { return Describe(desc, points, tris); }

std::unique_ptr<btCollisionShape> MakeMeshBtShape(const NxShapeDesc& desc) {
  if (desc.type == NX_SHAPE_CONVEX) {
    auto* m = static_cast<ConvexMeshImpl*>(static_cast<const NxConvexShapeDesc&>(desc).meshData);
    if (m) return std::make_unique<HullShape>(*m);
  } else if (desc.type == NX_SHAPE_MESH) {
    auto* m = static_cast<TriangleMeshImpl*>(static_cast<const NxTriangleMeshShapeDesc&>(desc).meshData);
    if (m) return std::make_unique<MeshShape>(*m);
  }
  return nullptr;
}
} // namespace Platform::PhysX::Detail
