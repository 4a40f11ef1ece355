#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math/ball.h"
#include "math/box.h"
#include "math/matrix.h"
#include "math/plane.h"
#include "math/tri.h"
#include "mesh/mesh.h"
#include "mesh/mesh_clip.h"
#include "testing/lod_choice.h" // BlankMaterial
#include "testing/math_near.h"
#include "testing/mesh_fixtures.h"
#include "testing/mesh_solid.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace mesh_clip_test {
using MVTest::VecNear;

// The summed area of the faces (quads as two triangles).
double Area(const MeshBase& m) {
  double a = 0;
  for (int f = 0; f < m.faces(); f++) {
    int c[4], n = MVTest::FaceCorners(m, f, c);
    for (int k = 1; k + 1 < n; k++)
      a += Cross(m.vtx.pos(c[k]) - m.vtx.pos(c[0]), m.vtx.pos(c[k + 1]) - m.vtx.pos(c[0])).length() * 0.5;
  }
  return a;
}

Box BoxOf(const MeshBase& m) {
  Box b;
  EXPECT_TRUE(m.getBox(b));
  return b;
}

Matrix Moved(const Vec& v) { return Matrix().setPos(v); }

const Plane BELOW_X_HALF(Vec(0.5f, 0, 0), Vec(1, 0, 0)); // keeps x < 0.5

TEST(MeshClip, BoxPretestAndCutsOfEditableMeshes) {
  const Matrix moved = Moved(Vec(1, 2, 3)), left = Moved(Vec(-0.25f, 0, 0));
  const Plane planes[] = {BELOW_X_HALF, Plane(Vec(0, 0.5f, 0), Vec(0, 1, 0))};
  const Plane far_left(Vec(-1, 0, 0), Vec(1, 0, 0)), far_right(Vec(2, 0, 0), Vec(1, 0, 0));
  struct Row {
    const char*   what;
    const Matrix* matrix;
    const Plane*  planes;
    Int           count;
    Int           quads, tris; // -1 tris: only some
    Box           box;
    double        area;
  } rows[] = {
      {"no planes: a placed copy", &moved, nullptr, 0, 6, 0, Box(Vec(1, 2, 3), Vec(2, 3, 4)), 6},
      {"box in front: empty", nullptr, &far_left, 1, 0, 0, Box(Vec(0, 0, 0), Vec(0, 0, 0)), 0},
      {"box behind: a copy", nullptr, &far_right, 1, 6, 0, Box(Vec(0, 0, 0), Vec(1, 1, 1)), 6},
      {"one plane cuts", nullptr, &planes[0], 1, 0, -1, Box(Vec(0, 0, 0), Vec(0.5f, 1, 1)), 3},
      {"placed, then cut", &left, &planes[0], 1, 0, -1, Box(Vec(-0.25f, 0, 0), Vec(0.5f, 1, 1)), 4},
      {"two planes", nullptr, planes, 2, 0, -1, Box(Vec(0, 0, 0), Vec(0.5f, 0.5f, 1)), 1.5},
  };
  for (const Row& r : rows) {
    MeshBase cube, out;
    MVTest::MeshQuadCube(cube);
    ClipMeshSimple(cube, r.matrix, out, r.planes, r.count);
    EXPECT_EQ(out.quads(), r.quads) << r.what;
    if (r.tris >= 0) { EXPECT_EQ(out.tris(), r.tris) << r.what; }
    else EXPECT_GT(out.tris(), 0) << r.what;
    EXPECT_NEAR(Area(out), r.area, 1e-5) << r.what;
    if (r.area > 0) {
      Box b = BoxOf(out);
      EXPECT_TRUE(VecNear(b.min, r.box.min)) << r.what;
      EXPECT_TRUE(VecNear(b.max, r.box.max)) << r.what;
    } else {
      EXPECT_FALSE(out.is()) << r.what;
    }
    EXPECT_EQ(out.flag() & VTX_ALL, out.is() ? UInt(VTX_POS) : 0u) << r.what;
  }
  // The destination may be the source.
  MeshBase cube;
  MVTest::MeshQuadCube(cube);
  ClipMeshSimple(cube, nullptr, cube, &planes[0], 1);
  EXPECT_NEAR(Area(cube), 3, 1e-5);
}

