#include <gtest/gtest.h>

#include "math/matrix.h"
#include "physics/nx_convert.h"

namespace {
using namespace MV;
namespace NX = Platform::PhysX;

TEST(NxConvertTest, AxesBecomeColumnsAndPointsTransformAlike) {
  Matrix m;
  m.setRotateXY(0.3f, -1.1f);
  m.scale(Vec(1, 2, 0.5f));
  m.pos = Vec(4, -5, 6);
  NX::NxMat34 n = NxMat34FromMatrix(m);
  // Column c is axis c; the position is copied.
  EXPECT_EQ(n.M.M[0][1], m.y.x);
  EXPECT_EQ(n.M.M[1][1], m.y.y);
  EXPECT_EQ(n.M.M[2][0], m.x.z);
  EXPECT_EQ(n.t.z, 6);
  // The runtime's M·p + t is the engine's p·m.
  const Vec p(0.7f, -2, 3);
  Vec engine = p * m;
  Vec runtime(n.M.M[0][0] * p.x + n.M.M[0][1] * p.y + n.M.M[0][2] * p.z + n.t.x,
              n.M.M[1][0] * p.x + n.M.M[1][1] * p.y + n.M.M[1][2] * p.z + n.t.y,
              n.M.M[2][0] * p.x + n.M.M[2][1] * p.y + n.M.M[2][2] * p.z + n.t.z);
  EXPECT_NEAR(engine.x, runtime.x, 1e-5f);
  EXPECT_NEAR(engine.y, runtime.y, 1e-5f);
  EXPECT_NEAR(engine.z, runtime.z, 1e-5f);
  // And back, bit for bit, in both sizes.
  Matrix back = MatrixFromNxMat34(n);
  EXPECT_EQ(std::memcmp(&back, &m, sizeof(Matrix)), 0);
  Matrix3 back3 = Matrix3FromNxMat33(NxMat33FromMatrix3(m));
  EXPECT_EQ(std::memcmp(&back3, &static_cast<const Matrix3&>(m), sizeof(Matrix3)), 0);
}
} // namespace
