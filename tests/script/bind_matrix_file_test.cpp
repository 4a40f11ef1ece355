// Second-series bindings of matrices, rectangles, interpolation, typed file
// values, name tests of text readers, button states, Number digits and
// element access by index: products and quotients by value equal the
// in-place forms, transforms about a point keep that point, file values
// round-trip little-endian and bytes past the end read as 0, out-of-range indexes
// are the script's fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "application/joypad.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/enum.h"
#include "base/str.h"
#include "bind_machine.h"
#include "file/file.h"
#include "file/pak.h"
#include "file/xml.h"
#include "math/box.h"
#include "math/edge.h"
#include "math/matrix.h"
#include "math/matrix3.h"
#include "math/matrix4.h"
#include "math/number.h"
#include "math/rect.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "script/script_fault.h"

using namespace MV;
using namespace BindMachineTest;

namespace {
// Compares raw bytes, which is stricter than ==: +0 and -0 differ, while a NaN matches a NaN with
// the same bits.
template <typename T> Bool SameBits(const T& a, const T& b) { return !std::memcmp(&a, &b, sizeof(T)); }

// The axes are drawn independently, so in general they are neither unit nor perpendicular, and a
// product or quotient relying on either would show. Which component of a Vec takes which draw is
// up to the compiler, so no test may count on a particular value.
Matrix RandomMatrix(std::mt19937& rng) {
  std::uniform_real_distribution<Flt> d(-3, 3);
  Matrix m;
  m.setPos(Vec(d(rng), d(rng), d(rng)));
  m.x = Vec(d(rng), d(rng), d(rng));
  m.y = Vec(d(rng), d(rng), d(rng));
  m.z = Vec(d(rng), d(rng), d(rng));
  return m;
}
// The allowed distance grows with the length of a, as rounding errors do: about 1e-4 near the
// origin, 1e-3 at length 9. The added 1 keeps the bound above zero for a null vector.
Bool Near(const Vec& a, const Vec& b, Flt eps = 1e-4f) { return Dist(a, b) <= eps * (1 + a.length()); }
} // namespace

