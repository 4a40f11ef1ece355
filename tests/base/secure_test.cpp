/*
 * Checks the byte cipher of Secure against a plain formula: source byte plus an addKey byte, then
 * xor with an xorKey byte, both picked by the low four bits of offset + position. The same fixed
 * key and patterned data feed most tests, which compare whole-buffer calls with byte-by-byte,
 * split, in-place and overlapping ones, so a fast path that differs from the formula shows up. The
 * rest cover arguments that must do nothing, random keys, a derived cipher and the default key of
 * the build.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/secure.h"

using namespace MV;

namespace {
Secure TestKey() {
  return Secure(1, 200, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 255, 0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7,
                0x08, 0x19, 0x2A, 0x3B, 0x4C, 0x5D, 0x6E, 0x7F);
}

// The pattern wraps past 255 (i = 7 gives 270, stored as 14). The extra last byte stays 0 and lies
// outside the n bytes handed to the cipher.
std::vector<Byte> Data(Int n) {
  std::vector<Byte> v(size_t(n) + 1); // +1: never empty, so data() is valid
  for (Int i = 0; i < n; i++) v[size_t(i)] = Byte(i * 37 + 11);
  return v;
}

TEST(SecureTest, ByteFormulaAndKeyIndex) {
  Secure key = TestKey();
  struct Row { Int offset; UInt first_k; };
  // first_k is worked out by hand from the low four bits: -1 gives 15, -16 gives 0, and the lowest
  // Int gives 0.
  const Row rows[] = {{0, 0}, {16, 0}, {-16, 0}, {15, 15}, {-1, 15}, {7, 7}, {Int(0x80000000), 0}};
  for (const Row& r : rows) {
    Byte src[3] = {10, 250, 0}, dest[3];
    key.secure(dest, src, 3, r.offset);
    for (UInt i = 0; i < 3; i++) {
      // With offset 15 the three bytes use key positions 15, 0 and 1, so the wrap inside one call
      // is covered too.
      UInt k = (r.first_k + i) & 15;
      EXPECT_EQ(dest[i], Byte((src[i] + key.addKey[k]) ^ key.xorKey[k])) << r.offset << " " << i;
    }
  }
}

TEST(SecureTest, DefaultKeyLeavesDataUnchanged) {
  Secure none;
  std::vector<Byte> v = Data(40), w(v.size());
  none.secure(w.data(), v.data(), 40, 3);
  EXPECT_EQ(std::memcmp(w.data(), v.data(), 40), 0);
  none.unsecure(w.data(), v.data(), 40, 9);
  EXPECT_EQ(std::memcmp(w.data(), v.data(), 40), 0);
}

// Lengths around the 16-byte steps, every offset class, out of place and in
// place, and pieces of any split must give the same stream.
TEST(SecureTest, RoundTripAndSplitStreams) {
  Secure key = TestKey();
  for (Int n : {1, 10, 15, 16, 17, 33, 64, 100})
    for (Int offset : {-17, -1, 0, 1, 6, 15, 16, 1000}) {
      std::vector<Byte> v = Data(n), enc(v.size()), dec(v.size());
      key.secure(enc.data(), v.data(), UInt(n), offset);
      // Calls of size 1 serve as the reference: each one gets its own offset, so no step wider
      // than a byte can take part.
      std::vector<Byte> byte_by_byte(v.size());
      for (Int i = 0; i < n; i++) key.secure(&byte_by_byte[size_t(i)], &v[size_t(i)], 1, offset + i);
      ASSERT_EQ(std::memcmp(enc.data(), byte_by_byte.data(), size_t(n)), 0) << n << " " << offset;
      key.unsecure(dec.data(), enc.data(), UInt(n), offset);
      ASSERT_EQ(std::memcmp(dec.data(), v.data(), size_t(n)), 0) << n << " " << offset;

      std::vector<Byte> in_place = v;
      key.secure(in_place.data(), in_place.data(), UInt(n), offset);
      ASSERT_EQ(std::memcmp(in_place.data(), enc.data(), size_t(n)), 0);
      key.unsecure(in_place.data(), in_place.data(), UInt(n), offset);
      ASSERT_EQ(std::memcmp(in_place.data(), v.data(), size_t(n)), 0);

      // Split 0 gives an empty first piece. When n is a multiple of 3, as with 15 or 33, the last
      // split leaves the second piece empty.
      for (Int split = 0; split <= n; split += 3) {
        std::vector<Byte> pieces(v.size());
        key.secure(pieces.data(), v.data(), UInt(split), offset);
        key.secure(pieces.data() + split, v.data() + split, UInt(n - split), offset + split);
        ASSERT_EQ(std::memcmp(pieces.data(), enc.data(), size_t(n)), 0) << n << " " << offset << " " << split;
      }
    }
}

TEST(SecureTest, TenBytesAtSixEqualFourThenSix) {
  Secure key = TestKey();
  std::vector<Byte> v = Data(10), whole(10), parts(10);
  key.secure(whole.data(), v.data(), 10, 6);
  key.secure(parts.data(), v.data(), 4, 6);
  // The second piece starts four bytes later, so its offset is 6 + 4 = 10.
  key.secure(parts.data() + 4, v.data() + 4, 6, 10);
  EXPECT_EQ(whole, parts);
}

TEST(SecureTest, NullSourceGivesTheKeyStream) {
  Secure key = TestKey();
  Byte dest[40];
  key.secure(dest, null, 40, 5);
  for (UInt i = 0; i < 40; i++) {
    UInt k = (5 + i) & 15;
    // A null source counts as zero bytes, so the sum is the addKey byte alone.
    EXPECT_EQ(dest[i], Byte(key.addKey[k] ^ key.xorKey[k])) << i;
  }
}

// A destination just after its source sees the bytes already written, as a
// forward byte walk does.
TEST(SecureTest, OverlapFollowsTheForwardWalk) {
  Secure key = TestKey();
  // The shifts lie on both sides of the 16-byte step. With shift 1, every byte after the first is
  // read from the output just written.
  for (Int shift : {1, 5, 15, 16, 20}) {
    std::vector<Byte> a = Data(80), b = a;
    key.secure(a.data() + shift, a.data(), 50, 3);
    for (Int i = 0; i < 50; i++) key.secure(&b[size_t(shift + i)], &b[size_t(i)], 1, 3 + i);
    EXPECT_EQ(a, b) << shift;
  }
}

TEST(SecureTest, NothingForNullDestZeroOrHugeSize) {
  Secure key = TestKey();
  std::vector<Byte> v = Data(8), d(8, 0xEE);
  key.secure(null, v.data(), 8, 0);
  key.secure(d.data(), v.data(), 0, 0);
  // Sizes with the top bit set must be ignored. The buffers hold only a few bytes, so acting on
  // such a size would run far past them.
  key.secure(d.data(), v.data(), 0x80000000u, 0);
  key.unsecure(d.data(), v.data(), 0xFFFFFFFFu, 0);
  EXPECT_EQ(d, std::vector<Byte>(8, 0xEE));
}

TEST(SecureTest, RandomizeFillsBothKeys) {
  Secure a, b;
  a.randomize();
  b.randomize();
  // The 32 bytes start at addKey and run on into xorKey, so this relies on the two keys lying next
  // to each other.
  EXPECT_NE(std::memcmp(&a.addKey, &b.addKey, 32), 0);
  // Bytes 6 and 22 are the version bytes of the two identifiers (version 4).
  EXPECT_EQ(a.addKey[6] >> 4, 4);
  EXPECT_EQ(a.xorKey[6] >> 4, 4);
  std::vector<Byte> v = Data(50), enc(v.size()), dec(v.size());
  a.secure(enc.data(), v.data(), 50, 0);
  EXPECT_NE(enc, v);
  a.unsecure(dec.data(), enc.data(), 50, 0);
  EXPECT_EQ(dec, v);
}

TEST(SecureTest, DerivedCipherThroughTheSlots) {
  struct Rot : Secure {
    void secure(Ptr dest, CPtr src, UInt size, Int) const override {
      for (UInt i = 0; i < size; i++) static_cast<Byte*>(dest)[i] = Byte(static_cast<const Byte*>(src)[i] + 1);
    }
  };
  Secure* s = new Rot;
  Byte in[2] = {1, 255}, out[2];
  // The call goes through a base pointer, so the outputs 2 and 0 (255 + 1 wraps) appear only if
  // the override is reached.
  s->secure(out, in, 2, 0);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 0);
  delete s;
}

TEST(SecureTest, DefaultKeyComesFromTheBuild) {
  // Not the all-zero key, and a working cipher.
  Byte zero[32] = {};
  // The two results are joined by a bitwise or, so a difference in either key is enough.
  EXPECT_NE(std::memcmp(SecureDefault.addKey, zero, 16) | std::memcmp(SecureDefault.xorKey, zero, 16), 0);
  std::vector<Byte> v = Data(20), enc(v.size()), dec(v.size());
  SecureDefault.secure(enc.data(), v.data(), 20, 2);
  SecureDefault.unsecure(dec.data(), enc.data(), 20, 2);
  EXPECT_EQ(dec, v);
}
} // namespace
