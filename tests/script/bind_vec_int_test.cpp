// Integer and byte vector bindings: arithmetic that wraps, division that
// truncates and faults on a zero divisor, shifts by the low 5 bits of the
// count, byte arithmetic modulo 256, the postfix operators' reference
// result, and the shared wrappers of VecI4, RectI and UID.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/uid.h"
#include "bind_machine.h"
#include "math/box.h"
#include "math/rect.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "math/vec_int.h"
#include "script/script_fault.h"

using namespace MV;
using namespace BindMachineTest;

namespace {
// An exact match of the bytes, used for integer, byte and float vectors alike. T must have no
// padding.
template <typename T> Bool IntVecSame(const T& a, const T& b) { return !std::memcmp(&a, &b, sizeof(T)); }
// Text for failure messages. The cast to Int makes the components of a byte vector print as
// numbers, and Elms supplies the count for the type at hand.
template <typename T> std::string IntVecShown(const T& v) {
  std::string s;
  for (Int i = 0; i < Elms(v); i++) s += std::to_string(Int(v[i])) + " ";
  return s;
}

// "V& V.text(A)" on the object at 16 with the argument at 64; the result's
// pointer slot at 128 must name the object.
template <typename V, typename A> V IntVecInPlace(const char* text, const V& v, const A& arg) {
  // V and A must agree with the types named in the text: the compiler cannot check a string, and
  // the wrapper reads whatever bytes lie at 16 and 64. A scalar argument therefore has to be
  // passed as an Int and a vector argument as the vector itself.
  BindMachine m;
  m.put(16, v);
  m.put(64, arg);
  // Three operands give 44: the slot for the reference result, the object, and the argument. The
  // expectations here do not stop the test, so the caller still gets the object and can report its
  // value as well.
  EXPECT_EQ(m.perform(text, {BStackRef(128), BStack(16), BStack(64)}), 44) << text;
  // The operator must return the address of the object it changed, not that of a copy.
  EXPECT_EQ(m.get<Byte*>(128), m.at(16)) << text;
  return m.get<V>(16);
}
} // namespace

