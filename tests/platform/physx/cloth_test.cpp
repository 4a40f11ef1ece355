// Cloth in the runtime stand-in: cooking with welding, cloth meshes, the
// scene's move to a soft-body world, the result buffers, pins, attachments,
// wind, rays, the call log and faults.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/physx/runtime_fixture.h"

namespace physx_cloth_test {
using namespace PhysXTest;

using ClothBytes = ByteStream;

// A square sheet of n x n points in the x-z plane, `size` wide, centred on
// the origin; `seam` doubles the middle column (its copies a weld apart).
struct Sheet {
  std::vector<NxVec3> points;
  std::vector<NxU32>  tris;
  // Points are stored column by column, i along x and j along z, so without a seam point (i, j)
  // has index i * n + j: in a sheet of 5, point (3, 3) is 18. A seam adds n points and shifts the
  // columns after the middle one by n.
  Sheet(int n, NxReal size, bool seam = false) {
    auto at = [&](int i, int j) { return NxVec3(size * (NxReal(i) / (n - 1) - 0.5f), 0, size * (NxReal(j) / (n - 1) - 0.5f)); };
    // Two index tables for the same grid: left serves the cells that end at a column, right those
    // that start there. They differ only in the seam column, where right names the copy.
    std::vector<std::vector<NxU32>> left(size_t(n), std::vector<NxU32>(size_t(n), 0u));
    std::vector<std::vector<NxU32>> right = left;
    for (int i = 0; i < n; i++)
      for (int j = 0; j < n; j++) {
        left[size_t(i)][size_t(j)] = right[size_t(i)][size_t(j)] = NxU32(points.size());
        points.push_back(at(i, j));
        if (seam && i == n / 2) {
          right[size_t(i)][size_t(j)] = NxU32(points.size());
          NxVec3 p = at(i, j);
          p.x += 0.0001f; // within the welding distance
          points.push_back(p);
        }
      }
    for (int i = 0; i + 1 < n; i++)
      for (int j = 0; j + 1 < n; j++) {
        // The cell begins at the right-hand copies of column i and ends at the left-hand points of
        // the next, so no triangle joins the two sides of a seam. Unless the pairs are welded, the
        // sheet falls into two separate halves.
        NxU32 a = right[size_t(i)][size_t(j)], b = left[size_t(i + 1)][size_t(j)];
        NxU32 c = right[size_t(i)][size_t(j + 1)], d = left[size_t(i + 1)][size_t(j + 1)];
        // Both triangles wind the same way, with their normals along +y. A sheet has 2 * (n - 1) *
        // (n - 1) of them, 32 for n = 5.
        tris.insert(tris.end(), {a, c, b, b, c, d});
      }
  }
  // The description points into this sheet's vectors, so the sheet must stay alive and keep its
  // size until cooking is done.
  NxClothMeshDesc desc() const {
    NxClothMeshDesc d;
    d.numVertices = NxU32(points.size());
    d.numTriangles = NxU32(tris.size() / 3);
    d.pointStrideBytes = 12;
    d.triangleStrideBytes = 12;
    d.points = points.data();
    d.triangles = tris.data();
    d.flags = NX_CLOTH_MESH_WELD_VERTICES;
    // Twice the 0.0001 offset of the seam copies, and far below the spacing of the ordinary test
    // sheets.
    d.weldingDistance = 0.0002f;
    return d;
  }
};

// The engine's receive layout: position at byte 0, normal at 12, 32 bytes a vertex.
struct Received {
  struct Vtx {
    NxVec3 pos, nrm;
    float  tex[2];
  };
  std::vector<Vtx>   vtx;
  std::vector<NxU32> ind, parent;
  NxU32              numVtx = 0, numInd = 0, numParent = 0;
  // Sized from the sheet's points before welding, because the copies are received too.
  explicit Received(const Sheet& s) : vtx(s.points.size()), ind(s.tris.size()), parent(s.points.size()) {}
  // Hands out raw addresses that the runtime writes to while stepping. The vectors must not be
  // resized, nor this object moved, as long as the cloth is being stepped.
  void into(NxMeshData& m) {
    m.verticesPosBegin = &vtx[0].pos;
    m.verticesNormalBegin = &vtx[0].nrm;
    m.verticesPosByteStride = m.verticesNormalByteStride = sizeof(Vtx);
    m.maxVertices = NxU32(vtx.size());
    m.numVerticesPtr = &numVtx;
    m.indicesBegin = ind.data();
    m.indicesByteStride = 4;
    m.maxIndices = NxU32(ind.size());
    m.numIndicesPtr = &numInd;
    m.parentIndicesBegin = parent.data();
    m.parentIndicesByteStride = 4;
    m.maxParentIndices = NxU32(parent.size());
    m.numParentIndicesPtr = &numParent;
  }
};
// The strides given in into() come from this size: 12 + 12 + 8 bytes, without padding.
static_assert(sizeof(Received::Vtx) == 32);

NxCookingInterface* ClothCooking() {
  auto get = Export<NxGetCookingLibFunc>(u"PhysXLoader.dll", "NxGetCookingLib");
  return get ? get(NX_PHYSICS_SDK_VERSION) : nullptr;
}

class ClothRuntimeTest : public RuntimeTest {
 protected:
  NxClothMesh* cook(const Sheet& s) {
    ClothBytes b;
    // The stream is written by cooking and then read by createClothMesh without a rewind. Null can
    // mean that either step failed.
    if (!ClothCooking()->NxCookClothMesh(s.desc(), b)) return nullptr;
    return sdk->createClothMesh(b);
  }
  NxCloth* make(NxClothMesh* mesh, Received& r, const NxVec3& at, NxU32 flags = NX_CLF_GRAVITY) {
    NxClothDesc d;
    d.clothMesh = mesh;
    d.globalPose = At(at.x, at.y, at.z);
    d.flags = flags;
    r.into(d.meshData);
    return scene->createCloth(d);
  }
  // Averages only what was received; before the first delivery it gives 0 and avoids dividing by
  // zero.
  static NxReal MeanY(const Received& r) {
    NxReal y = 0;
    for (NxU32 i = 0; i < r.numVtx; i++) y += r.vtx[i].pos.y;
    return r.numVtx ? y / NxReal(r.numVtx) : 0;
  }
};

TEST_F(ClothRuntimeTest, WeldedSeamIsOneParticleButEveryPointIsReceived) {
  Sheet        s(5, 1, true);
  NxClothMesh* mesh = cook(s);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->getNbVertices(), 30u); // 25 and the 5 copies
  EXPECT_EQ(mesh->getNbTriangles(), 32u);
  Received r(s);
  NxCloth* c = make(mesh, r, NxVec3(0, 5, 0));
  ASSERT_NE(c, nullptr);
  // Welding stays internal: the public count still includes the copies.
  EXPECT_EQ(c->getNumberOfParticles(), 30u);
  EXPECT_EQ(mesh->getReferenceCount(), 1u);
  steps(30);
  ASSERT_EQ(r.numVtx, 30u);
  EXPECT_EQ(r.numInd, 96u);
  EXPECT_EQ(r.numParent, 30u);
  // Triangles come back with the caller's own indices, 32 * 3 = 96 of them, not with welded ones.
  for (NxU32 i = 0; i < 96; i++) EXPECT_EQ(r.ind[i], s.tris[i]) << i;
  for (NxU32 i = 0; i < 30; i++) EXPECT_EQ(r.parent[i], i);
  // A seam point and its copy fell as one, and the sheet fell.
  for (int j = 0; j < 5; j++) {
    NxU32 a = NxU32(2 * 6 + 2 * j), b = a + 1; // column 2 holds the pairs
    EXPECT_FLOAT_EQ(r.vtx[a].pos.y, r.vtx[b].pos.y) << j;
    EXPECT_FLOAT_EQ(r.vtx[a].pos.x, r.vtx[b].pos.x) << j;
  }
  EXPECT_LT(MeanY(r), 4.9f);
  // Normals of a falling flat sheet are unit and vertical.
  EXPECT_NEAR(std::fabs(r.vtx[7].nrm.y), 1, 1e-3f);
  // A used mesh is kept; released with its cloth gone.
  sdk->releaseClothMesh(*mesh);
  EXPECT_EQ(sdk->getNbClothMeshes(), 1u);
  scene->releaseCloth(*c);
  EXPECT_EQ(scene->getNbCloths(), 0u);
  // The earlier release had no effect because the cloth held a reference, so the pointer is still
  // valid and a second call is needed.
  sdk->releaseClothMesh(*mesh);
  EXPECT_EQ(sdk->getNbClothMeshes(), 0u);
}

