// Cloth in the physics world: creation from a cloth mesh with the
// parameters' mapping, one cooked mesh per scale, sagging between pins,
// the parameter setters and their flags, attachment to actors, rays, the
// mesh kept while cloths use it, and drawing at most once per step.
#include <gtest/gtest.h>

#include <string>

#include "animation/cloth.h"
#include "animation/cloth_mesh.h"
#include "base/cache_loader.h"
#include "graphics/display.h"
#include "graphics/frustum.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "mesh/draw_lists.h"
#include "physics/actor.h"
#include "physics/world_fixture.h"
#include "platform/physx/nx_cloth.h"
#include "testing/stand_in_display.h"

namespace cloth_test {
using namespace PhysicsTest;

// A flat n x n grid in the x-z plane, `size` wide, centred on the origin,
// with texture coordinates.
void Grid(ClothMesh& m, Int n, Flt size) {
  MeshBase g;
  // n must be at least 2, since positions and texture coordinates are divided by n - 1. A grid of
  // 4 has 16 vertices and 3 * 3 * 2 = 18 triangles.
  g.create(n * n, 0, (n - 1) * (n - 1) * 2, 0, VTX_TEX0);
  for (Int i = 0; i < n; i++)
    for (Int j = 0; j < n; j++) {
      // i runs along x and j along z, so vertex i * n + j lies in row i. The tests work out their
      // vertex numbers from this.
      g.vtx.pos(i * n + j) = Vec(size * (Flt(i) / (n - 1) - 0.5f), 0, size * (Flt(j) / (n - 1) - 0.5f));
      g.vtx.tex0(i * n + j) = Vec2(Flt(i) / (n - 1), Flt(j) / (n - 1));
    }
  Int t = 0;
  for (Int i = 0; i + 1 < n; i++)
    for (Int j = 0; j + 1 < n; j++) {
      // a and b are neighbours along x, a and a + 1 along z. Both triangles of a cell wind the
      // same way, so a flat grid has all its normals on one side.
      Int a = i * n + j, b = a + n;
      g.tri.ind(t++).set(a, a + 1, b);
      g.tri.ind(t++).set(b, a + 1, b + 1);
    }
  m.create(g, MaterialPtr(), null);
}

// The scale lies in the lengths of the axes; the cloth takes its own scale from there.
Matrix At(const Vec& p, Flt scale = 1) {
  Matrix m(scale);
  m.pos = p;
  return m;
}

class ClothTest : public LiveWorldTest {
 protected:
  void SetUp() override {
    // The base class makes the world first, as the gravity set next belongs to it.
    LiveWorldTest::SetUp();
    Physics.gravity(Vec(0, -9.8f, 0));
    // No shader files here: no technique is chosen.
    D.setShaderFunc([](RENDER_MODE, Material*[4], UInt, Int, Bool) -> ShaderTech* { return nullptr; });
    D.setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; });
  }
  void TearDown() override {
    D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr);
    LiveWorldTest::TearDown();
  }
  // The cloth must have vertices, because the sum is divided by their number.
  static Flt MeanY(const Cloth& c) {
    Flt y = 0;
    for (Int i = 0; i < c.vtxs(); i++) y += c.vtx()[i].pos.y;
    return y / c.vtxs();
  }
  static void Frames(Int n) {
    for (Int i = 0; i < n; i++) Frame();
  }
};