TEST(BindVecIntTest, ArithmeticWrapsAroundLikeTheMachinesInts) {
  struct Row {
    const char* text;
    // One row type serves vectors of two, three and four components, with the components past the
    // vector's size set to 0. The wrapped results are the low 32 bits: 0x40000000 * 4 is 2^32 and
    // leaves 0, INT_MAX + INT_MAX leaves -2, and -1 * INT_MIN stays INT_MIN.
    VecI4       v, arg; // the text's vector in the first components; a scalar argument in arg.x
    VecI4       result;
  } rows[] = {
      {"MV.VecI2& MV.VecI2.operator+=(Int)", {INT_MAX, INT_MIN, 0, 0}, {1, 0, 0, 0}, {INT_MIN, INT_MIN + 1, 0, 0}},
      {"MV.VecI2& MV.VecI2.operator-=(Int)", {INT_MIN, 0, 0, 0}, {1, 0, 0, 0}, {INT_MAX, -1, 0, 0}},
      {"MV.VecI2& MV.VecI2.operator*=(Int)", {0x40000000, -3, 0, 0}, {4, 0, 0, 0}, {0, -12, 0, 0}},
      {"MV.VecI& MV.VecI.operator+=(const MV.VecI&)", {INT_MAX, 1, INT_MIN, 0}, {INT_MAX, 2, INT_MIN, 0},
       {-2, 3, 0, 0}},
      {"MV.VecI& MV.VecI.operator*=(const MV.VecI&)", {65536, 7, -1, 0}, {65536, -7, INT_MIN, 0}, {0, -49, INT_MIN, 0}},
      {"MV.VecI4& MV.VecI4.operator-=(const MV.VecI4&)", {INT_MIN, 0, 5, -5}, {1, INT_MIN, 6, -6}, {INT_MAX, INT_MIN, -1, 1}},
      {"MV.VecI4& MV.VecI4.operator*=(Int)", {INT_MAX, 2, 3, 4}, {2, 0, 0, 0}, {-2, 4, 6, 8}},
  };
  for (const Row& r : rows) {
    std::string text = r.text;
    // The return type at the start of the text selects the C++ type. The ampersand belongs to the
    // search, since "MV.VecI" alone would also match VecI2 and VecI4.
    if (text.find("MV.VecI2&") == 0) {
      // "(Int)" in the text means that only arg.x is stored, as a scalar; otherwise the argument
      // is built as a vector of the object's own type.
      VecI2 got = text.find("(Int)") != std::string::npos
                      ? IntVecInPlace(r.text, VecI2(r.v.x, r.v.y), r.arg.x)
                      : IntVecInPlace(r.text, VecI2(r.v.x, r.v.y), VecI2(r.arg.x, r.arg.y));
      EXPECT_TRUE(IntVecSame(got, VecI2(r.result.x, r.result.y))) << text << ": " << IntVecShown(got);
    } else if (text.find("MV.VecI&") == 0) {
      // The rows for VecI all take a vector argument, so there is no scalar branch here; adding a
      // row with an Int argument would need one.
      VecI got = IntVecInPlace(r.text, VecI(r.v.x, r.v.y, r.v.z), VecI(r.arg.x, r.arg.y, r.arg.z));
      EXPECT_TRUE(IntVecSame(got, VecI(r.result.x, r.result.y, r.result.z))) << text << ": " << IntVecShown(got);
    } else {
      VecI4 got = text.find("(Int)") != std::string::npos ? IntVecInPlace(r.text, r.v, r.arg.x)
                                                          : IntVecInPlace(r.text, r.v, r.arg);
      EXPECT_TRUE(IntVecSame(got, r.result)) << text << ": " << IntVecShown(got);
    }
  }

  // Negation, magnitude and sums wrap as well: the most negative Int stays itself.
  BindMachine m;
  m.put(16, VecI4(INT_MIN, -5, 5, INT_MAX));
  m.perform("MV.VecI4& MV.VecI4.chs()", {BStackRef(128), BStack(16)});
  EXPECT_TRUE(IntVecSame(m.get<VecI4>(16), VecI4(INT_MIN, 5, -5, -INT_MAX)));
  // Works on the vector that chs left behind, (INT_MIN, 5, -5, -INT_MAX), so the calls must stay
  // in this order. Three components become positive and INT_MIN, which has no positive
  // counterpart, stays.
  m.perform("MV.VecI4& MV.VecI4.abs()", {BStackRef(128), BStack(16)});
  EXPECT_TRUE(IntVecSame(m.get<VecI4>(16), VecI4(INT_MIN, 5, 5, INT_MAX)));
  m.perform("Int MV.VecI4.sum()const", {BStack(64), BStack(16)});
  // The vector is now (INT_MIN, 5, 5, INT_MAX), whose sum is 9. The expected value is added in an
  // order that never overflows in C++ itself.
  EXPECT_EQ(m.get<Int>(64), INT_MIN + 10 + INT_MAX);
  m.put(16, VecI2(INT_MIN, 3));
  // The perpendicular of (x, y) is (y, -x), and negating INT_MIN wraps back to INT_MIN.
  m.perform("MV.VecI2 MV.Perp(const MV.VecI2&)", {BStack(64), BStack(16)});
  EXPECT_TRUE(IntVecSame(m.get<VecI2>(64), VecI2(3, INT_MIN)));
  // Stored directly after the vector at 16, whose two Ints end at 24.
  m.put(24, VecI2(INT_MAX, 3));
  m.perform("Int MV.Dist2(const MV.VecI2&,const MV.VecI2&)", {BStack(64), BStack(16), BStack(24)});
  EXPECT_EQ(m.get<Int>(64), 1) << "(-1)^2 after the difference wrapped";
}

