// Physical meshes: cooking, runtime meshes at scales, storage forms,
// sharing by reference count, and the cooking streams.
#include <gtest/gtest.h>

#include <cstring>

#include "base/app.h"
#include "math/box.h"
#include "mesh/mesh_base.h"
#include "physics/cooking_stream.h"
#include "physics/phys_mesh.h"
#include "physics/phys_part.h"
#include "platform/physx/nx_mesh.h"
#include "testing/mesh_fixtures.h"
#include "world_fixture.h"

namespace phys_mesh_test {
using namespace MV;
using namespace PhysicsTest;

// Counts the logged create calls of one runtime kind. Tests compare it with an earlier count or
// clear the log first.
class PhysMeshTest : public LiveWorldTest {
 protected:
  static size_t made(const char* what) { return NX::Log().count(std::string("NxPhysicsSDK::create") + what); }
};

// A record of either runtime kind, seen through one face.
struct EitherKind {
  Int      kind;
  PhysMesh m;
  const char* what() const { return kind == PHYS_CONVEX ? "ConvexMesh" : "TriangleMesh"; }
  Bool  create(const MeshBase& src) { return kind == PHYS_CONVEX ? m.createConvex(src, false) : m.createMesh(src); }
  // The two runtime types are returned as void pointers so that one test body can compare them for
  // either kind.
  void* at(Flt s) { return kind == PHYS_CONVEX ? (void*)m.convexAtScale(s) : (void*)m.triangleMeshAtScale(s); }
  void* base() const { return kind == PHYS_CONVEX ? (void*)m.convex : (void*)m.triangleMesh; }
  // The far corner of a runtime mesh of this kind.
  Vec maxCorner(void* runtime) const {
    MeshBase back;
    // The cast is right only for a pointer that at() or base() of this same record returned, since
    // the kind alone picks the type.
    if (kind == PHYS_CONVEX) back.create(*static_cast<NX::NxConvexMesh*>(runtime));
    else back.create(*static_cast<NX::NxTriangleMesh*>(runtime));
    MV::Box box;
    EXPECT_TRUE(back.getBox(box));
    return box.max;
  }
};

// The unit cube of six quads with a point inside it.
MeshBase CubeWithInnerPoint() {
  // Nine vertices and six quads. Vertex 8 is named by no quad, so it survives in a plain copy but
  // not in a cooked hull.
  MeshBase cube, m;
  MVTest::MeshQuadCube(cube);
  m.create(9, 0, 0, 6, 0);
  for (Int i = 0; i < 8; i++) m.vtx.pos(i) = cube.vtx.pos(i);
  m.vtx.pos(8).set(0.5f, 0.5f, 0.5f);
  for (Int i = 0; i < 6; i++) m.quad.ind(i) = cube.quad.ind(i);
  return m;
}

// The triangle comes first with its order kept, then quad 0 1 2 3 becomes 0 1 3 and 1 2 3, giving
// 3 + 6 = 9 indices.
TEST(PhysMeshFaces, TrianglesThenEachQuadAsTwo) {
  MeshBase m;
  m.create(6, 0, 1, 1, 0);
  m.tri.ind(0).set(5, 4, 3);
  m.quad.ind(0).set(0, 1, 2, 3);
  Mems<Int> ind;
  FacesToTriangles(m, ind);
  ASSERT_EQ(ind.elms(), 9);
  const Int want[9] = {5, 4, 3, 0, 1, 3, 1, 2, 3};
  EXPECT_EQ(std::memcmp(ind.data(), want, sizeof(want)), 0);
}

// The first byte needs 1, so the block becomes 1 + 8192 = 8193. Byte 8194 no longer fits, and the
// block becomes 8194 + 8192 = 16386, which holds the rest of the 10000.
TEST(CookingStreams, WriterGrowsByTheNeedPlus8192) {
  MemoryWriteBuffer w;
  EXPECT_EQ(w.data, nullptr) << "nothing until written";
  Int grows = 0;
  UInt last_max = 0;
  for (Int i = 0; i < 10000; i++) {
    w.storeByte(Byte(i));
    // Growth is seen only through a changed maxSize, starting from 0 for a writer without a block.
    if (w.maxSize != last_max) grows++, last_max = w.maxSize;
    if (i == 0) {
      EXPECT_EQ(w.maxSize, 8193u);
    }
  }
  EXPECT_EQ(grows, 2);
  EXPECT_EQ(w.maxSize, 16386u);
  EXPECT_EQ(w.currentSize, 10000u);
  // The cast keeps the low eight bits: 9999 - 39 * 256 = 15. The earlier bytes have to survive the
  // move to a larger block.
  EXPECT_EQ(w.data[9999], Byte(9999));

  MemoryWriteBuffer v;
  v.storeWord(0x0102).storeDword(0x03040506).storeFloat(1.0f).storeDouble(-2.0);
  // The values are packed without padding: 2 + 4 + 4 + 8 = 18 bytes. The float 1.0 is 0x3F800000
  // and the double -2.0 has 0xC0 as its top byte, both stored lowest byte first.
  const Byte want[18] = {2, 1, 6, 5, 4, 3, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0};
  ASSERT_EQ(v.currentSize, 18u);
  EXPECT_EQ(std::memcmp(v.data, want, 18), 0) << "little-endian";
  EXPECT_EQ(v.readDword(), 0u) << "a writer reads nothing";

  // The reader works on the writer's own block, so v has to outlive r.
  MemoryReadBuffer r(v.data, v.currentSize);
  EXPECT_EQ(r.readWord(), 0x0102);
  EXPECT_EQ(r.readDword(), 0x03040506u);
  EXPECT_EQ(r.readFloat(), 1.0f);
  EXPECT_EQ(r.readDouble(), -2.0);
  EXPECT_FALSE(r.overrun());
  // Reading exactly to the end is no overrun. Only the byte after it sets the flag, and that read
  // gives 0.
  EXPECT_EQ(r.readByte(), 0) << "nothing past the block";
  EXPECT_TRUE(r.overrun());
}

TEST_F(PhysMeshTest, ConvexKeepsTheCookedHullAsItsUniversalMesh) {
  // Both paths end in a mesh of triangles only: cooking finds the hull itself, or the six given
  // quads are split into 6 * 2 = 12 triangles.
  for (Bool hull_given : {false, true}) {
    PhysMesh m;
    ASSERT_TRUE(m.createConvex(CubeWithInnerPoint(), hull_given));
    EXPECT_EQ(m.type, PHYS_CONVEX);
    ASSERT_NE(m.convex, nullptr);
    ASSERT_NE(m.universal, nullptr);
    EXPECT_GT(m.physxData.elms(), 0);
    if (!hull_given) {
      EXPECT_EQ(m.universal->vtxs(), 8) << "the inner point is not on the hull";
      EXPECT_EQ(m.universal->tris(), 12);
    } else EXPECT_EQ(m.universal->tris(), 12) << "the given quads, split";
    EXPECT_EQ(m.universal->quads(), 0);
    MV::Box box;
    ASSERT_TRUE(m.getBox(box));
    EXPECT_EQ(box.min, Vec(0, 0, 0));
    EXPECT_EQ(box.max, Vec(1, 1, 1));
  }
  // Nothing to cook: an empty record that succeeds.
  PhysMesh m;
  EXPECT_TRUE(m.createConvex(MeshBase(), false));
  EXPECT_EQ(m.type, 0);
  MeshBase points(4, 0, 0, 0, 0);
  EXPECT_TRUE(m.createMesh(points)) << "vertices without faces";
  EXPECT_EQ(m.type, 0);
  EXPECT_EQ(m.physxData.elms(), 0);
}

// Two kinds of failure are told apart: cooking that fails makes creation fail, while a runtime
// mesh that cannot be made after good cooking does not.
TEST_F(PhysMeshTest, FailedCookingFailsCreation) {
  PhysMesh m;
  NX::Harness::FailNth("NxCookConvexMesh");
  EXPECT_FALSE(m.createConvex(CubeWithInnerPoint(), false));
  NX::Harness::FailNth("NxCookTriangleMesh");
  EXPECT_FALSE(m.createMesh(CubeWithInnerPoint()));
  // Cooked but not made: the record keeps its cooked data and no runtime mesh.
  NX::Harness::FailNth("createConvexMesh");
  EXPECT_TRUE(m.createConvex(CubeWithInnerPoint(), false));
  EXPECT_EQ(m.convex, nullptr);
  // The hull's universal mesh is read back from the runtime mesh, so without one it is missing
  // too. The cooked bytes are what remains.
  EXPECT_EQ(m.universal, nullptr);
  EXPECT_GT(m.physxData.elms(), 0);
}

// Scaled meshes are cached in the record. A request near scale 1 gives the base mesh, one near a
// cached scale gives that entry, and another scale cooks a new mesh.
TEST_F(PhysMeshTest, RuntimeMeshesAtAScaleAreCookedOncePerScale) {
  for (Int kind : {PHYS_CONVEX, PHYS_MESH}) {
    SCOPED_TRACE(kind);
    EitherKind  e{kind, {}};
    PhysMesh&   m = e.m;
    const char* what = e.what();
    ASSERT_TRUE(e.create(CubeWithInnerPoint()));
    auto at = [&](Flt s) { return e.at(s); };
    void* base = e.base();
    // Taken after creation, so the difference below counts scaled meshes and not the base.
    size_t before = made(what);
    EXPECT_EQ(at(1.00001f), base);
    void* half = at(0.5f);
    EXPECT_NE(half, base);
    EXPECT_EQ(at(0.5f), half);
    // The scale differs from the cached 0.5 by 0.00002, close enough to reuse the entry instead of
    // cooking a second one.
    EXPECT_EQ(at(0.50002f), half) << "within the tolerance";
    EXPECT_EQ(made(what), before + 1);
    EXPECT_EQ(m.scaled.elms(), 1);
    EXPECT_EQ(e.maxCorner(half), Vec(0.5f, 0.5f, 0.5f));
    // Only the making of the runtime mesh is failed here, under the name that fits the kind.
    NX::Harness::FailNth(kind == PHYS_CONVEX ? "createConvexMesh" : "createTriangleMesh");
    EXPECT_EQ(at(3), base) << "a scale that cannot be made gives the base mesh";
    m.del();
    // The failed scale 3 left nothing to release, so the base and the half-size mesh are the two.
    EXPECT_EQ(NX::Log().count(std::string("NxPhysicsSDK::release") + what), 2u) << "the base and the scaled one";
    EXPECT_EQ(m.scaled.elms(), 0);
    EXPECT_EQ(at(2), nullptr) << "no base mesh";
    NX::Harness::Reset();
  }
}

// The record outlives the physics that made its runtime meshes. Its old pointers must not be
// handed out afterwards, and the cooked bytes are enough to start again.
TEST_F(PhysMeshTest, RuntimeMeshesAreMadeAgainForAPhysicsMadeAgain) {
  for (Int kind : {PHYS_CONVEX, PHYS_MESH}) {
    SCOPED_TRACE(kind);
    EitherKind  e{kind, {}};
    PhysMesh&   m = e.m;
    const char* what = e.what();
    ASSERT_TRUE(e.create(CubeWithInnerPoint()));
    auto at = [&](Flt s) { return e.at(s); };
    ASSERT_NE(at(2), nullptr);
    ASSERT_EQ(m.scaled.elms(), 1);
    // The shut-down takes the base and the scaled mesh with the runtime.
    Physics.del();
    EXPECT_EQ(at(2), nullptr);
    // Scale 1 stands for the base mesh, which is refused just like a scaled one once its runtime
    // is gone.
    EXPECT_EQ(at(1), nullptr);
    ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u"physx/"));
    // Cleared after the new physics is up, so the counts below cover the new runtime alone.
    NX::Log().clear();
    m.createRuntimeMesh(); // from the kept cooked bytes
    void* base = e.base();
    ASSERT_NE(base, nullptr);
    void* twice = at(2);
    EXPECT_NE(twice, base);
    EXPECT_NE(twice, nullptr);
    EXPECT_EQ(made(what), 2u) << "the base and the scaled one, made again";
    // The entry for scale 2 from the earlier runtime does not stay beside the new one.
    EXPECT_EQ(m.scaled.elms(), 1);
    EXPECT_EQ(e.maxCorner(twice), Vec(2, 2, 2));
    m.del(); // releases only what this runtime made
    EXPECT_EQ(NX::Log().count(std::string("NxPhysicsSDK::release") + what), 2u);
    // The runtime's own count confirms that neither the base nor the scaled mesh is left behind.
    EXPECT_EQ(kind == PHYS_CONVEX ? PhysX.sdk->getNbConvexMeshes() : PhysX.sdk->getNbTriangleMeshes(), 0u);
  }
}

