// Cloth meshes: cooked from points and triangles (welding kept for the
// runtime mesh to do), made from the cooked stream by the SDK, released only
// while no cloth uses them.
#include <algorithm>
#include <numeric>

#include "platform/physx/bt_convert.h"
#include "platform/physx/cloth_impl.h"
#include "platform/physx/log.h"
#include "platform/physx/sdk_impl.h"
#include "platform/physx/sdk_mesh_list.h"

namespace Platform::PhysX::Detail {
// Reads and checks the description before anything is written, so refused input leaves the stream
// untouched. The welding itself waits for ClothMeshImpl; only its distance is stored here.
bool CookClothMesh(const NxClothMeshDesc& desc, NxStream& stream) {
  std::vector<NxVec3> points;
  std::vector<Tri>    tris;
  bool ok = !Faulted("NxCookClothMesh") &&
            ReadDescPoints(desc.numVertices, desc.points, desc.pointStrideBytes, points) &&
            ReadDescTriangles(desc.numTriangles, desc.triangles, desc.triangleStrideBytes,
                              desc.flags & NX_CLOTH_MESH_16_BIT_INDICES, desc.numVertices, tris);
  // Without the flag, or with a distance that is not finite and positive, the stored distance is
  // 0, which the mesh constructor takes as no welding.
  NxReal weld = (desc.flags & NX_CLOTH_MESH_WELD_VERTICES) && Finite(desc.weldingDistance) && desc.weldingDistance > 0
                    ? desc.weldingDistance
                    : 0;
  if (ok) {
    // The weld distance and a closing magic number follow the common mesh data. createClothMesh
    // reads them back in this same order, so both must change together.
    WriteCooked(stream, COOKED_CLOTH, points, tris);
    stream.storeFloat(weld);
    stream.storeDword(COOKED_MAGIC);
  }
  Note("NxCookingInterface::NxCookClothMesh",
       std::to_string(desc.numVertices) + "|" + std::to_string(desc.numTriangles) + "|" + Hex(desc.flags) + "|" +
           Text(desc.weldingDistance),
       ok ? int64_t(tris.size()) : 0);
  return ok;
}

ClothMeshImpl::ClothMeshImpl(std::vector<NxVec3> p, std::vector<Tri> t, NxReal weld)
    : points(std::move(p)), tris(std::move(t)) {
  // Points by x, each welded to an earlier unwelded one within the distance.
  const size_t n = points.size();
  // root[i] is the point that i is welded to, or i itself when it stands alone.
  std::vector<NxU32> root(n);
  std::iota(root.begin(), root.end(), 0);
  if (weld > 0) {
    std::vector<NxU32> order(n);
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps points of equal x in index order, so the outcome does not vary between
    // runs.
    std::stable_sort(order.begin(), order.end(), [&](NxU32 a, NxU32 b) { return points[a].x < points[b].x; });
    const NxReal w2 = weld * weld;
    for (size_t i = 0; i < n; i++) {
      const NxVec3& a = points[order[i]];
      // Walks back through smaller x and stops once x alone is too far apart, as the points before
      // that are farther still.
      for (size_t j = i; j-- > 0;) {
        const NxVec3& b = points[order[j]];
        if (a.x - b.x > weld) break;
        NxReal dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        // Welding only to roots prevents chains. With a distance of 1 and points at x = 0, 0.9 and
        // 1.8, the second joins the first, but the third stays alone: its near neighbour is no
        // root and the root is 1.8 away.
        if (root[order[j]] == order[j] && dx * dx + dy * dy + dz * dz <= w2) {
          root[order[i]] = order[j];
          break;
        }
      }
    }
  }
  // Particles numbered by the first point of each.
  const NxU32 none = ~NxU32(0);
  std::vector<NxU32> of_root(n, none);
  particle.assign(n, 0);
  // Goes in the original point order, not the sorted one. Roots {2, 1, 2} give particle {0, 1, 0}
  // and firstPoint {0, 1}.
  for (NxU32 i = 0; i < n; i++) {
    NxU32& p = of_root[root[i]];
    if (p == none) {
      p = NxU32(firstPoint.size());
      firstPoint.push_back(i);
    }
    particle[i] = p;
  }
  for (const Tri& tri : tris) {
    NxU32 a = particle[tri.v[0]], b = particle[tri.v[1]], c = particle[tri.v[2]];
    // A triangle with two corners welded together has no area left and is kept out of the
    // simulated body, though it stays in tris.
    if (a == b || b == c || a == c) continue;
    bodyTris.push_back(int(a));
    bodyTris.push_back(int(b));
    bodyTris.push_back(int(c));
  }
}

NxClothMesh* SdkImpl::createClothMesh(const NxStream& stream) {
  std::vector<NxVec3> points;
  std::vector<Tri>    tris;
  ClothMeshImpl*      made = nullptr;
  if (!Faulted("createClothMesh") && ReadCooked(stream, COOKED_CLOTH, points, tris)) {
    NxReal weld = stream.readFloat();
    // The closing magic number shows that the stream was read to its proper end; a mismatch yields
    // null and keeps nothing.
    if (stream.readDword() == COOKED_MAGIC && Finite(weld) && weld >= 0) {
      auto m = std::make_unique<ClothMeshImpl>(std::move(points), std::move(tris), weld);
      // A mesh whose triangles all collapse has nothing to simulate.
      if (!m->bodyTris.empty()) {
        made = m.get();
        std::lock_guard<std::mutex> g(lock_);
        clothMeshes_.push_back(std::move(m));
      }
    }
  }
  Note("NxPhysicsSDK::createClothMesh",
       made ? std::to_string(made->points.size()) + "|" + std::to_string(made->tris.size()) + "|" +
                  std::to_string(made->firstPoint.size())
            : "-",
       made != nullptr);
  return made;
}

void SdkImpl::releaseClothMesh(NxClothMesh& mesh) {
  ReleaseUnusedMesh(lock_, clothMeshes_, mesh, "NxPhysicsSDK::releaseClothMesh");
}

// Compares addresses without following the given pointer, so null or another SDK's mesh simply
// finds no match. The lock ends with the call, so the result is good only until the mesh is
// released.
ClothMeshImpl* SdkImpl::clothMesh(const NxClothMesh* mesh) const {
  std::lock_guard<std::mutex> g(lock_);
  for (const auto& m : clothMeshes_)
    if (m.get() == mesh) return m.get();
  return nullptr;
}

NxU32 SdkImpl::getNbClothMeshes() const {
  std::lock_guard<std::mutex> g(lock_);
  return NxU32(clothMeshes_.size());
}
} // namespace Platform::PhysX::Detail
