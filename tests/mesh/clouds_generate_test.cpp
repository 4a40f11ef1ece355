// The cloud automaton against a direct re-implementation of its three
// rules fed the same random sequence, its sphere stamps, and the generated
// volumes: power-of-two sizes, cleared first and last rows, the detail
// modulation, and sizes the image layer refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/display.h"
#include "graphics/image.h"
#include "math/random.h"
#include "mesh/clouds_generate.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace clouds_generate_test {
// One step over flat arrays, written from the rules alone.
struct Grid {
  int               X, Y, Z;
  std::vector<int>  cloud, humidity, active;
  std::vector<float> keep, hum, act;
};
void ReferenceStep(Grid& g, Randomizer& rnd) {
  const int        n = g.X * g.Y * g.Z;
  const int        offsets[12] = {1, -1, 2, -2, g.X, -g.X, 2 * g.X, -2 * g.X, g.X * g.Y, -g.X * g.Y, 2 * g.X * g.Y,
                                  -2 * g.X * g.Y};
  std::vector<int> c(static_cast<size_t>(n)), h(static_cast<size_t>(n)), a(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) {
    bool near = false;
    for (int o : offsets) near = near || g.active[size_t(((i + o) % n + n) % n)] != 0;
    const bool cur_active = g.active[size_t(i)] != 0;
    const bool d1 = rnd.f(100) <= g.keep[size_t(i)];
    const bool d2 = rnd.f(100) <= g.hum[size_t(i)];
    const bool d3 = rnd.f(100) <= g.act[size_t(i)];
    c[size_t(i)] = (cur_active || g.cloud[size_t(i)]) && d1;
    h[size_t(i)] = (g.humidity[size_t(i)] && !cur_active) || d2;
    a[size_t(i)] = (!cur_active && g.humidity[size_t(i)] && near) || d3;
  }
  g.cloud = c, g.humidity = h, g.active = a;
}

Grid GridOf(const CloudAutomaton& a) {
  Grid g{a.x, a.y, a.z, {}, {}, {}, {}, {}, {}};
  for (Int i = 0; i < a.cells(); i++) {
    g.cloud.push_back(a.cloud[a.cur][i]);
    g.humidity.push_back(a.humidity[a.cur][i]);
    g.active.push_back(a.active[a.cur][i]);
    g.keep.push_back(a.keep[i]);
    g.hum.push_back(a.humidity_prob[i]);
    g.act.push_back(a.activation_prob[i]);
  }
  return g;
}

TEST(CloudAutomatonTest, StepsFollowTheThreeRules) {
  struct Row {
    int  x, y, z;
    Flt  keep, hum, act;
  } rows[] = {
      {4, 2, 2, 50, 50, 50}, // every rule's random half at work
      {8, 1, 1, 90, 4, 0.01f}, // one row: the +-X neighbours are the cell itself
      {2, 4, 8, 0, 0, 0},    // only the inherited parts
  };
  for (const Row& r : rows) {
    Random = Randomizer(0x12345678u, 0x9ABCDEF0u, 0x0F1E2D3Cu);
    CloudAutomaton a;
    a.create(r.x, r.y, r.z, false);
    a.probabilities(r.keep, r.hum, r.act);
    Grid       g = GridOf(a);
    Randomizer same = Random;
    for (int s = 0; s < 3; s++) {
      a.step();
      ReferenceStep(g, same);
      const Grid got = GridOf(a);
      EXPECT_EQ(got.cloud, g.cloud) << r.x << "x" << r.y << "x" << r.z << " step " << s;
      EXPECT_EQ(got.humidity, g.humidity) << r.x << "x" << r.y << "x" << r.z << " step " << s;
      EXPECT_EQ(got.active, g.active) << r.x << "x" << r.y << "x" << r.z << " step " << s;
    }
    // Three draws per cell and step, no more.
    EXPECT_EQ(Random.s0, same.s0);
    EXPECT_EQ(Random.s1, same.s1);
  }
}