TEST(BindMatrixFileTest, ProductsQuotientsAndInversesByValueEqualTheInPlaceForms) {
  std::mt19937 rng(3);
  for (Int round = 0; round < 50; round++) {
    Matrix a = RandomMatrix(rng), b = RandomMatrix(rng);
    // Operands: a at 16, b at 96, result at 176, the object of an in-place form at 256.
    struct Row {
      const char* byValue;  // result, a, b
      const char* inPlace;  // the same computed on a copy of a, with b
      // A Matrix is twelve floats, 48 bytes, and its axes alone are a Matrix3 of 36 bytes. In the
      // Matrix3 row the copy at 256 still carries the position of a behind its axes, which has no
      // counterpart in the result at 176, so only 36 bytes may be compared.
      Int         size;     // of the matrices compared
    } rows[] = {
        {"MV.Matrix operator*(const MV.Matrix&,const MV.Matrix&)", "MV.Matrix& MV.Matrix.operator*=(const MV.Matrix&)", 48},
        {"MV.Matrix operator*(const MV.Matrix&,const MV.Matrix&)", "MV.Matrix& MV.Matrix.mul(const MV.Matrix&)", 48},
        {"MV.Matrix operator`(const MV.Matrix&,const MV.Matrix&)", "MV.Matrix& MV.Matrix.operator`=(const MV.Matrix&)", 48},
        {"MV.Matrix operator`(const MV.Matrix&,const MV.Matrix3&)", "MV.Matrix& MV.Matrix.operator`=(const MV.Matrix3&)", 48},
        {"MV.Matrix3 operator`(const MV.Matrix3&,const MV.Matrix3&)", "MV.Matrix3& MV.Matrix3.operator`=(const MV.Matrix3&)",
         36},
    };
    for (const Row& r : rows) {
      // A new machine for each row, so that a result left at 176 by an earlier row can't stand in
      // for one that was not written.
      BindMachine m;
      m.put(16, a);
      m.put(96, b);
      m.perform(r.byValue, {BStack(176), BStack(16), BStack(96)});
      m.put(256, a);
      // A reference result is a pointer stored in the slot, here 336, and it has to point at the
      // object itself, which the first check confirms.
      m.perform(r.inPlace, {BStackRef(336), BStack(256), BStack(96)});
      EXPECT_EQ(m.get<Byte*>(336), m.at(256)) << r.inPlace;
      EXPECT_EQ(std::memcmp(m.at(176), m.at(256), size_t(r.size)), 0) << r.byValue << " / " << r.inPlace;
    }
    // The engine's destination forms, false for unit axes.
    BindMachine m;
    m.put(16, a);
    m.put(96, b);
    Matrix expected;
    a.div(b, expected, false);
    m.perform("MV.Matrix operator`(const MV.Matrix&,const MV.Matrix&)", {BStack(176), BStack(16), BStack(96)});
    EXPECT_TRUE(SameBits(m.get<Matrix>(176), expected));
    a.inverse(expected, false);
    m.perform("MV.Matrix operator~(const MV.Matrix&)", {BStack(176), BStack(16)});
    EXPECT_TRUE(SameBits(m.get<Matrix>(176), expected));
    Matrix4 a4, b4, e4;
    a.mul(Matrix(b), a4); // some 4x4 values
    // The factors are built in opposite orders, a times b and b times a, so a later product with
    // swapped operands would give other values.
    b.mul(Matrix(a), b4);
    m.put(16, a);
    // The 4x4 matrix takes the place of b. Its 64 bytes end at 160, before the next slot at 176.
    m.put(96, b4);
    a.mul(b4, e4);
    m.perform("MV.Matrix4 operator*(const MV.Matrix&,const MV.Matrix4&)", {BStack(256), BStack(16), BStack(96)});
    EXPECT_TRUE(SameBits(m.get<Matrix4>(256), e4));
    m.put(16, a4);
    m.perform("MV.Matrix4 operator*(const MV.Matrix4&,const MV.Matrix4&)", {BStack(256), BStack(16), BStack(96)});
    // The in-place product destroys its object, so it works on a copy. The copy ends at 240 and
    // leaves the by-value result at 256 intact for the comparison.
    m.put(176, a4);
    m.perform("MV.Matrix4& MV.Matrix4.operator*=(const MV.Matrix4&)", {BStackRef(400), BStack(176), BStack(96)});
    EXPECT_EQ(std::memcmp(m.at(176), m.at(256), sizeof(Matrix4)), 0);
  }
}

