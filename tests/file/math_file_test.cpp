/*
 * Checks the raw bytes that vectors and matrices write to a File: one vector against a fixed byte
 * pattern, and a range of types by a round trip that names the expected size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "file/file.h"
#include "math/matrix4.h"
#include "math/matrix_d.h"
#include "math/vec.h"
#include "math/vec4.h"
#include "testing/file_bytes.h"

using namespace MV;
using MVTest::ExpectRoundTrip;

namespace {
TEST(MathFileTest, VecIsTwelveLittleEndianFloats) {
  File f;
  f.writeMem();
  EXPECT_TRUE(Vec(1.0f, -2.0f, 0.5f).save(f));
  EXPECT_EQ(f.size(), 12);
  // 1.0f is 0x3F800000, so with the low byte first it is 00 00 80 3F; -2.0f is 0xC0000000 and 0.5f
  // is 0x3F000000.
  const Byte expect[12] = {0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0, 0, 0, 0, 0x3F};
  Byte got[12];
  f.pos(0);
  f.get(got, 12);
  EXPECT_EQ(0, std::memcmp(got, expect, 12));
}

TEST(MathFileTest, EveryTypeRoundTripsRaw) {
  ExpectRoundTrip(Vec2(1, 2), 8);
  ExpectRoundTrip(Vec(1, 2, 3), 12);
  ExpectRoundTrip(Vec4(1, 2, 3, 4), 16);
  ExpectRoundTrip(VecD2(1, 2), 16);
  ExpectRoundTrip(VecD(1, 2, 3), 24);
  ExpectRoundTrip(VecD4(1, 2, 3, 4), 32);
  ExpectRoundTrip(VecI2(-1, 2), 8);
  ExpectRoundTrip(VecI(-1, 2, 3), 12);
  ExpectRoundTrip(VecI4(-1, 2, 3, 4), 16);
  ExpectRoundTrip(VecB4(1, 2, 3, 255), 4);
  Matrix m;
  m.x.set(1, 2, 3);
  m.y.set(4, 5, 6);
  m.z.set(7, 8, 9);
  m.pos.set(10, 11, 12);
  // The orientation is nine floats, 9 * 4 = 36 bytes; the position adds three more for 48.
  ExpectRoundTrip(m.orn(), 36);
  ExpectRoundTrip(m, 48);
  ExpectRoundTrip(Matrix4(m), 64);
  MatrixD d;
  d.x.set(1, 2, 3);
  d.y.set(4, 5, 6);
  d.z.set(7, 8, 9);
  d.pos.set(10, 11, 12);
  ExpectRoundTrip(d.orn(), 72);
  ExpectRoundTrip(d, 96);
}
} // namespace
