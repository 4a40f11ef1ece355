// Scalar minimum, maximum, middle and average bindings: which argument
// comes out on ties, NaNs and zeros of both signs, the unsigned and the
// 64-bit comparisons, the nesting of more arguments, the averages'
// one-third constants, and the width each result is stored at.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bind_machine.h"

using namespace MV;
using namespace BindMachineTest;

namespace {
const Flt kScalarNaN = std::numeric_limits<Flt>::quiet_NaN();
const Dbl kScalarNaND = std::numeric_limits<Dbl>::quiet_NaN();
// The 32 bits are zero-extended to U64, which matches how ScalarPerform returns a four-byte
// result. Comparing bits rather than values lets a NaN equal itself and keeps -0 apart from +0.
U64 FltBits(Flt f) { return std::bit_cast<UInt>(f); }
U64 DblBits(Dbl d) { return std::bit_cast<U64>(d); }

// The width of a value of a scalar type named in a text.
Int ScalarWidth(const std::string& type) { return type == "I64" || type == "Dbl" ? 8 : 4; }

// The text must start with the result type and a space and end with the closing parenthesis,
// because ScalarPerform cuts the types out by those marks. It needs one argument per parameter.
struct ScalarRow {
  const char*      text;
  std::vector<U64> args; // bit patterns at the widths the text's parameters have
  U64              result;
};

// Performs the text with its arguments and gives the stored result's bits;
// the bytes of the result slot beyond the result's width must stay as they were.
U64 ScalarPerform(const ScalarRow& row) {
  // For "Int MV.Min(Int,UInt)" the result type is "Int", four bytes wide, and params becomes
  // "Int,UInt" once the closing parenthesis is dropped.
  std::string text = row.text;
  Int         resultWidth = ScalarWidth(text.substr(0, text.find(' ')));
  std::string params = text.substr(text.find('(') + 1);
  params.resize(params.size() - 1);
  BindMachine m;
  // A known pattern over the whole 16-byte slot lets the check after the call find a store that is
  // too wide.
  m.fill(16, 16, 0xEE);
  // Operand 0 is the result; the arguments follow it in the order of the text.
  std::vector<CodeOperand> ops = {BStack(16)};
  size_t                   start = 0;
  for (size_t i = 0; i < row.args.size(); i++) {
    // The last parameter has no comma after it: find gives npos, substr takes the rest, and npos +
    // 1 wraps to 0 just as the loop ends.
    size_t      comma = params.find(',', start);
    std::string type = params.substr(start, comma - start);
    start = comma + 1;
    Int at = 64 + 16 * Int(i);
    // With 0xCC behind a four-byte argument, a handler that reads eight bytes gets a wrong value
    // instead of a lucky zero extension.
    m.fill(at, 16, 0xCC);
    if (ScalarWidth(type) == 8) m.put<U64>(at, row.args[i]);
    else m.put<UInt>(at, UInt(row.args[i]));
    ops.push_back(BStack(at));
  }
  InstructionHandler h = Bound(text);
  if (!h) return 0;
  m.code.clear();
  // AddInstruction gives an offset into the code, so the instruction is looked up through
  // InstructionAt for the operands and for the call.
  Int at = AddInstruction(m.code, h, Int(ops.size()));
  for (size_t i = 0; i < ops.size(); i++) InstructionAt(m.code, at).op()[i] = ops[i];
  CodeInstruction& ins = InstructionAt(m.code, at);
  // The handler returns the address of the next instruction, 8 bytes plus 12 for each operand
  // further on. Two arguments and the result make three operands, so 44 bytes.
  EXPECT_EQ(h(ins, m.env()) - reinterpret_cast<Byte*>(&ins), 8 + 12 * Long(ops.size()));
  // A four-byte result leaves bytes 4 to 15 of the slot to check, an eight-byte one bytes 8 to 15.
  for (Int i = resultWidth; i < 16; i++) EXPECT_EQ(m.get<Byte>(16 + i), 0xEE) << "byte " << i << " of the result slot";
  // A four-byte result comes back zero-extended, so a row expecting -3 has to state UInt(-3) and
  // not U64(-3).
  return resultWidth == 8 ? m.get<U64>(16) : m.get<UInt>(16);
}

void ScalarCheckRows(const std::vector<ScalarRow>& rows) {
  for (const ScalarRow& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(ScalarPerform(r), r.result) << std::hex << r.result;
  }
}
} // namespace