TEST_F(ClothRuntimeTest, FirstClothKeepsEveryRigidObjectAndJoint) {
  plane();
  NxActor* falling = box(NxVec3(0, 3, 0), NxVec3(0.5f, 0.5f, 0.5f));
  NxActor* resting = box(NxVec3(4, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f));
  NxActor* hanging = box(NxVec3(-4, 2, 0), NxVec3(0.2f, 0.2f, 0.2f));
  NxSphericalJointDesc j;
  j.actor[0] = hanging;
  // One above the box's centre at (-4, 2, 0) is (-4, 3, 0). The joint has no second actor, so the
  // other anchor is that same point in world space.
  j.localAnchor[0] = NxVec3(0, 1, 0);
  j.localAnchor[1] = NxVec3(-4, 3, 0);
  ASSERT_NE(scene->createJoint(j), nullptr);
  // Lets the first box pick up speed, so the cloth is added while a body is moving.
  steps(10);
  NxReal before = falling->getGlobalPosition().y;
  Sheet    s(4, 1);
  Received r(s);
  ASSERT_NE(make(cook(s), r, NxVec3(10, 5, 0)), nullptr);
  // The plane and three boxes; the cloth is not counted as an actor.
  EXPECT_EQ(scene->getNbActors(), 4u);
  steps(120);
  EXPECT_LT(falling->getGlobalPosition().y, before);
  EXPECT_NEAR(falling->getGlobalPosition().y, 0.5f, 0.05f); // landed on the plane, which still holds
  EXPECT_NEAR(resting->getGlobalPosition().y, 0.5f, 0.05f);
  NxVec3 h = hanging->getGlobalPosition();
  // Without the joint this box would have dropped to the plane and rested at 0.2, its half height.
  EXPECT_NEAR(h.y, 2, 0.1f); // still held by its joint
}

