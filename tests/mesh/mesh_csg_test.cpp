#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "math/ball.h"
#include "math/box.h"
#include "mesh/mesh.h"
#include "mesh/mesh_csg.h"
#include "testing/lod_choice.h"
#include "testing/mesh_fixtures.h"
#include "testing/mesh_solid.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace mesh_csg_test {
enum : UInt { A_MINUS_B = 1, B_MINUS_A = 2, UNION = 3, INTERSECTION = 4 };

MeshBase CsgOf(MeshBase& a, MeshBase& b, UInt op) {
  MeshBase out;
  Csg(a, b, op, &out, false, EPS);
  return out;
}

// The unit cube of 6 quads moved by `at`, every face with its own corners.
MeshBase CsgCube(const Vec& at, Flt size = 1) {
  MeshBase m;
  MVTest::MeshFlatCube24(m);
  for (Int i = 0; i < m.vtxs(); i++) m.vtx.pos(i) = m.vtx.pos(i) * size + at;
  return m;
}

// Whether every kept face's bits say its front lies outside the result and
// its back inside, by the rule of its operation (reversed faces had their
// bits swapped).
Bool CsgBitsBound(UInt op, UInt s) {
  auto has = [&](UInt b) { return (s & b) == b; };
  switch (op) {
    case A_MINUS_B: return (has(0xC0) && has(0x12)) || (has(0x03) && has(0x84));
    case B_MINUS_A: return (has(0x30) && has(0x48)) || (has(0x0C) && has(0x21));
    case UNION: return (has(0xC0) && has(0x12)) || (has(0x30) && has(0x48)) || has(0x5A);
    case INTERSECTION: return (has(0x0C) && has(0x12)) || (has(0x03) && has(0x48)) || has(0x5A);
  }
  return false;
}

// Offset cube spheres at several resolutions: the volumes of the four
// results obey the set identities, each result is closed, and every face's
// side bits fit its operation.
TEST(Csg, OffsetBallsKeepTheVolumeIdentities) {
  struct Pair {
    Int res;
    Vec offset;
  };
  const Pair pairs[] = {{3, Vec(0.6f, 0.2f, 0.1f)}, {6, Vec(0.5f, -0.3f, 0.25f)}, {10, Vec(0.83f, 0.17f, -0.05f)}};
  for (const Pair& p : pairs) {
    MeshBase a, b;
    a.create(Ball(1, Vec(0, 0, 0)), VTX_NRM, p.res);
    b.create(Ball(0.8f, p.offset), VTX_NRM, p.res);
    const Dbl va = MVTest::SignedVolume(a), vb = MVTest::SignedVolume(b);
    Dbl       v[5] = {};
    for (UInt op : {A_MINUS_B, B_MINUS_A, UNION, INTERSECTION}) {
      MeshBase r = CsgOf(a, b, op);
      v[op] = MVTest::SignedVolume(r);
      EXPECT_EQ(MVTest::ClosedFault(r), "") << "res " << p.res << " op " << op;
      ASSERT_TRUE(r.tri.flag()) << op;
      Int wrong = 0;
      for (Int i = 0; i < r.tris(); i++) wrong += !CsgBitsBound(op, r.tri.flag(i));
      EXPECT_EQ(wrong, 0) << "res " << p.res << " op " << op;
      EXPECT_EQ(r.quads(), 0);
    }
    const Dbl tol = 1e-4 * (va + vb);
    EXPECT_GT(v[INTERSECTION], 0.1) << p.res;
    EXPECT_NEAR(v[UNION] + v[INTERSECTION], va + vb, tol) << p.res;
    EXPECT_NEAR(v[A_MINUS_B], va - v[INTERSECTION], tol) << p.res;
    EXPECT_NEAR(v[B_MINUS_A], vb - v[INTERSECTION], tol) << p.res;
  }
}

