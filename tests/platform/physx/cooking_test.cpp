// Cooking, runtime meshes made from cooked streams, and the convex and
// triangle-mesh shapes of actors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/physx/runtime_fixture.h"
#include "platform/physx/shape_kinds.h"

namespace cooking_test {
using namespace PhysXTest;

using Bytes = ByteStream;

// Gives null when the loader does not export the entry point.
NxCookingInterface* Cooking() {
  auto get = Export<NxGetCookingLibFunc>(u"PhysXLoader.dll", "NxGetCookingLib");
  return get ? get(NX_PHYSICS_SDK_VERSION) : nullptr;
}

// The corners of an axis box from -h to h, and its six sides as triangles.
struct Cube {
  std::vector<NxVec3> points;
  std::vector<NxU32>  tris;
  explicit Cube(NxReal h) {
    // The bits of the index choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
    // (h, -h, h).
    for (int i = 0; i < 8; i++) points.push_back(NxVec3(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h));
    // Each side lists its corners in order round the edge, so that its normal points outwards. The
    // split below runs from the first corner to the third.
    const NxU32 quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto& q : quads) tris.insert(tris.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
  }
  // With hull set, only the points are passed and the cooker finds the faces; otherwise the cube's
  // own triangles are given. The description points into this object, which must outlive its use.
  NxConvexMeshDesc convex(bool hull) const {
    NxConvexMeshDesc d;
    d.numVertices = NxU32(points.size());
    d.pointStrideBytes = 12;
    d.points = points.data();
    if (hull) d.flags = NX_CF_COMPUTE_CONVEX;
    else d.numTriangles = NxU32(tris.size() / 3), d.triangleStrideBytes = 12, d.triangles = tris.data();
    return d;
  }
  NxTriangleMeshDesc mesh() const {
    NxTriangleMeshDesc d;
    d.numVertices = NxU32(points.size());
    d.numTriangles = NxU32(tris.size() / 3);
    d.pointStrideBytes = d.triangleStrideBytes = 12;
    d.points = points.data();
    d.triangles = tris.data();
    return d;
  }
};

class CookingTest : public RuntimeTest {
 protected:
  NxCookingInterface* cooking = Cooking();

