// The utility library's capsule sweeps and box distance, against values
// worked out by hand, and the triangles of a mesh shape near a world box.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/physx/runtime_fixture.h"
#include "testing/nx_memory_stream.h"

namespace util_test {
using namespace PhysXTest;

NxUtilLib* Util() {
  auto get = Export<NxGetUtilLibFunc>(u"PhysXLoader.dll", "NxGetUtilLib");
  return get ? get() : nullptr;
}

// A vertical capsule: centre c, half segment h, radius r.
NxCapsule Upright(const NxVec3& c, NxReal h, NxReal r) {
  NxCapsule k;
  k.p0 = NxVec3(c.x, c.y - h, c.z);
  k.p1 = NxVec3(c.x, c.y + h, c.z);
  k.radius = r;
  return k;
}

constexpr NxReal kTol = 2e-4f;

class UtilTest : public RuntimeTest {
 protected:
  NxUtilLib* util = Util();
};

TEST_F(UtilTest, CapsuleAgainstTrianglesFindsTheNearestFromEitherSide) {
  ASSERT_NE(util, nullptr);
  // A floor at y -3, and one at y 0 of two triangles: 1 where z >= x, 2 where z <= x.
  std::vector<NxTriangle> tris = {
      {{NxVec3(-5, -3, -5), NxVec3(5, -3, -5), NxVec3(5, -3, 5)}},
      {{NxVec3(-5, 0, -5), NxVec3(-5, 0, 5), NxVec3(5, 0, 5)}},
      {{NxVec3(-5, 0, -5), NxVec3(5, 0, 5), NxVec3(5, 0, -5)}},
  };
  // The capsule reaches 0.9 above and below its centre.
  struct Case {
    const char* name;
    NxVec3      centre, dir;
    NxReal      length;
    bool        hit;
    NxReal      distance;
    NxU32       index;
    NxReal      normalY;
  } cases[] = {
      {"down onto the upper floor", NxVec3(-1, 2, 1), NxVec3(0, -1, 0), 5, true, 1.1f, 1, 1},
      {"its other triangle", NxVec3(1, 2, -1), NxVec3(0, -1, 0), 5, true, 1.1f, 2, 1},
      {"too short", NxVec3(-1, 2, 1), NxVec3(0, -1, 0), 1, false, 0, 0, 0},
      {"up from between the floors", NxVec3(-1, -1.5f, 1), NxVec3(0, 1, 0), 5, true, 0.6f, 1, -1},
      {"down from between the floors", NxVec3(1, -1.5f, -1), NxVec3(0, -1, 0), 5, true, 0.6f, 0, 1},
      {"sideways, parallel", NxVec3(-1, 2, 1), NxVec3(1, 0, 0), 5, false, 0, 0, 0},
      {"already touching", NxVec3(-1, 0.9f, 1), NxVec3(0, -1, 0), 5, true, 0, 1, 1},
      {"already through", NxVec3(-1, 0.5f, 1), NxVec3(1, 0, 0), 5, true, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NxReal distance = -1;
    NxVec3 impact, normal;
    NxU32  index = 99;
    bool   hit = util->NxSweepCapsuleTriangles(1, NxU32(tris.size()), tris.data(), Upright(c.centre, 0.5f, 0.4f),
                                               c.dir, c.length, distance, impact, normal, index);
    ASSERT_EQ(hit, c.hit);
    if (!hit) continue;
    EXPECT_NEAR(distance, c.distance, kTol);
    EXPECT_EQ(index, c.index);
    if (c.distance > 0) {
      EXPECT_NEAR(normal.y, c.normalY, 1e-3f);
    }
  }
}

TEST_F(UtilTest, SweepDistancesMatchTheGeometry) {
  ASSERT_NE(util, nullptr);
  // Capsule: radius 0.4, segment ±0.5 about y 2, moving down.
  NxCapsule cap = Upright(NxVec3(0, 2, 0), 0.5f, 0.4f);
  NxVec3    down(0, -1, 0);
  NxReal    d;
  NxVec3    impact, normal;

  NxTriangle floor = {{NxVec3(-5, 0, -5), NxVec3(-5, 0, 5), NxVec3(5, 0, 0)}};
  NxU32      index;
  ASSERT_TRUE(util->NxSweepCapsuleTriangles(1, 1, &floor, cap, down, 5, d, impact, normal, index));
  EXPECT_NEAR(d, 2 - 0.5f - 0.4f, kTol);
  EXPECT_NEAR(impact.y, 0, kTol);

  NxBox box;
  box.center = NxVec3(0, -1, 0);
  box.extents = NxVec3(1, 1, 1);
  ASSERT_TRUE(util->NxSweepCapsuleBox(cap, box, down, 5, d, impact, normal));
  EXPECT_NEAR(d, 1.1f, kTol);
  EXPECT_NEAR(normal.y, 1, 1e-3f);

  // A box turned 45° about z: its top edge at y = -1 + √2.
  NxReal s = std::sqrt(0.5f);
  box.rot.M[0][0] = s, box.rot.M[0][1] = -s, box.rot.M[1][0] = s, box.rot.M[1][1] = s;
  ASSERT_TRUE(util->NxSweepCapsuleBox(cap, box, down, 5, d, impact, normal));
  EXPECT_NEAR(d, 2 - 0.9f - (-1 + std::sqrt(2.0f)), kTol);

  ASSERT_TRUE(util->NxSweepCapsuleSphere(cap, NxSphere(NxVec3(0, -1, 0), 1), down, 5, d, impact, normal));
  EXPECT_NEAR(d, 2 - 0.9f, kTol);
  EXPECT_NEAR(impact.y, 0, 1e-3f);

  NxCapsule lying;
  lying.p0 = NxVec3(-2, -0.5f, 0);
  lying.p1 = NxVec3(2, -0.5f, 0);
  lying.radius = 0.5f;
  ASSERT_TRUE(util->NxSweepCapsuleCapsule(cap, lying, down, 5, d, impact, normal));
  EXPECT_NEAR(d, 2 - 0.9f, kTol);

  // Past the end, beside it, and moving away: no hit.
  EXPECT_FALSE(util->NxSweepCapsuleSphere(cap, NxSphere(NxVec3(0, -1, 0), 1), down, 1, d, impact, normal));
  EXPECT_FALSE(util->NxSweepCapsuleSphere(cap, NxSphere(NxVec3(3, -1, 0), 1), down, 5, d, impact, normal));
  EXPECT_FALSE(util->NxSweepCapsuleSphere(cap, NxSphere(NxVec3(0, -1, 0), 1), NxVec3(0, 1, 0), 5, d, impact, normal));
  // Overlapping at the start: distance 0.
  ASSERT_TRUE(util->NxSweepCapsuleSphere(cap, NxSphere(NxVec3(0, 1, 0), 1), down, 5, d, impact, normal));
  EXPECT_EQ(d, 0);
  // A motion that is not finite finds nothing.
  EXPECT_FALSE(util->NxSweepCapsuleSphere(cap, NxSphere(NxVec3(0, -1, 0), 1), NxVec3(0, NAN, 0), 5, d, impact, normal));
}

TEST_F(UtilTest, CachedTriangleGoesFirstButTheNearestWins) {
  ASSERT_NE(util, nullptr);
  std::vector<NxTriangle> tris = {
      {{NxVec3(-5, 0, -5), NxVec3(-5, 0, 5), NxVec3(5, 0, 0)}},
      {{NxVec3(-5, -1, -5), NxVec3(-5, -1, 5), NxVec3(5, -1, 0)}},
  };
  NxCapsule cap = Upright(NxVec3(0, 2, 0), 0.5f, 0.4f);
  for (NxU32 cached : {0u, 1u, 7u}) {
    NxReal d;
    NxVec3 impact, normal;
    NxU32  index = 99;
    ASSERT_TRUE(util->NxSweepCapsuleTriangles(1, 2, tris.data(), cap, NxVec3(0, -1, 0), 5, d, impact, normal, index,
                                              cached));
    EXPECT_EQ(index, 0u) << cached;
    EXPECT_NEAR(d, 1.1f, kTol);
  }
}

TEST_F(UtilTest, PointToOrientedBoxDistance) {
  ASSERT_NE(util, nullptr);
  NxBox box;
  box.center = NxVec3(1, 0, 0);
  box.extents = NxVec3(1, 2, 3);
  // Turned 90° about y: local x runs along world -z.
  box.rot.M[0][0] = 0, box.rot.M[0][2] = 1, box.rot.M[2][0] = -1, box.rot.M[2][2] = 0;
  struct Case {
    NxVec3 point;
    NxReal sqr;
    NxVec3 params;
  } cases[] = {
      {NxVec3(1, 0, 0), 0, NxVec3(0, 0, 0)},
      {NxVec3(1, 5, 0), 9, NxVec3(0, 2, 0)},
      {NxVec3(1, 0, -4), 9, NxVec3(1, 0, 0)},   // 3 past local x's extent 1
      {NxVec3(6, 0, 0), 4, NxVec3(0, 0, 3)},    // local z is world x
      {NxVec3(1.5f, 1, 0.5f), 0, NxVec3(-0.5f, 1, 0.5f)},
  };
  for (const Case& c : cases) {
    NxVec3 p;
    EXPECT_NEAR(util->NxPointOBBSqrDist(c.point, box, &p), c.sqr, 1e-5f) << c.point.x << "," << c.point.z;
    EXPECT_NEAR(p.x, c.params.x, 1e-5f);
    EXPECT_NEAR(p.y, c.params.y, 1e-5f);
    EXPECT_NEAR(p.z, c.params.z, 1e-5f);
  }
}


TEST_F(UtilTest, MeshShapeGivesItsTrianglesNearAWorldBoxInTheWorld) {
  // A row of ten unit quads along x (two triangles each), the actor moved
  // by (100, 5, 0) and turned 90° about y (local x becomes world -z).
  std::vector<NxVec3> points;
  std::vector<NxU32>  idx;
  for (int i = 0; i <= 10; i++) points.push_back(NxVec3(NxReal(i), 0, 0)), points.push_back(NxVec3(NxReal(i), 0, 1));
  for (NxU32 i = 0; i < 10; i++) idx.insert(idx.end(), {2 * i, 2 * i + 1, 2 * i + 3, 2 * i, 2 * i + 3, 2 * i + 2});
  NxTriangleMeshDesc desc;
  desc.numVertices = NxU32(points.size());
  desc.numTriangles = NxU32(idx.size() / 3);
  desc.pointStrideBytes = desc.triangleStrideBytes = 12;
  desc.points = points.data();
  desc.triangles = idx.data();
  auto cook = Export<NxGetCookingLibFunc>(u"PhysXLoader.dll", "NxGetCookingLib");
  ASSERT_NE(cook, nullptr);
  MVTest::NxMemoryStream s;
  ASSERT_TRUE(cook(NX_PHYSICS_SDK_VERSION)->NxCookTriangleMesh(desc, s));
  NxTriangleMesh* mesh = sdk->createTriangleMesh(s);
  ASSERT_NE(mesh, nullptr);
  NxTriangleMeshShapeDesc shape;
  shape.meshData = mesh;
  NxActorDesc a;
  a.globalPose = At(100, 5, 0);
  a.globalPose.M.M[0][0] = 0, a.globalPose.M.M[0][2] = 1, a.globalPose.M.M[2][0] = -1, a.globalPose.M.M[2][2] = 0;
  a.shapes.push_back(&shape);
  NxActor* actor = scene->createActor(a);
  ASSERT_NE(actor, nullptr);
  NxTriangleMeshShape* m = actor->getShapes()[0]->isTriangleMesh();
  ASSERT_NE(m, nullptr);

  // World z from -3.5 to -2.5 covers local x 2.5..3.5: quads 2 and 3.
  NxBounds3 b;
  b.min = NxVec3(99, 4, -3.5f);
  b.max = NxVec3(102, 6, -2.5f);
  std::vector<NxTriangle> tris(1); // appended after what is there
  std::vector<NxU32>      found(1, 77);
  EXPECT_EQ(m->overlapAABBTriangles(b, tris, found), 4u);
  ASSERT_EQ(found.size(), 5u);
  EXPECT_EQ(found[0], 77u);
  std::vector<NxU32> sorted(found.begin() + 1, found.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<NxU32>{4, 5, 6, 7}));
  for (size_t i = 1; i < tris.size(); i++)
    for (const NxVec3& v : tris[i].verts) {
      EXPECT_NEAR(v.y, 5, 1e-5f);
      EXPECT_GE(v.x, 100 - 1e-5f);
      EXPECT_LE(v.x, 101 + 1e-5f);
      EXPECT_LE(v.z, -2 + 1e-5f);
      EXPECT_GE(v.z, -4 - 1e-5f);
    }
  // A box away from it: nothing.
  b.min = NxVec3(0, 0, 0), b.max = NxVec3(1, 1, 1);
  EXPECT_EQ(m->overlapAABBTriangles(b, tris, found), 0u);
  scene->releaseActor(*actor);
  sdk->releaseTriangleMesh(*mesh);
}
} // namespace util_test
