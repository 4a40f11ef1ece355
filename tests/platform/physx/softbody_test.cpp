// Soft bodies in the runtime stand-in: cooking, soft-body meshes, the move
// into the soft-body world, the position buffer, volume, forces, pins,
// rays, sleep, the call log and faults.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/physx/runtime_fixture.h"
#include "testing/nx_memory_stream.h"
#include "testing/closed_surfaces.h"

namespace physx_softbody_test {
using namespace PhysXTest;

// A tetrahedral cube: 2 x 2 x 2 cells of five tetrahedra over 27 vertices,
// side `size`, its lowest corner at the origin.
struct SoftCube {
  std::vector<NxVec3> vertices;
  std::vector<NxU32>  tetras;
  // Three meshes follow one another: a holds the closed surface of the cube, b the simplified
  // surface, and c the tetrahedra built from b. Only c is kept, copied into the vectors.
  explicit SoftCube(NxReal size) {
    NxTetraInterface* lib = Export<GetTetraInterfaceFunc>(u"NxTetra.dll", "getTetraInterface")();
    const Testing::ClosedSurface s = Testing::BoxSurface(0, 0, 0, size, size, size);
    NxTetraMesh a, b, c;
    lib->createTetraMesh(a, s.vtxs(), s.points.data(), s.triCount(), s.tris.data(), false);
    lib->simplifySurface(0, a, b);
    lib->createTetraMeshFromSurface(b, c);
    // The library gives vertices as flat floats, three to a vertex. They are copied because c is
    // released below.
    for (NxU32 i = 0; i < c.mVcount; i++)
      vertices.emplace_back(c.mVertices[3 * i], c.mVertices[3 * i + 1], c.mVertices[3 * i + 2]);
    // Four indices make one tetrahedron, so 40 tetrahedra give 160 entries.
    tetras.assign(c.mIndices, c.mIndices + 4 * c.mTcount);
    lib->releaseTetraMesh(a);
    lib->releaseTetraMesh(b);
    lib->releaseTetraMesh(c);
  }
  // The descriptor points into this object's vectors and copies nothing, so the cube must outlive
  // it and stay unchanged while it is used.
  NxSoftBodyMeshDesc desc() const {
    NxSoftBodyMeshDesc d;
    d.numVertices = NxU32(vertices.size());
    d.numTetrahedra = NxU32(tetras.size() / 4);
    // Strides for tightly packed data: three 4-byte floats to a vertex, four 4-byte indices to a
    // tetrahedron.
    d.vertexStrideBytes = 12;
    d.tetrahedronStrideBytes = 16;
    d.vertices = vertices.data();
    d.tetrahedra = tetras.data();
    return d;
  }
};

NxVec3 Sub(const NxVec3& a, const NxVec3& b) { return NxVec3(a.x - b.x, a.y - b.y, a.z - b.z); }
NxReal Dot(const NxVec3& a, const NxVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
NxReal Len(const NxVec3& a) { return std::sqrt(Dot(a, a)); }

// The buffer a soft body writes its vertex positions to, at creation and again as the scene steps.
// The body is given the address of the data, so the vector must not be resized while the body uses
// it.
struct Positions {
  std::vector<NxVec3> pos;
  NxU32               count = 0;
  explicit Positions(size_t n) : pos(n) {}
  // The count goes through a pointer too, so it shows how many positions the runtime really wrote,
  // next to the room it was offered.
  void into(NxMeshData& m) {
    m.verticesPosBegin = pos.data();
    m.verticesPosByteStride = 12;
    m.maxVertices = NxU32(pos.size());
    m.numVerticesPtr = &count;
  }
};

// Gives null when the export can't be found.
NxCookingInterface* SoftCooking() {
  auto get = Export<NxGetCookingLibFunc>(u"PhysXLoader.dll", "NxGetCookingLib");
  return get ? get(NX_PHYSICS_SDK_VERSION) : nullptr;
}

class SoftBodyRuntimeTest : public RuntimeTest {
 protected:
  // A cube of side 1, built anew for each test. Its volume of 1 is what the volume checks compare
  // with.
  SoftCube cube{1};

  // Cooks into a stream in memory and has the SDK read the mesh back from that same stream. It
  // gives null when either half fails.
  NxSoftBodyMesh* cook(const SoftCube& c) {
    MVTest::NxMemoryStream b;
    if (!SoftCooking()->NxCookSoftBodyMesh(c.desc(), b)) return nullptr;
    return sdk->createSoftBodyMesh(b);
  }
  // The pose is a plain shift, so a vertex starts at its place in the cube plus `at`. The result
  // is null when the scene refuses the description.
  NxSoftBody* make(NxSoftBodyMesh* mesh, Positions& p, const NxVec3& at,
                   NxU32 flags = NX_SBF_GRAVITY | NX_SBF_VOLUME_CONSERVATION) {
    NxSoftBodyDesc d;
    d.softBodyMesh = mesh;
    d.globalPose = At(at.x, at.y, at.z);
    d.flags = flags;
    p.into(d.meshData);
    return scene->createSoftBody(d);
  }
  // The volume of the cube's tetrahedra at the received positions.
  double volume(const Positions& p) const {
    // Adds up signed volumes, each a sixth of the triple product of the three edges leaving one
    // corner. Edges of length 1 along x, y and z give 1/6. A tetrahedron turned inside out counts
    // as negative, so it lowers the sum and doesn't hide in it.
    double v = 0;
    for (size_t t = 0; t < cube.tetras.size(); t += 4) {
      const NxVec3 &a = p.pos[cube.tetras[t]], &b = p.pos[cube.tetras[t + 1]], &c = p.pos[cube.tetras[t + 2]],
                   &d = p.pos[cube.tetras[t + 3]];
      const NxVec3 e = Sub(b, a), f = Sub(c, a), g = Sub(d, a);
      v += (e.x * (f.y * g.z - f.z * g.y) - e.y * (f.x * g.z - f.z * g.x) + e.z * (f.x * g.y - f.y * g.x)) / 6;
    }
    return v;
  }
  static NxReal LowestY(const Positions& p) {
    // The starting value lies above any height used here, and is what comes back when nothing has
    // been written yet.
    NxReal y = 1e9f;
    for (NxU32 i = 0; i < p.count; i++) y = std::min(y, p.pos[i].y);
    return y;
  }
};

TEST_F(SoftBodyRuntimeTest, CubeDroppedOnAPlaneRestsAboveItKeepingItsVolume) {
  // Two cells along each side make three vertices, and 3 x 3 x 3 is 27.
  ASSERT_EQ(cube.vertices.size(), 27u);
  plane();
  NxSoftBodyMesh* mesh = cook(cube);
  ASSERT_NE(mesh, nullptr);
  Positions   p(27);
  NxSoftBody* b = make(mesh, p, NxVec3(0, 1, 0));
  ASSERT_NE(b, nullptr);
  // The buffer holds the vertices at the pose at once.
  EXPECT_EQ(p.count, 27u);
  EXPECT_NEAR(LowestY(p), 1, 1e-5f);
  EXPECT_NEAR(volume(p), 1, 1e-4);
  // Four seconds. The fall of 1 takes about 0.45 of them and the rest lets the body settle.
  steps(240);
  // Soft contact is not exact, so the lowest vertex may sink a little into the plane or rest a
  // little above it.
  EXPECT_GT(LowestY(p), -0.05f);
  EXPECT_LT(LowestY(p), 0.2f);
  EXPECT_NEAR(volume(p), 1, 0.1);
  // At rest.
  NxReal fastest = 0;
  // The check uses the fastest vertex, since an average could hide one that still shakes.
  for (NxU32 i = 0; i < 27; i++) fastest = std::max(fastest, Len(b->getVelocity(i)));
  EXPECT_LT(fastest, 0.2f);
}

TEST_F(SoftBodyRuntimeTest, MeshIsKeptWhileUsedAndBadDescriptionsMakeNothing) {
  NxSoftBodyMesh* mesh = cook(cube);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->getNbVertices(), 27u);
  // Eight cells of five tetrahedra each.
  EXPECT_EQ(mesh->getNbTetrahedra(), 40u);
  // Each row starts from the same usable description and spoils one thing in it, so a refusal can
  // be put down to that one change.
  struct Row {
    const char* name;
    void (*spoil)(NxSoftBodyDesc&);
  };
  const Row rows[] = {
      {"no mesh", [](NxSoftBodyDesc& d) { d.softBodyMesh = nullptr; }},
      {"hardware", [](NxSoftBodyDesc& d) { d.flags |= NX_SBF_HARDWARE; }},
      {"no density", [](NxSoftBodyDesc& d) { d.density = 0; }},
      {"stiffness above 1", [](NxSoftBodyDesc& d) { d.volumeStiffness = 1.5f; }},
      {"buffer too small", [](NxSoftBodyDesc& d) { d.meshData.maxVertices = 26; }},
      {"group 32", [](NxSoftBodyDesc& d) { d.collisionGroup = 32; }},
      {"pose not finite", [](NxSoftBodyDesc& d) { d.globalPose.t.x = std::nanf(""); }},
  };
  // The mesh has 27 vertices, so this buffer just fits, and the row that offers room for 26 is one
  // short.
  Positions p(27);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    NxSoftBodyDesc d;
    d.softBodyMesh = mesh;
    p.into(d.meshData);
    r.spoil(d);
    EXPECT_EQ(scene->createSoftBody(d), nullptr);
  }
  // The refused descriptions left no body behind in the scene.
  EXPECT_EQ(scene->getNbSoftBodies(), 0u);
  NxSoftBody* b = make(mesh, p, NxVec3(0, 0, 0));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getSoftBodyMesh(), mesh);
  // Only the body that was made counts as a user; the refused attempts hold no reference to the
  // mesh.
  EXPECT_EQ(mesh->getReferenceCount(), 1u);
  // Releasing a mesh in use does nothing, so it is still counted. The same call works further
  // down, once the body is gone.
  sdk->releaseSoftBodyMesh(*mesh);
  EXPECT_EQ(sdk->getNbSoftBodyMeshes(), 1u);
  scene->releaseSoftBody(*b);
  EXPECT_EQ(scene->getNbSoftBodies(), 0u);
  sdk->releaseSoftBodyMesh(*mesh);
  EXPECT_EQ(sdk->getNbSoftBodyMeshes(), 0u);
}