// A flat-shaded cube (24 vertices) with normals, texture coordinates equal
// to the position's x and y, colours and vertex flags.
void ValuedCube(MeshBase& m) {
  MVTest::MeshFlatCube24(m);
  m.include(VTX_NRM | VTX_TEX0 | VTX_COLOR | VTX_FLAG);
  for (Int q = 0; q < m.quads(); q++) {
    const VecI4& c = m.quad.ind(q);
    const Vec n = GetNormal(m.vtx.pos(c.x), m.vtx.pos(c.y), m.vtx.pos(c.w));
    for (Int k = 0; k < 4; k++) m.vtx.nrm(c[k]) = n;
  }
  for (Int i = 0; i < m.vtxs(); i++) {
    m.vtx.tex0(i).set(m.vtx.pos(i).x, m.vtx.pos(i).y);
    m.vtx.color(i) = Color(10, 20, 30, 255);
  }
}

TEST(MeshClip, ClipMeshKeepsTheAskedComponentsTheSourceHas) {
  MeshBase cube;
  ValuedCube(cube);
  struct Row { UInt ask, expect; } rows[] = {
      {0, 0},                         // positions only, through the simple path
      {VTX_TEX0 | VTX_BLEND, VTX_TEX0}, // the source has no blend weights
      // Flags and duplicate indexes are not carried by cut vertices: not made.
      {VTX_NRM | VTX_TEX0 | VTX_COLOR | VTX_FLAG | VTX_DUP, VTX_NRM | VTX_TEX0 | VTX_COLOR},
  };
  for (const Row& r : rows) {
    MeshBase out;
    ClipMesh(cube, nullptr, out, &BELOW_X_HALF, 1, r.ask);
    EXPECT_EQ(out.flag() & VTX_ALL, VTX_POS | r.expect) << r.ask;
    EXPECT_NEAR(Area(out), 3, 1e-5) << r.ask;
    if (out.vtx.tex0()) {
      for (Int i = 0; i < out.vtxs(); i++) // linear in the position: exact at the cut too
        EXPECT_TRUE(MVTest::Near(out.vtx.tex0(i), Vec2(out.vtx.pos(i).x, out.vtx.pos(i).y))) << i;
    }
  }
}

// Directions follow the matrix's axes at unit length: every triangle's
// normal stays the normal of its corners after a turn and a uniform scale.
TEST(MeshClip, PlacedNormalsFollowTheFaces) {
  MeshBase cube, out;
  ValuedCube(cube);
  Matrix m;
  m.setRotateY(0.7f);
  m.scale(2);
  m.pos.set(1, 1, 1);
  const Plane cut(Vec(0.5f, 0.5f, 0.5f) * m, Vec(0.6f, 0.8f, 0));
  ClipMesh(cube, &m, out, &cut, 1, VTX_NRM);
  ASSERT_GT(out.tris(), 0);
  ASSERT_NE(out.vtx.nrm(), nullptr);
  for (Int t = 0; t < out.tris(); t++) {
    const VecI& c = out.tri.ind(t);
    const Vec n = GetNormal(out.vtx.pos(c.x), out.vtx.pos(c.y), out.vtx.pos(c.z));
    for (Int k = 0; k < 3; k++) {
      EXPECT_NEAR(out.vtx.nrm(c[k]).length(), 1, 1e-5f);
      EXPECT_TRUE(VecNear(out.vtx.nrm(c[k]), n, 1e-4f)) << t;
    }
    for (Int k = 0; k < 3; k++) EXPECT_LE(Dist(out.vtx.pos(c[k]), cut), 1e-5f);
  }
}