  // Null means that cooking or creation refused; tests that need to know which call the two steps
  // themselves.
  NxConvexMesh* convexOf(const NxConvexMeshDesc& d) {
    Bytes b;
    if (!cooking->NxCookConvexMesh(d, b)) return nullptr;
    return sdk->createConvexMesh(b);
  }
  NxTriangleMesh* meshOf(const NxTriangleMeshDesc& d) {
    Bytes b;
    if (!cooking->NxCookTriangleMesh(d, b)) return nullptr;
    return sdk->createTriangleMesh(b);
  }
  NxActor* actor(NxShapeDesc& shape, bool dynamic, NxU32 body_flags = 0, NxReal y = 0) {
    NxBodyDesc body;
    body.flags = body_flags;
    NxActorDesc a;
    a.globalPose = At(0, y, 0);
    a.shapes.push_back(&shape);
    // Without a body the actor is static. The description points at a local body and at the
    // caller's shape, which is enough because createActor is called before either goes away.
    if (dynamic) a.body = &body, a.density = 1;
    return scene->createActor(a);
  }
};

TEST_F(CookingTest, HullOfPointsOrTheGivenFaces) {
  ASSERT_NE(cooking, nullptr);
  Cube cube(0.5f);
  std::vector<NxVec3> cloud = cube.points;
  cloud.push_back(NxVec3(0, 0, 0)); // inside: not on the hull
  cloud.push_back(NxVec3(0.1f, -0.2f, 0.3f));
  NxConvexMeshDesc d = cube.convex(true);
  d.numVertices = NxU32(cloud.size());
  d.points = cloud.data();
  NxConvexMesh* hull = convexOf(d);
  ASSERT_NE(hull, nullptr);
  NxConvexMeshDesc out;
  ASSERT_TRUE(hull->saveToDesc(out));
  // Ten points went in; the two inner ones are dropped.
  EXPECT_EQ(out.numVertices, 8u);
  EXPECT_EQ(out.numTriangles, 12u); // six sides, two triangles each
  EXPECT_EQ(out.pointStrideBytes, 12u);
  EXPECT_EQ(out.triangleStrideBytes, 12u);

  NxConvexMesh* kept = convexOf(cube.convex(false));
  ASSERT_NE(kept, nullptr);
  ASSERT_TRUE(kept->saveToDesc(out));
  ASSERT_EQ(out.numTriangles, 12u);
  // Twelve triangles of three 4-byte indices: given faces keep their order and winding and are not
  // worked out anew.
  EXPECT_EQ(std::memcmp(out.triangles, cube.tris.data(), 12 * 12), 0) << "the faces as given";
  EXPECT_EQ(std::memcmp(out.points, cube.points.data(), 8 * 12), 0);
  EXPECT_EQ(sdk->getNbConvexMeshes(), 2u);

  sdk->releaseConvexMesh(*hull);
  sdk->releaseConvexMesh(*kept);
  EXPECT_EQ(sdk->getNbConvexMeshes(), 0u);
  // Successful calls are counted by name, one for each of the two meshes.
  EXPECT_EQ(Log().count("NxCookingInterface::NxCookConvexMesh"), 2u);
  EXPECT_EQ(Log().count("NxPhysicsSDK::releaseConvexMesh"), 2u);
}

TEST_F(CookingTest, UnusableDescriptionsCookNothing) {
  Cube cube(1);
  std::vector<NxVec3> flat_nan = cube.points;
  flat_nan[3].x = NAN;
  std::vector<NxU32> bad = cube.tris;
  bad[5] = 8; // no such point
  struct Case {
    const char*      name;
    // Holds pointers into cube, flat_nan and bad, so those have to outlive the table.
    NxConvexMeshDesc convex;
    bool             hull;
  } cases[] = {
      {"no points", [] { NxConvexMeshDesc d; d.flags = NX_CF_COMPUTE_CONVEX; return d; }(), true},
      {"a point not finite", [&] { NxConvexMeshDesc d = cube.convex(true); d.points = flat_nan.data(); return d; }(), true},
      {"faces without the hull flag", [&] { NxConvexMeshDesc d = cube.convex(false); d.numTriangles = 0; return d; }(), false},
      {"a face naming a missing point", [&] { NxConvexMeshDesc d = cube.convex(false); d.triangles = bad.data(); return d; }(), false},
  };
  for (const Case& c : cases) {
    Bytes b;
    EXPECT_FALSE(cooking->NxCookConvexMesh(c.convex, b)) << c.name;
    // A refusal must happen before anything is written, so that no half-made stream is left.
    EXPECT_TRUE(b.data.empty()) << c.name;
  }
  NxTriangleMeshDesc m = cube.mesh();
  // The same index 8, while the cube's points run from 0 to 7.
  m.triangles = bad.data();
  Bytes b;
  EXPECT_FALSE(cooking->NxCookTriangleMesh(m, b));
  m = cube.mesh();
  m.numTriangles = 0;
  EXPECT_FALSE(cooking->NxCookTriangleMesh(m, b));
  // Both refused attempts shared this stream, and neither may have added to it.
  EXPECT_TRUE(b.data.empty());
}

TEST_F(CookingTest, ForeignShortOrWrongKindStreamsMakeNoMesh) {
  Cube cube(1);
  Bytes good;
  ASSERT_TRUE(cooking->NxCookTriangleMesh(cube.mesh(), good));
  // Every shorter stream fails.
  for (size_t n = 0; n < good.data.size(); n++) {
    Bytes cut;
    cut.data.assign(good.data.begin(), good.data.begin() + long(n));
    EXPECT_EQ(sdk->createTriangleMesh(cut), nullptr) << n;
  }
  // Takes over only the bytes, so reading starts at the beginning whatever was read from the first
  // stream.
  Bytes again;
  again.data = good.data;
  EXPECT_EQ(sdk->createConvexMesh(again), nullptr) << "a triangle mesh is no convex mesh";
  Bytes foreign;
  foreign.data = {'N', 'X', 'S', 1, 'M', 'E', 'S', 'H', 0, 0, 0, 0};
  EXPECT_EQ(sdk->createTriangleMesh(foreign), nullptr);
  // A huge count with nothing behind it allocates one chunk at most.
  Bytes huge;
  // Keeps nine bytes of a good stream, then claims 2147483647 entries that are not there.
  huge.data.assign(good.data.begin(), good.data.begin() + 9);
  huge.storeDword(0x7FFFFFFF);
  EXPECT_EQ(sdk->createTriangleMesh(huge), nullptr);
  // None of the failed attempts may leave a mesh registered.
  EXPECT_EQ(sdk->getNbTriangleMeshes(), 0u);
}

TEST_F(CookingTest, FaultsFailCookingAndCreation) {
  Cube cube(1);
  Harness::FailNth("NxCookConvexMesh");
  Bytes b;
  EXPECT_FALSE(cooking->NxCookConvexMesh(cube.convex(true), b));
  EXPECT_TRUE(b.data.empty());
  // The fault hits one call only, so the same request now succeeds and fills the stream that
  // stayed empty.
  ASSERT_TRUE(cooking->NxCookConvexMesh(cube.convex(true), b));
  Harness::FailNth("createConvexMesh");
  EXPECT_EQ(sdk->createConvexMesh(b), nullptr);
  // The failed creation may have moved the reading position, so the stream is rewound before it is
  // used again.
  b.at = 0;
  NxConvexMesh* m = sdk->createConvexMesh(b);
  ASSERT_NE(m, nullptr);
  sdk->releaseConvexMesh(*m);
  Harness::FailNth("NxCookTriangleMesh");
  EXPECT_FALSE(cooking->NxCookTriangleMesh(cube.mesh(), b));
  Bytes t;
  ASSERT_TRUE(cooking->NxCookTriangleMesh(cube.mesh(), t));
  Harness::FailNth("createTriangleMesh");
  EXPECT_EQ(sdk->createTriangleMesh(t), nullptr);
}

TEST_F(CookingTest, ConvexActorsWeighTheirHullAndLandOnIt) {
  plane();
  Cube cube(0.5f);
  NxConvexMesh* hull = convexOf(cube.convex(true));
  ASSERT_NE(hull, nullptr);
  NxConvexShapeDesc s;
  s.meshData = hull;
  s.density = 3;
  NxActor* a = actor(s, true, 0, 2);
  ASSERT_NE(a, nullptr);
  // The cube is 1 on each side, so its volume is 1 and a shape density of 3 gives a mass of 3.
  EXPECT_NEAR(a->getMass(), 3, 1e-4f) << "density times the hull's volume";
  EXPECT_EQ(hull->getReferenceCount(), 1u);
  sdk->releaseConvexMesh(*hull); // in use: kept
  EXPECT_EQ(sdk->getNbConvexMeshes(), 1u);
  steps(240);
  // Contacts may sink in by the skin width, so the centre settles that much below the half height
  // of 0.5.
  EXPECT_NEAR(a->getGlobalPosition().y, 0.5f - sdk->getParameter(NX_SKIN_WIDTH), 0.01f) << "rests on its lowest face";
  scene->releaseActor(*a);
  // The actor held the only reference, so the release that was ignored above now takes effect.
  EXPECT_EQ(hull->getReferenceCount(), 0u);
  sdk->releaseConvexMesh(*hull);
  EXPECT_EQ(sdk->getNbConvexMeshes(), 0u);
}

TEST_F(CookingTest, HullVolumeCentreAndInertia) {
  Cube cube(0.5f);
  std::vector<NxVec3> shifted = cube.points; // a 1 m cube centred at (2, 0, 0) of its own space
  for (NxVec3& p : shifted) p.x += 2;
  NxConvexMeshDesc d = cube.convex(true);
  d.points = shifted.data();
  NxConvexShapeDesc s;
  s.meshData = convexOf(d);
  ASSERT_NE(s.meshData, nullptr);
  EXPECT_NEAR(Detail::ShapeVolume(s), 1, 1e-5f);
  btVector3 c = Detail::ShapeCentre(s);
  EXPECT_NEAR(c.x(), 2, 1e-5f);
  EXPECT_NEAR(c.y(), 0, 1e-5f);
  // For a unit cube of mass 1 each diagonal entry is (1 + 1) / 12 = 1/6. It is taken about the
  // hull's own centre: about the origin, the shift of 2 would add 4 to the y and z entries.
  btMatrix3x3 i = Detail::ShapeUnitInertiaTensor(s);
  for (int r = 0; r < 3; r++)
    for (int k = 0; k < 3; k++) EXPECT_NEAR(i[r][k], r == k ? 1.0f / 6 : 0, 1e-5f) << r << k;
  sdk->releaseConvexMesh(*s.meshData);
}

TEST_F(CookingTest, TriangleMeshesCarryStaticAndKinematicActorsOnly) {
  Cube ground(5);
  NxTriangleMesh* mesh = meshOf(ground.mesh());
  ASSERT_NE(mesh, nullptr);
  NxTriangleMeshShapeDesc s;
  s.meshData = mesh;
  EXPECT_EQ(actor(s, true), nullptr) << "dynamic";
  // Reaches from -25 to -15, well clear of the static mesh, which spans -10 to 0.
  NxActor* kinematic = actor(s, true, NX_BF_KINEMATIC, -20);
  EXPECT_NE(kinematic, nullptr);
  NxActor* fixed = actor(s, false, 0, -5); // top face at y 0
  ASSERT_NE(fixed, nullptr);
  // Two actors share the mesh, and the refused dynamic one left no reference behind.
  EXPECT_EQ(mesh->getReferenceCount(), 2u);
  NxActor* b = box(NxVec3(0, 2, 0), NxVec3(0.5f, 0.5f, 0.5f));
  steps(180);
  EXPECT_NEAR(b->getGlobalPosition().y, 0.5f, 0.05f) << "lands on the mesh";
  scene->releaseActor(*b);
  scene->releaseActor(*fixed);
  scene->releaseActor(*kinematic);
  // Works only after both actors are gone, since a mesh in use is kept.
  sdk->releaseTriangleMesh(*mesh);
  EXPECT_EQ(sdk->getNbTriangleMeshes(), 0u);
}
} // namespace cooking_test
