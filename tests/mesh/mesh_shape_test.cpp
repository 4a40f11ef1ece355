// Shape generators: the counts for every resolution rule, outward winding,
// closed surfaces, volumes approaching the analytic ones, and the values the
// generators put into the vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "math/ball.h"
#include "math/box.h"
#include "math/capsule.h"
#include "math/cone.h"
#include "math/matrix.h"
#include "math/obox.h"
#include "math/shape.h"
#include "math/torus.h"
#include "math/tube.h"
#include "mesh/mesh_base.h"
#include "mesh/volume_meshes.h"
#include "testing/math_near.h"
#include "testing/mesh_solid.h"

using namespace MV;
using MVTest::VecNear;

namespace mesh_shape_test {
const Vec UP(0, 1, 0), ORIGIN(0, 0, 0);

// Mirrors the rule for shapes with a default resolution: a negative value means the default, and
// the minimum is applied after that. With default 8 and minimum 2, -7 gives 8, 0 gives 2 and 5
// stays 5.
int R(int v, int def, int min) { return std::max(v < 0 ? def : v, min); }
// Plane and box have no default, so a negative value simply rises to the minimum.
int R(int v, int min) { return std::max(v, min); }

// --- counts -----------------------------------------------------------------------------------
struct CountCase {
  const char*                                 name;
  // Shapes with a single resolution ignore the second number, so their counts must stay the same
  // while it varies.
  std::function<void(MeshBase&, int, int)>    make;
  std::function<void(int, int, int (&)[3])>   expect; // vertices, triangles, quads
};

// Runs each generator over a grid of resolutions and compares its element counts with closed
// formulas, which makes a change in welding, seam copies or clamping visible at once.
TEST(MeshShape, CountsFollowTheResolutionRules) {
  // The formulas follow from how vertices are shared. Welding a cube of six r by r grids removes
  // 12r copies along the edges and gives 8 back for the corners: 384 - 96 + 8 = 296 for r = 8.
  // Rings with a seam have s + 1 vertices. A tube has two caps of s vertices and two side rings of
  // s + 1, which makes 4s + 2, and each cap is a fan of s - 2 triangles.
  const CountCase cases[] = {
      {"plane", [](MeshBase& m, int a, int b) { m.createPlane(a, b); },
       [](int a, int b, int (&e)[3]) { int x = R(a, 2), y = R(b, 2); e[0] = x * y, e[1] = 0, e[2] = (x - 1) * (y - 1); }},
      {"box", [](MeshBase& m, int a, int) { m.create(Box(Vec(0, 0, 0), Vec(1, 2, 3)), 0, a); },
       [](int a, int, int (&e)[3]) { int r = R(a, 2); e[0] = 6 * r * r, e[1] = 0, e[2] = 6 * (r - 1) * (r - 1); }},
      {"ball welded", [](MeshBase& m, int a, int) { m.create(Ball(2, ORIGIN), 0, a); },
       [](int a, int, int (&e)[3]) { int r = R(a, 8, 2); e[0] = 6 * r * r - 12 * r + 8, e[1] = 0, e[2] = 6 * (r - 1) * (r - 1); }},
      {"ball textured", [](MeshBase& m, int a, int) { m.create(Ball(2, ORIGIN), VTX_TEX0, a); },
       [](int a, int, int (&e)[3]) { int r = R(a, 8, 2); e[0] = 6 * r * r, e[1] = 0, e[2] = 6 * (r - 1) * (r - 1); }},
      {"latitude-longitude", [](MeshBase& m, int a, int b) { m.create2(Ball(1, ORIGIN), 0, a, b); },
       [](int a, int b, int (&e)[3]) { int s = R(a, 12, 3), r = R(b, 12, 3); e[0] = r * (s + 1), e[1] = 2 * s, e[2] = s * (r - 3); }},
      {"dome textured", [](MeshBase& m, int a, int) { m.createFiveSides(Ball(1, ORIGIN), VTX_TEX0, a); },
       [](int a, int, int (&e)[3]) {
         // The sides are half as high as the top is wide, rounded down but at least 2 rows. For r
         // = 5 that gives h = 2, so 25 + 40 = 65 vertices.
         int r = R(a, 8, 2), h = std::max(r / 2, 2);
         e[0] = r * r + 4 * r * h, e[1] = 0, e[2] = (r - 1) * (r - 1) + 4 * (r - 1) * (h - 1);
       }},
      {"capsule", [](MeshBase& m, int a, int b) { m.create(Capsule(0.5f, 3, ORIGIN, UP), 0, a, b); },
       [](int a, int b, int (&e)[3]) { int s = R(a, 12, 3), r = R(b, 5, 2); e[0] = 2 * (r - 1) * (s + 1) + 2, e[1] = 2 * s, e[2] = s * (2 * r - 3); }},
      {"tube", [](MeshBase& m, int a, int) { m.create(Tube(1, 2, ORIGIN, UP), 0, a); },
       [](int a, int, int (&e)[3]) { int s = R(a, 12, 3); e[0] = 4 * s + 2, e[1] = 2 * s - 4, e[2] = s; }},
      {"cone", [](MeshBase& m, int a, int) { m.create(Cone(1, 0.5f, 2, ORIGIN, UP), 0, a); },
       [](int a, int, int (&e)[3]) { int s = R(a, 12, 3); e[0] = 4 * s + 2, e[1] = 2 * s - 4, e[2] = s; }},
      {"pointed cone", [](MeshBase& m, int a, int) { m.create(Cone(1, 0, 2, ORIGIN, UP), 0, a); },
       [](int a, int, int (&e)[3]) { int s = R(a, 12, 3); e[0] = 3 * s + 2, e[1] = 2 * s - 2, e[2] = 0; }},
      {"torus", [](MeshBase& m, int a, int b) { m.create(Torus(2, 0.5f, ORIGIN, UP), 0, a, b); },
       [](int a, int b, int (&e)[3]) { int r = R(a, 12, 3), s = R(b, 12, 3); e[0] = (r + 1) * (s + 1), e[1] = 0, e[2] = r * s; }},
  };
  // Two negative values show that any negative means the default, 0 and 1 fall below the minimums,
  // and the rest are mostly used as given.
  const int RES[] = {-7, -1, 0, 1, 2, 3, 5, 9};
  for (const CountCase& c : cases)
    for (int a : RES)
      for (int b : {-1, 0, 4}) {
        MeshBase m;
        c.make(m, a, b);
        int e[3];
        c.expect(a, b, e);
        EXPECT_EQ(m.vtxs(), e[0]) << c.name << " " << a << " " << b;
        EXPECT_EQ(m.tris(), e[1]) << c.name << " " << a << " " << b;
        EXPECT_EQ(m.quads(), e[2]) << c.name << " " << a << " " << b;
        EXPECT_EQ(m.edges(), 0) << c.name;
      }
}

// --- solids -----------------------------------------------------------------------------------
struct SolidCase {
  const char*                         name;
  std::function<void(MeshBase&, int)> make; // at a resolution
  // A point inside the solid that each face of a convex shape must look away from. Cones stand on
  // their position, so theirs lies part of the way up the axis.
  Vec                                 centre;
  double                              volume;
  // Looking away from one point proves outward winding only for a convex solid. The centre of the
  // torus lies in its hole, so it is checked separately below.
  bool                                convex;
};

// Builds each solid at three rising resolutions and checks that it is closed, wound outward and
// ever closer to its exact volume.
TEST(MeshShape, ClosedOutwardSolidsApproachTheirVolumes) {
  // The position is off the origin and the axis is tilted, so a generator that forgot to place or
  // turn its result would fail.
  const Vec at(1, -2, 0.5f), up = !Vec(0.3f, 1, -0.2f);
  const double pi = 3.14159265358979;
  // The volumes also fix what the parameters mean. The capsule's height of 3 includes both half
  // balls, which leaves a cylinder of length 2, and the cones use h / 3 * (R * R + R * r + r * r).
  const SolidCase cases[] = {
      {"box", [](MeshBase& m, int r) { m.create(Box(Vec(-1, 0, 2), Vec(2, 1, 4)), 0, r); }, Vec(0.5f, 0.5f, 3), 6, true},
      {"simple box", [](MeshBase& m, int) { m.create(Box(Vec(-1, 0, 2), Vec(2, 1, 4))); }, Vec(0.5f, 0.5f, 3), 6, true},
      {"ball", [&](MeshBase& m, int r) { m.create(Ball(2, at), 0, r); }, at, 4 * pi * 8 / 3, true},
      {"latitude-longitude", [&](MeshBase& m, int r) { m.create2(Ball(2, at), 0, r, r); }, at, 4 * pi * 8 / 3, true},
      {"capsule", [&](MeshBase& m, int r) { m.create(Capsule(0.5f, 3, at, up), 0, r, r); }, at,
       pi * 0.25 * 2 + 4 * pi * 0.125 / 3, true},
      {"tube", [&](MeshBase& m, int r) { m.create(Tube(1, 2, at, up), 0, r); }, at, pi * 2, true},
      {"cone", [&](MeshBase& m, int r) { m.create(Cone(1, 0.5f, 2, at, up), 0, r); }, at + up, pi * 2 / 3 * (1 + 0.5 + 0.25), true},
      {"cone apex up", [&](MeshBase& m, int r) { m.create(Cone(1, 0, 2, at, up), 0, r); }, at + up * 0.5f, pi * 2 / 3, true},
      {"cone apex down", [&](MeshBase& m, int r) { m.create(Cone(0, 1, 2, at, up), 0, r); }, at + up * 1.5f, pi * 2 / 3, true},
      {"torus", [&](MeshBase& m, int r) { m.create(Torus(2, 0.5f, at, up), 0, r, r); }, at, 2 * pi * pi * 2 * 0.25, false},
  };
  for (const SolidCase& c : cases) {
    double lastErr = 1e9;
    for (int res : {6, 12, 32}) {
      MeshBase m;
      c.make(m, res);
      EXPECT_EQ(MVTest::ClosedFault(m), "") << c.name << " " << res;
      if (c.convex) {
        EXPECT_EQ(MVTest::InwardFace(m, c.centre), -1) << c.name << " " << res;
      }
      // The volume is signed, so a surface turned inside out gives an error near 2 and not a small
      // one.
      double err = std::abs(MVTest::SignedVolume(m) - c.volume) / c.volume;
      // Finer meshes may not be worse. The small allowance is for the boxes, which are exact at
      // each resolution and differ only by rounding.
      EXPECT_LE(err, lastErr + 1e-6) << c.name << " " << res;
      lastErr = err;
    }
    // Flat faces cut off part of a curved solid: a tube with 32 sides has about 0.6% too little
    // volume, and the torus loses on both of its circles.
    EXPECT_LT(lastErr, 0.02) << c.name;
  }
  // The torus's faces point away from the circle through its tube's centres.
  MeshBase t;
  t.create(Torus(2, 0.5f, ORIGIN, UP), 0, 16, 8);
  for (int f = 0; f < t.quads(); f++) {
    const VecI4& q = t.quad.ind(f);
    Vec mid = (t.vtx.pos(q.x) + t.vtx.pos(q.y) + t.vtx.pos(q.z) + t.vtx.pos(q.w)) / 4;
    // The nearest point on the circle of radius 2 is found by dropping the height and rescaling.
    // This cannot divide by zero, because the surface stays about 1.5 or more from the axis.
    Vec ring = !Vec(mid.x, 0, mid.z) * 2;
    EXPECT_GT(Dot(GetNormalU(t.vtx.pos(q.x), t.vtx.pos(q.y), t.vtx.pos(q.w)), mid - ring), 0) << f;
  }
}

TEST(MeshShape, DomeIsTheUpperHalfOpenAtTheEquator) {
  MeshBase m;
  m.createFiveSides(Ball(2, Vec(0, 1, 0)), VTX_NRM, 6);
  // At resolution 6 the top has 5 * 5 quads, and each of the four sides has 5 columns and 2 rows
  // from its 3 rows of vertices.
  EXPECT_EQ(m.quads(), 25 + 4 * 5 * 2);
  EXPECT_EQ(MVTest::InwardFace(m, Vec(0, 1, 0)), -1);
  int rim = 0;
  for (int i = 0; i < m.vtxs(); i++) {
    EXPECT_NEAR(Dist(m.vtx.pos(i), Vec(0, 1, 0)), 2, 1e-5f) << i;
    EXPECT_GE(m.vtx.pos(i).y, 1 - 1e-5f) << i;
    EXPECT_TRUE(VecNear(m.vtx.nrm(i), !(m.vtx.pos(i) - Vec(0, 1, 0)), 1e-5f)) << i;
    // Adds one for each vertex at the height of the centre, which is where the open rim lies.
    rim += std::abs(m.vtx.pos(i).y - 1) < 1e-5f;
  }
  EXPECT_EQ(rim, 4 * 5); // the welded equator: 4 sides of 6 less the shared corners
  EXPECT_NE(MVTest::ClosedFault(m), ""); // open
}

// --- values -----------------------------------------------------------------------------------
TEST(MeshShape, PlaneGridOrderAndValues) {
  MeshBase m;
  // The first resolution is raised from 1 to 2, so the grid has 5 rows of 2 vertices and 4 cells.
  // Colours are asked for but not made.
  m.createPlane(1, 5, VTX_NRM | VTX_TAN | VTX_BIN | VTX_TEX0 | VTX_COLOR);
  ASSERT_EQ(m.vtxs(), 10);
  EXPECT_EQ(m.quads(), 4);
  EXPECT_EQ(m.flag(), UInt(VTX_POS | VTX_NRM | VTX_TAN | VTX_BIN | VTX_TEX0 | QUAD_IND)); // no colours
  Box b(m);
  EXPECT_TRUE(VecNear(b.min, Vec(0, 0, 0), 0));
  EXPECT_TRUE(VecNear(b.max, Vec(1, 1, 0), 0));
  // Vertices run along a row first, so index 3 is 1 * 2 + 1, and the five rows lie 0.25 apart.
  EXPECT_TRUE(VecNear(m.vtx.pos(3), Vec(1, 0.25f, 0)));        // row 1, column 1
  EXPECT_EQ(m.quad.ind(1).x, 4);                              // cell (1, 0): v(2,0), v(2,1), v(1,1), v(1,0)
  EXPECT_EQ(m.quad.ind(1).y, 5);
  EXPECT_EQ(m.quad.ind(1).z, 3);
  EXPECT_EQ(m.quad.ind(1).w, 2);
  for (int i = 0; i < m.vtxs(); i++) {
    EXPECT_TRUE(VecNear(m.vtx.nrm(i), Vec(0, 0, -1), 0));
    EXPECT_TRUE(VecNear(m.vtx.tan(i), Vec(1, 0, 0), 0));
    EXPECT_TRUE(VecNear(m.vtx.bin(i), Vec(0, -1, 0), 0));
    // The texture runs downwards: v is 0 at the top edge, where y is 1. This agrees with the
    // binormal pointing along -y.
    EXPECT_TRUE(VecNear(m.vtx.tex0(i), Vec2(m.vtx.pos(i).x, 1 - m.vtx.pos(i).y)));
  }
  // The reference point lies on the +z side of the plane, so faces that look away from it look
  // towards -z.
  EXPECT_EQ(MVTest::InwardFace(m, Vec(0.5f, 0.5f, 1)), -1); // faces -z
}

TEST(MeshShape, BoxFacesKeepTheirOwnVerticesAndNormals) {
  MeshBase m;
  m.create(Box(Vec(-1, 0, 2), Vec(2, 1, 4)), VTX_NRM, 2);
  ASSERT_EQ(m.vtxs(), 24);
  ASSERT_EQ(m.quads(), 6);
  const Vec dirs[6] = {Vec(-1, 0, 0), Vec(1, 0, 0), Vec(0, -1, 0), Vec(0, 1, 0), Vec(0, 0, -1), Vec(0, 0, 1)};
  for (int f = 0; f < 6; f++) { // plane d lies on the face x = 0, x = 1, y = 0, ... of the unit cube
    const VecI4& q = m.quad.ind(f);
    for (int k = 0; k < 4; k++) {
      EXPECT_TRUE(VecNear(m.vtx.nrm(q[k]), dirs[f])) << f;
      // At resolution 2 each face owns four vertices in a row, 4f to 4f + 3. Sharing them between
      // faces would blend normals that have to stay flat.
      EXPECT_EQ(q[k] / 4, f);
    }
  }
  // The simple box: corner bits and fixed quads, nothing else.
  m.create(Box(Vec(-1, 0, 2), Vec(2, 1, 4)));
  EXPECT_EQ(m.flag(), UInt(VTX_POS | QUAD_IND));
  // The bits of the index choose the maximum for x, y and z: 5 is binary 101, so x and z are at
  // their maximum and y at its minimum.
  EXPECT_TRUE(VecNear(m.vtx.pos(5), Vec(2, 0, 4), 0));
  // These four indices all have the lowest bit set, so this is the face at the greatest x.
  EXPECT_EQ(m.quad.ind(0), VecI4(3, 7, 5, 1));
  // The oriented box: the box's surface moved by its matrix.
  Matrix mat;
  mat.setPosUp(Vec(5, 0, 0), !Vec(1, 1, 0));
  MeshBase o, ref;
  o.create(OBox(Box(Vec(0, 0, 0), Vec(1, 2, 3)), mat), VTX_NRM, 3);
  // The reference takes the separate route, an axis-aligned box that is transformed afterwards, so
  // the two must agree vertex by vertex.
  ref.create(Box(Vec(0, 0, 0), Vec(1, 2, 3)), VTX_NRM, 3).transform(mat);
  ASSERT_EQ(o.vtxs(), ref.vtxs());
  for (int i = 0; i < o.vtxs(); i++) EXPECT_TRUE(VecNear(o.vtx.pos(i), ref.vtx.pos(i)));
}

TEST(MeshShape, CubeSphereOnTheBallWeldedUnlessTextured) {
  MeshBase m;
  m.create(Ball(3, Vec(1, 2, 3)), 0, 8);
  EXPECT_EQ(m.vtxs(), 296);
  EXPECT_EQ(m.quads(), 294);
  for (int i = 0; i < m.vtxs(); i++) EXPECT_NEAR(Dist(m.vtx.pos(i), Vec(1, 2, 3)), 3, 1e-5f);
  // With textures, the faces of the cube need their own coordinates along shared edges, so all 6 *
  // 64 vertices stay.
  for (UInt tex : {VTX_TEX0, VTX_TEX1}) // any texture set asked keeps the cube's edges apart
    EXPECT_EQ(m.create(Ball(3, Vec(1, 2, 3)), tex, 8).vtxs(), 384);
  m.create(Ball(1, ORIGIN), VTX_NRM | VTX_TEX0 | VTX_TAN | VTX_BIN, 4);
  ASSERT_TRUE(m.vtx.tan() && m.vtx.bin());
  for (int i = 0; i < m.vtxs(); i++) {
    // On a unit ball at the origin, the position of a vertex is also its normal.
    EXPECT_TRUE(VecNear(m.vtx.nrm(i), m.vtx.pos(i)));
    EXPECT_NEAR(Dot(m.vtx.tan(i), m.vtx.nrm(i)), 0, 1e-4f);
  }
}

TEST(MeshShape, LatitudeLongitudeRingsAndPoles) {
  MeshBase m;
  // Both resolutions fall back to 12: 12 rings of 13 vertices, where the last vertex of a ring
  // repeats the first with another u.
  m.create2(Ball(2, Vec(0, 1, 0)), VTX_NRM | VTX_TEX0, -1, -1);
  ASSERT_EQ(m.vtxs(), 156);
  EXPECT_EQ(m.tris(), 24);
  EXPECT_EQ(m.quads(), 108);
  // A pole is a full ring of 13 vertices in one place, which lets each triangle of the cap have
  // its own u there.
  for (int j = 0; j <= 12; j++) {
    EXPECT_TRUE(VecNear(m.vtx.pos(j), Vec(0, -1, 0), 2e-6f)) << j;          // south pole, ring 0
    EXPECT_TRUE(VecNear(m.vtx.pos(11 * 13 + j), Vec(0, 3, 0), 2e-6f)) << j; // north pole
    // Twelve rings leave 11 gaps, so v is the ring divided by 11, while u is the column divided by
    // 12.
    EXPECT_TRUE(VecNear(m.vtx.tex0(6 * 13 + j), Vec2(j / 12.0f, 6 / 11.0f)));
  }
  // Ring 5 lies at latitude 5/11 * 180 - 90, about -8 degrees, and column 3 of 12 is a quarter
  // turn, which points along z.
  EXPECT_TRUE(VecNear(m.vtx.pos(13 * 5 + 3), Vec(0, 1, 0) + Vec(0, std::sin(5 / 11.0f * PI - PI / 2), std::cos(5 / 11.0f * PI - PI / 2)) * 2));
  for (int i = 0; i < m.vtxs(); i++) EXPECT_TRUE(VecNear(m.vtx.nrm(i), !(m.vtx.pos(i) - Vec(0, 1, 0)), 1e-5f)) << i;
  // The caps fan from the poles' copies.
  EXPECT_EQ(m.tri.ind(0), VecI(13, 14, 0));
  // The first 12 triangles close the south pole, so number 12 starts the north cap. It begins at
  // the pole and takes the ring below in reverse order, to face outward.
  EXPECT_EQ(m.tri.ind(12), VecI(11 * 13, 10 * 13 + 1, 10 * 13));
}

TEST(MeshShape, CapsuleHemispheresTexturesAndSmoothNormals) {
  // A radius above half the height becomes half the height: a ball.
  MeshBase m;
  // A height of 4 allows a radius of at most 2, so nothing is left of the cylinder and each vertex
  // lies 2 from the centre.
  m.create(Capsule(5, 4, ORIGIN, UP), VTX_NRM, 8, 4);
  for (int i = 0; i < m.vtxs(); i++) EXPECT_NEAR(m.vtx.pos(i).length(), 2, 1e-5f) << i;
  m.create(Capsule(0.5f, 3, ORIGIN, UP), 0, 3, 2);
  EXPECT_EQ(m.vtxs(), 10);
  EXPECT_EQ(m.tris(), 6);
  EXPECT_EQ(m.quads(), 3);

  // Local layout: upper rings, lower rings, upper pole, lower pole.
  m.create(Capsule(0.5f, 3, ORIGIN, UP), VTX_TEX0 | VTX_NRM, 4, 3);
  Matrix place;
  place.setPosUp(ORIGIN, UP);
  Matrix unplace;
  place.inverse(unplace);
  // Takes a vertex back to the capsule's own axes, so the expected values hold whichever x axis
  // setPosUp picks for this direction.
  auto local = [&](int i) { return m.vtx.pos(i) * unplace; };
  // Each half has 2 rings of 5 vertices: 0 to 9 are the upper rings, 10 to 19 the lower ones, and
  // the two poles follow.
  ASSERT_EQ(m.vtxs(), 22);
  EXPECT_TRUE(VecNear(local(20), Vec(0, 1.5f, 0)));
  EXPECT_TRUE(VecNear(local(21), Vec(0, -1.5f, 0)));
  EXPECT_TRUE(VecNear(local(0), Vec(0.5f, 1, 0)));                  // upper equator, angle 0
  EXPECT_TRUE(VecNear(local(10), Vec(0.5f, -1, 0)));                // lower equator
  EXPECT_TRUE(VecNear(local(5 + 1), Vec(0, 1 + std::sin(PI / 4) * 0.5f, std::cos(PI / 4) * 0.5f))); // ring 1, a quarter turn
  // The texture's v follows the angle of the ring and not its true height. Ring 1 is halfway to
  // the pole and counts as 0.5 * 0.5 = 0.25 above the cylinder, although it really lies about 0.35
  // above it.
  const float t0 = ((0 + 1.0f) / 1.5f + 1) / 2, t1 = ((0.25f + 1) / 1.5f + 1) / 2;
  EXPECT_TRUE(VecNear(m.vtx.tex0(2), Vec2(0.5f, t0)));
  EXPECT_TRUE(VecNear(m.vtx.tex0(7), Vec2(0.5f, t1)));
  EXPECT_TRUE(VecNear(m.vtx.tex0(12), Vec2(0.5f, 1 - t0)));
  EXPECT_TRUE(VecNear(m.vtx.tex0(20), Vec2(0.5f, 1)));
  EXPECT_TRUE(VecNear(m.vtx.tex0(21), Vec2(0.5f, 0)));
  // Normals smooth across the seam and at the poles: along the nearest point of the axis.
  EXPECT_EQ(m.flag() & VTX_DUP, 0u);
  for (int i = 0; i < m.vtxs(); i++) {
    // The axis point is held between the centres of the half balls, at -1 and 1. On the cylinder
    // the direction is then level, and on the caps it starts from the ball's centre.
    Vec p = local(i), axis(0, Max(-1.0f, Min(1.0f, p.y)), 0);
    // Normals are turned only, without the position part of the matrix. The limit of 0.95 allows
    // about 18 degrees, since the mesh is coarse.
    EXPECT_GT(Dot(m.vtx.nrm(i) * unplace.orn(), !(p - axis)), 0.95f) << i;
  }
  // Vertices 0 and 4 are the two ends of one ring in the same place. Different normals would show
  // as a line along the seam.
  EXPECT_TRUE(VecNear(m.vtx.nrm(0), m.vtx.nrm(4)));
}

TEST(MeshShape, TubeAndConeRingValues) {
  // The tube at the origin: y is up; the local angle-0 direction is the placement's x axis.
  Matrix3 axes;
  axes.setUp(UP);
  MeshBase m;
  // With 4 sides, vertices 0 to 3 are the top cap, 4 to 7 the bottom cap, 8 to 12 the upper side
  // ring and 13 to 17 the lower one. Caps and sides have separate vertices because their normals
  // differ.
  m.create(Tube(2, 4, ORIGIN, UP), VTX_NRM | VTX_TAN | VTX_BIN | VTX_TEX0, 4);
  struct { int i; Vec pos, nrm, tan, bin; Vec2 tex; } tube[] = {
      {1, Vec(0, 2, 2), Vec(0, 1, 0), Vec(1, 0, 0), Vec(0, 0, -1), Vec2(0.5f, 0)},   // top cap, a quarter turn
      {5, Vec(0, -2, 2), Vec(0, -1, 0), Vec(1, 0, 0), Vec(0, 0, 1), Vec2(0.5f, 1)},  // bottom cap
      {9, Vec(0, 2, 2), Vec(0, 0, 1), Vec(-1, 0, 0), Vec(0, -1, 0), Vec2(0.25f, 0)}, // top side ring
      {12, Vec(2, 2, 0), Vec(1, 0, 0), Vec(0, 0, 1), Vec(0, -1, 0), Vec2(1, 0)},     // its seam copy
      {14, Vec(0, -2, 2), Vec(0, 0, 1), Vec(-1, 0, 0), Vec(0, -1, 0), Vec2(0.25f, 1)},
  };
  for (const auto& v : tube) {
    // The table is written for a tube along y in its own axes, so vectors are turned by the
    // placement before they are compared. Texture coordinates are not.
    EXPECT_TRUE(VecNear(m.vtx.pos(v.i), v.pos * axes, 1e-5f)) << v.i;
    EXPECT_TRUE(VecNear(m.vtx.nrm(v.i), v.nrm * axes, 1e-5f)) << v.i;
    EXPECT_TRUE(VecNear(m.vtx.tan(v.i), v.tan * axes, 1e-5f)) << v.i;
    EXPECT_TRUE(VecNear(m.vtx.bin(v.i), v.bin * axes, 1e-5f)) << v.i;
    EXPECT_TRUE(VecNear(m.vtx.tex0(v.i), v.tex, 1e-6f)) << v.i;
  }
  EXPECT_EQ(m.tri.ind(0), VecI(0, 2, 1));
  // The side rings are 5 apart, so the corner below vertex 9 is 14.
  EXPECT_EQ(m.quad.ind(0), VecI4(8, 9, 14, 13));

  // The cone rises from its position; the side normal leans by the slope.
  m.create(Cone(2, 1, 1, ORIGIN, UP), VTX_NRM | VTX_BIN | VTX_TEX0, 4);
  // The radius shrinks by 1 over a height of 1, so the side normal leans up by 45 degrees. With
  // equal radii it would be level, as on the tube.
  Vec2 side = !Vec2(1, 1);
  EXPECT_TRUE(VecNear(m.vtx.pos(1), Vec(0, 1, 1) * axes));  // top cap
  EXPECT_TRUE(VecNear(m.vtx.tex0(1), Vec2(0, 0), 1e-6f));
  EXPECT_TRUE(VecNear(m.vtx.pos(5), Vec(0, 0, 2) * axes));  // base cap
  EXPECT_TRUE(VecNear(m.vtx.tex0(5), Vec2(0, 1), 1e-6f));
  EXPECT_TRUE(VecNear(m.vtx.nrm(9), Vec(0, side.y, side.x) * axes));
  // The binormal runs down the slope. Its product with the normal is -x * y + y * x = 0, so the
  // two stay perpendicular.
  EXPECT_TRUE(VecNear(m.vtx.bin(9), Vec(0, -side.x, side.y) * axes));
  EXPECT_TRUE(VecNear(m.vtx.tex0(14), Vec2(0.25f, 1), 1e-6f));

  // Pointed: apex copies carry the apex normal and the middle of the texture.
  for (bool top : {true, false}) {
    m.create(Cone(top ? 1.0f : 0.0f, top ? 0.0f : 1.0f, 2, ORIGIN, UP), VTX_NRM | VTX_TEX0, 6);
    int apexes = 0;
    for (int i = 0; i < m.vtxs(); i++)
      if (VecNear(m.vtx.pos(i), Vec(0, top ? 2.0f : 0.0f, 0), 1e-6f)) {
        apexes++;
        EXPECT_TRUE(VecNear(m.vtx.nrm(i), Vec(0, top ? 1.0f : -1.0f, 0)));
        EXPECT_TRUE(VecNear(m.vtx.tex0(i), Vec2(0.5f, top ? 0.0f : 1.0f)));
      }
    // One apex copy for each of the 6 + 1 vertices of the side ring. The pointed end has no cap
    // that would add more.
    EXPECT_EQ(apexes, 7) << top;
  }
  // When both radii are negligible there is no solid to build, and the result has no vertices.
  EXPECT_EQ(m.create(Cone(EPS, 0, 2, ORIGIN, UP), VTX_NRM, 6).vtxs(), 0);
}

TEST(MeshShape, TorusInWorldSpace) {
  const Vec at(1, 2, 3), up = !Vec(1, 1, 0);
  Matrix3 axes;
  axes.setUp(up);
  MeshBase m;
  m.create(Torus(3, 1, at, up), VTX_NRM | VTX_TAN | VTX_BIN | VTX_TEX0, 4, 4);
  // Ring 1 (a quarter turn, direction z), segment 1 (tube normal = up).
  int v = 1 * 5 + 1;
  // From the centre, go 3 along z to the middle of the tube, then 1 along the axis to its surface.
  EXPECT_TRUE(VecNear(m.vtx.pos(v), at + axes.z * 3 + axes.y));
  EXPECT_TRUE(VecNear(m.vtx.nrm(v), axes.y));
  EXPECT_TRUE(VecNear(m.vtx.tan(v), axes.x));
  EXPECT_TRUE(VecNear(m.vtx.bin(v), -axes.z));
  EXPECT_TRUE(VecNear(m.vtx.tex0(v), Vec2(3, 0.25f)));
  // Vertex 24 closes both circles at once, so it has to land on vertex 0.
  EXPECT_TRUE(VecNear(m.vtx.pos(4 * 5 + 4), m.vtx.pos(0))); // both seams close
  EXPECT_EQ(m.quad.ind(0), VecI4(0, 1, 6, 5));
}

TEST(MeshShape, ShapeDispatchByKind) {
  MeshBase m, ref;
  // The generic form must pass flags and both resolutions on unchanged, so it is compared with a
  // direct call.
  m.create(Shape(Capsule(0.5f, 3, ORIGIN, UP)), VTX_TEX0, 7, 3);
  ref.create(Capsule(0.5f, 3, ORIGIN, UP), VTX_TEX0, 7, 3);
  EXPECT_EQ(m.vtxs(), ref.vtxs());
  EXPECT_EQ(m.flag(), ref.flag());
  EXPECT_EQ(m.create(Shape(Box(Vec(0, 0, 0), Vec(1, 1, 1))), 0, -1).vtxs(), 24);
  // No resolution is given, so the default of 8 applies and, without textures, the ball is welded
  // to 296 vertices.
  EXPECT_EQ(m.create(Shape(Ball(1, ORIGIN))).vtxs(), 296);
  EXPECT_EQ(m.create(Shape(Torus(2, 1, ORIGIN, UP)), 0, 3, 4).quads(), 12);
  EXPECT_EQ(m.create(Shape(Tube(1, 1, ORIGIN, UP)), 0, 3).vtxs(), 14);
  EXPECT_EQ(m.create(Shape(Cone(1, 1, 1, ORIGIN, UP)), 0, 5).quads(), 5);
  EXPECT_EQ(m.create(Shape(OBox(Box(Vec(0, 0, 0), Vec(1, 1, 1)), Matrix(1.0f))), 0, 3).vtxs(), 54);
  for (const Shape& other : {Shape(Plane(ORIGIN, UP)), Shape(Vec(1, 1, 1)), Shape()}) {
    // The mesh is filled first, so being empty afterwards shows that a kind without a generator
    // clears the old contents and does not just leave them alone.
    m.create(Ball(1, ORIGIN));
    m.create(other, VTX_NRM, 8, 8);
    EXPECT_FALSE(m.is()) << other.type;
  }
}

// --- the renderer's light volumes -------------------------------------------------------------
TEST(MeshShape, LightVolumesAreTheBoxReversedBoxAndBall) {
  RendererClass::VolumeMesh box, inside, ball;
  VolumeMeshesMake(box, inside, ball);
  ASSERT_EQ(box.pos.elms(), 8);
  ASSERT_EQ(box.ind.elms(), 36);
  ASSERT_EQ(inside.ind.elms(), 36);
  // This is the welded cube formula again with r = 12, where 12r happens to be 144: 864 - 144 + 8
  // = 728.
  EXPECT_EQ(ball.pos.elms(), 6 * 144 - 144 + 8);
  // Six faces of 11 * 11 quads, with two triangles or 6 indices for each quad.
  EXPECT_EQ(ball.ind.elms(), 6 * 121 * 6);
  for (int i = 0; i < ball.pos.elms(); i++) EXPECT_NEAR(ball.pos[i].length(), 1, 1e-5f);
  auto outward = [](const RendererClass::VolumeMesh& m, int i) {
    const Vec &a = m.pos[m.ind[i]], &b = m.pos[m.ind[i + 1]], &c = m.pos[m.ind[i + 2]];
    // The volumes are centred on the origin, so the sum of the corners points away from the centre
    // and can stand in for the outward direction. Only the sign matters, so nothing is normalized.
    return Dot(Cross(b - a, c - a), a + b + c) > 0;
  };
  for (int i = 0; i < 36; i += 3) {
    EXPECT_TRUE(outward(box, i)) << i;
    // The reversed box must fail the same test for each triangle, since its faces look inward.
    EXPECT_FALSE(outward(inside, i)) << i;
  }
  // The bits of k choose the sign on each axis, so corner 5 is (1, -1, 1).
  for (int k = 0; k < 8; k++) EXPECT_TRUE(VecNear(box.pos[k], Vec(k & 1 ? 1.f : -1.f, k & 2 ? 1.f : -1.f, k & 4 ? 1.f : -1.f), 0));
  for (int i = 0; i < ball.ind.elms(); i += 3) EXPECT_TRUE(outward(ball, i)) << i;
}
} // namespace mesh_shape_test
