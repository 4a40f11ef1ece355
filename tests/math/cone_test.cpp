#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "base/str.h"
#include "math/cone.h"
#include "math/matrix.h"

using namespace MV;

namespace {
std::string Txt(const Str& s) {
  Str8 t(s);
  return t() ? t() : "";
}
testing::AssertionResult VecNear(const Vec& a, const Vec& b, Flt eps = 1e-5f) {
  if (Equal(a, b, eps)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << a.x << ", " << a.y << ", " << a.z << " vs " << b.x << ", " << b.y << ", " << b.z;
}

TEST(Cone, AreaAndVolume) {
  const Dbl pi = PID;
  struct Row { Cone c; Dbl area, volume; };
  const Row rows[] = {
      // A closed cylinder: 2*pi*r*(r + h).
      {Cone(2, 2, 3, Vec(0, 0, 0), Vec(0, 1, 0)), 2 * pi * 2 * (2 + 3), pi * 4 * 3},
      // Pointed either way: the disk and the side of slant sqrt(h^2 + r^2).
      {Cone(3, 0, 4, Vec(0, 0, 0), Vec(0, 1, 0)), pi * 3 * (5 + 3), 9 * 4 * pi / 3},
      {Cone(0, 3, 4, Vec(1, 2, 3), Vec(1, 0, 0)), pi * 3 * (5 + 3), 9 * 4 * pi / 3},
      // A frustum: both disks and the side pi*(a + b)*slant; volume pi*h/3*(a^2 + ab + b^2).
      {Cone(2, 5, 4, Vec(0, 0, 0), Vec(0, 1, 0)), pi * (4 + 25) + pi * 7 * 5, pi * 4 / 3 * (4 + 10 + 25)},
      {Cone(5, 2, 4, Vec(0, 0, 0), Vec(0, 1, 0)), pi * (4 + 25) + pi * 7 * 5, pi * 4 / 3 * (4 + 10 + 25)},
      // No height: two disks.
      {Cone(1, 1, 0, Vec(0, 0, 0), Vec(0, 1, 0)), 2 * pi, 0},
  };
  for (const Row& r : rows) {
    EXPECT_NEAR(r.c.area(), r.area, r.area * 1e-6) << r.c.r_low << " " << r.c.r_high;
    EXPECT_NEAR(r.c.volume(), r.volume, r.volume * 1e-6 + 1e-9) << r.c.r_low << " " << r.c.r_high;
  }
}

TEST(Cone, Operators) {
  Cone c(1, 2, 3, Vec(1, 1, 1), Vec(0, 1, 0));
  EXPECT_EQ((c + Vec(1, 2, 3)).pos, Vec(2, 3, 4));
  Cone m = c;
  m -= Vec(1, 1, 1);
  EXPECT_EQ(m.pos, Vec(0, 0, 0));
  m += Vec(0, 1, 0);
  EXPECT_EQ(m.pos, Vec(0, 1, 0));
  Cone s = c * 2;
  EXPECT_EQ(s.r_low, 2);
  EXPECT_EQ(s.r_high, 4);
  EXPECT_EQ(s.h, 6);
  EXPECT_EQ(s.pos, Vec(2, 2, 2));
  EXPECT_EQ(s.up, Vec(0, 1, 0));
  s /= 4;
  EXPECT_EQ(s.r_low, 0.5f);
  EXPECT_EQ(s.h, 1.5f);
  EXPECT_EQ(Cone().set(1, 2, 3, Vec(4, 5, 6), Vec(0, 0, 1)).up, Vec(0, 0, 1));

  // A matrix: pos as a point, up as a direction normalised again, h by up's
  // new length, the radii by the largest scale.
  Matrix mt(Vec(2, 3, 1), Vec(5, 0, 0));
  Cone t = c * mt;
  EXPECT_EQ(t.pos, Vec(7, 3, 1));
  EXPECT_TRUE(VecNear(t.up, Vec(0, 1, 0)));
  EXPECT_FLOAT_EQ(t.h, 9);
  EXPECT_FLOAT_EQ(t.r_low, 3);
  EXPECT_FLOAT_EQ(t.r_high, 6);
  Matrix3 rot;
  rot.setRotateZ(Flt(PID / 2));
  Cone u = c * rot;
  EXPECT_TRUE(VecNear(u.up, Vec(-1, 0, 0)));
  EXPECT_TRUE(VecNear(u.pos, Vec(-1, 1, 1)));
  EXPECT_FLOAT_EQ(u.h, 3);
  EXPECT_FLOAT_EQ(u.r_high, 2);

  EXPECT_EQ(Txt(Cone(1, 0.5f, 2, Vec(1, 2, 3), Vec(0, 1, 0)).asText()),
            "LowerRadius: 1.000, HigherRadius: 0.500, Height: 2.000, Pos: 1.000, 2.000, 3.000, Up: 0.000, 1.000, 0.000");
}

TEST(Cone, PointTest) {
  Cone c(2, 1, 4, Vec(0, 0, 0), Vec(0, 1, 0));
  struct Row { Vec p; Bool in; };
  const Row rows[] = {
      {Vec(0, 0, 0), true},  {Vec(2, 0, 0), true},       // base centre and the rim of the base
      {Vec(0, 4, 0), true},  {Vec(1, 4, 0), true},       // top centre and its rim
      {Vec(1.5f, 2, 0), true}, {Vec(1.51f, 2, 0), false}, // on and beyond the slant at half height
      {Vec(0, -0.01f, 0), false}, {Vec(0, 4.01f, 0), false},
      {Vec(0, 1, 1.74f), true}, {Vec(0, 1, 1.76f), false},
  };
  for (const Row& r : rows) EXPECT_EQ(Cuts(r.p, c), r.in) << r.p.x << ", " << r.p.y << ", " << r.p.z;
  // No height: nothing is inside, not even pos.
  EXPECT_FALSE(Cuts(Vec(0, 0, 0), Cone(1, 1, 0, Vec(0, 0, 0), Vec(0, 1, 0))));
  EXPECT_FALSE(Cuts(Vec(0, 0, 0), Cone(1, 1, -1, Vec(0, 0, 0), Vec(0, 1, 0))));
  // A pointed cone holds its apex.
  Cone p(1, 0, 2, Vec(1, 1, 1), !Vec(1, 1, 0));
  EXPECT_TRUE(Cuts(p.pos + p.up * p.h, p));
  // Any direction: against the point in the cone's own frame.
  std::mt19937 g(1);
  std::uniform_real_distribution<Flt> u(-1, 1);
  for (Int k = 0; k < 2000; k++) {
    Cone q(1 + u(g), 1 + u(g), 2 + u(g), Vec(u(g), u(g), u(g)), !Vec(u(g), u(g), u(g)));
    Vec pt = q.pos + Vec(u(g), u(g), u(g)) * 3;
    Matrix3 f;
    f.setUp(q.up);
    Vec l = (pt - q.pos) / f; // y along the axis
    Flt r = q.r_low + (q.r_high - q.r_low) * (l.y / q.h), side = Sqrt(l.x * l.x + l.z * l.z);
    if (Abs(side - r) < 1e-4f || Abs(l.y) < 1e-4f || Abs(l.y - q.h) < 1e-4f) continue; // too near the surface
    EXPECT_EQ(Cuts(pt, q), l.y >= 0 && l.y <= q.h && side <= r) << k;
  }
}

TEST(Cone, NaNDoesNotCrash) {
  const Flt nan = std::numeric_limits<Flt>::quiet_NaN();
  EXPECT_FALSE(Cuts(Vec(nan, 0, 0), Cone(1, 1, 1, Vec(0, 0, 0), Vec(0, 1, 0))));
  EXPECT_FALSE(Cuts(Vec(0, 0.5f, 0), Cone(1, 1, nan, Vec(0, 0, 0), Vec(0, 1, 0))));
}
} // namespace
