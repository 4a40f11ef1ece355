// Rectangle bindings: the anchored placement of the setters and the
// anchored rectangle types, equality bit for bit, the operators that work on
// a copy, signed areas, true division by a vector; and the integer
// rectangle's wrapping arithmetic, truncating centres, arithmetic shifts,
// inclusive tests and division faults.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "bind_machine.h"
#include "math/edge.h"
#include "math/rect.h"
#include "math/rect_anchored.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "math/vec_int.h"
#include "script/script_fault.h"

using namespace MV;
using namespace BindMachineTest;

namespace BindRectTest {
// The comparison goes over raw bytes, not Flt values: 0 and -0 count as different, and two NaNs
// with the same bits count as the same. An expected rectangle must therefore match down to the
// sign of a zero.
Bool SameRect(const Rect& a, const Rect& b) { return !std::memcmp(&a, &b, sizeof(Rect)); }
// The same byte comparison for the four Int of a RectI, so the rectangles in these tests are
// checked with one call instead of corner by corner.
Bool SameRectI(const RectI& a, const RectI& b) { return !std::memcmp(&a, &b, sizeof(RectI)); }

// The rectangle left at offset 16 by a setter of the three argument forms
// (point and size as Vec2, point and two Flt, four Flt) or by the
// constructor of the anchored type (built at 16).
Rect Placed(const std::string& anchor, Int form, Bool constructor, Vec2 p, Vec2 size) {
  // A new machine for each placement, so nothing an earlier form or anchor left on the stack can
  // make this one pass.
  BindMachine m;
  // No expected rectangle here has a corner at -99, so a binding that stores nothing, or only part
  // of the rectangle, fails the comparison.
  m.put(16, Rect(-99, -99, -99, -99));
  // The text must match the table's spelling exactly. For "RU" and form 0 the constructor becomes
  // "MV.Rect_RU MV.Rect_RU.Rect_RU(const MV.Vec2&,const MV.Vec2&)", where substr(3) drops the
  // "MV." in front of the last name; the setter becomes "MV.Rect& MV.Rect.setRU(...)".
  std::string type = "MV.Rect_" + anchor;
  std::string params = form == 0 ? "const MV.Vec2&,const MV.Vec2&" : form == 1 ? "const MV.Vec2&,Flt,Flt" : "Flt,Flt,Flt,Flt";
  std::string text = constructor ? type + " " + type + "." + type.substr(3) + "(" + params + ")"
                                 : "MV.Rect& MV.Rect.set" + anchor + "(" + params + ")";
  // The constructor's first operand is the place it builds in, offset 16. The setter's first
  // operand receives the returned reference, a pointer kept at 200, and the rectangle itself
  // follows as a second operand.
  CodeOperand first = constructor ? BStack(16) : BStackRef(200);
  if (form == 0) {
    m.put(64, p);
    m.put(80, size);
    if (constructor) m.perform(text, {first, BStack(64), BStack(80)});
    else m.perform(text, {first, BStack(16), BStack(64), BStack(80)});
  } else if (form == 1) {
    // Form 1 keeps the point as one Vec2 but splits the size into two Flt, each in its own slot 8
    // bytes apart.
    m.put(64, p);
    m.put(80, size.x);
    m.put(88, size.y);
    if (constructor) m.perform(text, {first, BStack(64), BStack(80), BStack(88)});
    else m.perform(text, {first, BStack(16), BStack(64), BStack(80), BStack(88)});
  } else {
    m.put(64, p.x);
    m.put(72, p.y);
    m.put(80, size.x);
    m.put(88, size.y);
    if (constructor) m.perform(text, {first, BStack(64), BStack(72), BStack(80), BStack(88)});
    else m.perform(text, {first, BStack(16), BStack(64), BStack(72), BStack(80), BStack(88)});
  }
  // Only a setter returns a reference; the pointer stored at 200 must be the address of the
  // rectangle it was called on, not of a copy.
  if (!constructor) {
    EXPECT_EQ(m.get<Byte*>(200), m.at(16)) << text;
  }
  return m.get<Rect>(16);
}
} // namespace BindRectTest

using namespace BindRectTest;