TEST_F(SoftBodyRuntimeTest, ForcesActInTheirModes) {
  Positions   p(27);
  // With gravity and the volume push off, the velocities read before the first step come from the
  // forces added here alone.
  NxSoftBody* b = make(cook(cube), p, NxVec3(0, 0, 0), 0); // no gravity, no volume push
  ASSERT_NE(b, nullptr);
  // Velocity change and impulse act at once; a force over the next step.
  b->addForceAtVertex(NxVec3(0, 2, 0), 13, NX_VELOCITY_CHANGE);
  EXPECT_NEAR(b->getVelocity(13).y, 2, 1e-6f);
  // The velocity before the impulse is taken off, so that the change alone is measured.
  const NxReal v0 = b->getVelocity(0).y;
  b->addForceAtVertex(NxVec3(0, 1, 0), 0, NX_IMPULSE);
  const NxReal impulse_dv = b->getVelocity(0).y - v0;
  EXPECT_GT(impulse_dv, 1); // an impulse of 1 on a vertex of well under 1 kg
  b->addForceAtVertex(NxVec3(0, 1, 0), 26, NxForceMode(5)); // not a mode
  // A force in an unknown mode changes nothing.
  EXPECT_EQ(b->getVelocity(26).y, 0);
  // Vertex indices run from 0 to 26. A call with 27 has to be ignored.
  b->addForceAtVertex(NxVec3(0, 1, 0), 27, NX_VELOCITY_CHANGE); // past the last vertex
  // Unlike the two modes above, a plain force waits: the velocity is still 0 right after the call
  // and changes in the step.
  b->addForceAtVertex(NxVec3(1, 0, 0), 26, NX_FORCE);
  EXPECT_EQ(b->getVelocity(26).x, 0);
  step();
  EXPECT_GT(b->getVelocity(26).x, 0);
}