TEST_F(ClothRuntimeTest, PinnedCornersHoldWhileTheRestSags) {
  Sheet    s(6, 2);
  Received r(s);
  NxCloth* c = make(cook(s), r, NxVec3(0, 3, 0));
  ASSERT_NE(c, nullptr);
  // Points 0 and 5 are the two ends of the sheet's first column, the edge at x = -1. Each is
  // pinned where it already is, so pinning causes no jump.
  NxVec3 a = c->getPosition(0), b = c->getPosition(5);
  c->attachVertexToGlobalPosition(0, a);
  c->attachVertexToGlobalPosition(5, b);
  steps(90);
  EXPECT_NEAR(r.vtx[0].pos.y, 3, 1e-4f);
  EXPECT_NEAR(r.vtx[5].pos.y, 3, 1e-4f);
  EXPECT_LT(MeanY(r), 2.7f);
  // Freed, the corner falls too.
  c->freeVertex(0);
  steps(30);
  // The limit lies well outside the 1e-4 that a pinned point may stray, so passing means the point
  // was really let go.
  EXPECT_LT(r.vtx[0].pos.y, 2.99f);
  EXPECT_NEAR(r.vtx[5].pos.y, 3, 1e-4f);
}

TEST_F(ClothRuntimeTest, WindPushesAndGravityCanBeOff) {
  Sheet    s(4, 1);
  // Both cloths share one cooked mesh, but each needs receive buffers of its own.
  Received calm(s), windy(s);
  NxClothMesh* mesh = cook(s);
  NxCloth* a = make(mesh, calm, NxVec3(0, 3, 0), 0); // no gravity
  NxCloth* b = make(mesh, windy, NxVec3(5, 3, 0), 0);
  ASSERT_TRUE(a && b);
  b->setWindAcceleration(NxVec3(4, 0, 0));
  EXPECT_EQ(b->getWindAcceleration(), NxVec3(4, 0, 0));
  steps(30);
  EXPECT_NEAR(MeanY(calm), 3, 1e-3f);
  NxReal x = 0;
  for (NxU32 i = 0; i < windy.numVtx; i++) x += windy.vtx[i].pos.x;
  // The sheet is centred on its pose, so the mean x starts at 5 and only the wind can raise it.
  EXPECT_GT(x / NxReal(windy.numVtx), 5.5f);
}

