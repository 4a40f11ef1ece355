/*
 * Checks that folding constants at compile time gives the value the running program would compute.
 * Operands are built as constant expressions, the result is given its type and marked temporary,
 * and then FoldBinary or FoldUnary writes the folded text into it or leaves it to run time. Most
 * tests compare that text with tables worked out by hand, while the last one compares it with a
 * reference calculation over generated operands. Errors collect in the fixture's message list,
 * which the tests count and match as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "compiler_fixture.h"
#include "script/compiler/constant_folding.h"

using namespace CompilerTest;

namespace {
class FoldingTest : public CompilerFixture {
 protected:
  // l op r over constants of the given types, typed as the operators'
  // typing types them: the folded text, or "run time" when the result was
  // left to the machine.
  std::string fold(Int lt, const std::string& l, const std::string& op, Int rt, const std::string& r) {
    // The order matters: the result needs its type and its temporary mark before the fold, since a
    // result that is no constant is left untouched. The operator's origin is the token that an
    // unknown operator is reported at.
    Expression left, right, o, result;
    constant(left, lt, l);
    constant(right, rt, r);
    SetOperatorText(o, P(op));
    o.origin = &token(op, TOKEN_OPERATOR);
    SetBasicType(result, BinaryResultVarType(o.text, lt, rt));
    SetTemporary(result, true, c());
    FoldBinary(result, o, left, right, c());
    return result.known() ? text(result) : "run time";
  }
  // The same steps for one operand. The result type comes from the operator and the operand, so it
  // can differ from the operand's: "~" of a bool gives an int.
  std::string fold(const std::string& op, Int vt, const std::string& v) {
    Expression value, o, result;
    constant(value, vt, v);
    SetOperatorText(o, P(op));
    o.origin = &token(op, TOKEN_OPERATOR);
    SetBasicType(result, UnaryResultVarType(o.text, vt));
    SetTemporary(result, true, c());
    FoldUnary(result, o, value, c());
    return result.known() ? text(result) : "run time";
  }
};
} // namespace

TEST_F(FoldingTest, BinaryOperatorsGiveWhatTheMachineStores) {
  struct Row {
    Int         lt;
    std::string l, op;
    Int         rt;
    std::string r, result;
  };
  // Operands are first converted to the computing type. For -6 / 2 with a uint divisor, -6 becomes
  // 4294967290 and half of that is 2147483645. For 1 << 33, the count 33 modulo 32 is 1, which
  // gives 2. In 2 ^^ 3 both sides count as true, so the result is false.
  const Row rows[] = {
      {VAR_INT, "-1", "<", VAR_INT, "1", "true"},
      {VAR_INT, "-1", "<", VAR_ULONG, "1", "false"}, // unsigned 64-bit comparison
      {VAR_INT, "-1", "<", VAR_UINT, "1", "false"},  // computed in uint, as the instruction does
      {VAR_INT, "-1", "<", VAR_LONG, "1", "true"},
      {VAR_DBL, "0.5", ">=", VAR_INT, "1", "false"},
      {VAR_INT, "3", "==", VAR_FLT, "3.0", "true"},
      {VAR_INT, "2147483647", "+", VAR_INT, "1", "-2147483648"}, // wraps at the int's width
      {VAR_INT, "-2147483648", "/", VAR_INT, "2", "-1073741824"},
      {VAR_UINT, "0", "-", VAR_INT, "1", "-1"}, // "-" of uint and int is an int
      {VAR_INT, "-6", "/", VAR_UINT, "2", "2147483645"},
      {VAR_INT, "-7", "%", VAR_INT, "2", "-1"},
      {VAR_LONG, "4294967296", "*", VAR_INT, "3", "12884901888"},
      {VAR_ULONG, "18446744073709551615", "+", VAR_INT, "2", "1"},
      {VAR_INT, "1", "<<", VAR_INT, "33", "2"},   // 32-bit counts are taken modulo 32
      {VAR_LONG, "1", "<<", VAR_INT, "64", "0"},  // 64 or more shifts everything out
      {VAR_INT, "-16", ">>", VAR_INT, "2", "-4"}, // arithmetic
      {VAR_UINT, "4294967280", ">>", VAR_INT, "2", "1073741820"},
      {VAR_INT, "-1", "&", VAR_UINT, "255", "255"},
      {VAR_INT, "6", "^", VAR_LONG, "3", "5"},
      {VAR_BOOL, "true", "+", VAR_BOOL, "true", "2"},
      {VAR_CHAR, "'A'", "+", VAR_INT, "1", "66"},
      {VAR_FLT, "0.1", "+", VAR_FLT, "0.2", "0.30000001192092896"}, // in single precision
      {VAR_DBL, "0.1d", "+", VAR_DBL, "0.2d", "0.30000000000000004"},
      {VAR_FLT, "1.0", "/", VAR_INT, "0", "inf"},                     // reals divide by zero
      {VAR_INT, "7", "/", VAR_DBL, "2", "3.5"},
      {VAR_INT, "true", "&&", VAR_INT, "false", "false"},
      {VAR_INT, "1", "||", VAR_INT, "0", "true"},
      {VAR_INT, "2", "^^", VAR_INT, "3", "false"},
      {VAR_INT, "-2147483648", "/", VAR_INT, "-1", "run time"}, // the machine's fault stays the machine's
  };
  for (const Row& r : rows) {
    EXPECT_EQ(fold(r.lt, r.l, r.op, r.rt, r.r), r.result) << r.l << ' ' << r.op << ' ' << r.r;
    // The list is not cleared between rows, so a single message makes this check fail for the rows
    // after it too.
    EXPECT_EQ(msgs.elms(), 0) << r.l << ' ' << r.op << ' ' << r.r;
  }
}

TEST_F(FoldingTest, AnOverflowFoldsToWhatTheRunTimeGives) {
  // (2147483647 + 1) / 2, folded step by step as the parser reduces it.
  Expression a, one, two, plus, half, sum, quotient;
  // The first fold wraps to -2147483648 and its result is the left operand of the second, giving
  // -1073741824. A sum kept in 64 bits would give 1073741824 instead.
  constant(a, VAR_INT, "2147483647");
  constant(one, VAR_INT, "1");
  constant(two, VAR_INT, "2");
  SetOperatorText(plus, u"+");
  SetOperatorText(half, u"/");
  SetBasicType(sum, VAR_INT);
  SetTemporary(sum, true, c());
  FoldBinary(sum, plus, a, one, c());
  SetBasicType(quotient, VAR_INT);
  SetTemporary(quotient, true, c());
  FoldBinary(quotient, half, sum, two, c());
  EXPECT_EQ(text(quotient), "-1073741824");
  EXPECT_EQ(AsInt(quotient, c()), -1073741824);
}

TEST_F(FoldingTest, UnaryOperators) {
  struct Row {
    std::string op;
    Int         vt;
    std::string v, result;
  };
  // Negating the smallest int wraps back to itself, and the negated 0.0 keeps its sign as "-0".
  // For "~" a bool counts as the int 1, so the result is -2. Negation of uint, ulong and short is
  // expected to stay unfolded.
  const Row rows[] = {
      {"~", VAR_UINT, "0", "4294967295"}, {"~", VAR_INT, "0", "-1"},          {"~", VAR_BOOL, "true", "-2"},
      {"~", VAR_ULONG, "0", "18446744073709551615"},                          {"-", VAR_INT, "5", "-5"},
      {"-", VAR_INT, "-2147483648", "-2147483648"},                           {"-", VAR_LONG, "7", "-7"},
      {"-", VAR_FLT, "1.5", "-1.5"},      {"-", VAR_DBL, "0.0", "-0"},        {"!", VAR_INT, "0", "true"},
      {"!", VAR_DBL, "0.5", "false"},     {"-", VAR_UINT, "5", "run time"},   {"-", VAR_ULONG, "5", "run time"},
      {"-", VAR_SHORT, "5", "run time"},
  };
  for (const Row& r : rows) EXPECT_EQ(fold(r.op, r.vt, r.v), r.result) << r.op << r.v;
  EXPECT_EQ(msgs.elms(), 0);
}

TEST_F(FoldingTest, ZeroDivisorsAndUnknownOperatorsReport) {
  Expression seven, zero, o, result;
  constant(seven, VAR_INT, "7");
  constant(zero, VAR_INT, "0");
  for (const char* op : {"/", "%"}) {
    SetOperatorText(o, P(op));
    SetBasicType(result, VAR_INT);
    SetTemporary(result, true, c());
    // One result object serves both operators, so its text is emptied first; any text found below
    // would come from this fold.
    result.text.del();
    FoldBinary(result, o, seven, zero, c());
    EXPECT_TRUE(result.known());
    EXPECT_EQ(text(result), ""); // unfolded: it reads as 0
    EXPECT_EQ(AsInt(result, c()), 0);
  }
  EXPECT_EQ(messages(), (std::vector<std::string>{"Division by zero", "Modulo by zero"}));
  // The message points at the divisor, not at the operator.
  EXPECT_EQ(msgs[0].token, zero.origin);
  // The divisor counts at its own width: a long 2^32 is no zero.
  EXPECT_EQ(fold(VAR_INT, "7", "/", VAR_LONG, "4294967296"), "0");
  // Still the two messages of the loop. The low 32 bits of 4294967296 are all zero, so a test of
  // those alone would have reported a third.
  EXPECT_EQ(msgs.elms(), 2);

  msgs.clear();
  Expression bad;
  // Neither fold knows this operator, so each adds one message, placed at the operator's token.
  SetOperatorText(bad, u"<=>");
  bad.origin = &token("<=>", TOKEN_OPERATOR);
  SetBasicType(result, VAR_INT);
  SetTemporary(result, true, c());
  FoldBinary(result, bad, seven, zero, c());
  FoldUnary(result, bad, seven, c());
  EXPECT_EQ(messages(), (std::vector<std::string>{"Uknown operator", "Uknown operator"}));
  EXPECT_EQ(msgs[0].token, bad.origin);

  // Nothing happens to a result that is no constant.
  Expression runtime;
  // A variable is not known at compile time, so the fold must neither write text nor add a
  // message.
  variable(runtime, VAR_INT);
  SetOperatorText(o, u"+");
  FoldBinary(runtime, o, seven, zero, c());
  EXPECT_EQ(text(runtime), "");
  EXPECT_EQ(msgs.elms(), 2);
}

TEST_F(FoldingTest, LogicalOperatorsDecidedByOneConstant) {
  Expression no, yes, call, o, result;
  constant(no, VAR_BOOL, "false");
  constant(yes, VAR_BOOL, "true");
  variable(call, VAR_BOOL);
  struct Row {
    const char* op;
    Expression* l;
    Expression* r;
    std::string result;
  };
  // In the first and third rows the constant settles the result whatever the call gives: false &&
  // x is false, and x || true is true.
  const Row rows[] = {{"&&", &no, &call, "false"}, {"&&", &call, &yes, "false"}, {"||", &call, &yes, "true"},
                      {"||", &no, &call, "false"}};
  for (const Row& r : rows) {
    SetOperatorText(o, P(r.op));
    SetBasicType(result, VAR_BOOL);
    SetTemporary(result, true, c());
    FoldBinary(result, o, *r.l, *r.r, c());
    EXPECT_EQ(text(result), r.result) << r.op;
  }
}

TEST_F(FoldingTest, AssignmentsStoreInTheLeftType) {
  struct Row {
    Int         lt;
    Int         rt;
    std::string r, result;
  };
  // Each value is converted as a store would do it. Reals are cut towards zero, 300 keeps its low
  // byte, 300 - 256 = 44, and 16777217 is 2^24 + 1, which single precision cannot hold, so it
  // becomes 16777216. A char is written as a hex escape, 65 being 0x41.
  const Row rows[] = {
      {VAR_INT, VAR_FLT, "1.9", "1"},        {VAR_INT, VAR_DBL, "-1.9", "-1"},     {VAR_BYTE, VAR_INT, "300", "44"},
      {VAR_BOOL, VAR_INT, "5", "true"},      {VAR_BOOL, VAR_CHAR, "'\\0'", "false"}, {VAR_CHAR, VAR_INT, "65", "'\\x41'"},
      {VAR_FLT, VAR_INT, "16777217", "16777216"}, {VAR_DBL, VAR_FLT, "0.1", "0.10000000149011612"},
      {VAR_UINT, VAR_INT, "-1", "4294967295"}, {VAR_INT, VAR_DBL, "1e300", "-2147483648"},
  };
  for (const Row& r : rows) {
    Expression left, right, o, result;
    // The left operand only supplies the type here; the result takes that type directly instead of
    // asking BinaryResultVarType.
    constant(left, r.lt, "");
    constant(right, r.rt, r.r);
    SetOperatorText(o, u"=");
    result.type = left.type;
    SetTemporary(result, true, c());
    FoldBinary(result, o, left, right, c());
    EXPECT_EQ(text(result), r.result) << r.r;
  }
  // A pointer takes null, or the value's 64 bits.
  Expression target, null, o, result;
  constant(target, VAR_INT, "");
  // One pointer level turns the target into an int*. It is set before the result copies the type,
  // so the result is a pointer too.
  target.type.ptrs = 1;
  make(null, "null", TOKEN_KEYWORD);
  SetOperatorText(o, u"=");
  result.type = target.type;
  SetTemporary(result, true, c());
  FoldBinary(result, o, target, null, c());
  EXPECT_EQ(text(result), "null");
  EXPECT_EQ(msgs.elms(), 0);
}

TEST_F(FoldingTest, IntegerFoldsAgreeWithWrappingArithmeticOfTheComputingType) {
  // The computing type of two integer operands: int, then uint over int,
  // long over both, ulong over everything; the value wraps at its width.
  struct Type {
    Int  varType;
    Bool isSigned;
    Int  bits;
  };
  // The order is fixed: the choice of the computing type below picks entries by index.
  const Type types[] = {{VAR_INT, true, 32}, {VAR_UINT, false, 32}, {VAR_LONG, true, 64}, {VAR_ULONG, false, 64}};
  // Keeps each value as a 64-bit pattern cut to its type's width. A 32-bit signed value is
  // sign-extended, so 0xFFFFFFFF becomes the pattern of -1 for an int but stays 4294967295 for a
  // uint.
  auto canonical = [](ULong v, const Type& t) -> ULong {
    if (t.bits == 64) return v;
    return t.isSigned ? ULong(Long(Int(UInt(v)))) : ULong(UInt(v));
  };
  auto textOf = [](ULong v, const Type& t) {
    return t.isSigned ? std::to_string(Long(v)) : std::to_string(v);
  };
  // The fixed seed gives the same operands on each run, so a failure can be repeated.
  std::mt19937_64 rng(21);
  const ULong     specials[] = {0, 1, 2, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x100000000, 0x7FFFFFFFFFFFFFFF,
                                0x8000000000000000, ~0ull};
  // The first 100 rounds go through each ordered pair of the ten special values once, n % 10 on
  // the left and n / 10 on the right; the other 500 use random operands. The types are random
  // throughout.
  for (int n = 0; n < 600; n++) {
    const Type& lt = types[rng() % 4];
    const Type& rt = types[rng() % 4];
    ULong       a = canonical(n < 100 ? specials[n % 10] : rng(), lt);
    ULong       b = canonical(n < 100 ? specials[n / 10] : rng(), rt);
    // The computing type.
    const Type& ct = lt.bits == 64 || rt.bits == 64 ? (lt.varType == VAR_ULONG || rt.varType == VAR_ULONG ? types[3] : types[2])
                     : (lt.varType == VAR_UINT || rt.varType == VAR_UINT ? types[1] : types[0]);
    ULong x = canonical(a, ct), y = canonical(b, ct);
    struct Op {
      const char* text;
      ULong       value;
    };
    // The patterns must be compared with the computing type's sign: -1 is below 1 as a signed
    // value, but above it as an unsigned one.
    Bool        less = ct.isSigned ? Long(x) < Long(y) : x < y;
    // Computed in ULong, where overflow wraps by definition. The low 32 bits of these six
    // operations depend only on the low 32 bits of the operands, so cutting the value afterwards
    // gives the right 32-bit result.
    const Op    ops[] = {{"+", x + y}, {"-", x - y}, {"*", x * y}, {"&", x & y}, {"|", x | y}, {"^", x ^ y}};
    const std::string l = textOf(a, lt), r = textOf(b, rt);
    for (const Op& op : ops) {
      Expression probe;
      SetOperatorText(probe, P(op.text));
      Int resultType = BinaryResultVarType(probe.text, lt.varType, rt.varType);
      // The result type can differ from the computing type, so it is looked up on its own, and the
      // test stops if it is none of the four.
      const Type* res = nullptr;
      for (const Type& t : types)
        if (t.varType == resultType) res = &t;
      ASSERT_NE(res, nullptr) << op.text;
      // Narrowed twice, first to the computing type and then to the result type: uint 0 - int 1 is
      // 4294967295 as a uint, and then -1 as the int that is stored.
      ASSERT_EQ(fold(lt.varType, l, op.text, rt.varType, r), textOf(canonical(canonical(op.value, ct), *res), *res))
          << l << ' ' << op.text << ' ' << r;
    }
    ASSERT_EQ(fold(lt.varType, l, "<", rt.varType, r), less ? "true" : "false") << l << " < " << r;
    ASSERT_EQ(fold(lt.varType, l, "==", rt.varType, r), x == y ? "true" : "false") << l << " == " << r;
  }
}