TEST_F(SoftBodyRuntimeTest, RadialAndDirectedForcesReachOnlyVerticesWithinTheRadius) {
  Positions   p(27);
  NxSoftBody* b = make(cook(cube), p, NxVec3(0, 0, 0), 0);
  ASSERT_NE(b, nullptr);
  const NxVec3 corner(0, 0, 0);
  // Strength 3 at the position itself, falling to nothing at a distance of 0.8.
  b->addForceAtPos(corner, 3, 0.8f, NX_VELOCITY_CHANGE);
  for (NxU32 i = 0; i < 27; i++) {
    // No step has run, so the buffer still holds the starting positions from which the distances
    // are worked out.
    const NxVec3 x = p.pos[i], v = b->getVelocity(i);
    const NxReal d = Len(Sub(x, corner));
    SCOPED_TRACE(i);
    // The vertex right at the position has no direction to be pushed in, so it gets nothing, like
    // those at or past the radius. A neighbour half a side away gets 3 * (1 - 0.25 / 0.64), about
    // 1.83.
    if (d <= 0 || d >= 0.8f) {
      EXPECT_EQ(Len(v), 0);
    } else {
      // Away from the position, weaker further out.
      EXPECT_NEAR(Len(v), 3 * (1 - d * d / 0.64f), 1e-4f);
      EXPECT_GT(Dot(v, Sub(x, corner)), 0);
    }
  }
  Positions   q(27);
  NxSoftBody* c = make(cook(cube), q, NxVec3(5, 0, 0), 0);
  // Each vertex in reach is pushed along the given direction, wherever it lies around the
  // position. That is why x and y must stay 0.
  c->addDirectedForceAtPos(NxVec3(5, 0, 0), NxVec3(0, 0, 2), 0.6f, NX_VELOCITY_CHANGE);
  int moved = 0;
  for (NxU32 i = 0; i < 27; i++) {
    const NxVec3 v = c->getVelocity(i);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
    moved += v.z > 0;
  }
  // The radius of 0.6 takes in vertices 0.5 away along an edge but not those across a face, at
  // about 0.71.
  EXPECT_EQ(moved, 4); // the corner and its three neighbours half a side away
  // At distance 0 the directed push has its full strength, while the radial one above left this
  // vertex alone.
  EXPECT_NEAR(c->getVelocity(0).z, 2, 1e-5f);
}