TEST(BindMatrixFileTest, TransformsAboutAPointKeepThePoint) {
  std::mt19937 rng(5);
  for (Int round = 0; round < 30; round++) {
    Vec    p(Flt(rng() % 9) - 4, Flt(rng() % 7) - 3, Flt(rng() % 5));
    Matrix turn;
    turn.setRotateY(Flt(rng() % 100) / 17).rotateX(0.3f);
    BindMachine m;
    m.put(16, RandomMatrix(rng)); // overwritten by the set form
    m.put(96, p);
    m.put(128, turn);
    m.perform("MV.Matrix& MV.Matrix.setTransformAtPos(const MV.Vec&,const MV.Matrix&)",
              {BStackRef(400), BStack(16), BStack(96), BStack(128)});
    EXPECT_EQ(m.get<Byte*>(400), m.at(16));
    EXPECT_TRUE(Near(p * m.get<Matrix>(16), p));
    // That p stays put proves little, since the identity keeps it too. A second point shows the
    // turn itself: shift by -p, turn, shift back by p.
    Vec q(1, 2, 3);
    EXPECT_TRUE(Near(q * m.get<Matrix>(16), (q - p) * turn + p));

    // transformAtPos: the matrix's own transform, then the turn about p.
    Matrix own = RandomMatrix(rng);
    m.put(16, own);
    // The parameter is a Matrix3, yet the slot holds a whole Matrix: the axes come first, so the
    // same address serves, and the expectation uses turn.orn() accordingly.
    m.perform("MV.Matrix& MV.Matrix.transformAtPos(const MV.Vec&,const MV.Matrix3&)",
              {BStackRef(400), BStack(16), BStack(96), BStack(128)});
    EXPECT_TRUE(Near(q * m.get<Matrix>(16), (q * own - p) * turn.orn() + p));
  }
  BindMachine m;
  Matrix      own(Vec(1, 2, 3));
  m.put(16, own);
  m.put(96, Vec(5, 6, 7));
  m.put(128, Matrix(1.f));
  // Small whole numbers add and subtract without rounding, so comparing bits is fair: in x, 1 - 5
  // + 5 is exactly 1 again.
  m.perform("MV.Matrix& MV.Matrix.transformAtPos(const MV.Vec&,const MV.Matrix&)",
            {BStackRef(400), BStack(16), BStack(96), BStack(128)});
  EXPECT_TRUE(SameBits(m.get<Matrix>(16), own)) << "the identity leaves the matrix as it was";
  m.perform("MV.Matrix& MV.Matrix.setTransformAtPos(const MV.Vec&,const MV.Matrix&)",
            {BStackRef(400), BStack(16), BStack(96), BStack(128)});
  EXPECT_TRUE(SameBits(m.get<Matrix>(16), Matrix(1.f))) << "-p + p";
}

TEST(BindMatrixFileTest, RectangleAnchorsSizeLerpAndAngles) {
  BindMachine m;
  // The anchors are the midpoints of the sides. With corners (0, 0) and (4, 2), left is (0, (0 +
  // 2) / 2) = (0, 1), and up is the side with the larger y, (2, 2).
  m.put(16, Rect(0, 0, 4, 2));
  struct Row {
    const char* text;
    Vec2        expected;
  } rows[] = {{"MV.Vec2 MV.Rect.left()const", Vec2(0, 1)},
              {"MV.Vec2 MV.Rect.right()const", Vec2(4, 1)},
              {"MV.Vec2 MV.Rect.down()const", Vec2(2, 0)},
              {"MV.Vec2 MV.Rect.up()const", Vec2(2, 2)}};
  for (const Row& r : rows) {
    m.perform(r.text, {BStack(200), BStack(16)});
    EXPECT_TRUE(SameBits(m.get<Vec2>(200), r.expected)) << r.text;
  }
  m.put(48, RectI(0, 0, 4, 2));
  m.perform("MV.VecI2 MV.RectI.size()const", {BStack(200), BStack(48)});
  EXPECT_TRUE(SameBits(m.get<VecI2>(200), VecI2(4, 2)));

  m.put(16, Vec2(0, 0));
  m.put(32, Vec2(2, 4));
  // The factor is not clamped: 2 runs on past the second point, to 0 + (2 - 0) * 2 = 4 and 0 + (4
  // - 0) * 2 = 8.
  for (auto [t, expected] : {std::pair{0.5f, Vec2(1, 2)}, std::pair{0.f, Vec2(0, 0)}, std::pair{2.f, Vec2(4, 8)}}) {
    m.put(48, t);
    m.perform("MV.Vec2 MV.Lerp(const MV.Vec2&,const MV.Vec2&,Flt)", {BStack(200), BStack(16), BStack(32), BStack(48)});
    EXPECT_TRUE(SameBits(m.get<Vec2>(200), expected)) << t;
  }
  m.put(16, VecD(1, 2, 3));
  // 1e300 is far beyond the range of a float, so a detour through Flt would turn it into infinity.
  m.put(48, VecD(-1, 0.1, 1e300));
  m.put(80, 0.3);
  m.perform("MV.VecD MV.Lerp(const MV.VecD&,const MV.VecD&,Dbl)", {BStack(200), BStack(16), BStack(48), BStack(80)});
  VecD a(1, 2, 3), b(-1, 0.1, 1e300);
  // Equal bits also pin the formula: a * (1 - t) + b * t is the same on paper but may round
  // differently.
  EXPECT_TRUE(SameBits(m.get<VecD>(200), VecD(a.x + (b.x - a.x) * 0.3, a.y + (b.y - a.y) * 0.3, a.z + (b.z - a.z) * 0.3)));

  // The angle of a point seen from a matrix: the three-vector form on p - pos.
  Matrix mat;
  mat.setRotateZ(0.7f).move(Vec(3, -1, 2));
  Vec p(5, 4, -2);
  m.put(16, p);
  m.put(32, mat);
  for (Bool flag : {false, true}) {
    m.put<Byte>(96, flag);
    m.perform("Flt MV.Angle(const MV.Vec&,const MV.Matrix&,Bool)", {BStack(200), BStack(16), BStack(32), BStack(96)});
    // Both sides end in the same engine function with the same inputs, so exact equality of floats
    // can be asked for. The XZ form below differs in taking the z axis where this one takes y.
    EXPECT_EQ(m.get<Flt>(200), Angle(p - mat.pos, mat.x, mat.y, flag));
    m.perform("Flt MV.AngleXZ(const MV.Vec&,const MV.Matrix&,Bool)", {BStack(200), BStack(16), BStack(32), BStack(96)});
    EXPECT_EQ(m.get<Flt>(200), Angle(p - mat.pos, mat.x, mat.z, flag));
  }
}

