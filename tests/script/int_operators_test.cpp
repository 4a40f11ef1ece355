/*
 * Runs integer instructions one at a time on a prepared frame, then checks the bytes they leave
 * and the offset of the next instruction. Slots wider than the result show that neighbouring bytes
 * survive.
 */
#include <gtest/gtest.h>

#include "script_asm.h"

using namespace MV;
using namespace ScriptAsmTest;

TEST(IntOperatorsTest, WrapAroundWidthsAndSharedStorage) {
  const ULong intMax = 0x7FFFFFFF, intMin = 0x80000000, minus1 = 0xFFFFFFFF;
  // Each row lists operands, slots before, slots after and the next offset, which is 8 bytes plus
  // 12 per operand: 44 for three. A long takes the int sign-extended, so 0x100000001 - 3 gives
  // 0xFFFFFFFE.
  const InstructionRow rows[] = {
      {"int operator+(int,int)", {Stack(0), Stack(8), Stack(16)}, {{0, 8, ~0ull}, {8, 4, 2}, {16, 4, 3}}, {{0, 8, 0xFFFFFFFF00000005}}, 44},
      {"int operator+(int,int)", {Stack(0), Stack(8), Imm(1)}, {{8, 4, intMax}}, {{0, 4, intMin}}, 44},
      {"int operator-(int,int)", {Stack(0), Stack(8), Imm(2)}, {{8, 4, 1}}, {{0, 4, minus1}}, 44},
      {"int operator-(int,int)", {Stack(8), Stack(8), Stack(8)}, {{8, 4, 77}}, {{8, 4, 0}}, 44},
      {"bool operator<(int,int)", {Stack(0), Stack(8), Imm(0)}, {{0, 8, ~0ull}, {8, 4, minus1}}, {{0, 8, 0xFFFFFFFFFFFFFF01}}, 44},
      {"bool operator<(int,int)", {Stack(0), Stack(8), Imm(-1)}, {{8, 4, minus1}}, {{0, 1, 0}}, 44},
      {"void operator=(int,int)", {Stack(0), Param(0)}, {{0, 8, ~0ull}}, {{0, 8, 0xFFFFFFFF00000000}}, 32},
      {"void operator+=(long,int)", {Stack(0), Imm(-3)}, {{0, 8, 0x100000001}}, {{0, 8, 0xFFFFFFFE}}, 32},
      {"void operator+=(long,int)", {Stack(0), Stack(0)}, {{0, 8, 0x1FFFFFFFF}}, {{0, 8, 0x1FFFFFFFE}}, 32},
      {"void operator++(int)", {Stack(0)}, {{0, 8, 0x7FFFFFFF}}, {{0, 8, intMin}}, 20},
      {"void operator++(int)", {Stack(0)}, {{0, 8, 0x1FFFFFFFF}}, {{0, 8, 0x100000000}}, 20},
  };
  // Param(0) reads through params, so it needs real memory; its zero clears only the low half of
  // the slot.
  Int zeros[2] = {0, 0};
  for (const InstructionRow& r : rows) {
    SCOPED_TRACE(r.name);
    SingleInstruction s(r);
    s.p.environment.params = reinterpret_cast<Byte*>(zeros);
    EXPECT_EQ(s.perform(), r.next);
    for (const FrameSlot& slot : r.after) EXPECT_EQ(s.get(slot), slot.value) << "at frame offset " << slot.offset;
  }
}