// Level 0: cube A (0..1, named "a", tex_scale 4) and cube B (5..6); level 1
// (dist2 100): A; level 2 (dist2 400): B only.
void LevelledMesh(Mesh& mesh) {
  MeshBase a, b;
  MVTest::MeshQuadCube(a);
  MVTest::MeshQuadCube(b);
  b.move(Vec(5, 0, 0));
  mesh.add(a);
  mesh.add(b);
  std::strcpy(mesh.parts[0].name, "a");
  mesh.parts[0].tex_scale = 4;
  mesh.parts[0].flag = MSHP_NO_PHYS_BODY;
  mesh.setLods(3);
  mesh.lod(1).dist2 = 100;
  mesh.lod(1).parts.setNum(1);
  mesh.lod(1).parts[0].base.create(a, ~0u);
  mesh.lod(2).dist2 = 400;
  mesh.lod(2).parts.setNum(1);
  mesh.lod(2).parts[0].base.create(b, ~0u);
  mesh.setBox();
}

TEST(MeshClip, WholeMeshDropsEmptiedPartsAndLevelsAndScalesDistances) {
  Mesh mesh, out;
  LevelledMesh(mesh);
  Matrix m;
  m.setScale(2); // A spans 0..2, B 10..12
  const Plane cut(Vec(1, 0, 0), Vec(1, 0, 0));
  ClipMesh(mesh, &m, out, &cut, 1, VTX_ALL);
  ASSERT_EQ(out.lods(), 2);
  ASSERT_EQ(out.lod(0).parts.elms(), 1);
  ASSERT_EQ(out.lod(1).parts.elms(), 1);
  EXPECT_STREQ(out.parts[0].name, "a");
  EXPECT_EQ(out.parts[0].flag, MSHP_NO_PHYS_BODY);
  EXPECT_FLOAT_EQ(out.parts[0].tex_scale, 2);  // divided by the scale
  EXPECT_FLOAT_EQ(out.lod(0).dist2, 0);
  EXPECT_FLOAT_EQ(out.lod(1).dist2, 400);      // level 1's 100 times 2 squared
  EXPECT_NEAR(Area(out.parts[0].base), 12, 1e-4); // the 0..1 half of a 2-wide cube
  EXPECT_TRUE(VecNear(out.box.min, Vec(0, 0, 0)));
  EXPECT_TRUE(VecNear(out.box.max, Vec(1, 2, 2)));
  EXPECT_TRUE(VecNear(out.lod_center, mesh.lod_center * 2)); // the source's, placed
  // In place, with no plane: a placed copy of every level.
  ClipMesh(mesh, &m, mesh, nullptr, 0, VTX_ALL);
  EXPECT_EQ(mesh.lods(), 3);
  EXPECT_TRUE(VecNear(mesh.box.max, Vec(12, 2, 2)));
  // Everything in front: nothing left.
  const Plane none(Vec(-100, 0, 0), Vec(1, 0, 0));
  ClipMesh(mesh, nullptr, mesh, &none, 1, VTX_ALL);
  EXPECT_EQ(mesh.lods(), 1);
  EXPECT_EQ(mesh.parts.elms(), 0);
}

TEST(MeshClip, SplitMeshSharesTheSurfaceBetweenTheHalves) {
  Mesh mesh, front, back;
  MeshBase cube;
  MVTest::MeshQuadCube(cube);
  mesh.add(cube);
  SplitMesh(mesh, nullptr, front, back, BELOW_X_HALF, VTX_ALL);
  ASSERT_EQ(front.parts.elms(), 1);
  ASSERT_EQ(back.parts.elms(), 1);
  EXPECT_NEAR(Area(front.parts[0].base), 3, 1e-5);
  EXPECT_NEAR(Area(back.parts[0].base), 3, 1e-5);
  EXPECT_NEAR(front.box.min.x, 0.5f, 1e-6f);
  EXPECT_NEAR(back.box.max.x, 0.5f, 1e-6f);
  // Wholly in front of the plane: the front is a copy, the back is empty.
  const Plane far_left(Vec(-1, 0, 0), Vec(1, 0, 0));
  SplitMesh(mesh, nullptr, front, back, far_left, VTX_ALL);
  EXPECT_EQ(front.parts.elms(), 1);
  EXPECT_EQ(front.parts[0].base.quads(), 6);
  EXPECT_EQ(back.parts.elms(), 0);
  // And wholly behind: the other way round.
  SplitMesh(mesh, nullptr, front, back, Plane(Vec(3, 0, 0), Vec(1, 0, 0)), VTX_ALL);
  EXPECT_EQ(front.parts.elms(), 0);
  EXPECT_EQ(back.parts[0].base.quads(), 6);
}