TEST_F(SoftBodyRuntimeTest, PinnedVertexHoldsUntilFreed) {
  Positions   p(27);
  NxSoftBody* b = make(cook(cube), p, NxVec3(0, 3, 0));
  ASSERT_NE(b, nullptr);
  const NxU32 top = 26; // the corner at (1, 1, 1)
  ASSERT_NEAR(p.pos[top].y, 4, 1e-5f);
  // The pin is set where the vertex already is, so holding it doesn't pull the body at the start.
  b->attachVertexToGlobalPosition(top, NxVec3(1, 4, 1));
  steps(60);
  EXPECT_NEAR(p.pos[top].y, 4, 1e-4f);
  EXPECT_LT(p.pos[0].y, 3); // the rest sagged
  // Once freed, the vertex must fall with the rest; half a second is ample for it to drop the 0.2
  // checked.
  b->freeVertex(top);
  steps(30);
  EXPECT_LT(p.pos[top].y, 3.8f);
  // A static box holds what is inside it.
  NxActor*    shelf = box(NxVec3(10, 3, 0), NxVec3(0.6f, 0.6f, 0.6f), 0);
  Positions   q(27);
  // The cube fills x 9.5 to 10.5, y 2.5 to 3.5 and z -0.5 to 0.5. The shelf reaches 0.1 further on
  // each side, so the whole cube starts inside it.
  NxSoftBody* c = make(cook(cube), q, NxVec3(9.5f, 2.5f, -0.5f));
  c->attachToShape(shelf->getShapes()[0], 0);
  steps(30);
  EXPECT_NEAR(q.pos[0].y, 2.5f, 1e-4f); // (9.5, 2.5, -0.5) is inside the box
  // The call log keeps the attachment too, with a result of 1.
  EXPECT_EQ(Log().records("NxSoftBody::attachToShape")[0].result, 1);
}

