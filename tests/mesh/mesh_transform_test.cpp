/*
 * Checks the operations that change a MeshBase in place: reversing, mirroring, axis conversion,
 * scaling, rotation, skinning and texture mapping. Most transform tests fill a mesh through
 * TransformFixture, copy it as a reference, run the operation and compare the two. Operations that
 * undo themselves are compared byte by byte with SameBytes, while the others are checked against
 * values worked out by hand. The skinning and texture tests use tiny meshes, so each expected
 * number can be followed on paper.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "math/ball.h"
#include "math/box.h"
#include "math/matrix.h"
#include "math/plane.h"
#include "math/tube.h"
#include "mesh/mesh_base.h"
#include "mesh/vtx_full.h"
#include "testing/math_near.h"
#include "testing/mesh_fixtures.h"

using namespace MV;
using MVTest::VecNear;

namespace {
// Every array with distinct non-trivial values (faces wound as given).
void TransformFixture(MeshBase& m, UInt without = 0) {
  MVTest::MeshQuadCube(m);
  MeshBase t;
  MVTest::MeshTetrahedron(t);
  m += t;
  m += MeshBase(0, 12, 0, 0, 0);
  m.include((VTX_ALL | EDGE_ALL | TRI_ALL | QUAD_ALL) & ~without);
  // The fixed seed makes each run, and each call with the same flags, produce the same values.
  std::mt19937 gen(7);
  std::uniform_real_distribution<Flt> u(-1, 1);
  for (Int gi = 0; gi < 4; gi++) { // random bytes in every array, then sane indices
    MeshGroupView g = MeshGroupOf(m, gi);
    // An array left out through the flags is null in the view and is skipped; the others are
    // filled for element count times element size bytes.
    for (Int a = 0; a < g.arrays; a++)
      if (g.array[a])
        for (Int i = 0, n = *g.elms * g.sizes[a]; i < n; i++) static_cast<Byte*>(g.array[a])[i] = Byte(gen());
  }
  // Random bytes can form NaN, which never compares equal to itself, so the floats that the tests
  // compare are overwritten with finite values.
  for (Int i = 0; i < m.vtxs(); i++) {
    m.vtx.pos(i).set(u(gen), u(gen), u(gen));
    m.vtx.nrm(i) = !Vec(u(gen), u(gen), u(gen));
    m.vtx.tan(i) = !Vec(u(gen), u(gen), u(gen));
    // Only the binormals are guarded here. The other vertex arrays in this loop are written
    // unconditionally, so their flags must not be passed in without.
    if (m.vtx.bin()) m.vtx.bin(i) = !Vec(u(gen), u(gen), u(gen));
    m.vtx.hlp(i).set(u(gen), u(gen), u(gen));
    m.vtx.tex0(i).set(u(gen), u(gen));
    m.vtx.tex1(i).set(u(gen), u(gen));
    m.vtx.tex2(i).set(u(gen), u(gen));
    m.vtx.blend(i) = u(gen), m.vtx.size(i) = u(gen);
  }
  // The modulo keeps the indices within the 12 vertices, 8 from the cube and 4 from the
  // tetrahedron; edge 11 joins vertex 11 to vertex 0.
  for (Int i = 0; i < m.edges(); i++) m.edge.ind(i).set(i % 12, (i + 1) % 12), m.edge.nrm(i).set(0, 1, 0);
  for (Int i = 0; i < m.tris(); i++) m.tri.nrm(i).set(u(gen), u(gen), u(gen));
  for (Int i = 0; i < m.quads(); i++) m.quad.nrm(i).set(u(gen), u(gen), u(gen));
  for (Int i = 0; i < m.vtxs(); i++) m.vtx.tex0(i).set(u(gen), u(gen));
}

// Equal flags are required first, so an array present in one mesh is present in the other, and
// equal counts keep memcmp within both. Comparing bits also tells -0 from 0 and accepts identical
// NaN patterns, unlike a float comparison.
Bool SameBytes(MeshBase& a, MeshBase& b) {
  if (a.flag() != b.flag()) return false;
  for (Int gi = 0; gi < 4; gi++) {
    MeshGroupView x = MeshGroupOf(a, gi), y = MeshGroupOf(b, gi);
    if (*x.elms != *y.elms) return false;
    for (Int k = 0; k < x.arrays; k++)
      if (x.array[k] && std::memcmp(x.array[k], y.array[k], UIntPtr(*x.elms) * UIntPtr(x.sizes[k]))) return false;
  }
  return true;
}

TEST(MeshTransform, ReverseAndMirrorsTwiceRestoreEveryByte) {
  // Binormals and edge flags each change what reverse negates, so the round trip is run with both
  // present, without binormals, and without either.
  for (UInt without : {0u, UInt(VTX_BIN), UInt(VTX_BIN | EDGE_FLAG)}) {
    MeshBase m;
    TransformFixture(m, without);
    MeshBase before(m);
    // The mesh is not rebuilt between operations. Each pair must bring it back to its starting
    // bytes, so a failing pair also disturbs the ones after it.
    for (Int op = 0; op < 5; op++) {
      for (Int twice = 0; twice < 2; twice++) switch (op) {
          case 0: m.reverse(); break;
          case 1: m.mirrorX(); break;
          case 2: m.mirrorY(); break;
          case 3: m.mirrorZ(); break;
          case 4: {
            Memc<Int> faces;
            // The sign bit marks a quad: these codes name triangles 1 and 3, quad 2, and index 99
            // in both lists, which lies past their ends.
            for (Int f : {1, Int(SIGN_BIT | 2), 3, 99, Int(SIGN_BIT | 99)}) faces.New() = f;
            m.reverse(faces);
          } break;
        }
      EXPECT_TRUE(SameBytes(m, before)) << op << " without " << without;
    }
  }
}

// Without stored binormals, reverse negates the tangent and the u coordinate along with the
// normal. Negating both normal and tangent leaves their cross product unchanged. With binormals
// present, tangent and u stay as they were.
TEST(MeshTransform, ReverseFlipsFacesAndTheTextureFrameOnlyWithoutBinormals) {
  for (Bool binormals : {false, true}) {
    MeshBase m;
    TransformFixture(m, binormals ? 0 : UInt(VTX_BIN));
    MeshBase before(m);
    m.reverse();
    EXPECT_EQ(m.tri.ind(0), VecI(before.tri.ind(0).z, before.tri.ind(0).y, before.tri.ind(0).x));
    EXPECT_EQ(m.quad.ind(0), VecI4(before.quad.ind(0).w, before.quad.ind(0).z, before.quad.ind(0).y, before.quad.ind(0).x));
    EXPECT_EQ(m.edge.ind(0), VecI2(before.edge.ind(0).y, before.edge.ind(0).x));
    EXPECT_EQ(m.vtx.nrm(3), -before.vtx.nrm(3));
    EXPECT_EQ(m.tri.nrm(1), -before.tri.nrm(1));
    EXPECT_EQ(m.edge.nrm(0), before.edge.nrm(0)); // edges with flags keep their normals
    EXPECT_EQ(m.vtx.tan(2), binormals ? before.vtx.tan(2) : -before.vtx.tan(2));
    EXPECT_EQ(m.vtx.tex1(2).x, binormals ? before.vtx.tex1(2).x : -before.vtx.tex1(2).x);
    EXPECT_EQ(m.vtx.tex1(2).y, before.vtx.tex1(2).y);
  }
  // With the edge flags left out, the edge normal does flip, the opposite case to the loop above.
  MeshBase e;
  TransformFixture(e, EDGE_FLAG);
  Vec n = e.edge.nrm(1);
  e.reverse();
  EXPECT_EQ(e.edge.nrm(1), -n);
  // A single face, and faces outside the groups.
  MeshBase one;
  TransformFixture(one);
  VecI t = one.tri.ind(2);
  one.reverse(2).reverse(Int(SIGN_BIT | 50)).reverse(40);
  EXPECT_EQ(one.tri.ind(2), VecI(t.z, t.y, t.x));
}

// A reflection turns the winding round, so the mirror also reverses the index order to keep the
// faces consistent with their mirrored normals. Texture coordinates do not depend on the axes and
// stay.
TEST(MeshTransform, MirrorsNegateOneAxisAndConversionSwapsAxes) {
  MeshBase m;
  TransformFixture(m);
  MeshBase before(m);
  m.mirrorY();
  EXPECT_EQ(m.vtx.pos(1), Vec(before.vtx.pos(1).x, -before.vtx.pos(1).y, before.vtx.pos(1).z));
  EXPECT_EQ(m.vtx.hlp(1).y, -before.vtx.hlp(1).y);
  EXPECT_EQ(m.quad.nrm(0).y, -before.quad.nrm(0).y);
  EXPECT_EQ(m.vtx.tex0(1), before.vtx.tex0(1));
  EXPECT_EQ(m.tri.ind(0), VecI(before.tri.ind(0).z, before.tri.ind(0).y, before.tri.ind(0).x));
  MeshBase z(before);
  // The mapping (x, y, z) to (-x, z, -y) sends up (0, 0, 1) to (0, 1, 0). Its determinant is -1,
  // so it is a reflection too and the index order is reversed.
  z.fromZUpRightHanded();
  const Vec p = before.vtx.pos(2), t = before.vtx.tan(2);
  EXPECT_EQ(z.vtx.pos(2), Vec(-p.x, p.z, -p.y));
  EXPECT_EQ(z.vtx.tan(2), Vec(-t.x, t.z, -t.y));
  EXPECT_EQ(z.edge.ind(0), VecI2(before.edge.ind(0).y, before.edge.ind(0).x));
  // Scaling by -1 moves positions but neither flips normals nor faces.
  MeshBase s(before);
  s.scale(Vec(-1, 1, 1));
  EXPECT_EQ(s.vtx.pos(1).x, -before.vtx.pos(1).x);
  EXPECT_EQ(s.vtx.nrm(1), before.vtx.nrm(1));
  EXPECT_EQ(s.tri.ind(0), before.tri.ind(0));
}

TEST(MeshTransform, MoveScaleAndSetSizeTouchOnlyPositions) {
  MeshBase m(3, 0, 0, 0, VTX_HLP | VTX_NRM);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 2), Vec(2, 1, 2), Vec(1, 3, 2)}); // flat in z
  for (Int i = 0; i < 3; i++) m.vtx.hlp(i) = m.vtx.pos(i), m.vtx.nrm(i).set(0, 0, 1);
  // Vertex 1 goes from (2, 1, 2) to (3, 2, 3), then (6, 2, 3), then (6, 4, 2): scaleMove scales
  // before it moves.
  m.move(Vec(1, 1, 1)).scale(Vec(2, 1, 1)).scaleMove(Vec(1, 2, 1), Vec(0, 0, -1));
  EXPECT_EQ(m.vtx.pos(1), Vec(6, 4, 2));
  EXPECT_EQ(m.vtx.hlp(1), Vec(6, 4, 2));
  EXPECT_EQ(m.vtx.nrm(1), Vec(0, 0, 1));
  // By now x spans 2..6 and y spans 2..8, and both are stretched onto -1..1. Every z is 2, so that
  // extent is zero and gives no ratio to scale by.
  m.setSize(Box(Vec(-1, -1, -1), Vec(1, 1, 1)));
  Box b(m);
  EXPECT_TRUE(VecNear(b.min, Vec(-1, -1, -1)));
  EXPECT_TRUE(VecNear(b.max, Vec(1, 1, -1))); // the flat axis collapses onto min
}

TEST(MeshTransform, RotationKeepsUnitNormalsAndEdgeLengths) {
  MeshBase m;
  TransformFixture(m);
  MeshBase before(m);
  Matrix r;
  r.setRotate(!Vec(1, 2, 3), 0.7f);
  // The offset must move positions only. The normals are compared with a rotation by r.orn()
  // alone, so an offset leaking into them would fail.
  r.pos.set(4, 5, 6);
  m.transform(r);
  for (Int e = 0; e < m.edges(); e++) {
    const VecI2& i = m.edge.ind(e);
    EXPECT_NEAR(Dist(m.vtx.pos(i.x), m.vtx.pos(i.y)), Dist(before.vtx.pos(i.x), before.vtx.pos(i.y)), 1e-5f);
  }
  for (Int i = 0; i < m.vtxs(); i++) {
    EXPECT_NEAR(m.vtx.nrm(i).length(), 1, 1e-5f);
    EXPECT_TRUE(VecNear(m.vtx.nrm(i), before.vtx.nrm(i) * r.orn()));
  }
  // The fixture stores face normals of arbitrary length, so a length of 1 here can only come from
  // the transform.
  EXPECT_NEAR(m.quad.nrm(0).length(), 1, 1e-5f); // face normals normalised too
  // A non-uniform scale: unit normals stay unit and turn towards the stretched axis.
  MeshBase s(4, 0, 0, 0, VTX_NRM);
  s.vtx.nrm(0) = !Vec(1, 1, 0);
  // Normals are multiplied by the matrix itself and then normalised, giving (3, 1, 0) scaled to
  // unit length. The inverse transpose would instead turn them towards (1, 3, 0).
  s *= Matrix3(Vec(3, 1, 1));
  EXPECT_TRUE(VecNear(s.vtx.nrm(0), !Vec(3, 1, 0)));
}

// The blend is the weight of the matrix named first, and the rest goes to the second. For vertex 1
// that is 0.25 * (0, 1, 0) + 0.75 * (1, 10, 0) = (0.75, 7.75, 0). Normals blend the same way
// without the offset and are then normalised.
TEST(MeshTransform, TwoBoneSkinning) {
  MeshBase m(3, 0, 0, 0, VTX_MATRIX | VTX_BLEND | VTX_NRM | TRI_NRM);
  for (Int i = 0; i < 3; i++) m.vtx.pos(i).set(1, 0, 0), m.vtx.nrm(i).set(1, 0, 0);
  m.vtx.matrix(0) = VecB4(1, 0, 0, 0), m.vtx.blend(0) = 1;
  m.vtx.matrix(1) = VecB4(1, 0, 0, 0), m.vtx.blend(1) = 0.25f;
  m.vtx.matrix(2) = VecB4(7, 1, 0, 0), m.vtx.blend(2) = 0.5f; // 7: past the matrices, the first one
  Matrix mats[2] = {Matrix(Vec(0, 10, 0)), Matrix(1.0f)};
  mats[1].setRotateZ(PI_2);
  MeshBase same(m);
  m.animate(mats, 2);
  EXPECT_TRUE(VecNear(m.vtx.pos(0), Vec(0, 1, 0)));
  EXPECT_TRUE(VecNear(m.vtx.pos(1), Vec(0.75f, 7.75f, 0)));
  EXPECT_TRUE(VecNear(m.vtx.pos(2), Vec(0.5f, 5.5f, 0)));
  EXPECT_TRUE(VecNear(m.vtx.nrm(1), !Vec(0.75f, 0.25f, 0)));
  same.animate(mats, 1); // every index uses matrices[0]
  EXPECT_TRUE(VecNear(same.vtx.pos(0), Vec(1, 10, 0)));
  // A null array or a count of zero leaves the mesh alone; applying mats[0] again would have
  // raised y to 20.
  same.animate(null, 1).animate(mats, 0);
  EXPECT_TRUE(VecNear(same.vtx.pos(0), Vec(1, 10, 0)));
}

// The matrix row gives (1, 2, 3) * 2 + (1, 0, 0) = (3, 4, 6), of which x and y are kept. The plane
// row measures from the plane's point, so y = 5 becomes 5 - 1 = 4. Around the ball, u is a
// fraction of a turn and v runs from 0 at the top to 1 at the bottom.
TEST(MeshTexMap, ProjectionsTable) {
  MeshBase m(1, 0, 0, 0, 0);
  struct Row {
    const char* what;
    Vec         pos;
    // This is a plain function pointer, so the lambdas in the rows cannot capture anything.
    void (*map)(MeshBase& m);
    Vec2        uv;
  } rows[] = {
      {"planar scale", Vec(0.25f, 0.5f, 7), [](MeshBase& m) { m.texMap(2.0f, 0); }, Vec2(0.5f, 0)},
      {"matrix", Vec(1, 2, 3), [](MeshBase& m) { m.texMap(Matrix(Vec(2, 2, 2), Vec(1, 0, 0)), 0); }, Vec2(3, 4)},
      {"plane", Vec(1, 5, 2), [](MeshBase& m) { m.texMap(Plane(Vec(0, 1, 0), Vec(0, 0, 1)), 0); }, Vec2(1, 4)},
      {"ball above", Vec(0, 3, 0), [](MeshBase& m) { m.texMap(Ball(1, Vec(0, 1, 0)), 0); }, Vec2(0, 0)},
      {"ball below", Vec(0, -3, 0), [](MeshBase& m) { m.texMap(Ball(1, Vec(0, 1, 0)), 0); }, Vec2(0, 1)},
      {"ball side", Vec(0, 1, 2), [](MeshBase& m) { m.texMap(Ball(1, Vec(0, 1, 0)), 0); }, Vec2(0.25f, 0.5f)},
      {"tube, a quarter turn, half way up", Vec(0, 2, -1), [](MeshBase& m) { m.texMap(Tube(1, 4, Vec(0, 0, 0), Vec(0, 1, 0)), 0); },
       Vec2(-0.25f, 0.25f)},
  };
  // One mesh serves all rows, so each mapping has to replace the coordinates left by the row
  // before.
  for (const Row& r : rows) {
    m.vtx.pos(0) = r.pos;
    r.map(m);
    ASSERT_TRUE(m.vtx.tex0()) << r.what;
    EXPECT_TRUE(MVTest::VecNear(m.vtx.tex0(0), r.uv)) << r.what;
  }
}

TEST(MeshTexMap, SetsAndAdjustments) {
  MeshBase m(1, 0, 0, 0, 0);
  m.vtx.pos(0).set(1, 1, 0);
  m.texMap(1.0f, 3).texMove(Vec2(1, 1), 1); // no such set; no set 1 yet
  // Neither call may add an array: texMap ignores a set number that does not exist, and texMove
  // does not create a missing set.
  EXPECT_EQ(m.flag(), UInt(VTX_POS));
  m.texMap(1.0f, 2);
  EXPECT_EQ(m.flag(), UInt(VTX_POS | VTX_TEX2));
  EXPECT_EQ(m.vtx.tex2(0), Vec2(1, 0));
  // The steps apply in call order: (1, 0) moves to (2, 2), scales to (4, 6), and a quarter turn
  // takes (x, y) to (-y, x), giving (-6, 4).
  m.texMove(Vec2(1, 2), 2).texScale(Vec2(2, 3), 2).texRotate(PI_2, 2);
  EXPECT_TRUE(VecNear(m.vtx.tex2(0), Vec2(-6, 4)));
  m.texRotate(1, 5);
  EXPECT_TRUE(VecNear(m.vtx.tex2(0), Vec2(-6, 4)));
}
} // namespace