TEST_F(ClothTest, PinnedAtTwoCornersItSagsKeepingItsVertices) {
  ClothMesh mesh;
  Grid(mesh, 8, 2);
  Cloth          c;
  Cloth::Param   p;
  ASSERT_TRUE(c.create(mesh, At(Vec(0, 3, 0)), p));
  EXPECT_EQ(c.vtxs(), 64);
  EXPECT_EQ(c.clothMesh(), &mesh);
  EXPECT_FLOAT_EQ(c.scale(), 1);
  EXPECT_EQ(c.vtx()[63].tex, Vec2(1, 1));
  // Vertex 9 of the 8 x 8 grid is i = 1, j = 1, an inner one.
  const Vec placed = mesh.pos()[9] + Vec(0, 3, 0); // at the matrix
  EXPECT_NEAR(c.vtx()[9].pos.x, placed.x, 1e-5f);
  EXPECT_NEAR(c.vtx()[9].pos.y, placed.y, 1e-5f);
  EXPECT_NEAR(c.vtx()[9].pos.z, placed.z, 1e-5f);
  // Vertices 0 and 7 are the two ends of the edge at x = -1, so the rest of the sheet hangs from
  // that edge.
  c.attachVtx(0, c.vtxPos(0)).attachVtx(7, c.vtxPos(7));
  const Flt start = MeanY(c);
  Frames(90);
  EXPECT_EQ(c.vtxs(), 64);
  EXPECT_LT(MeanY(c), start - 0.2f);
  // One pin is read from the vertex array and the other through vtxPos, so both ways of reading
  // must agree with the pinned height.
  EXPECT_NEAR(c.vtx()[0].pos.y, 3, 1e-3f);
  EXPECT_NEAR(c.vtxPos(7).y, 3, 1e-3f);
  // Normals came with the step.
  EXPECT_NEAR(c.vtx()[20].nrm.length(), 1, 1e-3f);
  c.del();
  EXPECT_EQ(c.vtxs(), 0);
  EXPECT_EQ(c.vtx(), nullptr);
  // Deleting the cloth also releases the runtime's object, not merely the vertices kept here.
  EXPECT_EQ(PhysX.scene->getNbCloths(), 0u);
}

TEST_F(ClothTest, OneCookedMeshPerScale) {
  ClothMesh mesh;
  Grid(mesh, 4, 1);
  Cloth        a, b, c;
  Cloth::Param p;
  ASSERT_TRUE(a.create(mesh, At(Vec(0, 2, 0), 1), p));
  ASSERT_TRUE(b.create(mesh, At(Vec(3, 2, 0), 2), p));
  // 2.00001 is close enough to 2 to share its cooked mesh. Comparing scales exactly would cook a
  // third one.
  ASSERT_TRUE(c.create(mesh, At(Vec(6, 2, 0), 2.00001f), p));
  EXPECT_EQ(mesh.clothMeshes.elms(), 2);
  EXPECT_EQ(PhysX.sdk->getNbClothMeshes(), 2u);
  EXPECT_EQ(Calls("NxCookingInterface::NxCookClothMesh").size(), 2u);
  EXPECT_EQ(b.cloth()->getClothMesh(), c.cloth()->getClothMesh());
  EXPECT_FLOAT_EQ(b.scale(), 2);
  // The scaled cloth is twice as wide, with its matrix's axes made unit.
  EXPECT_NEAR(b.vtxPos(15).x - b.vtxPos(0).x, 2, 1e-4f);
  // Welded (flag 512) at 0.0002, per-vertex strides 4, the field before the distance 3.
  EXPECT_NE(Calls("NxCookingInterface::NxCookClothMesh")[0].find("|0x00000200|2e-04"), std::string::npos)
      << Calls("NxCookingInterface::NxCookClothMesh")[0];
  // The cloths go before the mesh, since they use the cooked meshes that it releases.
  a.del(), b.del(), c.del();
  mesh.del();
  EXPECT_EQ(PhysX.sdk->getNbClothMeshes(), 0u);
}