// The anchor names the spot of the rectangle that lies on the point, with U at max.y and R at
// max.x. For RU, x runs from 10 - 4 = 6 to 10 and y from 10 - 2 = 8 to 10. An axis without a
// letter is centred: R gives y from 10 - 1 = 9 to 11.
TEST(BindRectTest, AnchorsPlaceTheRectangleByTheTable) {
  struct Row {
    const char* anchor;
    Rect        expected; // for the point (10, 10) and the size (4, 2)
  } rows[] = {
      {"RU", Rect(6, 8, 10, 10)}, {"LU", Rect(10, 8, 14, 10)}, {"RD", Rect(6, 10, 10, 12)},
      {"LD", Rect(10, 10, 14, 12)}, {"R", Rect(6, 9, 10, 11)}, {"L", Rect(10, 9, 14, 11)},
      {"U", Rect(8, 8, 12, 10)},   {"D", Rect(8, 10, 12, 12)}, {"C", Rect(8, 9, 12, 11)},
  };
  // Nine anchors, three argument forms and two ways to call make 54 placements, and the forms of
  // one anchor must agree bit for bit.
  for (const Row& r : rows)
    for (Int form = 0; form < 3; form++)
      for (Bool ctor : {false, true}) {
        SCOPED_TRACE(std::string(r.anchor) + " form " + std::to_string(form) + (ctor ? " constructor" : " setter"));
        EXPECT_TRUE(SameRect(Placed(r.anchor, form, ctor, Vec2(10, 10), Vec2(4, 2)), r.expected));
      }
  // Halves as w * 0.5: an odd float size is halved exactly, not rounded.
  EXPECT_TRUE(SameRect(Placed("C", 2, false, Vec2(0, 0), Vec2(3, 1)), Rect(-1.5f, -0.5f, 1.5f, 0.5f)));
}

// With a single Flt the number is the distance from the centre to each side, so 3 gives a
// rectangle 6 wide. Halving it as the size form does would give -1.5 to 1.5.
TEST(BindRectTest, TheCentreWithAHalfSizeIsNotHalved) {
  BindMachine m;
  m.put(64, Vec2(0, 0));
  m.put<Flt>(80, 3);
  m.perform("MV.Rect& MV.Rect.setC(const MV.Vec2&,Flt)", {BStackRef(200), BStack(16), BStack(64), BStack(80)});
  EXPECT_TRUE(SameRect(m.get<Rect>(16), Rect(-3, -3, 3, 3)));
  // Clears the first result so that the second call has to write its own. Its operands give x from
  // 1 - 3 = -2 to 1 + 3 = 4 and y from 2 - 3 = -1 to 2 + 3 = 5.
  m.put(16, Rect(0, 0, 0, 0));
  m.put<Flt>(64, 1);
  m.put<Flt>(72, 2);
  m.put<Flt>(80, 3);
  m.perform("MV.Rect& MV.Rect.setC(Flt,Flt,Flt)", {BStackRef(200), BStack(16), BStack(64), BStack(72), BStack(80)});
  EXPECT_TRUE(SameRect(m.get<Rect>(16), Rect(-2, -1, 4, 5)));
  m.perform("MV.Rect_C MV.Rect_C.Rect_C(Flt,Flt,Flt)", {BStack(112), BStack(64), BStack(72), BStack(80)});
  EXPECT_TRUE(SameRect(m.get<Rect>(112), Rect(-2, -1, 4, 5)));
  // The Vec2 replaces the Flt at 64, while the 3 at offset 80 is still in place from the calls
  // before and serves as the half size again.
  m.put(64, Vec2(0, 0));
  m.perform("MV.Rect_C MV.Rect_C.Rect_C(const MV.Vec2&,Flt)", {BStack(112), BStack(64), BStack(80)});
  EXPECT_TRUE(SameRect(m.get<Rect>(112), Rect(-3, -3, 3, 3)));
  // The size form of the same centre halves.
  EXPECT_TRUE(SameRect(Placed("C", 0, false, Vec2(0, 0), Vec2(3, 3)), Rect(-1.5f, -1.5f, 1.5f, 1.5f)));
}