// Caps need a material: every name loads as a default one.
class MeshSplitSolid : public MVTest::BlankMaterialTest {};

MeshBase Joined(const MeshLod& lod) {
  MeshBase m;
  m.create(lod, ~0u, false);
  return m;
}

// Closed sources cut by a tilted plane: each half with its cap is closed,
// the halves' volumes add up to the source's (times the cube of the scale
// when placed), and the caps face out of their halves.
TEST_F(MeshSplitSolid, HalvesWithCapsAreClosedAndKeepTheVolume) {
  Matrix turned;
  turned.setRotateXY(0.3f, 1.1f);
  turned.scale(2);
  turned.pos.set(0.5f, -1, 2);
  const Plane tilted(Vec(0.05f, 0.1f, -0.02f), !Vec(0.3f, 1, 0.2f));
  struct Row { const char* what; Int res; const Matrix* matrix; Plane plane; } rows[] = {
      {"quad cube", 0, nullptr, Plane(Vec(0.5f, 0.4f, 0.5f), !Vec(0.2f, 1, 0.1f))},
      {"ball 4", 4, nullptr, tilted},
      {"ball 9", 9, nullptr, tilted},
      {"ball 16, placed", 16, &turned, Plane(Vec(0.5f, -1, 2), !Vec(1, 0.3f, -0.4f))},
  };
  MaterialPtr cap_mat = Materials(u"cap.mtrl");
  for (const Row& r : rows) {
    MeshBase src;
    if (r.res) src.create(Ball(1, Vec(0, 0, 0)), VTX_NRM | VTX_TEX0, r.res);
    else MVTest::MeshQuadCube(src);
    ASSERT_EQ(MVTest::ClosedFault(src), "") << r.what;
    Mesh mesh, front, back;
    mesh.add(src);
    SplitMeshSolid(mesh, r.matrix, front, back, r.plane, cap_mat, 0.5f, VTX_ALL);
    ASSERT_EQ(front.parts.elms(), 2) << r.what;
    ASSERT_EQ(back.parts.elms(), 2) << r.what;
    const MeshBase f = Joined(front), b = Joined(back);
    EXPECT_EQ(MVTest::ClosedFault(f), "") << r.what;
    EXPECT_EQ(MVTest::ClosedFault(b), "") << r.what;
    const double s3 = r.matrix ? 8 : 1, whole = MVTest::SignedVolume(src) * s3;
    EXPECT_GT(MVTest::SignedVolume(f), 0) << r.what;
    EXPECT_GT(MVTest::SignedVolume(b), 0) << r.what;
    EXPECT_NEAR(MVTest::SignedVolume(f) + MVTest::SignedVolume(b), whole, 1e-4 * whole) << r.what;

    // The caps: last part of each half, in the cap material, on the plane.
    for (Int side = 0; side < 2; side++) {
      const MeshPart& cap = (side ? back : front).parts[1];
      const Vec out = side ? r.plane.normal : -r.plane.normal;
      EXPECT_EQ(cap.material(0)(), cap_mat()) << r.what;
      ASSERT_GT(cap.base.tris(), 0) << r.what;
      ASSERT_NE(cap.base.vtx.nrm(), nullptr);
      ASSERT_NE(cap.base.vtx.tex0(), nullptr);
      Matrix3 frame;
      frame.setDir(r.plane.normal);
      for (Int i = 0; i < cap.base.vtxs(); i++) {
        const Vec& p = cap.base.vtx.pos(i);
        EXPECT_TRUE(VecNear(cap.base.vtx.nrm(i), out)) << r.what;
        EXPECT_NEAR(Dist(p, r.plane), 0, 2e-5f) << r.what;
        const Vec d = p - r.plane.pos;
        const Flt u = Dot(d, frame.x) * 0.5f, v = Dot(d, frame.y) * 0.5f;
        EXPECT_NEAR(cap.base.vtx.tex0(i).x, u, 1e-5f) << r.what;
        EXPECT_NEAR(cap.base.vtx.tex0(i).y, v, 1e-5f) << r.what;
      }
      for (Int t = 0; t < cap.base.tris(); t++) {
        const VecI& c = cap.base.tri.ind(t);
        const Vec n = GetNormalU(cap.base.vtx.pos(c.x), cap.base.vtx.pos(c.y), cap.base.vtx.pos(c.z));
        EXPECT_GE(Dot(n, out), 0) << r.what << " " << t;
      }
    }
  }
}