TEST(BindMatrixFileTest, ShapeTextsOfEdge2AndBoxI) {
  BindMachine m;
  m.put(16, Edge2(1, 2, 3, 4));
  m.perform("MV.Str MV.Edge2.asText()const", {BStack(200), BStack(16)});
  // The binding constructed this Str in raw frame memory, so the test owns it and has to destroy
  // it by hand before the next text is built in the same slot.
  Str& e = m.obj<Str>(200);
  EXPECT_EQ(MVTest::Txt(e), MVTest::Txt(S + "Point0: " + Vec2(1, 2) + ", Point1: " + Vec2(3, 4)));
  e.~Str();
  m.put(16, BoxI(VecI(1, 2, 3), VecI(4, 5, 6)));
  m.perform("MV.Str MV.BoxI.asText()const", {BStack(200), BStack(16)});
  EXPECT_EQ(MVTest::Txt(m.obj<Str>(200)), "Min: 1, 2, 3, Max: 4, 5, 6");
  m.obj<Str>(200).~Str();
}

TEST(BindMatrixFileTest, TypedFileValuesRoundTripAndBytesPastTheEndReadAsZero) {
  BindMachine m;
  File& f = m.make<File>(16);
  f.writeMem();
  struct Put {
    const char* text;
    Int         width;
    // The raw bits of the value, whatever its type: 0x3FC00000 is the float 1.5.
    U64         value;
  } puts[] = {{"MV.File& MV.File.putInt(Int)", 4, 258},       {"MV.File& MV.File.putUInt(UInt)", 4, 0xFFFFFFFEu},
              {"MV.File& MV.File.putByte(Byte)", 1, 0xAB},    {"MV.File& MV.File.putBool(Bool)", 1, 1},
              {"MV.File& MV.File.putFlt(Flt)", 4, 0x3FC00000}, {"MV.File& MV.File.putBool(Bool)", 1, 0}};
  for (const Put& p : puts) {
    std::memcpy(m.at(400), &p.value, 8);
    m.perform(p.text, {BStackRef(480), BStack(16), BStack(400)});
    EXPECT_EQ(m.get<Byte*>(480), m.at(16)) << p.text;
  }
  // 4 + 4 + 1 + 1 + 4 + 1 bytes, so the values are packed without padding.
  EXPECT_EQ(f.size(), 15);
  f.pos(0);
  Byte raw[15];
  f.get(raw, 15);
  // 258 is 0x0102, stored as 2, 1, 0, 0, and 1.5 ends in 0xC0, 0x3F: the low byte comes first.
  const Byte expected[15] = {2, 1, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xAB, 1, 0, 0, 0xC0, 0x3F, 0};
  EXPECT_EQ(std::memcmp(raw, expected, 15), 0);

  f.pos(0);
  struct Get {
    const char* text;
    Int         width;
    U64         expected;
  } gets[] = {{"Int MV.File.getInt()", 4, 258},  {"UInt MV.File.getUInt()", 4, 0xFFFFFFFEu}, {"Byte MV.File.getByte()", 1, 0xAB},
              {"Bool MV.File.getBool()", 1, 1}, {"Flt MV.File.getFlt()", 4, 0x3FC00000},     {"Bool MV.File.getBool()", 1, 0},
              // past the end: 0, not whatever the temporary held
              {"Int MV.File.getInt()", 4, 0},   {"Flt MV.File.getFlt()", 4, 0},              {"Byte MV.File.getByte()", 1, 0}};
  for (const Get& g : gets) {
    // The filler serves two checks: a value past the end must really be written as 0, and the byte
    // right behind the value must stay 0xEE, so a one-byte getter may not store four.
    m.fill(400, 8, 0xEE);
    m.perform(g.text, {BStack(400), BStack(16)});
    U64 got = 0;
    std::memcpy(&got, m.at(400), size_t(g.width));
    EXPECT_EQ(got, g.expected) << g.text;
    EXPECT_EQ(m.get<Byte>(400 + g.width), 0xEE) << g.text;
  }
  // Two bytes left for a four-byte value: those two, the missing ones 0.
  f.writeMem();
  f.putByte(7).putByte(9);
  f.pos(0);
  m.fill(400, 8, 0xEE);
  m.perform("Int MV.File.getInt()", {BStack(400), BStack(16)});
  // 7 + 2304 = 2311. Had the two missing bytes been left alone, the upper half would still be
  // 0xEEEE.
  EXPECT_EQ(m.get<Int>(400), 7 + (9 << 8));
  m.perform("void MV.File.~File()", {BStack(16)});
}