// Min acts as a < b ? a : b and Max as a > b ? a : b. A comparison with NaN is false, and so is
// one between the two zeros, so in both cases the second argument comes out with its own bits.
TEST(BindScalarTest, TwoArgumentsGiveTheFirstOnlyWhenStrictlySmallerOrLarger) {
  const U64 nan = FltBits(kScalarNaN), one = FltBits(1), pz = FltBits(0.0f), nz = FltBits(-0.0f);
  ScalarCheckRows({
      {"Int MV.Min(Int,Int)", {UInt(-3), 2}, UInt(-3)},
      {"Int MV.Max(Int,Int)", {UInt(-3), 2}, 2},
      {"Flt MV.Min(Flt,Flt)", {one, nan}, nan},
      {"Flt MV.Min(Flt,Flt)", {nan, one}, one},
      {"Flt MV.Max(Flt,Flt)", {one, nan}, nan},
      {"Flt MV.Max(Flt,Flt)", {nan, one}, one},
      {"Flt MV.Min(Flt,Flt)", {nz, pz}, pz},
      {"Flt MV.Min(Flt,Flt)", {pz, nz}, nz},
      {"Flt MV.Max(Flt,Flt)", {pz, nz}, nz},
      {"Dbl MV.Min(Dbl,Dbl)", {DblBits(1), DblBits(kScalarNaND)}, DblBits(kScalarNaND)},
      {"Dbl MV.Max(Dbl,Dbl)", {DblBits(-0.0), DblBits(0.0)}, DblBits(0.0)},
      // The Int converted to Flt first (to nearest): 2^24 + 1 becomes 2^24.
      {"Flt MV.Min(Int,Flt)", {16777217, FltBits(16777218.0f)}, FltBits(16777216.0f)},
      {"Flt MV.Min(Flt,Int)", {FltBits(16777218.0f), 16777217}, FltBits(16777216.0f)},
      {"Flt MV.Max(Int,Flt)", {3, FltBits(2.5f)}, FltBits(3.0f)},
      {"Flt MV.Max(Flt,Int)", {nan, 3}, FltBits(3.0f)},
  });
}

// UInt(-1) counts as 4294967295 here, so Min against 5 gives 5 and Max gives 4294967295, where a
// signed comparison would give the opposite.
TEST(BindScalarTest, TheUnsignedFormsCompareBothArgumentsUnsigned) {
  ScalarCheckRows({
      {"Int MV.Min(Int,UInt)", {UInt(-1), 5}, 5},
      {"Int MV.Min(UInt,Int)", {5, UInt(-1)}, 5},
      {"UInt MV.Min(UInt,UInt)", {0xFFFFFFFFu, 0x80000000u}, 0x80000000u},
      {"UInt MV.Max(Int,UInt)", {UInt(-1), 5}, 4294967295u},
      {"UInt MV.Max(UInt,Int)", {5, UInt(-1)}, 4294967295u},
      {"UInt MV.Max(UInt,UInt)", {0x80000000u, 7}, 0x80000000u},
  });
  // One handler serves each operator's three texts.
  InstructionHandler min = Bound("Int MV.Min(Int,UInt)"), max = Bound("UInt MV.Max(Int,UInt)");
  EXPECT_EQ(Bound("Int MV.Min(UInt,Int)"), min);
  EXPECT_EQ(Bound("UInt MV.Min(UInt,UInt)"), min);
  EXPECT_EQ(Bound("UInt MV.Max(UInt,Int)"), max);
  EXPECT_EQ(Bound("UInt MV.Max(UInt,UInt)"), max);
  // This also fails if neither text is bound, since two null handlers would be equal.
  EXPECT_NE(min, max);
  // The signed pair needs a handler of its own: as signed numbers -1 is below 5, as unsigned ones
  // it is above.
  EXPECT_NE(Bound("Int MV.Min(Int,Int)"), min);
}

// Zero extension would turn -1 into 4294967295, which is still below 4294967296, so the first row
// would pick the same argument but store the wrong upper half.
TEST(BindScalarTest, AnIntAgainstAnI64IsWidenedWithItsSign) {
  ScalarCheckRows({
      {"I64 MV.Min(Int,I64)", {UInt(-1), 4294967296ull}, U64(-1)},
      {"I64 MV.Max(Int,I64)", {7, U64(-8589934592ll)}, 7},
      {"I64 MV.Max(Int,I64)", {UInt(-1), U64(-2)}, U64(-1)},
  });
}