// From the state after creation (universal, cooked), each request.
TEST_F(PhysMeshTest, AdjustStorageTable) {
  // A request names the forms to keep, but a record is not left without a form to rebuild from:
  // asking for nothing, or for Bullet data alone, keeps the universal mesh. Asking for the cooked
  // form alone does free the universal mesh.
  struct Row {
    Int  type;
    Bool physx_only_first; // start from the cooked form alone
    Bool u, p, b;          // requested
    Bool has_u, has_p, has_b, changed, result;
  } rows[] = {
      {PHYS_CONVEX, false, 0, 0, 0, 1, 0, 0, 1, 1},
      {PHYS_CONVEX, false, 1, 1, 0, 1, 1, 0, 0, 1},
      {PHYS_CONVEX, false, 0, 1, 0, 0, 1, 0, 1, 1},
      {PHYS_CONVEX, false, 0, 0, 1, 1, 0, 0, 1, 1}, // no Bullet data for a hull, yet true
      {PHYS_CONVEX, true, 1, 0, 0, 1, 0, 0, 1, 1},  // rebuilt from the runtime mesh
      {PHYS_MESH, false, 0, 0, 1, 1, 0, 1, 1, 1},
      {PHYS_MESH, false, 1, 1, 1, 1, 1, 1, 1, 1},
      {PHYS_MESH, false, 0, 1, 0, 0, 1, 0, 1, 1},
      {PHYS_MESH, true, 0, 0, 0, 1, 0, 0, 1, 1},
      {PHYS_MESH, true, 0, 1, 0, 0, 1, 0, 0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.type << " " << r.physx_only_first << " " << r.u << r.p << r.b);
    PhysMesh m;
    ASSERT_TRUE(r.type == PHYS_CONVEX ? m.createConvex(CubeWithInnerPoint(), false) : m.createMesh(CubeWithInnerPoint()));
    // Drops the universal mesh first, so a row that needs one has to get it back from the runtime
    // mesh.
    if (r.physx_only_first) {
      ASSERT_TRUE(m.adjustStorage(false, true, false));
    }
    // Starts as the opposite of the expected value, so a call that leaves the flag unwritten fails
    // the check.
    Bool changed = !r.changed;
    EXPECT_EQ(m.adjustStorage(r.u, r.p, r.b, &changed), r.result);
    EXPECT_EQ(m.universal != nullptr, r.has_u);
    EXPECT_EQ(m.physxData.elms() > 0, r.has_p);
    EXPECT_EQ(m.bulletData != nullptr, r.has_b);
    EXPECT_EQ(changed, r.changed);
    if (m.bulletData) {
      EXPECT_GT(m.bulletSize, 0);
      // The block itself may start anywhere. The aligned start is the first multiple of 16 inside
      // it, hence fewer than 16 bytes in. A block at address 40, for example, would start its data
      // at 48, 8 bytes in.
      EXPECT_EQ(UIntPtr(m.bulletAligned()) % 16, 0u);
      EXPECT_LT(m.bulletAligned() - m.bulletData, 16);
    }
  }
  PhysMesh empty;
  Bool changed = true;
  // An empty record has no form to make, which counts as success, and the flag is written back to
  // false.
  EXPECT_TRUE(empty.adjustStorage(true, true, true, &changed));
  EXPECT_FALSE(changed);
}