TEST(BindVecIntTest, PostfixIncrementAndDecrementGiveTheUpdatedObject) {
  struct Row {
    const char* text;
    // Components beyond the type's size act as guards: the 99 after a VecI must survive, which a
    // wrapper working on four components would change to 100 or 98.
    VecI4       v, result;
  } rows[] = {
      {"MV.VecI2& MV.VecI2.operator++(Int)", {INT_MAX, -1, 0, 0}, {INT_MIN, 0, 0, 0}},
      {"MV.VecI2& MV.VecI2.operator--(Int)", {INT_MIN, 0, 0, 0}, {INT_MAX, -1, 0, 0}},
      {"MV.VecI& MV.VecI.operator++(Int)", {1, 2, 3, 99}, {2, 3, 4, 99}},
      {"MV.VecI& MV.VecI.operator--(Int)", {1, 2, 3, 99}, {0, 1, 2, 99}},
      {"MV.VecI4& MV.VecI4.operator++(Int)", {1, 2, 3, INT_MAX}, {2, 3, 4, INT_MIN}},
      {"MV.VecI4& MV.VecI4.operator--(Int)", {1, 2, 3, 4}, {0, 1, 2, 3}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    BindMachine m;
    // All four components are stored whatever type the text names, so that the full comparison
    // below can also see a write past the end of the object.
    m.put(16, r.v);
    // Two operands: the reference result and the object; the Int is none.
    EXPECT_EQ(m.perform(r.text, {BStackRef(128), BStack(16)}), 32);
    EXPECT_TRUE(IntVecSame(m.get<VecI4>(16), r.result)) << IntVecShown(m.get<VecI4>(16));
    // The returned reference names the object itself, so a script reading the result of a postfix
    // operator sees the updated value.
    EXPECT_EQ(m.get<Byte*>(128), m.at(16));
  }
  // The engine's own postfix operator still returns the old value.
  VecI2 v(1, 1), old = v++;
  // In C++ the two values differ, (1, 1) returned and (2, 2) left behind, unlike the bound version
  // above.
  EXPECT_TRUE(IntVecSame(old, VecI2(1, 1)));
  EXPECT_TRUE(IntVecSame(v, VecI2(2, 2)));
}

TEST(BindVecIntTest, DivisionTruncatesAndAZeroDivisorFaultsBeforeAnyChange) {
  // The texts spell division with a backquote. -7 / 2 is -3.5 and gives -3, cut toward zero, where
  // flooring would give -4.
  EXPECT_TRUE(IntVecSame(IntVecInPlace("MV.VecI2& MV.VecI2.operator`=(Int)", VecI2(7, -7), 2), VecI2(3, -3)));
  // INT_MIN / -1 is undefined in C++ because 2^31 does not fit an Int, and the divide instruction
  // of some processors traps on it, so the wrapper cannot simply leave this pair to the plain
  // operator.
  EXPECT_TRUE(IntVecSame(IntVecInPlace("MV.VecI& MV.VecI.operator`=(const MV.VecI&)", VecI(7, -7, INT_MIN),
                                       VecI(-2, 2, -1)),
                         VecI(-3, -3, INT_MIN)))
      << "the most negative Int divided by -1 stays itself, as the machine's division";
  struct Row {
    const char* text;
    // True when the divisor is a single Int, false when it is a vector with its own divisor for
    // each component.
    Bool        scalar;
  } rows[] = {{"MV.VecI2& MV.VecI2.operator`=(Int)", true},
              {"MV.VecI& MV.VecI.operator`=(Int)", true},
              {"MV.VecI2& MV.VecI2.operator`=(const MV.VecI2&)", false},
              {"MV.VecI& MV.VecI.operator`=(const MV.VecI&)", false},
              {"MV.VecI4& MV.VecI4.operator`=(const MV.VecI4&)", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    BindMachine m;
    // Distinct nonzero values: dividing any of them by 2 would show. A wrapper that divided x
    // before noticing the zero in y would leave 5 in place of 10.
    m.put(16, VecI4(10, 20, 30, 40));
    if (r.scalar) m.put<Int>(64, 0);
    else m.put(64, VecI4(2, 0, 2, 2)); // the second divisor is 0: the first must not change either
    // The fault reaches the test as a C++ exception, after which the machine's memory can still be
    // inspected.
    EXPECT_THROW(m.perform(r.text, {BStackRef(128), BStack(16), BStack(64)}), ScriptFault);
    EXPECT_TRUE(IntVecSame(m.get<VecI4>(16), VecI4(10, 20, 30, 40))) << "no component changed";
  }
}

TEST(BindVecIntTest, ShiftsUseTheLowFiveBitsOfTheCount) {
  // The right shift copies the sign bit: -8 becomes -4, and 1 becomes 0.
  EXPECT_TRUE(IntVecSame(IntVecInPlace("MV.VecI2& MV.VecI2.operator>>=(Int)", VecI2(1, -8), 1), VecI2(0, -4)));
  // 33 & 31 is 1, so the values double. A plain C++ shift by 32 or more, or by a negative count,
  // is undefined, which is why the count has to be masked first.
  EXPECT_TRUE(IntVecSame(IntVecInPlace("MV.VecI2& MV.VecI2.operator<<=(Int)", VecI2(1, -8), 33), VecI2(2, -16)));
  // By 31 only the lowest bit survives and moves into the sign bit, so the odd values 1, 3 and -1
  // all end as INT_MIN.
  EXPECT_TRUE(IntVecSame(IntVecInPlace("MV.VecI& MV.VecI.operator<<=(Int)", VecI(1, 3, -1), 31),
                         VecI(INT_MIN, INT_MIN, INT_MIN)));
  EXPECT_TRUE(IntVecSame(IntVecInPlace("MV.VecI& MV.VecI.operator>>=(Int)", VecI(INT_MIN, 64, -1), -1),
                         VecI(-1, 0, -1)))
      << "a count of -1 is 31";
  // 32 & 31 is 0: the vector stays as it was and is not shifted out to zeros.
  EXPECT_TRUE(IntVecSame(IntVecInPlace("MV.VecI4& MV.VecI4.operator<<=(Int)", VecI4(1, 2, 3, 4), 32), VecI4(1, 2, 3, 4)));
  // 34 & 31 is 2, so each of the four sides is divided by 4 here.
  RectI r = IntVecInPlace("MV.RectI& MV.RectI.operator>>=(Int)", RectI(-8, 8, 16, -16), 34);
  EXPECT_TRUE(IntVecSame(r, RectI(-2, 2, 4, -4)));
}

TEST(BindVecIntTest, ByteVectorsWrapModulo256) {
  // 250 + 10 is 260 and leaves 4; 255 + 10 is 265 and leaves 9.
  EXPECT_TRUE(IntVecSame(IntVecInPlace("MV.VecB4& MV.VecB4.operator+=(Int)", VecB4(250, 0, 1, 255), 10),
                         VecB4(4, 10, 11, 9)));
  EXPECT_TRUE(IntVecSame(IntVecInPlace("MV.VecB4& MV.VecB4.operator-=(Int)", VecB4(0, 0, 0, 0), 1),
                         VecB4(255, 255, 255, 255)));
  // Only the low byte of the Int matters, so adding 256 changes nothing.
  EXPECT_TRUE(IntVecSame(IntVecInPlace("MV.VecB4& MV.VecB4.operator+=(Int)", VecB4(250, 0, 1, 255), 256),
                         VecB4(250, 0, 1, 255)));
  // Subtracting -257 adds 257, which is 1 modulo 256: 5 becomes 6.
  EXPECT_TRUE(IntVecSame(IntVecInPlace("MV.VecB4& MV.VecB4.operator-=(Int)", VecB4(5, 6, 7, 8), -1 - 256),
                         VecB4(6, 7, 8, 9)));

  BindMachine m;
  m.put(16, VecB4(255, 1, 2, 3));
  EXPECT_EQ(m.perform("MV.VecB4& MV.VecB4.operator++(Int)", {BStackRef(128), BStack(16)}), 32);
  // 255 wraps to 0 without a carry into its neighbour, which goes from 1 to 2 and not to 3. The
  // decrement that follows borrows nothing either and restores the first vector.
  EXPECT_TRUE(IntVecSame(m.get<VecB4>(16), VecB4(0, 2, 3, 4)));
  EXPECT_EQ(m.get<Byte*>(128), m.at(16));
  m.perform("MV.VecB4& MV.VecB4.operator--(Int)", {BStackRef(128), BStack(16)});
  EXPECT_TRUE(IntVecSame(m.get<VecB4>(16), VecB4(255, 1, 2, 3)));

  struct Row {
    const char* text;
    VecB4       v;
    // The results are whole Ints, so the sum reaches 1020 and does not wrap at 256. On ties minI
    // and find give the first index: the value 3 stands at 1 and 2, and 1 is returned.
    Int         result;
  } rows[] = {
      {"Int MV.VecB4.sum()const", VecB4(255, 255, 255, 255), 1020}, {"Int MV.VecB4.min()const", VecB4(200, 100, 50, 250), 50},
      {"Int MV.VecB4.max()const", VecB4(200, 100, 50, 250), 250},   {"Int MV.VecB4.minI()const", VecB4(9, 3, 3, 200), 1},
      {"Int MV.VecB4.maxI()const", VecB4(9, 3, 3, 200), 3},         {"Int MV.VecB4.find(Int)const", VecB4(9, 3, 3, 200), 1},
  };
  for (const Row& r : rows) {
    m.put(16, r.v);
    // The Int result covers 64 to 67; byte 68 must keep the filler, or the wrapper stored more
    // than an Int.
    m.fill(64, 8, 0xEE);
    // The value searched for by find. It is stored for each row, but passed only when the text
    // lists an Int parameter.
    m.put<Int>(96, 3);
    if (std::string(r.text).find("(Int)") != std::string::npos)
      m.perform(r.text, {BStack(64), BStack(16), BStack(96)});
    else m.perform(r.text, {BStack(64), BStack(16)});
    EXPECT_EQ(m.get<Int>(64), r.result) << r.text;
    EXPECT_EQ(m.get<Byte>(68), 0xEE) << r.text;
  }
}

TEST(BindVecIntTest, ComponentsSwizzlesAndSettingFromParts) {
  BindMachine m;
  m.put(16, VecI4(10, 11, 12, 13));
  // tri0 takes components x, y and w, and tri1 takes w, y and z; the four distinct values make any
  // other choice visible.
  m.perform("MV.VecI MV.VecI4.tri0()const", {BStack(64), BStack(16)});
  EXPECT_TRUE(IntVecSame(m.get<VecI>(64), VecI(10, 11, 13)));
  m.perform("MV.VecI MV.VecI4.tri1()const", {BStack(64), BStack(16)});
  EXPECT_TRUE(IntVecSame(m.get<VecI>(64), VecI(13, 11, 12)));
  m.perform("MV.VecI4& MV.VecI4.reverse()", {BStackRef(128), BStack(16)});
  EXPECT_TRUE(IntVecSame(m.get<VecI4>(16), VecI4(13, 12, 11, 10)));
  m.put(16, VecI(1, 2, 3));
  m.perform("MV.VecI& MV.VecI.reverse()", {BStackRef(128), BStack(16)});
  EXPECT_TRUE(IntVecSame(m.get<VecI>(16), VecI(3, 2, 1)));

  struct AllDifferent {
    VecI4 v;
    // The repeated pairs are first with last and the two in the middle, so comparing only x with
    // the others would not be enough.
    Bool  result;
  } rows[] = {{{1, 2, 3, 1}, false}, {{1, 2, 3, 4}, true}, {{1, 2, 2, 4}, false}, {{4, 2, 3, 4}, false}};
  for (const AllDifferent& r : rows) {
    m.put(16, r.v);
    m.perform("Bool MV.VecI4.allDifferent()const", {BStack(64), BStack(16)});
    EXPECT_EQ(m.get<Bool>(64), r.result) << IntVecShown(r.v);
  }

  m.put(16, VecI2(1, 2));
  struct Swizzle {
    const char* text;
    VecI        result;
  } swizzles[] = {{"MV.VecI MV.VecI2.xy0()const", VecI(1, 2, 0)},
                  {"MV.VecI MV.VecI2.x0y()const", VecI(1, 0, 2)},
                  {"MV.VecI MV.VecI2._0yx()const", VecI(0, 2, 1)}};
  // The letters of each name give the order of the result, with 0 for a zero: x0y of (1, 2) is (1,
  // 0, 2).
  for (const Swizzle& s : swizzles) {
    m.perform(s.text, {BStack(64), BStack(16)});
    EXPECT_TRUE(IntVecSame(m.get<VecI>(64), s.result)) << s.text;
  }

  // The parts for the three set calls lie side by side from 16 to 55, clear of the object at 64.
  // Each call replaces all four components, so the object needs no starting value.
  m.put(16, VecI2(1, 2));
  m.put(24, VecI2(3, 4));
  m.put(32, VecI(5, 6, 7));
  m.put<Int>(48, 8);
  m.put<Int>(52, 9);
  m.perform("MV.VecI4& MV.VecI4.set(const MV.VecI2&,const MV.VecI2&)", {BStackRef(128), BStack(64), BStack(16), BStack(24)});
  EXPECT_TRUE(IntVecSame(m.get<VecI4>(64), VecI4(1, 2, 3, 4)));
  // The second pair (3, 4) comes first, followed by the two Ints 8 and 9.
  m.perform("MV.VecI4& MV.VecI4.set(const MV.VecI2&,Int,Int)",
            {BStackRef(128), BStack(64), BStack(24), BStack(48), BStack(52)});
  EXPECT_TRUE(IntVecSame(m.get<VecI4>(64), VecI4(3, 4, 8, 9)));
  m.perform("MV.VecI4& MV.VecI4.set(const MV.VecI&,Int)", {BStackRef(128), BStack(64), BStack(32), BStack(52)});
  EXPECT_TRUE(IntVecSame(m.get<VecI4>(64), VecI4(5, 6, 7, 9)));
  // The slot at 128 was last written by the third set and must name the object at 64, not one of
  // the parts.
  EXPECT_EQ(m.get<Byte*>(128), m.at(64));
}

TEST(BindVecIntTest, IntegerVectorsScaleIntoFloatVectors) {
  BindMachine m;
  m.put(16, VecI2(1, 2));
  m.put<Flt>(32, 0.5f);
  m.perform("MV.Vec2 operator*(const MV.VecI2&,Flt)", {BStack(64), BStack(16), BStack(32)});
  EXPECT_TRUE(IntVecSame(m.get<Vec2>(64), Vec2(0.5f, 1)));
  // A zero divisor is no fault here, unlike in the integer divisions: the result is a float
  // vector, and 1 and 2 over 0 become infinity.
  m.put<Flt>(32, 0);
  m.perform("MV.Vec2 operator`(const MV.VecI2&,Flt)", {BStack(64), BStack(16), BStack(32)});
  EXPECT_EQ(m.get<Vec2>(64).x, std::numeric_limits<Flt>::infinity());
  EXPECT_EQ(m.get<Vec2>(64).y, std::numeric_limits<Flt>::infinity());
  // By the Flt reciprocal: 7 times the Flt nearest 1/3, not 7/3.
  m.put(16, VecI4(7, 7, 7, 7));
  m.put<Flt>(32, 3);
  m.perform("MV.Vec4 operator`(const MV.VecI4&,Flt)", {BStack(64), BStack(16), BStack(32)});
  // The expected value repeats the two roundings, first of 1 / 3 and then of the product, because
  // equality is exact.
  EXPECT_EQ(m.get<Vec4>(64).w, 7 * (1 / 3.0f));
}

TEST(BindVecIntTest, ClampsOfTheFreeOperatorsLeaveTheirArgument) {
  BindMachine m;
  m.put(16, VecI2(-5, 50));
  // The limits belong to the range: 50 is brought to 10 itself, and -5 to 0.
  m.put(32, RectI(0, 0, 10, 10));
  m.perform("MV.VecI2 operator&(const MV.VecI2&,const MV.RectI&)", {BStack(64), BStack(16), BStack(32)});
  EXPECT_TRUE(IntVecSame(m.get<VecI2>(64), VecI2(0, 10)));
  // The free operator gives its result at 64 and must leave the vector at 16 as it was.
  EXPECT_TRUE(IntVecSame(m.get<VecI2>(16), VecI2(-5, 50)));
  m.put(16, VecI(-5, 5, 50));
  m.put(96, BoxI(VecI(0), VecI(10)));
  m.perform("MV.VecI operator&(const MV.VecI&,const MV.BoxI&)", {BStack(64), BStack(16), BStack(96)});
  EXPECT_TRUE(IntVecSame(m.get<VecI>(64), VecI(0, 5, 10)));
  EXPECT_TRUE(IntVecSame(m.get<VecI>(16), VecI(-5, 5, 50)));
  // The member form clamps the object in place, so it comes last, after the check that the free
  // operator left the vector at 16 alone.
  m.perform("MV.VecI& MV.VecI.operator&=(const MV.BoxI&)", {BStackRef(128), BStack(16), BStack(96)});
  EXPECT_TRUE(IntVecSame(m.get<VecI>(16), VecI(0, 5, 10)));
}

TEST(BindVecIntTest, VecI4RectIAndUIDShareTheirWrappersOverFourWords) {
  for (const char* op : {"==", "!="}) {
    std::string eq = std::string("Bool MV.VecI4.operator") + op + "(const MV.VecI4&)const";
    // Equal handlers mean that one wrapper serves the three types, which works only while each of
    // them is four 32-bit words compared as bits.
    EXPECT_EQ(Bound(eq), Bound(std::string("Bool MV.RectI.operator") + op + "(const MV.RectI&)const"));
    EXPECT_EQ(Bound(eq), Bound(std::string("Bool MV.UID.operator") + op + "(const MV.UID&)const"));
  }
  EXPECT_EQ(Bound("MV.VecI4& MV.VecI4.operator<<=(Int)"), Bound("MV.RectI& MV.RectI.operator<<=(Int)"));
  EXPECT_EQ(Bound("MV.VecI4& MV.VecI4.operator>>=(Int)"), Bound("MV.RectI& MV.RectI.operator>>=(Int)"));
  // An assertion that ends the test, because the lines after it dereference both layouts.
  ASSERT_TRUE(FindScriptLayout("MV.VecI4") && FindScriptLayout("MV.RectI"));
  EXPECT_EQ(FindScriptLayout("MV.VecI4")->size, FindScriptLayout("MV.RectI")->size);
  EXPECT_EQ(Int(sizeof(UID)), FindScriptLayout("MV.VecI4")->size);

  // Equal only when all 128 bits match: values differing in their last word are not.
  BindMachine m;
  UID a, b;
  // The same 16 bytes can be reached as two 64-bit halves in l and as four 32-bit words in i; the
  // change to b below goes through i.
  a.l[0] = 0x0123456789ABCDEFull;
  a.l[1] = 0xFEDCBA9876543210ull;
  b = a;
  m.put(16, a);
  m.put(32, b);
  m.perform("Bool MV.UID.operator==(const MV.UID&)const", {BStack(64), BStack(16), BStack(32)});
  EXPECT_EQ(m.get<Byte>(64), 1);
  // Flips a single bit in the last word, the smallest difference possible, so a comparison of only
  // the first three words would still say equal. The value has to be stored at 32 again before the
  // machine can see it.
  b.i[3] ^= 0x80000000u;
  m.put(32, b);
  m.perform("Bool MV.UID.operator==(const MV.UID&)const", {BStack(64), BStack(16), BStack(32)});
  EXPECT_EQ(m.get<Byte>(64), 0);
  // The same pair through the opposite operator has to give the opposite answer.
  m.perform("Bool MV.UID.operator!=(const MV.UID&)const", {BStack(64), BStack(16), BStack(32)});
  EXPECT_EQ(m.get<Byte>(64), 1);
  // Here too only the last component differs, so the shared wrapper has to reach the fourth word
  // for this type as well.
  m.put(16, RectI(1, 2, 3, 4));
  m.put(32, RectI(1, 2, 3, 5));
  m.perform("Bool MV.RectI.operator==(const MV.RectI&)const", {BStack(64), BStack(16), BStack(32)});
  EXPECT_EQ(m.get<Byte>(64), 0);
  m.put(16, VecI4(1, 2, 3, 4));
  m.put(32, VecI4(1, 2, 3, -4));
  m.perform("Bool MV.VecI4.operator==(const MV.VecI4&)const", {BStack(64), BStack(16), BStack(32)});
  EXPECT_EQ(m.get<Byte>(64), 0);
  // A byte vector is only four bytes long and has a text of its own; again the difference sits in
  // the last byte.
  m.put(16, VecB4(1, 2, 3, 4));
  m.put(32, VecB4(1, 2, 3, 5));
  m.perform("Bool MV.VecB4.operator==(const MV.VecB4&)const", {BStack(64), BStack(16), BStack(32)});
  EXPECT_EQ(m.get<Byte>(64), 0);
}