// Covers results returned by value in their different shapes: a constructed type, a rectangle, a
// Vec2 and an integer rectangle. With a null result address the call must still return its usual
// advance and leave its operands alone.
TEST(BindRectTest, ConstructorsAndByValueResultsWithoutAResultAddressDoNothing) {
  const char* texts[] = {"MV.Rect_RU MV.Rect_RU.Rect_RU(const MV.Vec2&,const MV.Vec2&)",
                         "MV.Rect operator|(const MV.Rect&,const MV.Rect&)", "MV.Vec2 MV.Rect.lu()const",
                         "MV.RectI operator>>(const MV.RectI&,Int)", "MV.Vec2 MV.RectI.centerF()const"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    BindMachine m;
    m.put(16, Rect(1, 2, 3, 4));
    m.put(64, Rect(5, 6, 7, 8));
    // BResult() takes its address from this field, so null here means there is nowhere to store
    // the result.
    m.env().result = nullptr;
    std::string t = text;
    // An accessor text ending in "()const" has two operands, the result and the object. The other
    // texts take one more, and perform returns 32 for two operands and 44 for three, 12 more for
    // the extra one.
    Bool method = t.find("()const") != std::string::npos;
    if (method) { EXPECT_EQ(m.perform(text, {BResult(), BStack(16)}), 32); }
    else EXPECT_EQ(m.perform(text, {BResult(), BStack(16), BStack(64)}), 44);
    EXPECT_TRUE(SameRect(m.get<Rect>(16), Rect(1, 2, 3, 4)));
  }
}

// Ordinary Flt comparison would give the opposite answer in two of these rows: 0 equals -0 by
// value, and a NaN never equals itself.
TEST(BindRectTest, EqualityComparesTheCornersBitForBit) {
  struct Row {
    Rect a, b;
    Bool equal;
  } rows[] = {
      {Rect(0, 1, 2, 3), Rect(0, 1, 2, 3), true},
      {Rect(0, 1, 2, 3), Rect(-0.0f, 1, 2, 3), false}, // 0 against -0
      {Rect(0, 1, 2, 3), Rect(0, 1, 2, 4), false},
      {Rect(std::numeric_limits<Flt>::quiet_NaN(), 1, 2, 3), Rect(std::numeric_limits<Flt>::quiet_NaN(), 1, 2, 3), true},
  };
  for (const Row& r : rows) {
    BindMachine m;
    m.put(16, r.a);
    m.put(64, r.b);
    // All eight bytes from offset 8 get a marker, so a store wider than one byte would show at
    // offset 9.
    m.fill(8, 8, 0x77);
    m.perform("Bool MV.Rect.operator==(const MV.Rect&)const", {BStack(8), BStack(16), BStack(64)});
    EXPECT_EQ(m.get<Byte>(8), r.equal ? 1 : 0);
    EXPECT_EQ(m.get<Byte>(9), 0x77) << "a Bool is one byte";
    // The result overwrites the byte of the == call, and the expected value is the opposite one,
    // so a call that stored nothing would fail.
    m.perform("Bool MV.Rect.operator!=(const MV.Rect&)const", {BStack(8), BStack(16), BStack(64)});
    EXPECT_EQ(m.get<Byte>(8), r.equal ? 0 : 1);
  }
}