TEST_F(ClothRuntimeTest, AttachedToADynamicBoxItFollowsTheBox) {
  // The box is kinematic, so neither gravity nor the pull of the cloth moves it and the expected
  // position is exact. Its top is at 3 + 0.5 = 3.5, the height of the sheet.
  NxActor* held = box(NxVec3(0, 3, 0), NxVec3(0.5f, 0.5f, 0.5f), 1, NX_BF_KINEMATIC);
  Sheet    s(4, 1);
  Received r(s);
  NxCloth* c = make(cook(s), r, NxVec3(0, 3.5f, 0)); // lying on the box's top
  ASSERT_NE(c, nullptr);
  c->attachToShape(held->getShapes()[0], NX_CLOTH_ATTACHMENT_TWOWAY);
  held->moveGlobalPosition(NxVec3(2, 3, 0));
  steps(60);
  // Point 0 lies at -0.5 from the sheet's centre and must keep that offset from the box, now at x
  // = 2.
  EXPECT_NEAR(r.vtx[0].pos.x, 2 - 0.5f, 0.05f);
  EXPECT_NEAR(r.vtx[0].pos.y, 3.5f, 0.05f);
  // Released with the actor, the points fall.
  scene->releaseActor(*held);
  steps(30);
  EXPECT_LT(r.vtx[0].pos.y, 3.3f);
}

TEST_F(ClothRuntimeTest, RayFindsThePointAndNearestVertex) {
  Sheet    s(5, 2);
  Received r(s);
  NxCloth* c = make(cook(s), r, NxVec3(0, 1, 0), 0);
  ASSERT_NE(c, nullptr);
  NxVec3 hit;
  // No point has this index, so a hit that leaves the value unwritten is noticed.
  NxU32  vtx = 99;
  // The direction has length 3, so the hit must not depend on a unit vector. Points are 0.5 apart,
  // which makes (0.5, 0.5) the nearest to (0.45, 0.52).
  ASSERT_TRUE(c->raycast(NxRay(NxVec3(0.45f, 5, 0.52f), NxVec3(0, -3, 0)), hit, vtx));
  EXPECT_NEAR(hit.y, 1, 1e-4f);
  EXPECT_NEAR(hit.x, 0.45f, 1e-4f);
  EXPECT_EQ(vtx, 3u * 5 + 3); // the point at (0.5, 0.5)
  // The first miss points away from the sheet; the second passes at x = 5, beyond the edge at 1.
  EXPECT_FALSE(c->raycast(NxRay(NxVec3(0, 5, 0), NxVec3(0, 1, 0)), hit, vtx));
  EXPECT_FALSE(c->raycast(NxRay(NxVec3(5, 5, 0), NxVec3(0, -1, 0)), hit, vtx));
  NxBounds3 b;
  c->getWorldBounds(b);
  EXPECT_LE(b.min.x, -1);
  EXPECT_GE(b.max.x, 1);
}