TEST(BindMatrixFileTest, NameTestsAndParametersOfXmlReaders) {
  const char xml[] = "<Node Size=\"12\" Scale=\"2.5\"/>";
  BindMachine m;
  FileXml& x = m.make<FileXml>(16);
  // The terminating null of the literal is not part of the document.
  x.readMem(xml, UInt(sizeof(xml) - 1));
  ASSERT_TRUE(x.level());
  Str& name = m.make<Str>(400);
  // Names match without regard to case but as a whole: one extra letter is enough to fail.
  for (auto [text, expected] : {std::pair{"node", true}, std::pair{"NODE", true}, std::pair{"nodes", false}}) {
    name = text;
    m.perform("Bool MV.FileXml.cur(const MV.Str&)const", {BStack(440), BStack(16), BStack(400)});
    EXPECT_EQ(m.get<Byte>(440), Byte(expected)) << text;
  }
  // The parameters follow as items of their own: name as the current text,
  // the value text as the parameter.
  Bool sizeSeen = false, scaleSeen = false;
  x.begin();
  // The bound of 8 ends the loop even if level() kept returning true.
  for (Int i = 0; i < 8 && x.level(); i++) {
    if (x.cur("Size")) {
      m.perform("Int MV.FileXml.paramInt()const", {BStack(440), BStack(16)});
      EXPECT_EQ(m.get<Int>(440), 12);
      sizeSeen = true;
    } else if (x.cur("Scale")) {
      m.perform("Dbl MV.FileXml.paramReal()const", {BStack(440), BStack(16)});
      EXPECT_EQ(m.get<Dbl>(440), 2.5);
      scaleSeen = true;
    }
  }
  // Without these flags the test would pass when the loop met neither parameter and so checked
  // nothing.
  EXPECT_TRUE(sizeSeen);
  EXPECT_TRUE(scaleSeen);
  name.~Str();
  m.perform("void MV.FileXml.~FileXml()", {BStack(16)});
}