TEST(CloudAutomatonTest, CreationDrawsRandomBits) {
  Random = Randomizer(1, 2, 3);
  CloudAutomaton a;
  a.create(8, 8, 8, true);
  Randomizer r(1, 2, 3);
  int        ones = 0;
  for (Int i = 0; i < a.cells(); i++) {
    EXPECT_EQ(a.cloud[0][i], Byte(r(2u)));
    EXPECT_EQ(a.humidity[0][i], Byte(r(2u)));
    EXPECT_EQ(a.active[0][i], Byte(r(2u)));
    ones += a.cloud[0][i];
    EXPECT_EQ(a.keep[i], 0.0f);
  }
  EXPECT_GT(ones, 100);
  EXPECT_LT(ones, 412);
}

TEST(CloudAutomatonTest, SpheresRaiseProbabilities) {
  Random = Randomizer(5, 6, 7);
  CloudAutomaton clipped, wrapped;
  clipped.create(8, 8, 8, true);
  wrapped.create(8, 8, 8, false);
  VolumetricPoint s;
  s.radius = 2, s.x = 0, s.y = 4, s.z = 4;
  clipped.stamp(s);
  wrapped.stamp(s);
  auto at = [](int x, int y, int z) { return x + 8 * (y + 8 * z); };
  // The centre gets the full values; a cell one voxel away w = 1 - (1/2)^2.
  EXPECT_FLOAT_EQ(clipped.keep[at(0, 4, 4)], 90);
  EXPECT_FLOAT_EQ(clipped.humidity_prob[at(0, 4, 4)], 4);
  EXPECT_FLOAT_EQ(clipped.activation_prob[at(0, 4, 4)], 0.01f);
  EXPECT_FLOAT_EQ(clipped.keep[at(1, 4, 4)], 0.75f * 90);
  EXPECT_FLOAT_EQ(clipped.keep[at(2, 4, 4)], 0); // on the sphere: 0
  // Across the x = 0 border: wrapped to x = 7, clipped away.
  EXPECT_FLOAT_EQ(wrapped.keep[at(7, 4, 4)], 0.75f * 90);
  EXPECT_FLOAT_EQ(clipped.keep[at(7, 4, 4)], 0);
  // A second, weaker stamp never lowers a cell.
  s.radius = 4, s.x = 3;
  clipped.stamp(s);
  EXPECT_FLOAT_EQ(clipped.keep[at(0, 4, 4)], 90);
  // A sphere without size stamps nothing.
  CloudAutomaton empty;
  empty.create(4, 4, 4, true);
  s.radius = 0, s.x = s.y = s.z = 1;
  empty.stamp(s);
  for (Int i = 0; i < empty.cells(); i++) EXPECT_EQ(empty.keep[i], 0.0f);
}

class CloudVolumes : public MVTest::StandInDisplayTest {
 protected:
  // Voxel values of a volume image.
  static std::vector<int> Voxels(Image& image) {
    std::vector<int> v;
    if (!image.lock(LOCK_READ)) return v;
    for (Int z = 0; z < image.z(); z++)
      for (Int y = 0; y < image.y(); y++)
        for (Int x = 0; x < image.x(); x++) v.push_back(int(image.pixel3D(x, y, z) & 0xFF));
    image.unlock();
    return v;
  }
};

TEST_F(CloudVolumes, DetailSizesArePowersOfTwo) {
  Random = Randomizer(11, 22, 33);
  Image detail;
  CreateVolumetricDetail(detail, 20, 9, 1);
  ASSERT_TRUE(detail.is());
  EXPECT_EQ(detail.x(), 32);
  EXPECT_EQ(detail.y(), 16);
  EXPECT_EQ(detail.z(), 1);
  EXPECT_EQ(detail.type(), IMAGE_A8);
  EXPECT_EQ(detail.mode(), IMAGE_VOLUME);
  EXPECT_EQ(detail.mipMaps(), 1);
  // Voxels are 0 or 255, and the noise has both.
  std::vector<int> v = Voxels(detail);
  int              full = 0;
  for (int x : v) {
    EXPECT_TRUE(x == 0 || x == 255);
    full += x == 255;
  }
  EXPECT_GT(full, 0);
  EXPECT_LT(full, int(v.size()));
}