// The 0..1 quad cube with a ring of vertices at y = 0.5: each side is two quads.
void RingedCube(MeshBase& m) {
  MeshBase cube;
  MVTest::MeshQuadCube(cube);
  m.create(12, 0, 0, 10, 0);
  for (Int i = 0; i < 8; i++) m.vtx.pos(i) = cube.vtx.pos(i);
  for (Int i = 0; i < 4; i++) m.vtx.pos(8 + i).set(Flt(i & 1), 0.5f, Flt(i >> 1));
  auto mid = [](Int c) { return 8 + (c & 1) + ((c >> 2) & 1) * 2; };
  Int q = 0;
  for (Int f = 0; f < 6; f++) {
    const VecI4& c = cube.quad.ind(f);
    Int ys = 0;
    for (Int k = 0; k < 4; k++) ys += (c[k] >> 1) & 1;
    if (ys == 0 || ys == 4) { m.quad.ind(q++) = c; continue; } // bottom and top stay whole
    VecI4 lower = c, upper = c;
    for (Int k = 0; k < 4; k++) ((c[k] >> 1) & 1 ? lower : upper)[k] = mid(c[k]);
    m.quad.ind(q++) = lower;
    m.quad.ind(q++) = upper;
  }
}

// Planes through vertices, edges and faces of the source: sides lying in the
// plane give one cap edge, not one from each face, and a half left with no
// faces gets no cap either.
TEST_F(MeshSplitSolid, PlanesThroughVerticesEdgesAndFaces) {
  enum SRC { RINGED, CUBE, BALL };
  struct Row { const char* what; SRC src; Plane plane; Bool front_empty, back_empty; } rows[] = {
      {"ringed cube through its ring", RINGED, Plane(Vec(0, 0.5f, 0), Vec(0, 1, 0)), false, false},
      {"ringed cube, tilted through ring vertices", RINGED, Plane(Vec(0, 0.5f, 0), !Vec(0, 1, -0.5f)), false, false},
      {"cube through two opposite edges", CUBE, Plane(Vec(0, 0, 0), !Vec(1, 0, -1)), false, false},
      {"cube through its bottom face", CUBE, Plane(Vec(0, 0, 0), Vec(0, 1, 0)), false, true},
      {"cube through its top face", CUBE, Plane(Vec(0, 1, 0), Vec(0, 1, 0)), true, false},
      {"ball 5 through its equator ring", BALL, Plane(Vec(0, 0, 0), Vec(0, 1, 0)), false, false},
      {"ball 9 through its x = 0 ring", BALL, Plane(Vec(0, 0, 0), Vec(1, 0, 0)), false, false},
  };
  MaterialPtr cap_mat = Materials(u"cap.mtrl");
  for (const Row& r : rows) {
    MeshBase src;
    switch (r.src) {
      case RINGED: RingedCube(src); break;
      case CUBE: MVTest::MeshQuadCube(src); break;
      case BALL: src.create(Ball(1, Vec(0, 0, 0)), VTX_NRM | VTX_TEX0, r.plane.normal.x ? 9 : 5); break;
    }
    ASSERT_EQ(MVTest::ClosedFault(src), "") << r.what;
    Mesh mesh, front, back;
    mesh.add(src);
    SplitMeshSolid(mesh, nullptr, front, back, r.plane, cap_mat, 1, VTX_ALL);
    const double whole = MVTest::SignedVolume(src);
    double sum = 0;
    for (Int side = 0; side < 2; side++) {
      const Mesh& half = side ? back : front;
      if (side ? r.back_empty : r.front_empty) {
        EXPECT_EQ(half.parts.elms(), 0) << r.what << " " << side;
        continue;
      }
      ASSERT_GT(half.parts.elms(), 0) << r.what << " " << side;
      const MeshBase m = Joined(half.lod(0));
      EXPECT_EQ(MVTest::ClosedFault(m), "") << r.what << " " << side;
      EXPECT_GT(MVTest::SignedVolume(m), 0) << r.what << " " << side;
      sum += MVTest::SignedVolume(m);
    }
    EXPECT_NEAR(sum, whole, 1e-4 * whole) << r.what;
  }
}

