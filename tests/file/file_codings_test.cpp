/*
 * Checks the compact number codings of File against fixed bytes and by reading values back. The
 * table cases encode one value into a fresh memory File and compare its bytes, so a change of the
 * stored format shows up even if the encoder and decoder still agree with each other. The round
 * trips write many values in a row and decode them in the same order, since the codes carry no
 * type or length of their own. Truncated and out-of-range input has fixed results too, which the
 * remaining checks hold in place.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "file/file.h"
#include "math/vec.h"

using namespace MV;

namespace {
// Reads the File from its start and puts the position back afterwards, so a caller can go on from
// where it was.
std::vector<Byte> Written(File& f) {
  std::vector<Byte> v(size_t(f.size()));
  I64 at = f.pos();
  f.pos(0);
  f.get(v.data(), Int(v.size()));
  f.pos(at);
  return v;
}

// Each call gets its own File, so the result holds the bytes of this one put and nothing before
// it.
template <typename Put> std::vector<Byte> Encode(Put put) {
  File f;
  f.writeMem();
  put(f);
  return Written(f);
}

TEST(FileCodingsTest, UIntVTable) {
  struct Row {
    UInt              value;
    std::vector<Byte> bytes;
  };
  // Seven bits go into each byte, lowest group first, and the top bit says that another byte
  // follows. 300 is 2 * 128 + 44, so it gives 44 + 0x80 = 0xAC and then 0x02. The largest value
  // leaves 4 bits for the fifth byte, hence 0x0F.
  const Row rows[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x80, 0x01}},
      {300, {0xAC, 0x02}},
      {16384, {0x80, 0x80, 0x01}},
      {268435456, {0x80, 0x80, 0x80, 0x80, 0x01}},
      {4294967295u, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(Encode([&](File& f) { f.cmpUIntV(r.value); }), r.bytes);
    File f(r.bytes.data(), UInt(r.bytes.size()));
    EXPECT_EQ(f.decUIntV(), r.value);
    EXPECT_TRUE(f.end());
  }
}

TEST(FileCodingsTest, IntVTable) {
  struct Row {
    Int               value;
    std::vector<Byte> bytes;
  };
  // The first byte holds six value bits, 0x40 for a positive number and 0x80 for "more follows";
  // later bytes hold seven bits. Positive numbers are stored less one, so 0 has a single form: 65
  // is stored as 64, giving 0xC0, 0x01, and -100 as 100 = 64 + 36, giving 0xA4, 0x01. INT_MIN
  // needs the magnitude 2147483648, which still fits in five bytes.
  const Row rows[] = {
      {0, {0x00}},
      {1, {0x40}},
      {-1, {0x01}},
      {2, {0x41}},
      {64, {0x7F}},
      {65, {0xC0, 0x01}},
      {-64, {0x80, 0x01}},
      {-100, {0xA4, 0x01}},
      {8193, {0xC0, 0x80, 0x01}},
      {2147483647, {0xFE, 0xFF, 0xFF, 0xFF, 0x0F}},
      {INT_MIN, {0x80, 0x80, 0x80, 0x80, 0x10}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(Encode([&](File& f) { f.cmpIntV(r.value); }), r.bytes);
    File f(r.bytes.data(), UInt(r.bytes.size()));
    EXPECT_EQ(f.decIntV(), r.value);
    EXPECT_TRUE(f.end());
  }
}

// Every group boundary and both ends, through a block File and through the
// fast path of a caller's memory.
TEST(FileCodingsTest, VarIntRoundTripsAtBoundaries) {
  std::vector<UInt> uvals;
  std::vector<Int>  ivals;
  for (Int bits = 0; bits <= 32; bits++) {
    // 64 bits let the shift reach 32; the casts below then wrap, so p - 1 becomes 4294967295 and p
    // itself 0.
    U64 p = U64(1) << bits;
    for (I64 d = -2; d <= 2; d++) {
      uvals.push_back(UInt(p + U64(d)));
      ivals.push_back(Int(UInt(p + U64(d))));
      // Negated as unsigned, because negating INT_MIN as an Int would overflow.
      ivals.push_back(Int(0u - UInt(p + U64(d))));
    }
  }
  ivals.push_back(INT_MIN);
  ivals.push_back(INT_MAX);
  // And a sweep of the whole range.
  for (I64 v = INT_MIN; v <= INT_MAX; v += 1000003) {
    ivals.push_back(Int(v));
    uvals.push_back(UInt(v - INT_MIN));
  }
  File f;
  f.writeMem(64);
  for (UInt v : uvals) f.cmpUIntV(v);
  for (Int v : ivals) f.cmpIntV(v);
  std::vector<Byte> bytes = Written(f);
  // Reads the vector's memory, so the vector has to stay alive and unchanged while m is in use.
  File m(bytes.data(), UInt(bytes.size()));
  for (File* r : {&f, &m}) {
    r->pos(0);
    for (UInt v : uvals) {
      I64 at = r->pos();
      ASSERT_EQ(r->decUIntV(), v);
      ASSERT_LE(r->pos() - at, 5);
    }
    for (Int v : ivals) {
      I64 at = r->pos();
      ASSERT_EQ(r->decIntV(), v);
      ASSERT_LE(r->pos() - at, 5);
    }
    EXPECT_TRUE(r->end());
  }
}

TEST(FileCodingsTest, TruncatedVarIntsStopAtTheGroupsRead) {
  const Byte u[] = {0xAC}; // 300 without its second byte
  File f(u, 1);
  // The missing byte adds nothing: 0xAC without its top bit is 0x2C, which is 44.
  EXPECT_EQ(f.decUIntV(), 0x2Cu);
  EXPECT_TRUE(f.end());
  EXPECT_EQ(f.decUIntV(), 0u);
  const Byte i[] = {0xC0}; // 65 without its second byte
  File g(i, 1);
  // 0xC0 has the positive bit set and six zero value bits, so the stored 0 decodes to 0 + 1.
  EXPECT_EQ(g.decIntV(), 1);
  const Byte big[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}; // upper bits of the 5th byte fall off
  File h(big, 5);
  EXPECT_EQ(h.decUIntV(), 0xFFFFFFFFu);
  EXPECT_TRUE(h.end());
}

TEST(FileCodingsTest, QuantisedFloatsTable) {
  struct Row {
    const char*       what;
    std::vector<Byte> bytes;
    std::vector<Byte> expect;
  };
  // flt3cm stores hundredths plus 0x800000 in three bytes: 1.5 gives 150, so 0x800096. Too large
  // values stop at the ends, and NaN gives the lowest code. The sat codes scale 0 to 1 onto the
  // full range and round, 127.5 to 0x80. Angles wrap into one turn first, so -pi/2 and 3pi/2 both
  // give 0.75 * 255, rounded to 191. Directions store x in the low bits, then y, and only the sign
  // of z in the top bit; dir2 gives them 8 and 7 bits, dir3 12 and 11.
  const Row rows[] = {
      {"flt3cm 1.5", Encode([](File& f) { f.cmpFlt3cm(1.5f); }), {0x96, 0x00, 0x80}},
      {"flt3cm -0.25", Encode([](File& f) { f.cmpFlt3cm(-0.25f); }), {0xE7, 0xFF, 0x7F}},
      {"flt3cm 0", Encode([](File& f) { f.cmpFlt3cm(0); }), {0x00, 0x00, 0x80}},
      {"flt3cm 100000", Encode([](File& f) { f.cmpFlt3cm(100000); }), {0xFF, 0xFF, 0xFF}},
      {"flt3cm -100000", Encode([](File& f) { f.cmpFlt3cm(-100000); }), {0x00, 0x00, 0x00}},
      {"flt3cm NaN", Encode([](File& f) { f.cmpFlt3cm(NAN); }), {0x00, 0x00, 0x00}},
      {"sat1 -3", Encode([](File& f) { f.cmpSatFlt1(-3); }), {0x00}},
      {"sat1 2", Encode([](File& f) { f.cmpSatFlt1(2); }), {0xFF}},
      {"sat1 0.5", Encode([](File& f) { f.cmpSatFlt1(0.5f); }), {0x80}},
      {"sat2 1", Encode([](File& f) { f.cmpSatFlt2(1); }), {0xFF, 0xFF}},
      {"sat2 0.5", Encode([](File& f) { f.cmpSatFlt2(0.5f); }), {0x00, 0x80}},
      {"angle1 -pi/2", Encode([](File& f) { f.cmpAngle1(-PI_2); }), {191}},
      {"angle1 3pi/2", Encode([](File& f) { f.cmpAngle1(PI + PI_2); }), {191}},
      {"dir2 +z", Encode([](File& f) { f.cmpDir2(Vec(0, 0, 1)); }), {0x80, 0x40}},
      {"dir2 +x", Encode([](File& f) { f.cmpDir2(Vec(1, 0, 0)); }), {0xFF, 0x40}},
      {"dir2 -z", Encode([](File& f) { f.cmpDir2(Vec(0, 0, -1)); }), {0x80, 0xC0}},
      {"dir2 +y", Encode([](File& f) { f.cmpDir2(Vec(0, 1, 0)); }), {0x80, 0x7F}},
      {"dir3 +z", Encode([](File& f) { f.cmpDir3(Vec(0, 0, 1)); }), {0x00, 0x08, 0x40}},
      {"dir3 +x", Encode([](File& f) { f.cmpDir3(Vec(1, 0, 0)); }), {0xFF, 0x0F, 0x40}},
      {"dir3 -z", Encode([](File& f) { f.cmpDir3(Vec(0, 0, -1)); }), {0x00, 0x08, 0xC0}},
      {"dir3 +y", Encode([](File& f) { f.cmpDir3(Vec(0, 1, 0)); }), {0x00, 0xF8, 0x7F}},
  };
  for (const Row& r : rows) EXPECT_EQ(r.bytes, r.expect) << r.what;
}

TEST(FileCodingsTest, QuantisedFloatsDecode) {
  File f;
  f.writeMem();
  f.cmpFlt3cm(0.004f).cmpFlt3cm(0.006f).cmpFlt3cm(-123.456f).cmpSatFlt1(0.2f).cmpSatFlt2(0.2f);
  f.cmpAngle1(1.0f).cmpAngle2(1.0f).cmpAngle2(-1.0f);
  f.pos(0);
  // 0.004 is 0.4 hundredths and rounds to 0, while 0.006 rounds up to one whole hundredth.
  EXPECT_EQ(f.decFlt3cm(), 0.0f);
  EXPECT_FLOAT_EQ(f.decFlt3cm(), 0.01f);
  EXPECT_NEAR(f.decFlt3cm(), -123.46f, 1e-3f);
  // The tolerances are half a step of each coding, the most that rounding can lose.
  EXPECT_NEAR(f.decSatFlt1(), 0.2f, 0.5f / 255);
  EXPECT_NEAR(f.decSatFlt2(), 0.2f, 0.5f / 65535);
  EXPECT_NEAR(f.decAngle1(), 1.0f, PI / 255);
  EXPECT_NEAR(f.decAngle2(), 1.0f, PI / 65535);
  // A negative angle comes back as its equal within one turn, not with its sign.
  EXPECT_NEAR(f.decAngle2(), PI2 - 1.0f, 1e-4f);
  // Past the end everything decodes from zeros.
  EXPECT_FLOAT_EQ(f.decFlt3cm(), -83886.08f);
  EXPECT_EQ(f.decSatFlt1(), 0.0f);
  // A fraction that rounds up to the top decodes to a full turn.
  const Byte top[] = {0xFF};
  File t(top, 1);
  EXPECT_FLOAT_EQ(t.decAngle1(), PI2);
}

TEST(FileCodingsTest, DirectionsDecodeToUnitVectors) {
  // Pairs outside the unit circle give z 0 before normalising.
  const Byte outside[] = {0xFF, 0x7F, 0xFF, 0xFF, 0x7F};
  File f(outside, 5);
  // Both pairs say x = 1 and y = 1, which leaves 1 - 1 - 1 below zero for the square of z.
  Vec a = f.decDir2(), b = f.decDir3();
  EXPECT_NEAR(a.length(), 1.0f, 1e-6f);
  EXPECT_EQ(a.z, 0.0f);
  EXPECT_NEAR(a.x, a.y, 1e-6f);
  EXPECT_NEAR(b.length(), 1.0f, 1e-6f);
  EXPECT_EQ(b.z, 0.0f);

  File g;
  g.writeMem();
  const Vec dirs[] = {Vec(0.3f, -0.4f, 0.866f), Vec(-0.6f, 0.0f, -0.8f), Vec(0, 0, -1)};
  // The operator ! normalises. The decoders rebuild z from x and y, so only unit vectors survive
  // the trip.
  for (const Vec& d : dirs) g.cmpDir2(!d).cmpDir3(!d);
  g.pos(0);
  for (const Vec& d : dirs) {
    Vec n = !d, c2 = g.decDir2(), c3 = g.decDir3();
    EXPECT_NEAR(Dot(n, c2), 1.0f, 2e-3f);
    EXPECT_NEAR(Dot(n, c3), 1.0f, 2e-5f);
    EXPECT_NEAR(c3.length(), 1.0f, 1e-6f);
  }
}
} // namespace