TEST_F(PhysMeshTest, WithoutTheSdkForeignOrCookedBytesStayAndNoMeshIsMade) {
  Mems<Byte> foreign;
  const char text[] = "cooked elsewhere";
  // The size includes the text's closing zero, and the comparison below covers it as well.
  foreign.setNum(Int(sizeof(text)));
  std::memcpy(foreign.data(), text, sizeof(text));

  // Bytes this runtime cannot read: the runtime mesh comes from the
  // universal mesh, the bytes stay for saving.
  PhysMesh m;
  m.type = PHYS_CONVEX;
  m.physxData = foreign;
  m.universal = new MeshBase(CubeWithInnerPoint(), ~0u);
  // Reading the foreign bytes fails first, then the universal mesh is cooked instead. That cooking
  // must not replace the stored bytes.
  m.createRuntimeMesh();
  ASSERT_NE(m.convex, nullptr);
  ASSERT_EQ(m.physxData.elms(), foreign.elms());
  EXPECT_EQ(std::memcmp(m.physxData.data(), foreign.data(), sizeof(text)), 0);
  m.del();

  m.type = PHYS_MESH;
  m.physxData = foreign;
  // The same bytes but no universal mesh since del(), so there is no second source and the pointer
  // stays null.
  m.createRuntimeMesh();
  EXPECT_EQ(m.triangleMesh, nullptr) << "nothing to cook from";
  m.del();

  // No world: storage kept, no runtime mesh, no mesh at a scale, and a
  // universal mesh cannot be rebuilt.
  PhysMesh cooked;
  ASSERT_TRUE(cooked.createConvex(CubeWithInnerPoint(), false));
  // Leaves the cooked bytes as the only stored form, which makes the failed rebuild further down
  // possible.
  ASSERT_TRUE(cooked.adjustStorage(false, true, false));
  PhysMesh copy;
  // Shut down before the assignment, so the copy receives its bytes but cannot make a runtime mesh
  // from them.
  Physics.del();
  copy = cooked;
  EXPECT_EQ(copy.convex, nullptr);
  EXPECT_EQ(copy.physxData.elms(), cooked.physxData.elms());
  EXPECT_EQ(copy.convexAtScale(2), nullptr);
  // The request would swap the cooked bytes for a universal mesh. As that one cannot be made, the
  // call returns false and the bytes stay, although they were not asked for.
  EXPECT_FALSE(copy.adjustStorage(true, false, false)) << "no universal mesh to be had";
  EXPECT_GT(copy.physxData.elms(), 0) << "the only form is not freed";
}