TEST_F(ClothTest, ParamsMapToDescriptorFlagsAndClampedValues) {
  using namespace Platform::PhysX;
  ClothMesh mesh;
  Grid(mesh, 3, 1);
  // What default parameters give. The cases add or remove bits from this set.
  const NxU32 base = NX_CLF_GRAVITY | NX_CLF_SELFCOLLISION | NX_CLF_BENDING | NX_CLF_COLLISION_TWOWAY;
  struct Case {
    const char* what;
    void (*set)(Cloth::Param&);
    NxU32 flags;
  } cases[] = {
      {"defaults", [](Cloth::Param&) {}, base},
      {"no collision", [](Cloth::Param& p) { p.flag = Cloth::CLOTH_NO_COLLISION; }, base | NX_CLF_DISABLE_COLLISION},
      {"no self collision", [](Cloth::Param& p) { p.flag = Cloth::CLOTH_NO_SELF_COLLISION; }, base & ~NX_CLF_SELFCOLLISION},
      {"centre damping", [](Cloth::Param& p) { p.flag = Cloth::CLOTH_COM_DAMPING; }, base | NX_CLF_COMDAMPING},
      {"hardware without it", [](Cloth::Param& p) { p.flag = Cloth::CLOTH_HARDWARE; }, base},
      {"fully bendable", [](Cloth::Param& p) { p.bending = 1; }, base & ~NX_CLF_BENDING},
      {"no response", [](Cloth::Param& p) { p.response = 0; }, base & ~NX_CLF_COLLISION_TWOWAY},
      {"damping", [](Cloth::Param& p) { p.damping = 0.5f; }, base | NX_CLF_DAMPING},
      {"glue", [](Cloth::Param& p) { p.glueVel = 1; }, base | NX_CLF_ADHERE},
      {"pressure", [](Cloth::Param& p) { p.pressure = 2; }, base | NX_CLF_PRESSURE},
  };
  for (const Case& k : cases) {
    Cloth        c;
    Cloth::Param p;
    k.set(p);
    ASSERT_TRUE(c.create(mesh, At(Vec()), p)) << k.what;
    // The whole flag word is compared, so a parameter that switched some other flag as well would
    // fail.
    EXPECT_EQ(c.cloth()->getFlags(), k.flags) << k.what;
  }
  Cloth        c;
  Cloth::Param p;
  // Nearly all of these lie outside their range, to show the limit that each is brought to.
  p.thickness = 3, p.density = -1, p.stretching = 1, p.bending = -2, p.damping = 4, p.friction = -1, p.response = -1,
  p.attachmentResponse = 0.7f;
  ASSERT_TRUE(c.create(mesh, At(Vec()), p));
  EXPECT_EQ(c.thickness(), 1);
  // A single thickness parameter serves both collision with other objects and the cloth's
  // collision with itself.
  EXPECT_EQ(c.cloth()->getSelfCollisionThickness(), 1);
  EXPECT_FLOAT_EQ(c.density(), 0.0002f);
  // Stretching stops just short of 1, which leaves a stiffness of 0.0002; the runtime does not
  // accept a stretching stiffness of zero.
  EXPECT_FLOAT_EQ(c.stretching(), 1 - 0.0002f);
  EXPECT_EQ(c.bending(), 0); // stiffness at most 1
  EXPECT_EQ(c.damping(), 1);
  EXPECT_EQ(c.friction(), 0);
  EXPECT_EQ(c.response(), 0);
  EXPECT_FLOAT_EQ(c.attachmentResponse(), 0.7f);
}