TEST_F(CloudVolumes, CloudsHaveEmptyFirstAndLastRows) {
  struct Row {
    const char* what;
    int         x, y, z, wx, wy, wz;
    Byte        blur;
    Bool        centred;
  } rows[] = {
      {"centred", 20, 9, 12, 32, 16, 16, 1, true},
      {"spread", 16, 8, 16, 16, 8, 16, 0, false},
      {"sizes below 1 as 1", 0, 4, -3, 1, 4, 1, 0, false},
  };
  for (const Row& r : rows) {
    Random = Randomizer(7, 8, 9);
    Image cloud;
    CreateVolumetricCloud(cloud, nullptr, r.x, r.y, r.z, r.blur, r.centred, 6, nullptr);
    ASSERT_TRUE(cloud.is()) << r.what;
    EXPECT_EQ(cloud.x(), r.wx) << r.what;
    EXPECT_EQ(cloud.y(), r.wy) << r.what;
    EXPECT_EQ(cloud.z(), r.wz) << r.what;
    EXPECT_EQ(cloud.mode(), IMAGE_VOLUME) << r.what;
    std::vector<int> v = Voxels(cloud);
    ASSERT_EQ(v.size(), size_t(r.wx * r.wy * r.wz));
    int inside = 0;
    for (int z = 0; z < r.wz; z++)
      for (int y = 0; y < r.wy; y++)
        for (int x = 0; x < r.wx; x++) {
          const int value = v[size_t(x + r.wx * (y + r.wy * z))];
          if (y == 0 || y == r.wy - 1) {
            EXPECT_EQ(value, 0) << r.what << " " << x << "," << y << "," << z;
          } else {
            inside += value;
          }
        }
    if (r.wy > 2) {
      EXPECT_GT(inside, 0) << r.what; // spheres grew clouds
    }
  }
}

TEST_F(CloudVolumes, DetailScalesEachVoxel) {
  // A uniform detail d makes every factor d * 0.0107843 + 0.25.
  for (int d : {0, 255, 100}) {
    Image detail;
    ASSERT_TRUE(detail.createSoftTry(4, 4, 4, IMAGE_A8));
    for (Int z = 0; z < 4; z++)
      for (Int y = 0; y < 4; y++)
        for (Int x = 0; x < 4; x++) detail.pixel3D(x, y, z, UInt(d));
    Random = Randomizer(3, 1, 4);
    Image plain;
    CreateVolumetricCloud(plain, nullptr, 16, 16, 16, 1, true, 3, nullptr);
    Random = Randomizer(3, 1, 4);
    Image shaded;
    CreateVolumetricCloud(shaded, &detail, 16, 16, 16, 1, true, 3, nullptr);
    const std::vector<int> a = Voxels(plain), b = Voxels(shaded);
    ASSERT_EQ(a.size(), b.size());
    const float f = d * 0.0107843f + 0.25f;
    for (size_t i = 0; i < a.size(); i++) {
      const int want = std::min(255, int(std::lround(f * f * float(a[i]))));
      ASSERT_NEAR(b[i], want, 1) << "detail " << d << " voxel " << i;
    }
  }
}

TEST_F(CloudVolumes, GivenSpheresAndRefusedSizes) {
  VolumetricPoint p[2];
  p[0].radius = 3, p[0].x = 8, p[0].y = 4, p[0].z = 8;
  p[1].radius = 2, p[1].x = 2, p[1].y = 4, p[1].z = 2;
  Random = Randomizer(1, 1, 1);
  Image cloud;
  CreateVolumetricCloud(cloud, nullptr, 16, 8, 16, 0, true, 2, p);
  EXPECT_TRUE(cloud.is());
  EXPECT_EQ(p[0].radius, 3); // the caller's spheres are left as they were
  // A volume the image layer refuses leaves the image empty.
  Image big;
  ASSERT_TRUE(big.createSoftTry(2, 2, 2, IMAGE_A8));
  CreateVolumetricCloud(big, nullptr, 1 << 20, 1 << 20, 1 << 20, 0, false, 1, nullptr);
  EXPECT_FALSE(big.is());
  Image huge;
  CreateVolumetricDetail(huge, 4096, 4096, 4096);
  EXPECT_FALSE(huge.is());
  Image flat; // 2^31 voxels: beyond what a soft image holds
  CreateVolumetricDetail(flat, 2048, 1024, 1024);
  EXPECT_FALSE(flat.is());
}
} // namespace clouds_generate_test