TEST(Csg, DisjointInputsAndUnknownOperations) {
  MeshBase a = CsgCube(Vec(0, 0, 0)), b = CsgCube(Vec(3, 0, 0));
  MeshBase u = CsgOf(a, b, UNION), u7 = CsgOf(a, b, 7), i = CsgOf(a, b, INTERSECTION), d = CsgOf(a, b, A_MINUS_B),
           e = CsgOf(a, b, B_MINUS_A);
  EXPECT_EQ(u.tris(), 24);
  EXPECT_NEAR(MVTest::SignedVolume(u), 2, 1e-5);
  EXPECT_EQ(u7.tris(), 24);
  EXPECT_EQ(i.tris(), 0);
  EXPECT_FALSE(i.is());
  EXPECT_EQ(d.tris(), 12);
  EXPECT_NEAR(MVTest::SignedVolume(d), 1, 1e-5);
  Box box;
  ASSERT_TRUE(d.getBox(box));
  EXPECT_EQ(box.min, Vec(0, 0, 0)); // A itself
  EXPECT_NEAR(MVTest::SignedVolume(e), 1, 1e-5);
  ASSERT_TRUE(e.getBox(box));
  EXPECT_EQ(box.min, Vec(3, 0, 0));
  // Overlapping inputs, operations without a rule: nothing is kept.
  MeshBase c = CsgCube(Vec(0.5f, 0.5f, 0.5f));
  for (UInt op : {0u, 5u, 6u, 8u, 100u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(CsgOf(a, c, op).is()) << op;
    EXPECT_FALSE(CsgOf(a, b, op).is()) << op;
  }
  // Empty inputs never break it.
  MeshBase none;
  EXPECT_EQ(CsgOf(a, none, UNION).tris(), 12);
  EXPECT_EQ(CsgOf(a, none, A_MINUS_B).tris(), 12);
  EXPECT_FALSE(CsgOf(a, none, INTERSECTION).is());
  EXPECT_FALSE(CsgOf(none, none, UNION).is());
  // Nor do a face without area or an undefined position.
  MeshBase bad = CsgCube(Vec(0.5f, 0.5f, 0.5f));
  bad.vtx.pos(1) = bad.vtx.pos(0);
  bad.vtx.pos(6) = bad.vtx.pos(5);
  bad.vtx.pos(9).x = std::nanf("");
  for (UInt op : {A_MINUS_B, B_MINUS_A, UNION, INTERSECTION}) {
    CsgOf(a, bad, op);
    CsgOf(bad, a, op);
  }
}

// Two cubes sharing one face, split the same way: the union drops the
// shared faces; the intersection is empty; each difference loses the
// touching faces as well and stays open there.
TEST(Csg, CubesSharingAFace) {
  MeshBase a = CsgCube(Vec(0, 0, 0)), b = CsgCube(Vec(1, 0, 0));
  MeshBase u = CsgOf(a, b, UNION);
  EXPECT_EQ(MVTest::ClosedFault(u), "");
  EXPECT_NEAR(MVTest::SignedVolume(u), 2, 1e-5);
  Box box;
  ASSERT_TRUE(u.getBox(box));
  EXPECT_EQ(box.min, Vec(0, 0, 0));
  EXPECT_EQ(box.max, Vec(2, 1, 1));
  for (Int t = 0; t < u.tris(); t++) { // no face left inside at x = 1
    const VecI& c = u.tri.ind(t);
    EXPECT_FALSE(u.vtx.pos(c.x).x == 1 && u.vtx.pos(c.y).x == 1 && u.vtx.pos(c.z).x == 1) << t;
  }
  EXPECT_FALSE(CsgOf(a, b, INTERSECTION).is());
  for (UInt op : {A_MINUS_B, B_MINUS_A}) {
    MeshBase d = CsgOf(a, b, op);
    EXPECT_EQ(d.tris(), 10) << op;
    EXPECT_NE(MVTest::ClosedFault(d), "") << op;
  }
}

// The volume measured from a far origin: equal to the volume only for a
// surface without holes (a vertex on a neighbour's side, where pieces of a
// face meet an uncut face, leaves no hole).
Dbl CsgVolumeFromAfar(const MeshBase& m) {
  MeshBase moved(m);
  moved.move(Vec(10, -20, 30));
  return MVTest::SignedVolume(moved);
}

// Cubes whose faces partly coincide: the overlapping coplanar pieces merge,
// and every result is a solid of the expected volume without holes.
TEST(Csg, CubesWithCoplanarFacesGiveSolidsWithoutHoles) {
  struct Shift {
    Vec  offset;
    Flt  size; // of B
    Dbl  common;
  };
  const Shift shifts[] = {
      {Vec(0.5f, 0, 0), 1, 0.5},
      {Vec(0.5f, 0.5f, 0), 1, 0.25},
      {Vec(0.25f, 0, 0.75f), 1, 0.1875},
      {Vec(0.25f, 0.25f, 0), 0.5f, 0.125}, // B's bottom inside A's bottom face
  };
  for (const Shift& sh : shifts) {
    MeshBase a = CsgCube(Vec(0, 0, 0)), b = CsgCube(sh.offset, sh.size);
    const Dbl vb = Dbl(sh.size) * sh.size * sh.size;
    const Dbl expect[5] = {0, 1 - sh.common, vb - sh.common, 1 + vb - sh.common, sh.common};
    for (UInt op : {A_MINUS_B, B_MINUS_A, UNION, INTERSECTION}) {
      MeshBase r = CsgOf(a, b, op);
      EXPECT_NEAR(MVTest::SignedVolume(r), expect[op], 1e-5) << sh.offset.x << " " << sh.offset.y << " " << sh.offset.z << " op " << op;
      EXPECT_NEAR(CsgVolumeFromAfar(r), expect[op], 1e-4) << sh.offset.x << " " << sh.offset.y << " " << sh.offset.z << " op " << op;
    }
  }
}

// A long thin box through a cube: A minus B keeps the part of B inside A as
// the tunnel's wall, turned to face into the tunnel with negated normals.
TEST(Csg, PiercingBoxBecomesATunnel) {
  MeshBase a = CsgCube(Vec(0, 0, 0)), b = CsgCube(Vec(0, 0, 0));
  for (Int i = 0; i < b.vtxs(); i++) { // x from -1 to 2, y and z from 0.4 to 0.6
    Vec& p = b.vtx.pos(i);
    p.set(p.x * 3 - 1, 0.4f + p.y * 0.2f, 0.4f + p.z * 0.2f);
  }
  b.setNormals();
  a.setNormals();
  MeshBase d = CsgOf(a, b, A_MINUS_B);
  EXPECT_EQ(MVTest::ClosedFault(d), "");
  EXPECT_NEAR(MVTest::SignedVolume(d), 1 - 0.04, 1e-5);
  ASSERT_TRUE(d.vtx.nrm());
  Int walls = 0;
  for (Int t = 0; t < d.tris(); t++) {
    const VecI& c = d.tri.ind(t);
    Vec         mid = (d.vtx.pos(c.x) + d.vtx.pos(c.y) + d.vtx.pos(c.z)) / 3;
    if (Abs(mid.y - 0.5f) > 0.11f || Abs(mid.z - 0.5f) > 0.11f || mid.x <= 0 || mid.x >= 1) continue; // A's own faces
    walls++;
    Vec toAxis = Vec(mid.x, 0.5f, 0.5f) - mid;
    EXPECT_GT(Dot(GetNormal(d.vtx.pos(c.x), d.vtx.pos(c.y), d.vtx.pos(c.z)), toAxis), 0) << t;
    for (Int k = 0; k < 3; k++) EXPECT_GT(Dot(d.vtx.nrm(c[k]), toAxis), 0) << t;
  }
  EXPECT_GE(walls, 8);
}

TEST(Csg, FaceIdsAndDestinations) {
  MeshBase a = CsgCube(Vec(0, 0, 0)), b = CsgCube(Vec(0.5f, 0.5f, 0.5f));
  EXPECT_FALSE(CsgOf(a, b, UNION).tri.id()); // neither has ids: no id array
  b.include(QUAD_ID);
  for (Int i = 0; i < b.quads(); i++) b.quad.id(i).set(4, 5);
  MeshBase u = CsgOf(a, b, UNION);
  ASSERT_TRUE(u.tri.id());
  Int fromA = 0, fromB = 0;
  for (Int t = 0; t < u.tris(); t++) {
    const VecI2& id = u.tri.id(t);
    if (id == VecI2(-1, -1)) fromA++;
    else if (id == VecI2(4, 5)) fromB++;
    else ADD_FAILURE() << t << ": " << id.x << " " << id.y;
  }
  EXPECT_GT(fromA, 0);
  EXPECT_GT(fromB, 0);
  // A null destination is A; B is left alone.
  MeshBase a2 = a, b2 = b;
  Csg(a2, b2, UNION, null, false, EPS);
  EXPECT_EQ(a2.tris(), u.tris());
  EXPECT_NEAR(MVTest::SignedVolume(a2), 2 - 0.125, 1e-5);
  EXPECT_EQ(b2.quads(), 6);
  EXPECT_EQ(b2.tris(), 0);
  // B as the destination: A's original cube against B.
  Csg(a, b2, INTERSECTION, &b2, false, EPS);
  EXPECT_NEAR(MVTest::SignedVolume(b2), 0.125, 1e-5);
  EXPECT_EQ(MVTest::ClosedFault(b2), "");
  EXPECT_EQ(a.quads(), 6);
}

class CsgLevels : public MVTest::BlankMaterialTest {};

// Parts of A first, then those of B, each keeping its materials; a part
// whose faces all vanished stays as an empty part.
TEST_F(CsgLevels, PartsKeepTheirMaterials) {
  MaterialPtr m0 = Materials(u"zero.mtrl"), m1 = Materials(u"one.mtrl"), m2 = Materials(u"two.mtrl"),
              m3 = Materials(u"three.mtrl");
  MeshLod a, b;
  a.create(2);
  a.parts[0].base = CsgCube(Vec(0, 0, 0));
  a.parts[1].base = CsgCube(Vec(5, 0, 0));
  a.parts[0].setMaterial(m0);
  a.parts[1].setMaterial(m1, m3, MaterialPtr(), MaterialPtr());
  b.create(2);
  b.parts[0].base = CsgCube(Vec(0.5f, 0.5f, 0.5f));
  b.parts[1].base = CsgCube(Vec(-5, 0, 0));
  b.parts[0].setMaterial(m2);
  b.parts[1].setMaterial(m3);

  MeshLod u;
  Csg(a, b, UNION, &u, false, EPS);
  ASSERT_EQ(u.parts.elms(), 4);
  const MaterialPtr first[4] = {m0, m1, m2, m3};
  for (Int j = 0; j < 4; j++) {
    EXPECT_TRUE(u.parts[j].base.tris() > 0) << j;
    EXPECT_EQ(u.parts[j].material(0), first[j]) << j;
  }
  EXPECT_EQ(u.parts[1].material(1), m3);
  EXPECT_NEAR(MVTest::SignedVolume(u.parts[1].base), 1, 1e-5); // the far cube of A, whole
  EXPECT_NEAR(MVTest::SignedVolume(u.parts[0].base) + MVTest::SignedVolume(u.parts[2].base), 2 - 0.125, 1e-5);

  // A minus B into A: B's parts keep only what bounds the hole; B's far
  // cube is gone, so the last part is empty or absent.
  Csg(a, b, A_MINUS_B, null, false, EPS);
  ASSERT_GE(a.parts.elms(), 3);
  EXPECT_EQ(a.parts[0].material(0), m0);
  EXPECT_EQ(a.parts[2].material(0), m2);
  EXPECT_GT(a.parts[2].base.tris(), 0); // the hole's walls, from B
  if (a.parts.elms() > 3) {
    EXPECT_EQ(a.parts[3].base.tris(), 0);
  }
  Dbl total = 0;
  for (Int j = 0; j < a.parts.elms(); j++) total += MVTest::SignedVolume(a.parts[j].base);
  EXPECT_NEAR(total, 2 - 0.125, 1e-5);
}
} // namespace mesh_csg_test