TEST_F(ClothTest, SettersSwitchTheirFlagsAboveEps) {
  using namespace Platform::PhysX;
  ClothMesh mesh;
  Grid(mesh, 3, 1);
  Cloth        c;
  Cloth::Param p;
  ASSERT_TRUE(c.create(mesh, At(Vec()), p));
  // Setter and getter share a name, and the pointer types choose the overload. A flag of 0 marks a
  // value with no flag of its own. At 3.5e-5 the damping is stored but its flag stays off, and
  // response has no upper limit here, so 3 reads back as 3.
  struct Case {
    const char* what;
    Cloth& (Cloth::*set)(Flt);
    Flt   value;
    NxU32 flag;
    bool  on;
    Flt (Cloth::*get)() const;
    Flt   read;
  } cases[] = {
      {"damping 0", &Cloth::damping, 0, NX_CLF_DAMPING, false, &Cloth::damping, 0},
      {"damping 2", &Cloth::damping, 2, NX_CLF_DAMPING, true, &Cloth::damping, 1},
      {"damping at eps", &Cloth::damping, 3.5e-5f, NX_CLF_DAMPING, false, &Cloth::damping, 3.5e-5f},
      {"bending 1", &Cloth::bending, 1, NX_CLF_BENDING, false, &Cloth::bending, 1},
      {"bending 0.25", &Cloth::bending, 0.25f, NX_CLF_BENDING, true, &Cloth::bending, 0.25f},
      {"glue 0.5", &Cloth::glueVel, 0.5f, NX_CLF_ADHERE, true, &Cloth::glueVel, 0.5f},
      {"glue -1", &Cloth::glueVel, -1, NX_CLF_ADHERE, false, &Cloth::glueVel, 0},
      {"response 0", &Cloth::response, 0, NX_CLF_COLLISION_TWOWAY, false, &Cloth::response, 0},
      {"response 3", &Cloth::response, 3, NX_CLF_COLLISION_TWOWAY, true, &Cloth::response, 3},
      {"pressure 1", &Cloth::pressure, 1, NX_CLF_PRESSURE, true, &Cloth::pressure, 1},
      {"pressure -1", &Cloth::pressure, -1, NX_CLF_PRESSURE, false, &Cloth::pressure, 0},
      {"stretching 0.5", &Cloth::stretching, 0.5f, 0, false, &Cloth::stretching, 0.5f},
      {"friction 2", &Cloth::friction, 2, 0, false, &Cloth::friction, 1},
      {"thickness -1", &Cloth::thickness, -1, 0, false, &Cloth::thickness, 0},
  };
  // The rows run on one cloth in order, so a flag switched on by one row can be switched off by a
  // later one, as with glue and pressure.
  for (const Case& k : cases) {
    (c.*k.set)(k.value);
    if (k.flag) {
      EXPECT_EQ((c.cloth()->getFlags() & k.flag) != 0, k.on) << k.what;
    }
    EXPECT_FLOAT_EQ((c.*k.get)(), k.read) << k.what;
  }
  c.wind(Vec(1, 2, 3)).group(5).sleep(true);
  EXPECT_EQ(c.wind(), Vec(1, 2, 3));
  EXPECT_EQ(c.group(), 5);
  EXPECT_TRUE(c.sleep());
  c.sleep(false);
  EXPECT_FALSE(c.sleep());
  // Out of range and without a cloth: nothing, and zero.
  EXPECT_EQ(c.vtxPos(c.vtxs()), Vec(0, 0, 0));
  EXPECT_EQ(c.vtxPos(-1), Vec(0, 0, 0));
  // Indices just past the end and below zero are ignored by the setters too, so none of these
  // writes outside the cloth.
  c.vtxPos(c.vtxs(), Vec(5, 5, 5)).attachVtx(c.vtxs(), Vec()).detachVtx(-1);
  Cloth none;
  // Setters on a cloth that was not created keep nothing: bending reads 0 below, not 0.5.
  none.damping(1).bending(0.5f).wind(Vec(1, 0, 0));
  EXPECT_EQ(none.damping(), 0);
  EXPECT_EQ(none.bending(), 0);
  EXPECT_EQ(none.stretching(), 0);
  EXPECT_EQ(none.vtxs(), 0);
  EXPECT_EQ(none.box().max, Vec(0, 0, 0));
  EXPECT_FALSE(none.ray(Vec(0, 1, 0), Vec(0, -1, 0)));
}

TEST_F(ClothTest, AttachedVertexFollowsAnActor) {
  ClothMesh mesh;
  Grid(mesh, 4, 1);
  Cloth        c;
  Cloth::Param p;
  ASSERT_TRUE(c.create(mesh, At(Vec(0, 3, 0)), p));
  Actor holder;
  ASSERT_TRUE(holder.createTry(MV::Box(0.2f, 0.2f, 0.2f, Vec(-0.5f, 3.3f, -0.5f)), 1, null, true)); // kinematic
  // The box is at y = 3.3 and the offset is -0.3, so the pin falls on the vertex's own starting
  // place at (-0.5, 3, -0.5) and nothing jerks at the start.
  c.attachVtx(0, Vec(0, -0.3f, 0), &holder, false, true); // just below the box, in its frame
  holder.kinematicMoveTo(Vec(1.5f, 3.3f, -0.5f));
  // The box reaches its target in the first step; the remaining frames let the cloth swing after
  // it and settle.
  Frames(60);
  EXPECT_NEAR(c.vtx()[0].pos.x, 1.5f, 0.05f);
  EXPECT_NEAR(c.vtx()[0].pos.y, 3, 0.05f);
  c.detachVtx(0);
  Frames(30);
  EXPECT_LT(c.vtx()[0].pos.y, 2.9f);
  // Attached to every shape of an actor, then detached again.
  Actor floor;
  // 0.2 thick and centred on 0, so its top is at y = 0.1.
  ASSERT_TRUE(floor.createTry(MV::Box(40, 0.2f, 40, Vec(0, 0, 0)), 0));
  // The cloth needs time to fall onto the floor before it is attached.
  Frames(60);
  c.attach(floor, false);
  const Vec rest = c.vtx()[5].pos;
  Frames(10);
  EXPECT_NEAR(c.vtx()[5].pos.y, rest.y, 1e-3f);
  // The cloth lets go before the floor is deleted.
  c.detach(floor);
  holder.del(), floor.del();
}