TEST_F(PhysMeshTest, CopiesAreDeepWithTheirOwnRuntimeMesh) {
  PhysMesh src;
  ASSERT_TRUE(src.createMesh(CubeWithInnerPoint()));
  // Asks for all three stored forms, so that the copy has each of them to duplicate.
  ASSERT_TRUE(src.adjustStorage(true, true, true));
  // Puts a scaled mesh into the source, without which the empty list in the copy would prove
  // nothing.
  ASSERT_NE(src.triangleMeshAtScale(2), src.triangleMesh);
  PhysMesh copy;
  copy = src;
  EXPECT_EQ(copy.type, PHYS_MESH);
  ASSERT_NE(copy.triangleMesh, nullptr);
  EXPECT_NE(copy.triangleMesh, src.triangleMesh);
  EXPECT_EQ(copy.scaled.elms(), 0) << "scaled meshes are not copied";
  ASSERT_NE(copy.universal, nullptr);
  EXPECT_NE(copy.universal, src.universal);
  EXPECT_EQ(copy.universal->tris(), src.universal->tris());
  ASSERT_EQ(copy.bulletSize, src.bulletSize);
  // Compared from the aligned starts, because the two blocks may need different offsets to reach a
  // multiple of 16.
  EXPECT_EQ(std::memcmp(copy.bulletAligned(), src.bulletAligned(), UIntPtr(src.bulletSize)), 0);
  EXPECT_EQ(UIntPtr(copy.bulletAligned()) % 16, 0u);
  ASSERT_EQ(copy.physxData.elms(), src.physxData.elms());
  // An assignment that freed its target first would lose the source here, as both are the same
  // record.
  copy = copy;
  EXPECT_NE(copy.triangleMesh, nullptr) << "self-assignment keeps it";
}