TEST(BindMatrixFileTest, ButtonStatesCompareTheIndexUnsignedWithTheDeviceCount) {
  struct Device {
    const char* cls;
    const char* param;
    Int         count;
  } devices[] = {{"MV.Keyboard", "MV.KB_BUTTON", 256}, {"MV.Mouse", "Int", 8}, {"MV.JoypadClass", "Int", 32}};
  Keyboard kb;
  Mouse    ms;
  JoypadClass jp;
  Ptr objects[] = {&kb, &ms, &jp};
  for (Int d = 0; d < 3; d++) {
    const Device& dev = devices[d];
    for (auto [tail, bit] : {std::pair{"b", 1}, std::pair{"bp", 2}, std::pair{"br", 4}, std::pair{"bd", 8}})
      for (Int index : {-1, dev.count, dev.count + 1, Int(0x80000000)}) {
        BindMachine m;
        // The device lives outside the frame, so the slot holds a pointer to it, and the operand
        // is a BStackRef rather than a BStack.
        m.put<Ptr>(16, objects[d]);
        // As unsigned numbers -1 is 4294967295 and 0x80000000 is 2147483648, both above the count.
        // A signed test against the count alone would let them through and read in front of the
        // array.
        m.put<Int>(64, index);
        m.fill(100, 4, 0xEE);
        std::string text = std::string("Bool ") + dev.cls + "." + tail + "(" + dev.param + ")const";
        m.perform(text, {BStack(100), BStackRef(16), BStack(64)});
        EXPECT_EQ(m.get<Byte>(100), 0) << text << " " << index << " (bit " << bit << ")";
      }
  }
}

// Two ways of treating a bad index: dig answers 0, while element access by reference has no value
// to give and throws a ScriptFault.
TEST(BindMatrixFileTest, NumberDigitsAndIndexesOutsideTheirArraysFault) {
  BindMachine m;
  Number& n = m.make<Number>(16);
  // No digit is 0, so a 0 from dig can't be mistaken for a stored one.
  for (Int i = 0; i < 32; i++) n.d[i] = U16(1000 + i);
  for (auto [i, expected] : {std::pair{0u, 1000}, std::pair{31u, 1031}, std::pair{32u, 0}, std::pair{0xFFFFFFFFu, 0}}) {
    m.put<UInt>(400, i);
    m.fill(440, 4, 0xEE);
    m.perform("U16 MV.Number.dig(UInt)const", {BStack(440), BStack(16), BStack(400)});
    EXPECT_EQ(m.get<U16>(440), expected) << i;
    EXPECT_EQ(m.get<Byte>(442), 0xEE);
  }

  Pak& pak = m.make<Pak>(96);
  // The Pak is empty, which puts even index 0 out of range.
  for (Int bad : {0, -1, 1}) {
    m.put<Int>(400, bad);
    EXPECT_THROW(m.perform("const MV.PakFile& MV.Pak.file(Int)const", {BStackRef(440), BStack(96), BStack(400)}),
                 ScriptFault)
        << bad;
  }
  // Slot 96 is used again for the Enum, so the Pak has to be destroyed first.
  pak.~Pak();
  Enum& e = m.make<Enum>(96);
  m.put<Int>(400, 0);
  EXPECT_THROW(m.perform("MV.Enum.Elm& MV.Enum.elm(Int)const", {BStackRef(440), BStack(96), BStack(400)}), ScriptFault);
  e.~Enum();
}