TEST_F(ClothTest, RayHitsTheClothAtItsNearestVertex) {
  ClothMesh mesh;
  Grid(mesh, 5, 2);
  Cloth        c;
  Cloth::Param p;
  ASSERT_TRUE(c.create(mesh, At(Vec(0, 1, 0)), p));
  Vec hit;
  Int v = -1;
  ASSERT_TRUE(c.ray(Vec(0.45f, 4, -0.48f), Vec(0, -1, 0), &hit, &v));
  EXPECT_NEAR(hit.y, 1, 1e-4f);
  // The vertices are 0.5 apart, starting at -1. The ray at (0.45, -0.48) is nearest to i = 3, j =
  // 1, which is number 16.
  EXPECT_EQ(v, 3 * 5 + 1); // the vertex at (0.5, -0.5)
  // The hit point and the vertex can be left out.
  EXPECT_TRUE(c.ray(Vec(0, 4, 0), Vec(0, -1, 0)));
  EXPECT_FALSE(c.ray(Vec(3, 4, 0), Vec(0, -1, 0), &hit, &v));
  const MV::Box b = c.box();
  // The bounds may be looser than the cloth but must cover it, even before the first step.
  EXPECT_LE(b.min.x, -1);
  EXPECT_GE(b.max.z, 1);
}

TEST_F(ClothTest, CachedMeshStaysWhileAClothUsesIt) {
  // Builds the mesh in memory, so the cache needs no file on disk.
  ResourceLoader<ClothMesh> = [](ClothMesh& m, const Str&) {
    Grid(m, 3, 1);
    return true;
  };
  {
    CachePtr<ClothMesh, ClothMeshes> held;
    held.get(u"sheet.clothmesh");
    ASSERT_NE(held(), nullptr);
    Cloth        c;
    Cloth::Param p;
    ASSERT_TRUE(c.create(*held, At(Vec()), p));
    // The user counted is the cloth, not the cache pointer.
    EXPECT_EQ(held->users(), 1);
    held.clear();
    EXPECT_EQ(ClothMeshes.elms(), 1); // the cloth holds it
    Frames(2);
    EXPECT_EQ(c.vtxs(), 9);
  }
  // With the cloth gone at the end of the scope, nothing holds the mesh and the cache drops it.
  EXPECT_EQ(ClothMeshes.elms(), 0);
  // The loader is shared by the whole program, so it is cleared for the tests that follow.
  ResourceLoader<ClothMesh> = nullptr;
}

TEST_F(ClothTest, CreationFails) {
  ClothMesh empty, mesh;
  Grid(mesh, 3, 1);
  Cloth        c;
  Cloth::Param p;
  EXPECT_FALSE(c.create(empty, At(Vec()), p)); // nothing to cook
  // A failed cook leaves no entry behind that a later request could find.
  EXPECT_EQ(empty.clothMeshes.elms(), 0);
  // Makes the next cooking call fail; the one after it works again.
  NX::Harness::FailNth("NxCookClothMesh");
  EXPECT_FALSE(c.create(mesh, At(Vec()), p)); // cooked to nothing
  NX::Harness::FailNth("createCloth");
  EXPECT_FALSE(c.create(mesh, At(Vec()), p));
  EXPECT_EQ(c.vtx(), nullptr);
  // Failed creations must not leave the mesh counted as in use, or a cache would keep it.
  EXPECT_EQ(mesh.users(), 0);
  // Neither the cloth nor the mesh remembers the failures, so the same pair now works.
  EXPECT_TRUE(c.create(mesh, At(Vec()), p));
  c.del();
  Physics.del();
  EXPECT_FALSE(c.create(mesh, At(Vec()), p)); // no scene
  mesh.del();
}