TEST_F(SoftBodyRuntimeTest, RayHitsTheSurfaceAtItsNearestVertex) {
  Positions   p(27);
  NxSoftBody* b = make(cook(cube), p, NxVec3(0, 0, 0), 0);
  NxVec3      hit;
  NxU32       vertex = 99;
  // The direction has length 2, so it need not be a unit vector. The ray meets the top face at x =
  // 0.9 and z = 0.95, where the closest vertex is the corner at (1, 1, 1), number 26.
  ASSERT_TRUE(b->raycast(NxRay(NxVec3(0.9f, 5, 0.95f), NxVec3(0, -2, 0)), hit, vertex));
  EXPECT_NEAR(hit.y, 1, 1e-4f);
  EXPECT_NEAR(hit.x, 0.9f, 1e-4f);
  EXPECT_EQ(vertex, 26u);
  // This ray passes beside the cube, and the next one has no direction; neither hits.
  EXPECT_FALSE(b->raycast(NxRay(NxVec3(3, 5, 0.5f), NxVec3(0, -1, 0)), hit, vertex));
  EXPECT_FALSE(b->raycast(NxRay(NxVec3(0.5f, 5, 0.5f), NxVec3(0, 0, 0)), hit, vertex));
  NxBounds3 bounds;
  b->getWorldBounds(bounds);
  // The bounds must contain the cube but may be somewhat larger, here by less than 0.2 at the top.
  EXPECT_LE(bounds.min.x, 0);
  EXPECT_GE(bounds.max.y, 1);
  EXPECT_LT(bounds.max.y, 1.2f);
}

TEST_F(SoftBodyRuntimeTest, SleepingBodyStaysUntilWoken) {
  Positions   p(27);
  NxSoftBody* b = make(cook(cube), p, NxVec3(0, 5, 0));
  // Put to sleep before any step, so the body must still be exactly at its starting height of 5
  // afterwards, in spite of gravity.
  b->putToSleep();
  EXPECT_TRUE(b->isSleeping());
  steps(20);
  EXPECT_NEAR(LowestY(p), 5, 1e-5f);
  // A wake time of 0.4 seconds lasts 24 steps, longer than the 20 run below.
  b->wakeUp(0.4f);
  EXPECT_FALSE(b->isSleeping());
  steps(20);
  EXPECT_LT(LowestY(p), 4.9f);
}

TEST_F(SoftBodyRuntimeTest, SettersClampAndFlagsKeepTheHardwareBit) {
  Positions   p(27);
  NxSoftBody* b = make(cook(cube), p, NxVec3(0, 0, 0));
  // Pairs a setter with its getter through member pointers: `given` is what is set, `read` what
  // must come back.
  struct Row {
    void (NxSoftBody::*set)(NxReal);
    NxReal (NxSoftBody::*get)() const;
    NxReal given, read;
  };
  // Stiffness is held between 1e-6 and 1, so 2 reads back as 1 and 0 as 1e-6. The negative values
  // given become 0. The collision response has no upper limit at 1: 3 stays 3.
  const Row rows[] = {
      {&NxSoftBody::setVolumeStiffness, &NxSoftBody::getVolumeStiffness, 2, 1},
      {&NxSoftBody::setStretchingStiffness, &NxSoftBody::getStretchingStiffness, 0, 1e-6f},
      {&NxSoftBody::setDampingCoefficient, &NxSoftBody::getDampingCoefficient, -1, 0},
      {&NxSoftBody::setFriction, &NxSoftBody::getFriction, 0.25f, 0.25f},
      {&NxSoftBody::setParticleRadius, &NxSoftBody::getParticleRadius, -3, 0},
      {&NxSoftBody::setThickness, &NxSoftBody::getThickness, 0.05f, 0.05f},
      {&NxSoftBody::setCollisionResponseCoefficient, &NxSoftBody::getCollisionResponseCoefficient, 3, 3},
      {&NxSoftBody::setAttachmentResponseCoefficient, &NxSoftBody::getAttachmentResponseCoefficient, -2, 0},
      {&NxSoftBody::setMinAdhereVelocity, &NxSoftBody::getMinAdhereVelocity, 0.5f, 0.5f},
  };
  for (const Row& r : rows) {
    (b->*r.set)(r.given);
    // Read again after the NaN, which must leave the value just set and not a default.
    EXPECT_FLOAT_EQ((b->*r.get)(), r.read);
    (b->*r.set)(std::nanf("")); // ignored
    EXPECT_FLOAT_EQ((b->*r.get)(), r.read);
  }
  EXPECT_EQ(b->getDensity(), 1);
  // The hardware bit is dropped without refusing the call, and the damping flag beside it is still
  // set.
  b->setFlags(NX_SBF_HARDWARE | NX_SBF_DAMPING);
  EXPECT_EQ(b->getFlags(), NxU32(NX_SBF_DAMPING));
  b->setGroup(7);
  // A group out of range is ignored, so the 7 set before it stays.
  b->setGroup(40);
  EXPECT_EQ(b->getGroup(), 7);
}