// The NaN rows tell the nestings apart. Max(3, Max(NaN, 2)) is 3, while Max(Max(3, NaN), 2) would
// lose the 3 to the NaN and end at 2.
TEST(BindScalarTest, MoreArgumentsNestFromTheRight) {
  const U64 nan = FltBits(kScalarNaN);
  ScalarCheckRows({
      {"Int MV.Min(Int,Int,Int)", {4, UInt(-2), 3}, UInt(-2)},
      {"Int MV.Max(Int,Int,Int,Int)", {4, 2, 9, 1}, 9},
      // Min(1, Min(NaN, 2)): the NaN loses to 2, then 1 is smaller.
      {"Flt MV.Min(Flt,Flt,Flt)", {FltBits(1), nan, FltBits(2)}, FltBits(1)},
      {"Flt MV.Min(Flt,Flt,Flt)", {FltBits(1), FltBits(0), nan}, nan},
      {"Flt MV.Max(Flt,Flt,Flt)", {FltBits(3), nan, FltBits(2)}, FltBits(3)},
      {"Flt MV.Min(Flt,Flt,Flt,Flt)", {FltBits(1), nan, FltBits(3), FltBits(2)}, FltBits(1)},
      {"Flt MV.Max(Flt,Flt,Flt,Flt)", {nan, FltBits(1), FltBits(2), FltBits(0)}, FltBits(2)},
      {"Dbl MV.Min(Dbl,Dbl,Dbl)", {DblBits(1), DblBits(kScalarNaND), DblBits(2)}, DblBits(1)},
      {"Dbl MV.Max(Dbl,Dbl,Dbl,Dbl)", {DblBits(5), DblBits(kScalarNaND), DblBits(1), DblBits(2)}, DblBits(5)},
  });
}

// The order shows when the bounds are reversed: 5 between 10 and 0 gives 0, as the upper bound is
// tested first, where testing the lower one first would give 10. A NaN value or bound fails its
// comparisons, so a NaN value passes through and a NaN lower bound has no effect.
TEST(BindScalarTest, MiddleTestsTheUpperBoundFirst) {
  const U64 nan = FltBits(kScalarNaN);
  ScalarCheckRows({
      {"Int MV.Mid(Int,Int,Int)", {5, 10, 0}, 0},
      {"Int MV.Mid(Int,Int,Int)", {UInt(-5), 10, 0}, 10},
      {"Int MV.Mid(Int,Int,Int)", {3, 0, 10}, 3},
      {"Int MV.Mid(Int,Int,Int)", {10, 0, 10}, 10},
      {"Flt MV.Mid(Flt,Flt,Flt)", {nan, FltBits(0), FltBits(1)}, nan},
      {"Flt MV.Mid(Flt,Flt,Flt)", {FltBits(0.5f), nan, FltBits(1)}, FltBits(0.5f)},
      {"Flt MV.Mid(Flt,Flt,Flt)", {FltBits(2), nan, FltBits(1)}, FltBits(1)},
      {"Dbl MV.Mid(Dbl,Dbl,Dbl)", {DblBits(-1), DblBits(0), DblBits(3)}, DblBits(0)},
  });
}

TEST(BindScalarTest, AveragesMultiplyTheSumByAConstant) {
  ScalarCheckRows({
      {"Flt MV.Avg(Flt,Flt)", {FltBits(2), FltBits(4)}, FltBits(3)},
      {"Flt MV.Avg(Flt,Flt,Flt,Flt)", {FltBits(1), FltBits(2), FltBits(3), FltBits(6)}, FltBits(3)},
      {"Dbl MV.Avg(Dbl,Dbl)", {DblBits(2), DblBits(5)}, DblBits(3.5)},
      {"Dbl MV.Avg(Dbl,Dbl,Dbl,Dbl)", {DblBits(1), DblBits(2), DblBits(3), DblBits(6)}, DblBits(3)},
      // Times the nearest one-third of the type, not divided by 3: the two differ here.
      {"Flt MV.Avg(Flt,Flt,Flt)", {FltBits(1), FltBits(1), FltBits(3)}, FltBits(5.0f * 0.3333333432674408f)},
      {"Dbl MV.Avg(Dbl,Dbl,Dbl)", {DblBits(1), DblBits(1), DblBits(3)}, DblBits(1.6666666666666665)},
  });
  // These two guard the rows above: if product and quotient were equal, the rows could not tell
  // multiplying from dividing.
  EXPECT_NE(5.0f * 0.3333333432674408f, 5.0f / 3.0f);
  EXPECT_NE(1.6666666666666665, 5.0 / 3.0);
}

// Positions count from 0 and a tie goes to the earliest: 2, 1, 1 gives 1, and two equal values
// give 0. The result is a four-byte Int even for Dbl arguments.
TEST(BindScalarTest, PositionsOfTheSmallestAndLargestComeFromTheEngine) {
  ScalarCheckRows({
      {"Int MV.MinI(Int,Int,Int)", {2, 1, 1}, 1},
      {"Int MV.MaxI(Flt,Flt)", {FltBits(3), FltBits(3)}, 0},
      {"Int MV.MaxI(Dbl,Dbl,Dbl,Dbl)", {DblBits(1), DblBits(5), DblBits(5), DblBits(2)}, 1},
      {"Int MV.MinI(Int,Int,Int,Int)", {4, 3, 2, 1}, 3},
  });
}