TEST_F(MeshSplitSolid, OnlyCutLevelsGetCaps) {
  // Level 0 is cut; level 1 lies wholly in front, so it gets no cap and no back.
  MeshBase near_cube, far_cube;
  MVTest::MeshQuadCube(near_cube);
  MVTest::MeshQuadCube(far_cube);
  far_cube.move(Vec(0, 0, 0.6f));
  Mesh mesh, front, back;
  mesh.add(near_cube);
  mesh.setLods(3);
  mesh.lod(1).dist2 = 25;
  mesh.lod(1).parts.setNum(1);
  mesh.lod(1).parts[0].base.create(far_cube, ~0u);
  mesh.lod(2).dist2 = 100;
  mesh.lod(2).parts.setNum(1);
  mesh.lod(2).parts[0].base.create(near_cube, ~0u);
  mesh.box.set(Vec(0, 0, 0), Vec(1, 1, 1.6f));
  MaterialPtr cap_mat = Materials(u"cap.mtrl");
  SplitMeshSolid(mesh, nullptr, front, back, Plane(Vec(0, 0, 0.5f), Vec(0, 0, 1)), cap_mat, 1, VTX_ALL);
  ASSERT_EQ(front.lods(), 3);
  ASSERT_EQ(back.lods(), 2); // level 1 had nothing behind the plane
  EXPECT_EQ(front.lod(1).parts.elms(), 1);
  EXPECT_FLOAT_EQ(front.lod(1).dist2, 25);
  EXPECT_FLOAT_EQ(back.lod(1).dist2, 100);
  for (const MeshLod* cut : {&front.lod(0), &front.lod(2), &back.lod(0), &back.lod(1)}) {
    ASSERT_EQ(cut->parts.elms(), 2);
    EXPECT_EQ(cut->parts[1].material(0)(), cap_mat());
    EXPECT_EQ(cut->parts[0].material(0)(), nullptr);
  }
}
// A part with only render buffers is cut from what they hold.
TEST_F(MeshSplitSolid, PartWithOnlyRenderBuffersIsCut) {
  MeshBase cube;
  MVTest::MeshQuadCube(cube);
  Mesh mesh, front, back;
  mesh.add(cube);
  ASSERT_TRUE(mesh.parts[0].render.create(mesh.parts[0].base, ~0u, false, false));
  mesh.parts[0].delBase();
  SplitMesh(mesh, nullptr, front, back, BELOW_X_HALF, VTX_ALL);
  ASSERT_EQ(front.parts.elms(), 1);
  ASSERT_EQ(back.parts.elms(), 1);
  EXPECT_NEAR(Area(front.parts[0].base), 3, 1e-5);
  EXPECT_NEAR(Area(back.parts[0].base), 3, 1e-5);
  EXPECT_FALSE(front.parts[0].render.is()); // editable data only
}
} // namespace mesh_clip_test
