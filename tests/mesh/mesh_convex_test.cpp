// createConvex: hull properties on random clouds, the extremes and their
// limit, and clouds that give no hull.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "math/box.h"
#include "math/tri.h"
#include "mesh/mesh_base.h"
#include "testing/mesh_solid.h"

using namespace MV;

namespace mesh_convex_test {
// Builds point lists, random and hand-made, runs MeshBase::createConvex on them and checks the
// mesh that comes out. MakeCloud supplies the random lists, and ExpectHullOf judges a mesh against
// the very points it was made from. The tests add exact vertex counts, face counts or volumes
// where the shape is known beforehand. Fixed seeds keep the clouds the same from run to run with a
// given standard library, and the tests share no state.
enum Cloud { IN_BALL, ON_SPHERE, IN_CUBE };

// Draws from the cube -1..1 and rejects until n points are accepted, so the number of draws varies
// but the returned size does not.
std::vector<Vec> MakeCloud(Cloud kind, int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<Vec> pts;
  while (int(pts.size()) < n) {
    Vec p(u(rng), u(rng), u(rng));
    // Dropping the cube's corners also keeps sphere directions even; normalizing them instead
    // would crowd points towards the diagonals.
    if (kind != IN_CUBE && Dot(p, p) > 1) continue;
    if (kind == ON_SPHERE) {
      // Vectors shorter than 0.1 (squared, 0.01) are redrawn, as normalizing a nearly zero one is
      // inaccurate or undefined.
      if (Dot(p, p) < 0.01f) continue;
      p.normalize();
    }
    pts.push_back(p);
  }
  return pts;
}

// Every point on or behind every face, every hull vertex an input point,
// every used vertex's faces closed around it.
void ExpectHullOf(const MeshBase& m, const std::vector<Vec>& pts, const char* name) {
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_GT(m.tris(), 0) << name;
  EXPECT_EQ(m.quads(), 0) << name;
  EXPECT_EQ(m.flag(), UInt(VTX_POS | TRI_IND)) << name;
  // Exact float comparison works because hull vertices must be unaltered copies of input points.
  std::set<std::tuple<float, float, float>> input;
  for (const Vec& p : pts) input.insert({p.x, p.y, p.z});
  for (int i = 0; i < m.vtxs(); i++)
    EXPECT_TRUE(input.count({m.vtx.pos(i).x, m.vtx.pos(i).y, m.vtx.pos(i).z})) << name << " vertex " << i;
  // The average of points that are not all in one plane lies strictly inside their hull, so it can
  // serve as the inner reference for face direction.
  Vec centre(0, 0, 0);
  for (const Vec& p : pts) centre += p;
  centre /= float(pts.size());
  EXPECT_EQ(MVTest::InwardFace(m, centre), -1) << name;
  EXPECT_EQ(MVTest::ClosedFault(m, 0), "") << name;
  // Starting at 0 ignores points behind a face; only the largest distance in front of one counts.
  float worst = 0;
  for (int f = 0; f < m.tris(); f++) {
    const VecI& t = m.tri.ind(f);
    Vec a = m.vtx.pos(t.x), n = GetNormal(a, m.vtx.pos(t.y), m.vtx.pos(t.z));
    for (const Vec& p : pts) worst = std::max(worst, Dot(p - a, n));
  }
  EXPECT_LE(worst, 2 * EPS) << name;
}

TEST(MeshConvex, RandomCloudsGiveTheirHull) {
  const struct { Cloud kind; int n; const char* name; } cases[] = {
      {IN_BALL, 2000, "ball"}, {ON_SPHERE, 800, "sphere"}, {IN_CUBE, 2000, "cube"}, {IN_BALL, 5, "five"}};
  for (const auto& c : cases)
    for (unsigned seed : {1u, 2u, 3u}) {
      std::vector<Vec> pts = MakeCloud(c.kind, c.n, seed);
      MeshBase m;
      m.createConvex(pts.data(), int(pts.size()));
      ExpectHullOf(m, pts, c.name);
      if (c.kind == ON_SPHERE) {
        EXPECT_GT(m.vtxs(), c.n * 9 / 10) << seed; // nearly all are corners
      }
    }
  // Every point of a sphere cloud spaced far beyond the tolerance is a hull vertex.
  std::vector<Vec> pts = MakeCloud(ON_SPHERE, 300, 7);
  for (Vec& p : pts) p *= 100;
  MeshBase m;
  m.createConvex(pts.data(), int(pts.size()));
  EXPECT_EQ(m.vtxs(), 300);
  // A closed triangle surface without holes through it has 2V - 4 faces, here 596 for 300
  // vertices.
  EXPECT_EQ(m.tris(), 2 * 300 - 4);
}

TEST(MeshConvex, CubeCornersAndCentre) {
  std::vector<Vec> pts;
  // Bits 0, 1 and 2 of i choose the signs of x, y and z: i = 5 gives (1, -1, 1).
  for (int i = 0; i < 8; i++) pts.emplace_back(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
  pts.emplace_back(0, 0, 0);
  for (int rot = 0; rot < 9; rot++) { // the centre anywhere in the list
    std::rotate(pts.begin(), pts.begin() + 1, pts.end());
    MeshBase m;
    m.createConvex(pts.data(), int(pts.size()));
    EXPECT_EQ(m.vtxs(), 8);
    EXPECT_EQ(m.tris(), 12);
    EXPECT_NEAR(MVTest::SignedVolume(m), 8, 1e-5);
    ExpectHullOf(m, pts, "cube");
  }
}

TEST(MeshConvex, NoSolidEmptiesTheMesh) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  std::vector<Vec> flat, line, same, three = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0)};
  // All points share y = 0.5; i = 7 gives (2, 0.5, 1).
  for (int i = 0; i < 25; i++) flat.emplace_back(float(i % 5), 0.5f, float(i / 5));
  for (int i = 0; i < 10; i++) line.emplace_back(float(i), 2.f * i, 0);
  for (int i = 0; i < 10; i++) same.emplace_back(1, 2, 3);
  std::vector<Vec> threeAndBad = three;
  threeAndBad.insert(threeAndBad.end(), {Vec(nan, 0, 0), Vec(0, inf, 0), Vec(0, 0, -inf)});
  const struct { const std::vector<Vec>* pts; const char* name; } cases[] = {
      {&three, "three points"}, {&flat, "flat grid"}, {&line, "line"}, {&same, "one point"}, {&threeAndBad, "three finite"}};
  for (const auto& c : cases) {
    MeshBase m;
    // Filled beforehand, so an empty mesh afterwards proves the old contents were cleared.
    m.create(Box(Vec(0, 0, 0), Vec(1, 1, 1)));
    m.createConvex(c.pts->data(), int(c.pts->size()));
    EXPECT_FALSE(m.is()) << c.name;
  }
  MeshBase m;
  m.create(Box(Vec(0, 0, 0), Vec(1, 1, 1)));
  EXPECT_FALSE(m.createConvex(nullptr, 10).is());
}

