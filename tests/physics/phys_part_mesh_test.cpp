// Editable meshes from physical parts and cooked physics meshes.
#include <gtest/gtest.h>

#include "math/ball.h"
#include "math/box.h"
#include "math/capsule.h"
#include "math/cone.h"
#include "math/pyramid.h"
#include "math/tube.h"
#include "mesh/mesh_base.h"
#include "physics/phys_mesh.h"
#include "physics/phys_part.h"
#include "platform/physx/nx_mesh.h"

namespace phys_part_mesh_test {
using namespace MV;
namespace NX = Platform::PhysX;
const Vec UP(0, 1, 0), ORIGIN(0, 0, 0);

// Runtime meshes as their description shows them: arrays of 12-byte points
// and triangles; no description while nothing is held.
template <typename Base, typename Desc> struct HeldMesh : Base {
  // The description points straight into these arrays, so they must not be resized or destroyed
  // while one is in use.
  Mems<Vec>  points;
  Mems<VecI> triangles;
  bool       saveToDesc(Desc& desc) const override {
    // Without points it returns false and leaves the description untouched, which is how a mesh
    // that was never cooked looks to the caller.
    if (!points.elms()) return false;
    desc.numVertices = UInt(points.elms());
    desc.numTriangles = UInt(triangles.elms());
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 12;
    desc.points = points.data();
    desc.triangles = triangles.data();
    return true;
  }
  NX::NxU32 getReferenceCount() const override { return 0; }
};
typedef HeldMesh<NX::NxConvexMesh, NX::NxConvexMeshDesc>     NxConvexMesh;
typedef HeldMesh<NX::NxTriangleMesh, NX::NxTriangleMeshDesc> NxTriangleMesh;

// A tetrahedron with one corner at the origin and one a unit along each axis. Its four triangles
// are wound so that their normals point outward.
void Cook(Mems<Vec>& points, Mems<VecI>& tris) {
  points.setNum(4);
  points[0].set(0, 0, 0), points[1].set(1, 0, 0), points[2].set(0, 1, 0), points[3].set(0, 0, 1);
  tris.setNum(4);
  tris[0].set(0, 2, 1), tris[1].set(0, 1, 3), tris[2].set(1, 2, 3), tris[3].set(0, 3, 2);
}

// Checks the last point and a middle triangle, and that the flags hold positions and triangle
// indices and nothing else.
void ExpectCooked(const MeshBase& m) {
  ASSERT_EQ(m.vtxs(), 4);
  ASSERT_EQ(m.tris(), 4);
  EXPECT_EQ(m.flag(), UInt(VTX_POS | TRI_IND));
  EXPECT_EQ(m.vtx.pos(3), Vec(0, 0, 1));
  EXPECT_EQ(m.tri.ind(2), VecI(1, 2, 3));
}

// Positions are compared exactly, which works because both meshes come from the same generator
// with the same resolution.
bool SameMesh(const MeshBase& a, const MeshBase& b) {
  if (a.vtxs() != b.vtxs() || a.tris() != b.tris() || a.quads() != b.quads() || a.flag() != b.flag()) return false;
  for (int i = 0; i < a.vtxs(); i++)
    if (!(a.vtx.pos(i) == b.vtx.pos(i))) return false;
  return true;
}

TEST(PhysPartMesh, ShapesAtTheirPhysicsResolutions) {
  // Each reference is built with its resolution written out, while the part's mesh gets none. A
  // changed default for parts therefore shows up here.
  const struct { Shape shape; MeshBase ref; const char* name; } cases[] = {
      {Shape(Capsule(0.5f, 3, ORIGIN, UP)), MeshBase().create(Capsule(0.5f, 3, ORIGIN, UP), 0, 16, -1), "capsule"},
      {Shape(Ball(2, ORIGIN)), MeshBase().create(Ball(2, ORIGIN), 0, 32), "ball"},
      {Shape(Tube(1, 2, ORIGIN, UP)), MeshBase().create(Tube(1, 2, ORIGIN, UP), 0, 32), "tube"},
      {Shape(Cone(1, 0, 2, ORIGIN, UP)), MeshBase().create(Cone(1, 0, 2, ORIGIN, UP), 0, 32), "cone"},
      {Shape(Box(Vec(0, 0, 0), Vec(1, 2, 3))), MeshBase().create(Box(Vec(0, 0, 0), Vec(1, 2, 3)), 0, 2), "box"},
  };
  for (const auto& c : cases) {
    PhysPart part;
    part.create(c.shape);
    MeshBase m;
    m.create(part);
    EXPECT_TRUE(SameMesh(m, c.ref)) << c.name;
    EXPECT_TRUE(m.is()) << c.name;
  }
  // The expected count is 2 * 4 * 17 + 2 = 138 vertices.
  EXPECT_EQ(MeshBase().create(PhysPart(Shape(Capsule(0.5f, 3, ORIGIN, UP)), 1)).vtxs(), 2 * 4 * 17 + 2);
  // Kinds without a generator, and parts of no kind, leave nothing.
  for (PhysPart part : {PhysPart(Shape(Pyramid(1, 1, ORIGIN, UP)), 1), PhysPart(Shape(Vec(1, 2, 3)), 1), PhysPart()}) {
    MeshBase m;
    // Filled with a box first, so an empty result proves that create clears the old mesh.
    m.create(Box(Vec(0, 0, 0), Vec(1, 1, 1)));
    EXPECT_FALSE(m.create(part).is());
  }
}

// A part viewing a mesh it does not hold: it lets go before either goes.
struct ViewPart {
  PhysPart part;
  // Sets the pointer without counting a reference. The mesh is a local of the test, so the
  // destructor clears the pointer before the part could release it.
  ViewPart(PHYS_TYPE type, PhysMesh& pm) { part._type = type, part.physMesh = &pm; }
  ~ViewPart() { part.physMesh = nullptr; }
};

// Sources are added from the lowest rank to the highest, and each new one has to win over those
// already there. The order is the same for both part types.
TEST(PhysPartMesh, KeptSourceBeforeCookedConvexBeforeTriangles) {
  for (PHYS_TYPE type : {PHYS_CONVEX, PHYS_MESH}) {
    PhysMesh pm;
    ViewPart view(type, pm);
    const PhysPart& part = view.part;
    MeshBase m;
    m.create(Box(Vec(0, 0, 0), Vec(1, 1, 1)));
    EXPECT_FALSE(m.create(part).is()) << "nothing held";

    NxTriangleMesh tris;
    pm.triangleMesh = &tris;
    Cook(tris.points, tris.triangles);
    // Moves the last point to z 5, so that this mesh can be told from the convex one, whose last
    // point is at z 1.
    tris.points[3].set(0, 0, 5);
    m.create(part);
    ASSERT_EQ(m.vtxs(), 4);
    EXPECT_EQ(m.vtx.pos(3), Vec(0, 0, 5));

    NxConvexMesh convex;
    pm.convex = &convex;
    Cook(convex.points, convex.triangles);
    ExpectCooked(m.create(part));

    pm.universal = new MeshBase;
    // Normals and texture coordinates give the source more arrays than a cooked mesh has, so the
    // flag check below shows they were copied.
    pm.universal->create(Tube(1, 2, ORIGIN, UP), VTX_NRM | VTX_TEX0, 5);
    m.create(part);
    EXPECT_TRUE(SameMesh(m, *pm.universal));
    EXPECT_EQ(m.flag(), pm.universal->flag()); // every array of the source
    // Both runtime meshes are locals declared after pm and go before it, so pm must not be left
    // pointing at them.
    pm.convex = nullptr, pm.triangleMesh = nullptr;
  }
  PhysMesh pm;
  NxConvexMesh convex;
  pm.convex = &convex;
  Cook(convex.points, convex.triangles);
  {
    // The convex mesh is there, but a part of no kind does not look at it.
    ViewPart none(PHYS_NONE, pm);
    EXPECT_FALSE(MeshBase().create(none.part).is());
  }
  {
    // Made by a physics SDK that no longer runs: gone with it, never read.
    ViewPart view(PHYS_CONVEX, pm);
    // A stamp that differs from the running physics marks the meshes as gone. Setting it back to 0
    // makes the same mesh readable again, so the check changed nothing in the record.
    pm.sdk = 1;
    EXPECT_FALSE(MeshBase().create(view.part).is());
    pm.sdk = 0;
    EXPECT_TRUE(MeshBase().create(view.part).is());
  }
  pm.convex = nullptr;
}

TEST(PhysPartMesh, CookedMeshesThroughTheirDescriptions) {
  NxConvexMesh convex;
  NxTriangleMesh tris;
  MeshBase m;
  // A box is put in first, so the failing create has something it must empty.
  m.create(Box(Vec(0, 0, 0), Vec(1, 1, 1)));
  // Nothing cooked: no description.
  EXPECT_FALSE(m.create(convex));
  EXPECT_FALSE(m.is());
  m.create(Box(Vec(0, 0, 0), Vec(1, 1, 1)));
  EXPECT_FALSE(m.create(tris));
  EXPECT_FALSE(m.is());

  Cook(convex.points, convex.triangles);
  Cook(tris.points, tris.triangles);
  EXPECT_TRUE(m.create(convex));
  ExpectCooked(m);
  EXPECT_TRUE(m.create(tris));
  ExpectCooked(m);

  NX::NxConvexMeshDesc desc;
  ASSERT_TRUE(convex.saveToDesc(desc));
  EXPECT_EQ(desc.numVertices, 4u);
  EXPECT_EQ(desc.numTriangles, 4u);
  EXPECT_EQ(desc.pointStrideBytes, 12u);
  EXPECT_EQ(desc.triangleStrideBytes, 12u);

  // A triangle naming a point the mesh lacks is refused.
  tris.triangles[1].set(0, 1, 4);
  EXPECT_FALSE(m.create(tris));
  EXPECT_FALSE(m.is());
  tris.triangles[1].set(0, -1, 3);
  EXPECT_FALSE(m.create(tris));
}
} // namespace phys_part_mesh_test
