// The tetrahedra maker of "NxTetra.dll": records, the surface step and the
// volume, on boxes, spheres and uneven closed surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/physx/runtime_fixture.h"
#include "testing/closed_surfaces.h"

namespace physx_tetra_test {
using namespace PhysXTest;
using Testing::ClosedSurface;

NxTetraInterface* TetraLib() {
  auto get = Export<GetTetraInterfaceFunc>(u"NxTetra.dll", "getTetraInterface");
  return get ? get() : nullptr;
}

// Six times the signed volume of tetrahedron t, as the determinant of the three edges leaving its
// first corner. Corners (0,0,0), (1,0,0), (0,1,0), (0,0,1) give 1, a volume of 1/6. Swapping two
// corners flips the sign, which is how the tests detect inverted tetrahedra.
double Volume6(const NxReal* v, const NxU32* t) {
  const NxReal *a = v + 3 * t[0], *b = v + 3 * t[1], *c = v + 3 * t[2], *d = v + 3 * t[3];
  double e[3][3];
  for (int k = 0; k < 3; k++) e[0][k] = b[k] - a[k], e[1][k] = c[k] - a[k], e[2][k] = d[k] - a[k];
  return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
         e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

// Whether p is inside or on some tetrahedron (barycentric weights not below -tolerance).
bool Covered(const NxTetraMesh& m, const float* p, double tolerance) {
  for (NxU32 t = 0; t < m.mTcount; t++) {
    const NxU32* ind = m.mIndices + 4 * t;
    // Dividing by the whole volume makes the weights independent of the winding. It must not be
    // zero, so callers check the volumes first.
    const double whole = Volume6(m.mVertices, ind);
    bool         in = true;
    for (int k = 0; k < 4 && in; k++) {
      // p in place of corner k.
      NxReal pts[15];
      std::memcpy(pts, m.mVertices + 3 * ind[0], 12);
      std::memcpy(pts + 3, m.mVertices + 3 * ind[1], 12);
      std::memcpy(pts + 6, m.mVertices + 3 * ind[2], 12);
      std::memcpy(pts + 9, m.mVertices + 3 * ind[3], 12);
      // Overwriting corner k with p makes the volume ratio the weight of that corner. At the
      // centroid all four weights are 0.25; outside, at least one is negative.
      std::memcpy(pts + 3 * k, p, 12);
      const NxU32 local[4] = {0, 1, 2, 3};
      in = Volume6(pts, local) / whole >= -tolerance;
    }
    if (in) return true;
  }
  return false;
}

// The records of one run through the maker, in the order they are filled. Their arrays belong to
// the library, so they go back through Free().
struct Made {
  NxTetraMesh surface, step, volume;
};

// The engine's three calls; the records are left for the caller to free.
bool MakeVolume(NxTetraInterface& lib, const ClosedSurface& s, NxReal factor, Made& m) {
  // The calls are chained with &&, so a failing step stops the run and leaves the later records
  // untouched. The final false marks the input as surface triangles, not tetrahedra.
  return lib.createTetraMesh(m.surface, s.vtxs(), s.points.data(), s.triCount(), s.tris.data(), false) &&
         lib.simplifySurface(factor, m.surface, m.step) && lib.createTetraMeshFromSurface(m.step, m.volume);
}
// Also used on records that a failed call left empty, so releasing an empty record has to work.
void Free(NxTetraInterface& lib, Made& m) {
  lib.releaseTetraMesh(m.surface);
  lib.releaseTetraMesh(m.step);
  lib.releaseTetraMesh(m.volume);
}

class TetraMakerTest : public testing::Test {
 protected:
  NxTetraInterface* lib = nullptr;
  void SetUp() override {
    PW::Reset();
    Harness::Reset();
    lib = TetraLib();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use lib
    // without checking it.
    ASSERT_NE(lib, nullptr);
  }
  void TearDown() override { Harness::Reset(); }
};

TEST_F(TetraMakerTest, BoxAndSphereAreFilledWithPositiveTetrahedraCoveringTheSurface) {
  struct Row {
    const char*   name;
    ClosedSurface surface;
    NxReal        factor;
  };
  const Row rows[] = {
      {"unit cube", Testing::BoxSurface(0, 0, 0, 1, 1, 1), 0.6f},
      {"flat box", Testing::BoxSurface(-2, 0, -1, 2, 0.5f, 1), 0.8f},
      {"sphere", Testing::SphereSurface(2, 1), 0.9f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Made m;
    ASSERT_TRUE(MakeVolume(*lib, r.surface, r.factor, m));
    ASSERT_TRUE(m.volume.mIsTetra);
    EXPECT_FALSE(m.step.mIsTetra);
    ASSERT_GT(m.volume.mTcount, 20u);
    double total = 0;
    for (NxU32 t = 0; t < m.volume.mTcount; t++) {
      // Indices are checked before Volume6() reads through them, so a bad one fails here instead
      // of reading outside the vertices.
      for (int k = 0; k < 4; k++) ASSERT_LT(m.volume.mIndices[4 * t + k], m.volume.mVcount);
      double v = Volume6(m.volume.mVertices, m.volume.mIndices + 4 * t) / 6;
      ASSERT_GT(v, 0) << t;
      total += v;
    }
    // The signed volumes are all positive by now, so the sum can't hide an inverted tetrahedron
    // behind a large one. Overlaps or holes would still move it away from the known volume.
    EXPECT_NEAR(total, r.surface.volume, r.surface.volume * 0.05);
    // A small missing corner could pass the 5% volume check, so each surface point is tested as
    // well. The tolerance allows for points lying exactly on a face, where rounding can make a
    // weight slightly negative.
    for (NxU32 v = 0; v < r.surface.vtxs(); v++)
      EXPECT_TRUE(Covered(m.volume, &r.surface.points[3 * v], 1e-4)) << v;
    Free(*lib, m);
    // Releasing must also clear the record, not just free its arrays.
    EXPECT_EQ(m.volume.mVertices, nullptr);
    EXPECT_EQ(m.volume.mTcount, 0u);
  }
}

TEST_F(TetraMakerTest, SameInputGivesTheSameOutputAndFactorSetsTheResolution) {
  const ClosedSurface s = Testing::SphereSurface(2, 1);
  Made a, b, coarse;
  ASSERT_TRUE(MakeVolume(*lib, s, 0.7f, a));
  ASSERT_TRUE(MakeVolume(*lib, s, 0.7f, b));
  // The counts must match before the memcmp calls, which would otherwise read past the shorter
  // array. A vertex is three floats, 12 bytes, and a tetrahedron four 32-bit indices, 16 bytes.
  ASSERT_EQ(a.volume.mVcount, b.volume.mVcount);
  ASSERT_EQ(a.volume.mTcount, b.volume.mTcount);
  EXPECT_EQ(std::memcmp(a.volume.mVertices, b.volume.mVertices, size_t(a.volume.mVcount) * 12), 0);
  EXPECT_EQ(std::memcmp(a.volume.mIndices, b.volume.mIndices, size_t(a.volume.mTcount) * 16), 0);
  ASSERT_TRUE(MakeVolume(*lib, s, 0.2f, coarse));
  // The coarse volume must have fewer than a third of the tetrahedra, so a factor that has hardly
  // any effect fails.
  EXPECT_LT(coarse.volume.mTcount * 3, a.volume.mTcount);
  Free(*lib, a);
  Free(*lib, b);
  Free(*lib, coarse);
}

// Uneven closed surfaces, at every resolution: nothing flat or inverted.
TEST_F(TetraMakerTest, EveryTetrahedronIsPositiveForUnevenSurfaces) {
  // The function stays between 1 - 0.55 = 0.45 and 1 + 0.55 = 1.55, so it gives bumps and dents
  // but never reaches zero.
  const ClosedSurface lumpy = Testing::RoundSurface(3, 0.3f, -0.2f, 0.1f, [](double x, double y, double z) {
    return 1 + 0.35 * std::sin(5 * x) * std::cos(4 * y) + 0.2 * std::sin(7 * z);
  });
  // The value jumps between 1 and 2.5 with nothing in between, which makes steep, thin spikes.
  const ClosedSurface spiky = Testing::RoundSurface(2, 0, 0, 0, [](double x, double y, double) {
    return std::fabs(x) > 0.9 || std::fabs(y) > 0.9 ? 2.5 : 1.0;
  });
  ClosedSurface two = Testing::BoxSurface(0, 0, 0, 1, 1, 1);
  const ClosedSurface other = Testing::BoxSurface(1.5f, 0.25f, 0.1f, 2.1f, 0.7f, 0.4f);
  // The first box has 8 points and the second box's points are appended after them, so its index 0
  // becomes 8. The boxes are apart, x ending at 1 and starting at 1.5, giving one surface of two
  // separate pieces.
  for (uint32_t t : other.tris) two.tris.push_back(t + 8);
  two.points.insert(two.points.end(), other.points.begin(), other.points.end());
  two.finish();
  const ClosedSurface* shapes[] = {&lumpy, &spiky, &two};
  for (int shape = 0; shape < 3; shape++) {
    const ClosedSurface* s = shapes[shape];
    for (NxReal factor : {0.0f, 0.35f, 0.7f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << shape << " " << factor);
      Made m;
      ASSERT_TRUE(MakeVolume(*lib, *s, factor, m));
      double total = 0;
      for (NxU32 t = 0; t < m.volume.mTcount; t++) {
        double v = Volume6(m.volume.mVertices, m.volume.mIndices + 4 * t);
        ASSERT_GT(v, 0) << t;
        total += v / 6;
      }
      // Coarse grids lose or gain whole cells; the finest comes close.
      if (factor == 1) {
        EXPECT_NEAR(total, s->volume, s->volume * 0.15);
      }
      Free(*lib, m);
    }
  }
}

TEST_F(TetraMakerTest, UnusableSurfacesMakeNothing) {
  const ClosedSurface box = Testing::BoxSurface(0, 0, 0, 1, 1, 1);
  std::vector<NxU32> bad_index = box.tris;
  // The box has points 0 to 7, so 8 is the first index out of range.
  bad_index[5] = 8;
  const NxReal flat[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The same triangle in both windings: every edge is shared, yet nothing is enclosed.
  const NxU32  flat_tris[] = {0, 1, 2, 0, 2, 1};
  std::vector<NxReal> nan = box.points;
  nan[4] = std::nanf("");
  struct Row {
    const char*   name;
    NxU32         vcount;
    const NxReal* points;
    NxU32         tcount;
    const NxU32*  tris;
  };
  const Row rows[] = {
      {"index past the points", 8, box.points.data(), 12, bad_index.data()},
      {"flat", 3, flat, 2, flat_tris},
      {"not finite", 8, nan.data(), 12, box.tris.data()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Made m;
    // The first call only copies the arrays and accepts all three inputs. The bad geometry has to
    // be refused by the steps that follow.
    ASSERT_TRUE(lib->createTetraMesh(m.surface, r.vcount, r.points, r.tcount, r.tris, false));
    EXPECT_FALSE(lib->simplifySurface(0.5f, m.surface, m.step));
    EXPECT_EQ(m.step.mVcount, 0u);
    EXPECT_EQ(m.step.mVertices, nullptr);
    // This is given the raw surface, not the empty step record, so the volume call must find the
    // bad input by itself.
    EXPECT_FALSE(lib->createTetraMeshFromSurface(m.surface, m.volume));
    EXPECT_EQ(m.volume.mTcount, 0u);
    Free(*lib, m);
  }
  // Nothing to copy, and a volume record is no surface.
  NxTetraMesh none, volume, out;
  EXPECT_FALSE(lib->createTetraMesh(none, 0, nullptr, 0, nullptr, false));
  const NxU32 tet[] = {0, 1, 2, 3};
  const NxReal corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The last argument marks the record as tetrahedra. The input is valid, so the two refusals
  // below can come only from its kind.
  ASSERT_TRUE(lib->createTetraMesh(volume, 4, corners, 1, tet, true));
  EXPECT_FALSE(lib->simplifySurface(0.5f, volume, out));
  EXPECT_FALSE(lib->createTetraMeshFromSurface(volume, out));
  lib->releaseTetraMesh(volume);
}

TEST_F(TetraMakerTest, CallsAreLogged) {
  const ClosedSurface box = Testing::BoxSurface(0, 0, 0, 1, 1, 1);
  Made m;
  ASSERT_TRUE(MakeVolume(*lib, box, 0, m));
  Free(*lib, m);
  const auto made = Log().records("NxTetraInterface::createTetraMesh");
  ASSERT_EQ(made.size(), 1u);
  // Eight points, twelve triangles and the false tetrahedron flag.
  EXPECT_EQ(made[0].args, "8|12|0");
  EXPECT_EQ(made[0].result, 1);
  ASSERT_EQ(Log().records("NxTetraInterface::simplifySurface").size(), 1u);
  const auto volume = Log().records("NxTetraInterface::createTetraMeshFromSurface");
  // The 2 x 2 x 2 cells have 3 * 3 * 3 = 27 grid corners and 8 * 5 = 40 tetrahedra.
  ASSERT_EQ(volume.size(), 1u);
  // Factor 0 on a unit cube: 2 x 2 x 2 cells of five tetrahedra.
  EXPECT_EQ(volume[0].args.substr(volume[0].args.find("|") + 1), "tetra,27,40");
  const auto freed = Log().records("NxTetraInterface::releaseTetraMesh");
  ASSERT_EQ(freed.size(), 3u);
  // Free() releases the volume last, so it is the third record. Its counts are still in the log,
  // so they are taken before the release clears them.
  EXPECT_EQ(freed[2].args, "tetra,27,40");
}
} // namespace physx_tetra_test