TEST_F(ClothTest, MeshesCookAgainForAPhysicsMadeAgain) {
  ClothMesh mesh;
  Grid(mesh, 3, 1);
  Cloth        c;
  Cloth::Param p;
  ASSERT_TRUE(c.create(mesh, At(Vec(0, 2, 0), 2), p));
  c.del();
  // The shut-down takes the cooked mesh with the runtime.
  Physics.del();
  // With no runtime there is nothing to cook with, and the pointer from before the shut-down must
  // not be handed out.
  EXPECT_EQ(mesh.clothMeshFor(2), nullptr);
  ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u"physx/"));
  NX::Log().clear();
  ASSERT_TRUE(c.create(mesh, At(Vec(0, 2, 0), 2), p));
  EXPECT_EQ(Calls("NxCookingInterface::NxCookClothMesh").size(), 1u);
  // The new cooked mesh takes the place of the old entry for scale 2; a second element would mean
  // a dead one was kept.
  EXPECT_EQ(mesh.clothMeshes.elms(), 1);
  EXPECT_EQ(PhysX.sdk->getNbClothMeshes(), 1u);
  Frames(2);
  EXPECT_EQ(c.vtxs(), 9);
  c.del();
  mesh.del(); // releases only what this runtime made
  // The log was cleared after the restart, so this counts releases in the new runtime alone.
  EXPECT_EQ(Calls("NxPhysicsSDK::releaseClothMesh").size(), 1u);
  EXPECT_EQ(PhysX.sdk->getNbClothMeshes(), 0u);
}

// Drawing needs the display: the cloth goes into the lists and its vertices
// to the device once per physics step, however often it is drawn.
class ClothDrawTest : public ClothTest {
 protected:
  void SetUp() override {
    // The display has to exist before the base class sets its shader functions, and it is deleted
    // after the base class has reset them.
    display = new MVTest::StandInDisplay();
    ClothTest::SetUp();
    // Set after the base class, whose own function chooses no technique and would otherwise
    // replace this one.
    D.setShaderFunc([](RENDER_MODE mode, Material*[4], UInt, Int, Bool) -> ShaderTech* {
      return mode < CLOTH_MESH_SHADERS ? &tech[mode] : nullptr;
    });
  }
  void TearDown() override {
    ClothTest::TearDown();
    delete display;
  }
  MVTest::StandInDisplay* display = nullptr;
  // Static, so that the lambda can reach it without a capture. The entries serve as addresses to
  // compare.
  static inline ShaderTech tech[CLOTH_MESH_SHADERS];
};

TEST_F(ClothDrawTest, DrawnTwiceInAStepTheVerticesGoOnce) {
  ClothMesh mesh;
  Grid(mesh, 4, 1);
  Cloth        c;
  Cloth::Param p;
  ASSERT_TRUE(c.create(mesh, At(Vec(0, 2, 0)), p));
  Frustum.set(MV::Box(Vec(-10, -10, -10), Vec(10, 10, 10)));
  Renderer.curType = RT_DEFERRED;
  DrawListsClear();
  c.drawPhysical(Vec(0, 0, 0)); // no triangles received before the first step
  EXPECT_EQ(ClothSolidList.elms(), 0);
  Frame();
  c.drawPhysical(Vec(0, 0, 0));
  c.drawPhysicalShadow();
  ASSERT_EQ(ClothSolidList.elms(), 1);
  // The technique shows which mode asked for it: the solid list takes the renderer's solid mode,
  // the shadow list RM_SHADOW.
  EXPECT_EQ(ClothSolidList[0].tech, &tech[Renderer.solidMode()]);
  EXPECT_EQ(ClothShadowList.elms(), 1);
  EXPECT_EQ(ClothShadowList[0].tech, &tech[RM_SHADOW]);
  EXPECT_EQ(c.lastDrawnStep(), Physics.stepCount);
  c.drawUP();
  // The second call draws again, but the vertices have not changed since the step and are not sent
  // a second time.
  c.drawUP();
  EXPECT_EQ(c.uploads(), 1);
  EXPECT_EQ(c.drawUPCalls(), 2);
  Frame();
  c.drawPhysical(Vec(0, 0, 0));
  c.drawUP();
  // Another step made the sent vertices out of date, so the next draw sends them once more.
  EXPECT_EQ(c.uploads(), 2);
  // Out of view: nothing queued.
  DrawListsClear();
  Frustum.set(MV::Box(Vec(50, 50, 50), Vec(60, 60, 60)));
  c.drawPhysical(Vec(0, 0, 0));
  EXPECT_EQ(ClothSolidList.elms(), 0);
  // The lists outlast this test, so the cloth's entries must not remain in them.
  DrawListsClear();
}
} // namespace cloth_test
