// Operators of Number pairs and triples: every form component by component
// against the Number operators, the double kept on its side, results stored
// over an operand, and zero divisors giving the Number division's value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bind_machine.h"
#include "math/number.h"

using namespace MV;
using namespace BindMachineTest;

namespace BindNumberPairTest {
Bool SameNumber(const Number& a, const Number& b) {
  return a.sign == b.sign && a.real == b.real && !std::memcmp(a.d, b.d, sizeof(a.d));
}

Number Apply(Char8 op, const Number& a, const Number& b) {
  switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    default: return a / b;
  }
}

// Where the operands go: the result at R, the left at A, the right at B.
constexpr Int R = 16, A = 400, B = 800;

// Each form of each operator, for pairs (n = 2) and triples (n = 3).
void CheckForms(Int n, Char8 op, const Number (&left)[3], const Number (&right)[3], Dbl d) {
  std::string N = n == 2 ? "MV.Number2" : "MV.Number3";
  std::string o = std::string("operator") + (op == '/' ? '`' : op);
  struct Form {
    std::string params;
    Int         left, right; // 0 a pair, 1 a double, 2 a single Number
  } forms[] = {{"const " + N + "&,Dbl", 0, 1},
               {"Dbl,const " + N + "&", 1, 0},
               {"const " + N + "&,const MV.Number&", 0, 2},
               {"const MV.Number&,const " + N + "&", 2, 0},
               {"const " + N + "&,const " + N + "&", 0, 0}};
  for (const Form& f : forms) {
    std::string text = N + " " + o + "(" + f.params + ")";
    SCOPED_TRACE(text);
    BindMachine m;
    auto place = [&](Int at, Int kind, const Number (&v)[3]) {
      if (kind == 1) m.put<Dbl>(at, d);
      else if (kind == 2) m.make<Number>(at, v[0]);
      else
        for (Int i = 0; i < n; i++) m.make<Number>(at + i * Int(sizeof(Number)), v[i]);
    };
    place(A, f.left, left);
    place(B, f.right, right);
    m.fill(R, 3 * Int(sizeof(Number)), 0xCD);
    EXPECT_EQ(m.perform(text, {BStack(R), BStack(A), BStack(B)}), 44);
    for (Int i = 0; i < n; i++) {
      Number l = f.left == 1 ? Number(d) : f.left == 2 ? left[0] : left[i];
      Number r = f.right == 1 ? Number(d) : f.right == 2 ? right[0] : right[i];
      EXPECT_TRUE(SameNumber(m.obj<Number>(R + i * Int(sizeof(Number))), Apply(op, l, r))) << "component " << i;
    }
    // The result stored over a pair operand: every component is computed
    // before any is written.
    for (Int over : {A, B}) {
      if ((over == A ? f.left : f.right) != 0) continue;
      BindMachine o; // the operands as m still holds them
      std::memcpy(o.at(A), m.at(A), 3 * sizeof(Number));
      std::memcpy(o.at(B), m.at(B), 3 * sizeof(Number));
      o.perform(text, {BStack(over), BStack(A), BStack(B)});
      for (Int i = 0; i < n; i++)
        EXPECT_TRUE(SameNumber(o.obj<Number>(over + i * Int(sizeof(Number))), m.obj<Number>(R + i * Int(sizeof(Number)))))
            << "component " << i << " over the operand at " << over;
    }
  }
}
} // namespace BindNumberPairTest

using namespace BindNumberPairTest;

TEST(BindNumberPairTest, EveryFormComputesEachComponentByTheNumberOperator) {
  const Number left[3] = {Number(7), Number(-2.5), Number(1000000)};
  const Number right[3] = {Number(3), Number(0.25), Number(-7)};
  for (Int n : {2, 3})
    for (Char8 op : {'+', '-', '*', '/'}) CheckForms(n, op, left, right, 2.0);
}

TEST(BindNumberPairTest, TheDoubleStaysOnItsSide) {
  BindMachine m;
  m.put<Dbl>(A, 2);
  m.make<Number2>(B, 5.0, -1.0);
  m.perform("MV.Number2 operator-(Dbl,const MV.Number2&)", {BStack(R), BStack(A), BStack(B)});
  EXPECT_EQ(m.obj<Number2>(R).x.asDbl(), -3);
  EXPECT_EQ(m.obj<Number2>(R).y.asDbl(), 3);
  m.make<Number>(A, 12);
  m.make<Number3>(B, Number(2), Number(3), Number(4));
  m.perform("MV.Number3 operator`(const MV.Number&,const MV.Number3&)", {BStack(R), BStack(A), BStack(B)});
  EXPECT_EQ(m.obj<Number3>(R).x.asInt(), 6);
  EXPECT_EQ(m.obj<Number3>(R).y.asInt(), 4);
  EXPECT_EQ(m.obj<Number3>(R).z.asInt(), 3);
}

TEST(BindNumberPairTest, AZeroDivisorGivesTheNumberDivisionsValue) {
  const Number left[3] = {Number(7), Number(-3.5), Number(-9)};
  const Number right[3] = {Number(0), Number(2), Number(-0.0)};
  for (Int n : {2, 3}) CheckForms(n, '/', left, right, 0.0);
  // Only the component with the zero divisor is zero.
  BindMachine m;
  m.make<Number2>(A, Number(7), Number(8));
  m.make<Number2>(B, Number(0), Number(2));
  m.perform("MV.Number2 operator`(const MV.Number2&,const MV.Number2&)", {BStack(R), BStack(A), BStack(B)});
  EXPECT_TRUE(SameNumber(m.obj<Number2>(R).x, Number(7) / Number(0)));
  EXPECT_EQ(m.obj<Number2>(R).x.asInt(), 0);
  EXPECT_EQ(m.obj<Number2>(R).y.asInt(), 4);
}

TEST(BindNumberPairTest, WithoutAResultAddressNothingIsComputed) {
  BindMachine m;
  m.make<Number2>(A, 1.0, 2.0);
  m.put<Dbl>(B, 3);
  m.env().result = nullptr;
  EXPECT_EQ(m.perform("MV.Number2 operator+(const MV.Number2&,Dbl)", {BResult(), BStack(A), BStack(B)}), 44);
  EXPECT_EQ(m.obj<Number2>(A).x.asDbl(), 1);
}
