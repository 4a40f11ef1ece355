// What a File holds, as standard containers, for comparing in tests, and the
// round trip of a raw file form.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "file/file.h"
#include "math/vec.h"

namespace MVTest {
// Everything from the start; the position ends at the end.
inline std::vector<MV::Byte> Written(MV::File& f) {
  std::vector<MV::Byte> v(size_t(f.size()));
  f.pos(0);
  f.get(v.data(), MV::Int(v.size()));
  return v;
}
inline std::string WrittenString(MV::File& f) {
  std::string s(size_t(f.size()), '\0');
  f.pos(0);
  f.get(s.data(), MV::Int(s.size()));
  return s;
}

// Bytes of a hand-made file, written field by field in the machine's
// (little-endian) order.
struct ByteWriter {
  std::string b;
  ByteWriter& raw(const void* p, size_t n) { b.append(static_cast<const char*>(p), n); return *this; }
  ByteWriter& byte(MV::Byte v) { return raw(&v, 1); }
  ByteWriter& i32(MV::Int v) { return raw(&v, 4); }
  ByteWriter& flt(MV::Flt v) { return raw(&v, 4); }
  ByteWriter& flts(std::initializer_list<MV::Flt> v) { for (MV::Flt f : v) flt(f); return *this; }
  ByteWriter& vec(const MV::Vec& v) { return flt(v.x).flt(v.y).flt(v.z); }
  ByteWriter& text(const std::string& t) { b += t; return *this; }
  // 8-bit text as count, characters and a terminator.
  ByteWriter& old8(const std::string& t) { i32(MV::Int(t.size())); b += t; return byte(0); }
  // 8-bit text as count and characters.
  ByteWriter& str(const std::string& t) { i32(MV::Int(t.size())); b += t; return *this; }
  // 8-bit text in a fixed field of 80 bytes.
  ByteWriter& name80(const std::string& t) { std::string f = t; f.resize(80, '\0'); b += f; return *this; }
};

// What is left to read from the position.
inline std::string ReadAll(MV::File& f) {
  std::string s(size_t(f.left() > 0 ? f.left() : 0), '\0');
  f.get(s.data(), MV::Int(s.size()));
  return s;
}

// n bytes from a generator seeded with `seed`: the same seed, the same bytes
// (in a std::string or a byte vector).
template <typename Bytes = std::vector<MV::Byte>> Bytes RandomBytes(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  Bytes        v(n, 0);
  for (auto& b : v) b = static_cast<typename Bytes::value_type>(g());
  return v;
}

// v saves as `bytes` bytes that load back bit for bit (over a filled
// object, so no field is left unread) and nothing is left after them.
template <typename T> void ExpectRoundTrip(const T& v, MV::Int bytes) {
  MV::File f;
  f.writeMem();
  EXPECT_TRUE(v.save(f));
  EXPECT_EQ(f.size(), bytes);
  f.pos(0);
  T back;
  std::memset(&back, 0xCD, sizeof(back));
  EXPECT_TRUE(back.load(f));
  EXPECT_EQ(0, std::memcmp(&back, &v, sizeof(T)));
  EXPECT_FALSE(back.load(f));
}
} // namespace MVTest