// The union takes the smaller min and the larger max of each axis, here (0, -1) to (3, 2). The
// intersection takes the larger min and the smaller max, here (1, 0) to (2, 1).
TEST(BindRectTest, OperatorsOnACopyLeaveTheirOperands) {
  BindMachine m;
  m.put(16, Rect(0, 0, 2, 2));
  m.put(64, Rect(1, -1, 3, 1));
  m.perform("MV.Rect operator|(const MV.Rect&,const MV.Rect&)", {BStack(112), BStack(16), BStack(64)});
  EXPECT_TRUE(SameRect(m.get<Rect>(112), Rect(0, -1, 3, 2)));
  m.perform("MV.Rect operator&(const MV.Rect&,const MV.Rect&)", {BStack(112), BStack(16), BStack(64)});
  EXPECT_TRUE(SameRect(m.get<Rect>(112), Rect(1, 0, 2, 1)));
  m.perform("MV.Rect operator|(const MV.Rect&,const MV.Rect&)", {BStack(112), BStack(16), BStack(16)});
  EXPECT_TRUE(SameRect(m.get<Rect>(112), Rect(0, 0, 2, 2))) << "with itself: the same rectangle";
  // Checked after three calls, so a change made to either operand by one of them is still caught.
  EXPECT_TRUE(SameRect(m.get<Rect>(16), Rect(0, 0, 2, 2)));
  EXPECT_TRUE(SameRect(m.get<Rect>(64), Rect(1, -1, 3, 1)));

  RectI a(0, 0, 2, 2), b(1, -1, 3, 1);
  m.put(16, a);
  m.put(64, b);
  m.perform("MV.RectI operator|(const MV.RectI&,const MV.RectI&)", {BStack(112), BStack(16), BStack(64)});
  EXPECT_TRUE(SameRectI(m.get<RectI>(112), RectI(0, -1, 3, 2)));
  // Offset 112 still holds the union (0, -1, 3, 2), which differs from a, so the intersection of a
  // with itself must really be written.
  m.perform("MV.RectI operator&(const MV.RectI&,const MV.RectI&)", {BStack(112), BStack(16), BStack(16)});
  EXPECT_TRUE(SameRectI(m.get<RectI>(112), a));
  EXPECT_TRUE(SameRectI(m.get<RectI>(16), a));
  EXPECT_TRUE(SameRectI(m.get<RectI>(64), b));
}

