#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "math/ball.h"
#include "math/torus.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_point_inside.h"
#include "testing/mesh_fixtures.h"

using namespace MV;

namespace mesh_point_inside_test {
struct PointCase {
  const char* what;
  Vec         point;
  Bool        inside;
};

TEST(CutsPointMesh, TetrahedronFeatures) {
  MeshBase m;
  MVTest::MeshTetrahedron(m);
  MeshFaceGrid grid(m);
  const PointCase cases[] = {
      {"centroid", Vec(0.2f, 0.2f, 0.2f), true},
      {"on the base", Vec(0.25f, 0.5f, 0), true},
      {"on a corner", Vec(1, 0, 0), true},
      {"beyond the slanted face", Vec(0.5f, 0.5f, 0.5f), false},
      {"below the base", Vec(0.2f, 0.2f, -0.01f), false},
      {"beyond an edge", Vec(0.5f, -0.1f, -0.1f), false},
      {"beyond the edge to the far corners", Vec(0.6f, 0.6f, -0.05f), false},
      {"beyond the origin corner", Vec(-0.1f, -0.2f, -0.3f), false},
      {"beyond corner x", Vec(1.2f, -0.05f, -0.05f), false},
      {"just inside corner x", Vec(0.98f, 0.005f, 0.005f), true},
      {"just inside the origin corner", Vec(0.01f, 0.01f, 0.01f), true},
      {"far away", Vec(50, -20, 7), false},
  };
  for (const PointCase& c : cases) {
    Flt d = -1;
    EXPECT_EQ(CutsPointMesh(c.point, m, &d), c.inside) << c.what;
    EXPECT_GE(d, 0) << c.what;
    EXPECT_EQ(CutsPointMesh(c.point, m, null, &grid), c.inside) << c.what << " (grid)";
  }
  Flt d = -1;
  CutsPointMesh(Vec(0.2f, 0.2f, -3), m, &d);
  EXPECT_NEAR(d, 3, 1e-5f);
}

// A single non-planar quad, folded along its diagonal c1-c3: over the far
// half (c1, c2, c3) both planes count - behind both for a convex fold,
// behind either for a concave one.
TEST(CutsPointMesh, FoldedQuadUsesBothPlanes) {
  struct Fold {
    Flt  h; // height of c2
    Vec  point;
    Bool inside;
  };
  const Fold folds[] = {
      {-0.5f, Vec(0.8f, 0.8f, -0.1f), false}, // behind the near half's plane only
      {-0.5f, Vec(0.7f, 0.7f, -0.5f), true},
      {0.5f, Vec(0.8f, 0.8f, 0.2f), true}, // behind the far half's plane only
      {0.5f, Vec(0.8f, 0.8f, 0.6f), false},
  };
  for (const Fold& f : folds) {
    MeshBase m(4, 0, 0, 1, 0);
    MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, f.h), Vec(0, 1, 0)});
    m.quad.ind(0).set(0, 1, 2, 3);
    EXPECT_EQ(CutsPointMesh(f.point, m), f.inside) << f.h << " " << f.point.z;
  }
}

// A face's stored normal, when there is one, is the plane the point is
// measured against.
TEST(CutsPointMesh, StoredFaceNormalsAreUsed) {
  MeshBase m(3, 0, 1, 0, 0);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0)});
  m.tri.ind(0).set(0, 1, 2);
  const Vec p(0.2f, 0.2f, 0.05f);
  EXPECT_FALSE(CutsPointMesh(p, m)); // in front of +z
  m.include(TRI_NRM);
  m.tri.nrm(0) = Vec(0, -0.8f, 0.6f);
  EXPECT_TRUE(CutsPointMesh(p, m));
}

TEST(CutsPointMesh, NoFacesIsOutside) {
  MeshBase empty;
  MeshFaceGrid grid(empty);
  Flt d = 7;
  EXPECT_FALSE(CutsPointMesh(Vec(0, 0, 0), empty, &d, &grid));
  EXPECT_EQ(d, 7); // nothing found, nothing written
  MeshBase points(3, 0, 0, 0, 0);
  MeshFaceGrid pgrid(points);
  EXPECT_FALSE(CutsPointMesh(Vec(0, 0, 0), points, &d, &pgrid));
}

// Random points against closed meshes with a known inside: the polygonal
// surface lies within `band` of the analytic one, so points farther than
// that must be classified exactly, and the grid search must agree with the
// full search everywhere except at the surface itself.
TEST(CutsPointMesh, RandomPointsMatchTheSolidWithAndWithoutGrid) {
  struct Solid {
    const char* what;
    MeshBase    mesh;
    Flt         band;
    Flt (*field)(const Vec&); // negative inside
  };
  Solid solids[3];
  solids[0].what = "cube sphere of quads";
  solids[0].mesh.create(Ball(1, Vec(0, 0, 0)), 0, 8);
  solids[0].band = 0.02f;
  solids[0].field = [](const Vec& p) { return p.length() - 1; };
  solids[1].what = "cube sphere of triangles, off centre";
  solids[1].mesh.create(Ball(0.5f, Vec(3, -1, 2)), 0, 6);
  solids[1].mesh.quadToTri(2);
  solids[1].band = 0.03f;
  solids[1].field = [](const Vec& p) { return (p - Vec(3, -1, 2)).length() - 0.5f; };
  solids[2].what = "torus";
  solids[2].mesh.create(Torus(1, 0.35f, Vec(0, 0, 0), Vec(0, 1, 0)), 0, 24, 12);
  solids[2].band = 0.04f;
  solids[2].field = [](const Vec& p) {
    Flt ring = std::sqrt(p.x * p.x + p.z * p.z) - 1;
    return std::sqrt(ring * ring + p.y * p.y) - 0.35f;
  };
  std::mt19937 rng(37);
  for (Solid& s : solids) {
    Box box;
    ASSERT_TRUE(s.mesh.getBox(box)) << s.what;
    MeshFaceGrid grid(s.mesh);
    // The box grown by half its size on each side: many points lie outside
    // the grid and are clamped into its border cells.
    Vec                                 lo = box.min - box.size() * 0.5f, size = box.size() * 2;
    std::uniform_real_distribution<Flt> unit(0, 1);
    Int                                 inside = 0, checked = 0, disagree = 0;
    for (Int i = 0; i < 10000; i++) {
      Vec  p = lo + Vec(unit(rng), unit(rng), unit(rng)) * size;
      Flt  dGrid = -1;
      Bool byGrid = CutsPointMesh(p, s.mesh, &dGrid, &grid);
      if (i % 4 == 0) { // the full search is slow: a quarter of the points
        Flt  dFull = -1;
        Bool full = CutsPointMesh(p, s.mesh, &dFull);
        ASSERT_EQ(dGrid, dFull) << s.what << " at " << p.x << " " << p.y << " " << p.z;
        if (full != byGrid && dFull > 1e-4f) disagree++;
      }
      Flt f = s.field(p);
      if (Abs(f) <= s.band) continue;
      checked++;
      inside += f < 0;
      EXPECT_EQ(byGrid, f < 0) << s.what << " at " << p.x << " " << p.y << " " << p.z;
    }
    EXPECT_EQ(disagree, 0) << s.what;
    EXPECT_GT(inside, 100) << s.what;
    EXPECT_GT(checked, 9000) << s.what;
  }
}
} // namespace mesh_point_inside_test
