// The raw file forms of boxes, oriented boxes, circles and cones.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "file/file.h"
#include "math/circle.h"
#include "math/cone.h"
#include "math/obox.h"

using namespace MV;

namespace {
// The little-endian floats the bytes hold.
std::vector<Flt> Floats(File& f) {
  std::vector<Flt> out;
  // Rewinds first, because ExpectForm calls this right after a save, with the position at the end
  // of the data.
  f.pos(0);
  for (I64 i = 0; i < f.size() / 4; i++) {
    Byte b[4];
    f.get(b, 4);
    // Shifts put the bytes together by value, so the result does not depend on the host's byte
    // order.
    UInt u = UInt(b[0]) | UInt(b[1]) << 8 | UInt(b[2]) << 16 | UInt(b[3]) << 24;
    Flt v;
    std::memcpy(&v, &u, 4);
    out.push_back(v);
  }
  return out;
}

template <typename T> void ExpectForm(const T& v, const std::vector<Flt>& fields) {
  File f;
  f.writeMem();
  EXPECT_TRUE(v.save(f));
  EXPECT_EQ(f.size(), I64(fields.size() * 4));
  EXPECT_EQ(Floats(f), fields);
  f.pos(0);
  T back;
  // Filled with junk so that a field load leaves unset shows up in the memcmp below, which
  // compares raw bytes.
  std::memset(&back, 0xCD, sizeof(back));
  EXPECT_TRUE(back.load(f));
  EXPECT_EQ(0, std::memcmp(&back, &v, sizeof(T)));
  EXPECT_FALSE(back.load(f)); // nothing left
  // A short source fails.
  File s;
  s.writeMem();
  s.put(&v, Int(sizeof(T)) - 1);
  s.pos(0);
  EXPECT_FALSE(back.load(s));
}

TEST(ShapeFile, RawFieldsInOrder) {
  ExpectForm(Box(Vec(1, 2, 3), Vec(4, 5, 6)), {1, 2, 3, 4, 5, 6});
  ExpectForm(Circle(1.5f, -2, 3), {1.5f, -2, 3});
  ExpectForm(Cone(1, 2, 3, Vec(4, 5, 6), Vec(0, 1, 0)), {1, 2, 3, 4, 5, 6, 0, 1, 0});
  Matrix m;
  m.x.set(1, 2, 3);
  m.y.set(4, 5, 6);
  m.z.set(7, 8, 9);
  m.pos.set(10, 11, 12);
  // The box comes first, then the matrix as x, y, z and pos. Distinct numbers make two swapped
  // fields show.
  ExpectForm(OBox(Box(Vec(-1, -2, -3), Vec(-4, -5, -6)), m),
             {-1, -2, -3, -4, -5, -6, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
}
} // namespace