TEST(MeshConvex, NonFinitePointsAreSkipped) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  std::vector<Vec> pts = MakeCloud(IN_CUBE, 200, 11), bad = pts;
  bad.insert(bad.begin() + 50, Vec(inf, inf, inf));
  // This insertion shifts the earlier one to index 51, so bad points sit at the start, middle and
  // end while the finite ones keep their order.
  bad.insert(bad.begin(), Vec(nan, 5, 5));
  bad.push_back(Vec(-inf, 0, 0));
  MeshBase clean, m;
  clean.createConvex(pts.data(), int(pts.size()));
  m.createConvex(bad.data(), int(bad.size()));
  ASSERT_EQ(m.vtxs(), clean.vtxs());
  EXPECT_EQ(m.tris(), clean.tris());
  // Equal index by index, so bad points may not affect vertex order either.
  for (int i = 0; i < m.vtxs(); i++) EXPECT_EQ(m.vtx.pos(i), clean.vtx.pos(i)) << i;
}

TEST(MeshConvex, FlatExtremesStillFindTheApex) {
  // The diagonal extremes are the four corners of the base; the apex is not among them.
  std::vector<Vec> pts = {Vec(-1, 0, -1), Vec(1, 0, -1), Vec(-1, 0, 1), Vec(1, 0, 1), Vec(0, 1.5f, 0), Vec(0, 0.1f, 0)};
  MeshBase m;
  m.createConvex(pts.data(), int(pts.size()));
  EXPECT_EQ(m.vtxs(), 5);
  // Four sides plus two triangles for the square base; the point at height 0.1 is inside.
  EXPECT_EQ(m.tris(), 6);
  EXPECT_NEAR(MVTest::SignedVolume(m), 4 * 1.5 / 3, 1e-5);
  ExpectHullOf(m, pts, "pyramid");
}

TEST(MeshConvex, VertexLimit) {
  std::vector<Vec> pts = MakeCloud(ON_SPHERE, 3000, 5);
  // 4: the hull of the diagonal extremes alone, which the limit never cuts.
  std::vector<Vec> ext;
  Vec c(0, 0, 0);
  for (const Vec& p : pts) c += p;
  c /= float(pts.size());
  for (int d = 0; d < 8; d++) {
    // d = 5 gives the direction (-1, 1, -1).
    Vec dir(d & 4 ? -1.f : 1.f, d & 2 ? -1.f : 1.f, d & 1 ? -1.f : 1.f);
    int best = 0;
    for (int i = 1; i < int(pts.size()); i++)
      if (Dot(pts[i] - c, dir) > Dot(pts[best] - c, dir)) best = i;
    // One point can win several directions, so ext may hold duplicates and the hull fewer than 8
    // vertices.
    ext.push_back(pts[best]);
  }
  MeshBase m, ref;
  m.createConvex(pts.data(), int(pts.size()), 4);
  ref.createConvex(ext.data(), int(ext.size()));
  EXPECT_LE(m.vtxs(), 8);
  EXPECT_EQ(m.vtxs(), ref.vtxs());
  EXPECT_NEAR(MVTest::SignedVolume(m), MVTest::SignedVolume(ref), 1e-6);
  // Above the extremes: exactly the limit, each next vertex the farthest outside.
  for (int limit : {20, 60}) {
    m.createConvex(pts.data(), int(pts.size()), limit);
    EXPECT_EQ(m.vtxs(), limit);
    EXPECT_EQ(MVTest::ClosedFault(m, 0), "");
    EXPECT_EQ(MVTest::InwardFace(m, c), -1);
  }
  // A limit above what the cloud has changes nothing.
  MeshBase all, limited;
  std::vector<Vec> small = MakeCloud(IN_BALL, 300, 9);
  all.createConvex(small.data(), int(small.size()));
  limited.createConvex(small.data(), int(small.size()), 100000);
  ExpectHullOf(limited, small, "limited");
  ExpectHullOf(all, small, "all");
  EXPECT_EQ(limited.tris(), all.tris()); // vertices that fell inside later stay unreferenced, so only faces compare
  EXPECT_NEAR(MVTest::SignedVolume(limited), MVTest::SignedVolume(all), 1e-5);
}
} // namespace mesh_convex_test