TEST_F(SoftBodyRuntimeTest, CookingAndCreationAreLoggedAndFaultsMakeNothing) {
  MVTest::NxMemoryStream bytes;
  ASSERT_TRUE(SoftCooking()->NxCookSoftBodyMesh(cube.desc(), bytes));
  const auto cooked = Log().records("NxCookingInterface::NxCookSoftBodyMesh");
  ASSERT_EQ(cooked.size(), 1u);
  // The logged arguments start with the counts of vertices and tetrahedra.
  EXPECT_EQ(cooked[0].args, "27|40|0x00000000");
  EXPECT_EQ(cooked[0].result, 40);
  // Every shortened stream is refused.
  for (size_t n = 0; n < bytes.data.size(); n += 7) {
    MVTest::NxMemoryStream cut;
    cut.data.assign(bytes.data.begin(), bytes.data.begin() + long(n));
    ASSERT_EQ(sdk->createSoftBodyMesh(cut), nullptr) << n;
  }
  // Tetrahedra naming missing vertices are not cooked.
  SoftCube bad = cube;
  // Entry 7 is the last corner of the second tetrahedron. Vertices run from 0 to 26, so 27 is one
  // past the end.
  bad.tetras[7] = 27;
  MVTest::NxMemoryStream none;
  EXPECT_FALSE(SoftCooking()->NxCookSoftBodyMesh(bad.desc(), none));
  // A refused mesh must leave nothing in the stream, not even a beginning.
  EXPECT_TRUE(none.data.empty());

  // Makes the next call of that name fail, and just that one: the same description cooked well at
  // the top of this test.
  Harness::FailNth("NxCookSoftBodyMesh");
  EXPECT_FALSE(SoftCooking()->NxCookSoftBodyMesh(cube.desc(), none));
  EXPECT_TRUE(none.data.empty());
  Harness::FailNth("createSoftBodyMesh");
  // The stream is read from `at`, so it is set back to the start before each try. Otherwise the
  // second could fail for lack of data and not show that the fault is over.
  bytes.at = 0;
  EXPECT_EQ(sdk->createSoftBodyMesh(bytes), nullptr);
  bytes.at = 0;
  NxSoftBodyMesh* mesh = sdk->createSoftBodyMesh(bytes);
  ASSERT_NE(mesh, nullptr);
  Positions p(27);
  // The first body is refused by the fault and the second is made from the same mesh and buffer.
  Harness::FailNth("createSoftBody");
  EXPECT_EQ(make(mesh, p, NxVec3(0, 0, 0)), nullptr);
  NxSoftBody* b = make(mesh, p, NxVec3(0, 0, 0));
  ASSERT_NE(b, nullptr);
  scene->releaseSoftBody(*b);
  const auto created = Log().records("NxScene::createSoftBody");
  // Failed creations are logged as well, with result 0 before the 1 of the body that was made.
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[0].result, 0);
  EXPECT_EQ(created[1].result, 1);
  ASSERT_EQ(Log().records("NxScene::releaseSoftBody").size(), 1u);
  EXPECT_EQ(Log().records("NxScene::releaseSoftBody")[0].args, "1");
  EXPECT_EQ(Log().records("NxPhysicsSDK::createSoftBodyMesh").back().args, "27|40");
}
} // namespace physx_softbody_test