TEST_F(PhysMeshTest, FreeHelperFlagKeepsOnlyTheRuntimeMesh) {
  // The flag is global to the program, so it is put back right after creation. The check between
  // uses EXPECT, which does not return early and skip the restore.
  UInt flags = App.flag;
  App.flag |= APP_FREE_PHYS_HELPER;
  PhysMesh m;
  EXPECT_TRUE(m.createConvex(CubeWithInnerPoint(), false));
  App.flag = flags;
  EXPECT_NE(m.convex, nullptr);
  EXPECT_EQ(m.universal, nullptr);
  EXPECT_EQ(m.physxData.elms(), 0);
  MV::Box box;
  // With both stored forms freed, the box can come only from the runtime hull.
  ASSERT_TRUE(m.getBox(box)) << "from the runtime mesh's points";
  EXPECT_EQ(box.max, Vec(1, 1, 1));
}

TEST_F(PhysMeshTest, SharedMeshesGoWithTheirLastReference) {
  PhysPart part;
  ASSERT_TRUE(part.createConvexTry(CubeWithInnerPoint(), 2, false));
  ASSERT_EQ(PhysMeshes.elms(), 1);
  PhysMesh* actor_ref = part.physMesh;
  // Stands for an actor sharing the part's mesh: the count goes from 1 to 2, and each holder has
  // to release once.
  AddRef(actor_ref);
  EXPECT_EQ(actor_ref->refs, 2);
  NX::NxConvexMesh* runtime = part.runtimeConvex();

  // Adjusting the part's storage never changes the shared mesh.
  ASSERT_TRUE(part.adjustStorage(false, true, false));
  // The part moves to a copy of its own and gives up its share, so the old mesh goes from 2
  // references to 1 and a second record appears.
  EXPECT_NE(part.physMesh, actor_ref);
  EXPECT_NE(actor_ref->universal, nullptr);
  EXPECT_EQ(actor_ref->refs, 1);
  EXPECT_EQ(PhysMeshes.elms(), 2);

  part.del();
  EXPECT_EQ(PhysMeshes.elms(), 1) << "the actor's reference keeps its mesh";
  EXPECT_EQ(actor_ref->convex, runtime);
  // Deleting the part released its own hull already, so the count is taken here to single out the
  // last release.
  size_t released = NX::Log().count("NxPhysicsSDK::releaseConvexMesh");
  ReleasePhysMesh(actor_ref);
  EXPECT_EQ(actor_ref, nullptr);
  EXPECT_EQ(PhysMeshes.elms(), 0);
  EXPECT_EQ(NX::Log().count("NxPhysicsSDK::releaseConvexMesh"), released + 1);
  ReleasePhysMesh(actor_ref); // a cleared pointer: nothing
  AddRef(actor_ref);
}