TEST_F(ClothRuntimeTest, ParametersFlagsSleepAndGroups) {
  Sheet    s(3, 1);
  Received r(s);
  NxCloth* c = make(cook(s), r, NxVec3(0, 3, 0));
  ASSERT_NE(c, nullptr);
  c->setDampingCoefficient(2);
  // Damping above 1 is clamped.
  EXPECT_EQ(c->getDampingCoefficient(), 1);
  c->setFlags(NX_CLF_GRAVITY | NX_CLF_DAMPING | NX_CLF_HARDWARE);
  EXPECT_EQ(c->getFlags(), NxU32(NX_CLF_GRAVITY | NX_CLF_DAMPING)); // no hardware here
  c->setGroup(40);
  // A group out of range is ignored, not clamped: the old value 0 stays. The highest group is 31,
  // as creation refuses 32.
  EXPECT_EQ(c->getGroup(), 0);
  c->setGroup(7);
  EXPECT_EQ(c->getGroup(), 7);
  c->putToSleep();
  EXPECT_TRUE(c->isSleeping());
  NxVec3 p = c->getPosition(4);
  steps(10);
  // Exact equality is meant: a sleeping cloth is not advanced at all.
  EXPECT_EQ(c->getPosition(4), p);
  c->wakeUp(0.4f);
  EXPECT_FALSE(c->isSleeping());
  steps(10);
  EXPECT_LT(c->getPosition(4).y, p.y);
  // Points outside the mesh are ignored.
  c->setPosition(NxVec3(1, 1, 1), 9);
  // A sheet of 3 has points 0 to 8, so 9 is the first index past the end; reading it gives a zero
  // vector.
  EXPECT_EQ(c->getPosition(9), NxVec3());
}

TEST_F(ClothRuntimeTest, DescriptionsThatCannotBeMadeGiveNull) {
  Sheet        s(3, 1);
  NxClothMesh* mesh = cook(s);
  Received     r(s);
  struct Case {
    const char* what;
    void (*spoil)(NxClothDesc&);
  } cases[] = {
      {"no mesh", [](NxClothDesc& d) { d.clothMesh = nullptr; }},
      {"hardware", [](NxClothDesc& d) { d.flags |= NX_CLF_HARDWARE; }},
      {"NaN pose", [](NxClothDesc& d) { d.globalPose.t.x = NAN; }},
      {"no density", [](NxClothDesc& d) { d.density = 0; }},
      {"stretching 0", [](NxClothDesc& d) { d.stretchingStiffness = 0; }},
      {"friction 2", [](NxClothDesc& d) { d.friction = 2; }},
      {"group 32", [](NxClothDesc& d) { d.collisionGroup = 32; }},
      {"few vertices", [](NxClothDesc& d) { d.meshData.maxVertices--; }},
      {"short stride", [](NxClothDesc& d) { d.meshData.verticesPosByteStride = 8; }},
      {"few indices", [](NxClothDesc& d) { d.meshData.maxIndices = 3; }},
  };
  for (const Case& k : cases) {
    NxClothDesc d;
    d.clothMesh = mesh;
    r.into(d.meshData);
    // Runs after into(), because some cases damage the buffer fields that into() fills. A sheet of
    // 3 needs 9 vertices, 24 indices and 12 bytes a position; the cases offer 8, 3 and 8.
    k.spoil(d);
    EXPECT_EQ(scene->createCloth(d), nullptr) << k.what;
  }
  EXPECT_EQ(scene->getNbCloths(), 0u);
}