TEST(BindRectTest, InPlaceArithmeticAndAccessors) {
  BindMachine m;
  // The z of a Vec is not used.
  m.put(16, Rect(0, 0, 2, 2));
  // Both corners move by x and y: (0, 0) becomes (-1, -2) and (2, 2) becomes (1, 0).
  m.put(64, Vec(1, 2, 3));
  m.perform("MV.Rect& MV.Rect.operator-=(const MV.Vec&)", {BStackRef(200), BStack(16), BStack(64)});
  EXPECT_TRUE(SameRect(m.get<Rect>(16), Rect(-1, -2, 1, 0)));
  EXPECT_EQ(m.get<Byte*>(200), m.at(16));

  // Division by a Flt multiplies by the reciprocal; by a Vec2 it divides.
  m.put(16, Rect(1, 1, 5, 5));
  m.put<Flt>(64, 3);
  // The backtick stands where C++ has the division sign. The table's texts are spelled that way,
  // so the lookup needs it too.
  m.perform("MV.Rect& MV.Rect.operator`=(Flt)", {BStackRef(200), BStack(16), BStack(64)});
  EXPECT_EQ(m.get<Rect>(16).max.x, 5 * (1 / 3.0f));
  m.put(16, Rect(1, 1, 5, 5));
  m.put(64, Vec2(3, 3));
  m.perform("MV.Rect& MV.Rect.operator`=(const MV.Vec2&)", {BStackRef(200), BStack(16), BStack(64)});
  EXPECT_EQ(m.get<Rect>(16).max.x, 5 / 3.0f);
  // Guards the two checks above: 5 / 3 rounds to about 1.6666666 and the product with the rounded
  // reciprocal to about 1.6666667. If both came out equal, a binding using the wrong rule would
  // pass unnoticed.
  EXPECT_NE(5 / 3.0f, 5 * (1 / 3.0f)) << "the two rules differ here";
  // Division of a Flt rectangle by 0 does not fault. The reciprocal is infinity, so 1 and -1
  // become infinities of their own sign, and 0 becomes NaN.
  m.put(16, Rect(1, -1, 0, 2));
  m.put<Flt>(64, 0);
  m.perform("MV.Rect& MV.Rect.operator`=(Flt)", {BStackRef(200), BStack(16), BStack(64)});
  Rect inf = m.get<Rect>(16);
  EXPECT_EQ(inf.min.x, std::numeric_limits<Flt>::infinity());
  EXPECT_EQ(inf.min.y, -std::numeric_limits<Flt>::infinity());
  EXPECT_TRUE(std::isnan(inf.max.x)) << "0 times infinity";

  // A signed area, and validity.
  m.put(16, Rect(0, 0, 2, -3));
  m.fill(8, 8, 0);
  // Width 2 times height -3 gives -6; the sign is kept and not clamped to 0.
  m.perform("Flt MV.Rect.area()const", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<Flt>(8), -6);
  m.perform("Bool MV.Rect.valid()const", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<Byte>(8), 0);
  // The x axis alone runs from 0 to 2 and is in order, although the rectangle as a whole is not
  // valid because of its y axis.
  m.perform("Bool MV.Rect.validX()const", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<Byte>(8), 1);

  // The lower right corner, and the same wrapper's Vec::zy.
  m.put(16, Rect(1, 2, 3, 4));
  m.perform("MV.Vec2 MV.Rect.rd()const", {BStack(112), BStack(16)});
  EXPECT_EQ(m.get<Vec2>(112), Vec2(3, 2));
  m.put(16, Vec(1, 2, 3));
  // One wrapper can serve both texts because they pick the same places in memory: max.x and min.y
  // are the third and second Flt of a Rect, as z and y are of a Vec.
  m.perform("MV.Vec2 MV.Vec.zy()const", {BStack(112), BStack(16)});
  EXPECT_EQ(m.get<Vec2>(112), Vec2(3, 2));
  m.put(16, Rect(1, 2, 3, 4));
  m.put<Flt>(64, 0.25f);
  m.put<Flt>(72, 2);
  // Each axis has its own factor, and neither is clamped: x is 1 + 0.25 * 2 = 1.5, and y is 2 + 2
  // * 2 = 6, beyond max.y at 4.
  m.perform("MV.Vec2 MV.Rect.lerp(Flt,Flt)const", {BStack(112), BStack(16), BStack(64), BStack(72)});
  EXPECT_EQ(m.get<Vec2>(112), Vec2(1.5f, 6));

  // Edge2 and Vec4 texts of the same effect.
  m.put(16, Edge2(1, 2, 3, 4));
  m.put(64, Vec2(2, 4));
  // Both ends are divided axis by axis: (1, 2) and (3, 4) by (2, 4) give (0.5, 0.5) and (1.5, 1).
  // Reading the edge back as a Vec4 compares its four Flt at once.
  m.perform("MV.Edge2& MV.Edge2.operator`=(const MV.Vec2&)", {BStackRef(200), BStack(16), BStack(64)});
  EXPECT_EQ(m.get<Vec4>(16), Vec4(0.5f, 0.5f, 1.5f, 1));
  m.put(16, Vec4(3, 6, 9, 12));
  m.put<Flt>(64, 3);
  // The expected value is written as products with 1 / 3.0f, since true quotients could differ in
  // the last bit.
  m.perform("MV.Vec4& MV.Vec4.operator`=(Flt)", {BStackRef(200), BStack(16), BStack(64)});
  EXPECT_EQ(m.get<Vec4>(16), Vec4(3 * (1 / 3.0f), 6 * (1 / 3.0f), 9 * (1 / 3.0f), 12 * (1 / 3.0f)));
  m.put(64, Vec2(7, 8));
  // An edge made from one point has both its ends there, and the integer rectangle below likewise
  // gets both corners at its one point.
  m.perform("MV.Edge2 MV.Edge2.Edge2(const MV.Vec2&)", {BStack(112), BStack(64)});
  EXPECT_EQ(m.get<Vec4>(112), Vec4(7, 8, 7, 8));
  m.put(64, VecI2(-7, 8));
  m.perform("MV.RectI MV.RectI.RectI(const MV.VecI2&)", {BStack(112), BStack(64)});
  EXPECT_TRUE(SameRectI(m.get<RectI>(112), RectI(-7, 8, -7, 8)));
}

TEST(BindRectTest, IntegerCentresTruncateWhileTheFloatCentresHalve) {
  BindMachine m;
  m.put(16, RectI(-3, -3, 0, 4));
  m.fill(8, 8, 0);
  // The sum -3 + 0 is halved by a division toward zero, giving -1; an arithmetic shift would give
  // -2. The Flt form keeps the half, -1.5.
  m.perform("Int MV.RectI.centerX()const", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<Int>(8), -1);
  m.perform("Flt MV.RectI.centerXF()const", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<Flt>(8), -1.5f);
  m.perform("MV.VecI2 MV.RectI.center()const", {BStack(112), BStack(16)});
  EXPECT_EQ(m.get<VecI2>(112), VecI2(-1, 0));
  m.perform("MV.Vec2 MV.RectI.centerF()const", {BStack(112), BStack(16)});
  EXPECT_EQ(m.get<Vec2>(112), Vec2(-1.5f, 0.5f));
  // The Int sum wraps before it is halved or converted.
  m.put(16, RectI(INT_MAX, 0, 1, 0));
  // INT_MAX + 1 wraps to INT_MIN, so the centre is -1073741824. A sum taken in 64 bits or in Flt
  // would give the positive 1073741824 instead.
  m.perform("Int MV.RectI.centerX()const", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<Int>(8), INT_MIN / 2);
  m.perform("Flt MV.RectI.centerXF()const", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<Flt>(8), Flt(INT_MIN) * 0.5f);
}

