// The matrix setters that take boxes.
#include <gtest/gtest.h>

#include "math/box.h"
#include "math/matrix.h"

using namespace MV;

namespace {
testing::AssertionResult VecNear(const Vec& a, const Vec& b, Flt eps = 1e-5f) {
  if (Equal(a, b, eps)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << a.x << ", " << a.y << ", " << a.z << " vs " << b.x << ", " << b.y << ", " << b.z;
}

TEST(MatrixBox, MapsOneBoxOntoAnother) {
  Box from(Vec(1, 2, 3), Vec(3, 6, 4)), to(Vec(-1, 0, 10), Vec(1, 1, 20));
  Matrix m;
  m.setRotateX(1).set(from, to);
  EXPECT_EQ(m.x, Vec(1, 0, 0));
  EXPECT_EQ(m.y, Vec(0, 0.25f, 0));
  EXPECT_EQ(m.z, Vec(0, 0, 10));
  EXPECT_TRUE(VecNear(from.min * m, to.min));
  EXPECT_TRUE(VecNear(from.max * m, to.max));
  EXPECT_TRUE(VecNear(from.center() * m, to.center()));
  // Flipped target boxes mirror, as given.
  Box flipped(to.max, to.min);
  m.set(from, flipped);
  EXPECT_TRUE(VecNear(from.min * m, to.max));
  EXPECT_TRUE(VecNear(from.max * m, to.min));
}

TEST(MatrixBox, NormalizeByAnExtent) {
  Box b(Vec(1, 2, 3), Vec(5, 4, 11)); // extents 4, 2, 8
  struct Row { Matrix& (Matrix::*set)(const Box&); Flt scale; };
  const Row rows[] = {
      {&Matrix::setNormalizeX, 0.25f}, {&Matrix::setNormalizeY, 0.5f},
      {&Matrix::setNormalizeZ, 0.125f}, {&Matrix::setNormalize, 0.125f},
  };
  for (const Row& r : rows) {
    Matrix m;
    m.setRotateY(2);
    (m.*r.set)(b);
    EXPECT_EQ(m.x, Vec(r.scale, 0, 0));
    EXPECT_EQ(m.y, Vec(0, r.scale, 0));
    EXPECT_EQ(m.z, Vec(0, 0, r.scale));
    EXPECT_TRUE(VecNear(b.center() * m, Vec(0, 0, 0))); // the centre goes to the origin
  }
  // An extent of 0 (at most EPS) uses scale 1 and only moves the centre.
  Matrix m;
  m.setNormalizeX(Box(Vec(2, 0, 0), Vec(2, 4, 4)));
  EXPECT_EQ(m.x, Vec(1, 0, 0));
  EXPECT_EQ(m.pos, Vec(-2, -2, -2));
  m.setNormalizeY(Box(Vec(0, 0, 0), Vec(1, EPS, 1)));
  EXPECT_EQ(m.y, Vec(0, 1, 0));
  // The largest extent: x on ties with both, else y on ties with z.
  struct Pick { Box b; Flt scale; };
  const Pick picks[] = {
      {Box(Vec(0, 0, 0), Vec(4, 4, 4)), 0.25f}, {Box(Vec(0, 0, 0), Vec(2, 4, 4)), 0.25f},
      {Box(Vec(0, 0, 0), Vec(2, 1, 8)), 0.125f}, {Box(Vec(0, 0, 0), Vec(5, 1, 2)), 0.2f},
  };
  for (const Pick& p : picks) EXPECT_FLOAT_EQ(m.setNormalize(p.b).x.x, p.scale);
}
} // namespace
