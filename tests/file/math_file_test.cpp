#include <gtest/gtest.h>

#include <vector>

#include "file/file.h"
#include "math/matrix4.h"
#include "math/matrix_d.h"
#include "math/vec.h"
#include "math/vec4.h"

using namespace MV;

namespace {
TEST(MathFileTest, VecIsTwelveLittleEndianFloats) {
  File f;
  f.writeMem();
  EXPECT_TRUE(Vec(1.0f, -2.0f, 0.5f).save(f));
  EXPECT_EQ(f.size(), 12);
  const Byte expect[12] = {0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0, 0, 0, 0, 0x3F};
  Byte got[12];
  f.pos(0);
  f.get(got, 12);
  EXPECT_EQ(0, std::memcmp(got, expect, 12));
}

template <typename T> void RoundTrip(const T& v, Int bytes) {
  File f;
  f.writeMem();
  EXPECT_TRUE(v.save(f));
  EXPECT_EQ(f.size(), bytes);
  f.pos(0);
  T back;
  std::memset(&back, 0xCD, sizeof(back));
  EXPECT_TRUE(back.load(f));
  EXPECT_EQ(0, std::memcmp(&back, &v, sizeof(T)));
  EXPECT_FALSE(back.load(f)); // nothing left
}

TEST(MathFileTest, EveryTypeRoundTripsRaw) {
  RoundTrip(Vec2(1, 2), 8);
  RoundTrip(Vec(1, 2, 3), 12);
  RoundTrip(Vec4(1, 2, 3, 4), 16);
  RoundTrip(VecD2(1, 2), 16);
  RoundTrip(VecD(1, 2, 3), 24);
  RoundTrip(VecD4(1, 2, 3, 4), 32);
  RoundTrip(VecI2(-1, 2), 8);
  RoundTrip(VecI(-1, 2, 3), 12);
  RoundTrip(VecI4(-1, 2, 3, 4), 16);
  RoundTrip(VecB4(1, 2, 3, 255), 4);
  Matrix m;
  m.x.set(1, 2, 3);
  m.y.set(4, 5, 6);
  m.z.set(7, 8, 9);
  m.pos.set(10, 11, 12);
  RoundTrip(m.orn(), 36);
  RoundTrip(m, 48);
  RoundTrip(Matrix4(m), 64);
  MatrixD d;
  d.x.set(1, 2, 3);
  d.y.set(4, 5, 6);
  d.z.set(7, 8, 9);
  d.pos.set(10, 11, 12);
  RoundTrip(d.orn(), 72);
  RoundTrip(d, 96);
}
} // namespace