TEST_F(ClothRuntimeTest, CookingRefusesUnusableMeshes) {
  Sheet s(3, 1);
  struct Case {
    const char* what;
    void (*spoil)(NxClothMeshDesc&, Sheet&);
  } cases[] = {
      {"no points", [](NxClothMeshDesc& d, Sheet&) { d.numVertices = 0; }},
      {"no triangles", [](NxClothMeshDesc& d, Sheet&) { d.numTriangles = 0; }},
      {"index past the points", [](NxClothMeshDesc&, Sheet& s) { s.tris[4] = 9; }},
      {"NaN point", [](NxClothMeshDesc&, Sheet& s) { s.points[2].y = NAN; }},
  };
  for (const Case& k : cases) {
    Sheet           copy = s;
    NxClothMeshDesc d = copy.desc();
    // The description already points at the copy's arrays, so editing an element in place still
    // reaches the cooker. The new copy for each case keeps the damage from spreading.
    k.spoil(d, copy);
    ClothBytes b;
    EXPECT_FALSE(ClothCooking()->NxCookClothMesh(d, b)) << k.what;
    EXPECT_TRUE(b.data.empty()) << k.what;
  }
  // Every triangle collapsing into one particle leaves nothing to simulate.
  Sheet tiny(3, 0.0001f);
  ClothBytes b;
  // The whole sheet is 0.0001 wide, about 0.00014 across the diagonal, so all nine points are
  // within the welding distance of 0.0002. Cooking accepts it; making the mesh is what fails.
  ASSERT_TRUE(ClothCooking()->NxCookClothMesh(tiny.desc(), b));
  EXPECT_EQ(sdk->createClothMesh(b), nullptr);
  // A stream cut short makes no mesh.
  ClothBytes whole, cut;
  ASSERT_TRUE(ClothCooking()->NxCookClothMesh(s.desc(), whole));
  // Two bytes are less than one index, so a partly present last value must be noticed too.
  cut.data.assign(whole.data.begin(), whole.data.end() - 2);
  EXPECT_EQ(sdk->createClothMesh(cut), nullptr);
}

TEST_F(ClothRuntimeTest, LogAndFaults) {
  Sheet s(3, 1);
  // Makes the next call fail once; the cook() further down works again.
  Harness::FailNth("NxCookClothMesh");
  ClothBytes b;
  EXPECT_FALSE(ClothCooking()->NxCookClothMesh(s.desc(), b));
  EXPECT_TRUE(b.data.empty());
  NxClothMesh* mesh = cook(s);
  ASSERT_NE(mesh, nullptr);
  Received r(s);
  Harness::FailNth("createCloth");
  EXPECT_EQ(make(mesh, r, NxVec3()), nullptr);
  NxCloth* c = make(mesh, r, NxVec3());
  ASSERT_NE(c, nullptr);
  scene->releaseCloth(*c);
  auto calls = [](const char* f) { return Log().records(f).size(); };
  // Failed calls are logged as well, so each count includes the one that was made to fail.
  EXPECT_EQ(calls("NxCookingInterface::NxCookClothMesh"), 2u);
  EXPECT_EQ(calls("NxPhysicsSDK::createClothMesh"), 1u);
  EXPECT_EQ(calls("NxScene::createCloth"), 2u);
  EXPECT_EQ(calls("NxScene::releaseCloth"), 1u);
  EXPECT_EQ(Log().records("NxScene::createCloth")[0].result, 0);
  EXPECT_NE(Log().records("NxScene::createCloth")[1].result, 0);
}
} // namespace physx_cloth_test
namespace physx_cloth_test {
TEST_F(ClothRuntimeTest, ClothLandsOnShapes) {
  // The top face is at 0.5 and reaches 2 out from the centre, so the first sheet, 1 out from its
  // centre, lies wholly on it.
  box(NxVec3(0, 0, 0), NxVec3(2, 0.5f, 2), 0); // static
  plane();
  Sheet    s(6, 2);
  Received r(s), r2(s);
  NxCloth* c = make(cook(s), r, NxVec3(0, 2, 0));
  // Spans x from 5 to 7, clear of the box, so it falls to the plane at 0.
  NxCloth* d = make(cook(s), r2, NxVec3(6, 2, 0));
  ASSERT_TRUE(c && d);
  steps(120);
  // The range brackets the box top at 0.5; the one for the second sheet brackets the plane at 0. A
  // cloth that passed through its support would end below the lower limit.
  EXPECT_GT(MeanY(r), 0.45f);
  EXPECT_LT(MeanY(r), 0.8f);
  EXPECT_GT(MeanY(r2), -0.05f);
  EXPECT_LT(MeanY(r2), 0.3f);
}
} // namespace physx_cloth_test
