// Vectors and matrices equal within a tolerance, for the math and drawing
// tests: Near for conditions, VecNear for expectations that print both sides
// when they fail.
#pragma once
#include <gtest/gtest.h>

#include "math/matrix3.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"

namespace MVTest {
inline bool Near(const MV::Vec2& a, const MV::Vec2& b, MV::Flt eps = 1e-5f) { return MV::Equal(a, b, eps); }
inline bool Near(const MV::Vec& a, const MV::Vec& b, MV::Flt eps = 1e-5f) { return MV::Equal(a, b, eps); }
inline bool Near(const MV::Vec4& a, const MV::Vec4& b, MV::Flt eps = 1e-5f) { return MV::Equal(a, b, eps); }
inline bool Near(const MV::VecD& a, const MV::VecD& b, MV::Dbl eps = 1e-12) { return MV::Equal(a, b, eps); }
inline bool Near(const MV::Matrix3& a, const MV::Matrix3& b, MV::Flt eps = 1e-5f) {
  return Near(a.x, b.x, eps) && Near(a.y, b.y, eps) && Near(a.z, b.z, eps);
}

inline testing::AssertionResult VecNear(const MV::Vec2& a, const MV::Vec2& b, MV::Flt eps = 1e-5f) {
  if (MV::Equal(a, b, eps)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << a.x << ", " << a.y << " vs " << b.x << ", " << b.y;
}
inline testing::AssertionResult VecNear(const MV::Vec& a, const MV::Vec& b, MV::Flt eps = 1e-5f) {
  if (MV::Equal(a, b, eps)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << a.x << ", " << a.y << ", " << a.z << " vs " << b.x << ", " << b.y << ", "
                                     << b.z;
}

// Each coordinate equal to within 4 units in the last place.
inline void ExpectVec2(const MV::Vec2& v, MV::Flt x, MV::Flt y) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
}
} // namespace MVTest