TEST(BindRectTest, IntegerArithmeticWrapsAndShiftsMaskTheirCount) {
  // Shift counts keep their low five bits, so 33 acts as 1 and -1 as 31. Right shifts keep the
  // sign: -3 >> 1 is -2 and INT_MIN >> 31 is -1. INT_MAX * 2 wraps to -2, INT_MIN divided by -1
  // stays INT_MIN without a fault, and -7 divided by 2 truncates to -3.
  struct Row {
    const char* text;
    RectI       r;
    Int         n;
    RectI       expected;
  } rows[] = {
      {"MV.RectI operator>>(const MV.RectI&,Int)", RectI(-3, 4, 5, -8), 1, RectI(-2, 2, 2, -4)},
      {"MV.RectI operator<<(const MV.RectI&,Int)", RectI(-3, 4, 5, -8), 1, RectI(-6, 8, 10, -16)},
      {"MV.RectI operator<<(const MV.RectI&,Int)", RectI(-3, 4, 5, -8), 33, RectI(-6, 8, 10, -16)},
      {"MV.RectI operator>>(const MV.RectI&,Int)", RectI(INT_MIN, 1, -1, 0), -1, RectI(-1, 0, -1, 0)},
      {"MV.RectI operator*(const MV.RectI&,Int)", RectI(INT_MAX, 2, -3, 0), 2, RectI(-2, 4, -6, 0)},
      {"MV.RectI operator`(const MV.RectI&,Int)", RectI(7, -7, INT_MIN, 1), -1, RectI(-7, 7, INT_MIN, -1)},
      {"MV.RectI operator`(const MV.RectI&,Int)", RectI(7, -7, 3, 1), 2, RectI(3, -3, 1, 0)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    BindMachine m;
    m.put(16, r.r);
    m.put<Int>(64, r.n);
    m.perform(r.text, {BStack(112), BStack(16), BStack(64)});
    EXPECT_TRUE(SameRectI(m.get<RectI>(112), r.expected));
    EXPECT_TRUE(SameRectI(m.get<RectI>(16), r.r)) << "the operand stays";
  }
  BindMachine m;
  // Extending by 1 lowers min.x and raises max.x, and both wrap here: INT_MIN - 1 becomes INT_MAX,
  // and INT_MAX + 1 becomes INT_MIN. The width INT_MIN - INT_MAX then wraps to 1.
  m.put(16, RectI(INT_MIN, 0, INT_MAX, 2));
  m.put<Int>(64, 1);
  m.perform("MV.RectI& MV.RectI.extendX(Int)", {BStackRef(200), BStack(16), BStack(64)});
  EXPECT_TRUE(SameRectI(m.get<RectI>(16), RectI(INT_MAX, 0, INT_MIN, 2)));
  m.fill(8, 8, 0);
  m.perform("Int MV.RectI.w()const", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<Int>(8), 1);
  m.put(16, RectI(0, 0, 65536, 65536));
  m.perform("Int MV.RectI.area()const", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<Int>(8), 0) << "2^32 wraps to 0";
  m.put<Int>(64, 65536);
  m.perform("MV.RectI& MV.RectI.operator*=(Int)", {BStackRef(200), BStack(16), BStack(64)});
  EXPECT_TRUE(SameRectI(m.get<RectI>(16), RectI(0, 0, 0, 0)));
  m.put(16, RectI(1, 2, 3, 4));
  // A negative amount shrinks its axis: y goes from 2 to 3 and from 4 to 3, while x grows from 1
  // to 0 and from 3 to 4.
  m.put(64, VecI2(1, -1));
  m.perform("MV.RectI& MV.RectI.extend(const MV.VecI2&)", {BStackRef(200), BStack(16), BStack(64)});
  EXPECT_TRUE(SameRectI(m.get<RectI>(16), RectI(0, 3, 4, 3)));
  EXPECT_EQ(m.get<Byte*>(200), m.at(16));
}

// The divisor must be tested before the first component is stored, otherwise a caught fault would
// leave a half-divided value. The VecI4 text works on the same four Int, so both share one set of
// expected values.
TEST(BindRectTest, IntegerDivisionByZeroFaultsBeforeAnyChange) {
  const char* texts[] = {"MV.RectI& MV.RectI.operator`=(Int)", "MV.VecI4& MV.VecI4.operator`=(Int)"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    BindMachine m;
    m.put(16, RectI(10, -20, 30, 40));
    m.put<Int>(64, 0);
    EXPECT_THROW(m.perform(text, {BStackRef(200), BStack(16), BStack(64)}), ScriptFault);
    EXPECT_TRUE(SameRectI(m.get<RectI>(16), RectI(10, -20, 30, 40)));
    // The same machine goes on after the fault. 10, -20, 30 and 40 divided by -3 give -3, 6, -10
    // and -13.
    m.put<Int>(64, -3);
    m.perform(text, {BStackRef(200), BStack(16), BStack(64)});
    EXPECT_TRUE(SameRectI(m.get<RectI>(16), RectI(-3, 6, -10, -13))) << "truncated toward zero";
  }
  BindMachine m;
  m.put(16, RectI(1, 2, 3, 4));
  m.put<Int>(64, 0);
  // The form that works on a copy faults on a zero divisor as well.
  EXPECT_THROW(m.perform("MV.RectI operator`(const MV.RectI&,Int)", {BStack(112), BStack(16), BStack(64)}), ScriptFault);
}

TEST(BindRectTest, IntegerTestsIncludeBothEnds) {
  BindMachine m;
  m.put(16, RectI(-2, 0, 3, 5));
  // The loop passes x as the tested coordinate for the includesY texts too. The rectangle spans x
  // from -2 to 3 and y from 0 to 5, so the rows hit both ends and one step outside.
  struct Row {
    const char* text;
    Int         x, y;
    Bool        result;
  } rows[] = {
      {"Bool MV.RectI.includesX(Int)const", -2, 0, true}, {"Bool MV.RectI.includesX(Int)const", 3, 0, true},
      {"Bool MV.RectI.includesX(Int)const", 4, 0, false}, {"Bool MV.RectI.includesY(Int)const", 5, 0, true},
      {"Bool MV.RectI.includesY(Int)const", -1, 0, false},
  };
  for (const Row& r : rows) {
    m.put<Int>(64, r.x);
    m.perform(r.text, {BStack(8), BStack(16), BStack(64)});
    EXPECT_EQ(m.get<Byte>(8), r.result ? 1 : 0) << r.text << " " << r.x;
  }
  // The points are the min corner, the max corner and a mix of both, so each of the four sides is
  // touched.
  for (VecI2 p : {VecI2(-2, 0), VecI2(3, 5), VecI2(3, 0)}) {
    m.put(64, p);
    m.perform("Bool MV.RectI.includes(const MV.VecI2&)const", {BStack(8), BStack(16), BStack(64)});
    EXPECT_EQ(m.get<Byte>(8), 1);
    // Cuts takes the point first and the rectangle second, so the operand offsets are swapped
    // against the includes call.
    m.perform("Bool MV.Cuts(const MV.VecI2&,const MV.RectI&)", {BStack(8), BStack(64), BStack(16)});
    EXPECT_EQ(m.get<Byte>(8), 1);
  }
  // A rectangle whose corners coincide still counts as valid, though its area is 0.
  m.put(16, RectI(4, 4, 4, 4));
  m.perform("Bool MV.RectI.valid()const", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<Byte>(8), 1);
  // The marker makes the expected 0 tell a real store from a result that was never written.
  m.fill(8, 8, 0x55);
  m.perform("Int MV.RectI.area()const", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<Int>(8), 0) << "a primitive result is always stored";
}