TEST_F(PhysMeshTest, ReleasingBelowZeroEndsTheProgram) {
  // The count is forced to 0, so one more release takes it below zero. All of it happens in the
  // death test's child process, and the damaged record never reaches this one.
  EXPECT_EXIT(
      {
        PhysPart part;
        part.createConvexTry(CubeWithInnerPoint(), 1, false);
        PhysMesh* extra = part.physMesh;
        part.physMesh->refs = 0;
        ReleasePhysMesh(extra);
      },
      testing::ExitedWithCode(255), "PhysMesh has <0 references");
}

TEST_F(PhysMeshTest, CookingWithoutPhysicsEndsTheProgram) {
  // The death tests below need the physics gone, as the fixture starts with it running.
  Physics.del();
  EXPECT_EXIT(PhysMesh().cookConvex(new MeshBase(CubeWithInnerPoint(), ~0u), false), testing::ExitedWithCode(255),
              "PhysPart::createConvex\nPhysics hasn't been created");
  EXPECT_EXIT(PhysMesh().cookMesh(new MeshBase(CubeWithInnerPoint(), ~0u)), testing::ExitedWithCode(255),
              "PhysPart::createMesh\nPhysics hasn't been created");
  PhysMesh m;
  // The null mesh is tested before the physics is, so this returns false even though no physics
  // exists.
  EXPECT_FALSE(m.cookConvex(nullptr, false)) << "no mesh: nothing to cook, no end";
}
} // namespace phys_mesh_test
