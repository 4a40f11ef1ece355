/*
 * Runs script instructions one at a time, looked up by name, and checks both the memory each one
 * changes and the place where execution would continue. The first test is table-driven: a row
 * gives the operands and the frame contents before and after, and one loop builds, performs and
 * compares it. The later tests build the same single-instruction machine but adjust its
 * environment by hand or expect a fault, because their outcomes lie outside the frame, in a second
 * copy of the code, or in an exception. The machine has to be set up fully before the instruction
 * is performed, and slots are read back only afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "script/script_fault.h"
#include "script_asm.h"

using namespace MV;
using namespace ScriptAsmTest;

namespace {
constexpr Int NAMED_JUMP_TARGET = 1000; // the target of every jump below: far from any advance

// Gives the bit pattern, not the numeric value, widened with zeros to the 64 bits a slot value
// holds. Converting the number instead would lose what the rows test: -0.0f must arrive as
// 0x80000000, not as 0.
ULong FltBits(Flt f) {
  UInt u;
  std::memcpy(&u, &f, 4);
  return u;
}
// The 8-byte counterpart. For -0.0 it gives 0x8000000000000000, which is nonzero as an integer, so
// a condition that tested the raw bits would jump where the "goto cond d" row expects the advance
// of 32.
ULong DblBits(Dbl d) {
  ULong u;
  std::memcpy(&u, &d, 8);
  return u;
}
} // namespace

TEST(NamedInstructionTest, EffectAndAdvanceOfEachInstruction) {
  // An element size of -1 given as a Long. In the "ptr add 2u" row the index 0xFFFF is read
  // unsigned, so the result is 100 + 65535 * -1.
  const Long m1 = -1;
  // Columns: name, operands, slots before, slots after, and the next position counted from the
  // instruction's start. A slot is offset, width, value. Without a jump the next position is 8
  // bytes plus 12 per operand, so 32 for two and 56 for four. Values are chosen so that a wrong
  // width or sign shows: 0x100000000 is true in 8 bytes but zero in its low 4, and index 0xFF with
  // size 4 moves by -4 signed but by 1020 unsigned. Slots wider than the store, as in "set const
  // 1", prove that the neighbouring bytes survive.
  const InstructionRow rows[] = {
      {"nop", {}, {}, {}, 8},
      {"goto", {Imm(NAMED_JUMP_TARGET)}, {}, {}, NAMED_JUMP_TARGET},
      // Conditions are read at the width the variant names.
      {"goto cond 8", {Imm(NAMED_JUMP_TARGET), Stack(0)}, {{0, 8, 0x100000000}}, {}, NAMED_JUMP_TARGET},
      {"goto cond 4", {Imm(NAMED_JUMP_TARGET), Stack(0)}, {{0, 8, 0x100000000}}, {}, 32},
      {"goto cond 2", {Imm(NAMED_JUMP_TARGET), Stack(0)}, {{0, 8, 0x100}}, {}, NAMED_JUMP_TARGET},
      {"goto cond 1", {Imm(NAMED_JUMP_TARGET), Stack(0)}, {{0, 8, 0x100}}, {}, 32},
      {"goto cond n 8", {Imm(NAMED_JUMP_TARGET), Stack(0)}, {{0, 8, 0x100000000}}, {}, 32},
      {"goto cond n 4", {Imm(NAMED_JUMP_TARGET), Stack(0)}, {{0, 8, 0x100000000}}, {}, NAMED_JUMP_TARGET},
      {"goto cond n 2", {Imm(NAMED_JUMP_TARGET), Stack(0)}, {{0, 8, 0x10000}}, {}, NAMED_JUMP_TARGET},
      {"goto cond n 1", {Imm(NAMED_JUMP_TARGET), Stack(0)}, {{0, 8, 0x100}}, {}, NAMED_JUMP_TARGET},
      // -0.0 is zero; a NaN is not.
      {"goto cond f", {Imm(NAMED_JUMP_TARGET), Stack(0)}, {{0, 4, FltBits(-0.0f)}}, {}, 32},
      {"goto cond n f", {Imm(NAMED_JUMP_TARGET), Stack(0)}, {{0, 4, FltBits(-0.0f)}}, {}, NAMED_JUMP_TARGET},
      {"goto cond f", {Imm(NAMED_JUMP_TARGET), Stack(0)}, {{0, 4, FltBits(NAN)}}, {}, NAMED_JUMP_TARGET},
      {"goto cond n f", {Imm(NAMED_JUMP_TARGET), Stack(0)}, {{0, 4, FltBits(NAN)}}, {}, 32},
      {"goto cond f", {Imm(NAMED_JUMP_TARGET), Stack(0)}, {{0, 4, FltBits(0.5f)}}, {}, NAMED_JUMP_TARGET},
      {"goto cond d", {Imm(NAMED_JUMP_TARGET), Stack(0)}, {{0, 8, DblBits(-0.0)}}, {}, 32},
      {"goto cond n d", {Imm(NAMED_JUMP_TARGET), Stack(0)}, {{0, 8, DblBits(-0.0)}}, {}, NAMED_JUMP_TARGET},
      {"goto cond d", {Imm(NAMED_JUMP_TARGET), Stack(0)}, {{0, 8, DblBits(NAN)}}, {}, NAMED_JUMP_TARGET},
      {"goto cond n d", {Imm(NAMED_JUMP_TARGET), Stack(0)}, {{0, 8, DblBits(NAN)}}, {}, 32},
      // Constants: the operand's value fields, offset first.
      {"set const 8", {Stack(16), Operand(OPERAND_IMMEDIATE, 0x11111111, 0x22222222)}, {}, {{16, 8, 0x2222222211111111}}, 32},
      {"set const 4", {Stack(16), Imm(0x1122334455667788)}, {{16, 8, ~0ull}}, {{16, 8, 0xFFFFFFFF55667788}}, 32},
      {"set const 2", {Stack(16), Imm(0x12345678)}, {{16, 8, ~0ull}}, {{16, 8, 0xFFFFFFFFFFFF5678}}, 32},
      {"set const 1", {Stack(16), Imm(0x12345678)}, {{16, 8, ~0ull}}, {{16, 8, 0xFFFFFFFFFFFFFF78}}, 32},
      {"set const heap 4", {Stack(16), Stack(0)}, {{0, 8, 0x1122334455667788}}, {{16, 8, 0x55667788}}, 32},
      {"set const heap 8", {Stack(16), Stack(0)}, {{0, 8, 0x1122334455667788}}, {{16, 8, 0x1122334455667788}}, 32},
      // A pointer is 8 bytes: "indirection" copies all of it.
      {"indirection", {Stack(16), Stack(0)}, {FramePtr(0, 200)}, {FramePtr(16, 200)}, 32},
      {"set addr stack", {Imm(16), Stack(40)}, {}, {FramePtr(16, 40)}, 32},
      {"address of", {Stack(16), Stack(40)}, {}, {FramePtr(16, 40)}, 32},
      {"address of", {StackRef(8, 4), Stack(40)}, {FramePtr(8, 100)}, {FramePtr(104, 40)}, 32},
      // offset: base + index * size into the reference's pointer slot.
      {"offset 1s", {StackRef(16), Stack(48), Stack(0), Imm(4)}, {{0, 8, 0xFF}}, {FramePtr(16, 48 - 4)}, 56},
      {"offset 1u", {StackRef(16), Stack(48), Stack(0), Imm(4)}, {{0, 8, 0xFF}}, {FramePtr(16, 48 + 1020)}, 56},
      {"offset 2s", {StackRef(16), Stack(48), Stack(0), Imm(2)}, {{0, 8, 0xFFFF}}, {FramePtr(16, 48 - 2)}, 56},
      {"offset 2u", {StackRef(16), Stack(48), Stack(0), Imm(2)}, {{0, 8, 0xFFFF}}, {FramePtr(16, 48 + 131070)}, 56},
      {"offset 4s", {StackRef(16), Stack(48), Stack(0), Imm(8)}, {{0, 8, 0xFFFFFFFF}}, {FramePtr(16, 48 - 8)}, 56},
      {"offset 4u", {StackRef(16), Stack(48), Stack(0), Imm(8)}, {{0, 8, 0xFFFFFFFF}}, {FramePtr(16, 48 + 0x7FFFFFFF8)}, 56},
      {"offset 8s", {StackRef(16), Stack(48), Stack(0), Imm(4)}, {{0, 8, 0x100000001}}, {FramePtr(16, 48 + 4)}, 56},
      {"offset 8s", {StackRef(16), Stack(48), Stack(0), Imm(4)}, {{0, 8, 0x1FFFFFFFF}}, {FramePtr(16, 48 - 4)}, 56},
      {"offset 8u", {StackRef(16), Stack(48), Stack(0), Imm(4)}, {{0, 8, 0x1FFFFFFFF}}, {FramePtr(16, 48 + 0x3FFFFFFFC)}, 56},
      // The element size may be negative (pointer minus integer).
      {"add ptr 1s", {Stack(16), Stack(0), Imm(4)}, {{0, 1, 0xFF}, FramePtr(16, 100)}, {FramePtr(16, 96)}, 44},
      {"add ptr 4u", {Stack(16), Stack(0), Imm(-1)}, {{0, 4, 3}, FramePtr(16, 100)}, {FramePtr(16, 97)}, 44},
      {"ptr add 2u", {Stack(24), Stack(16), Stack(0), Imm(m1)}, {{0, 2, 0xFFFF}, FramePtr(16, 100)}, {FramePtr(24, 100 - 65535)}, 56},
      {"ptr add 8s", {Stack(24), Stack(16), Stack(0), Imm(8)}, {{0, 8, 0x100000002}, FramePtr(16, 100)}, {FramePtr(24, 116)}, 56},
      {"inc ptr 2", {Stack(16)}, {FramePtr(16, 100)}, {FramePtr(16, 102)}, 20},
      {"inc ptr 4", {Stack(16)}, {FramePtr(16, 100)}, {FramePtr(16, 104)}, 20},
      {"inc ptr 8", {Stack(16)}, {FramePtr(16, 100)}, {FramePtr(16, 108)}, 20},
      {"dec ptr 2", {Stack(16)}, {FramePtr(16, 100)}, {FramePtr(16, 98)}, 20},
      {"dec ptr 4", {Stack(16)}, {FramePtr(16, 100)}, {FramePtr(16, 96)}, 20},
      {"dec ptr 8", {Stack(16)}, {FramePtr(16, 100)}, {FramePtr(16, 92)}, 20},
      {"inc ptr n", {Stack(16), Imm(12)}, {FramePtr(16, 100)}, {FramePtr(16, 112)}, 32},
      {"dec ptr n", {Stack(16), Imm(12)}, {FramePtr(16, 100)}, {FramePtr(16, 88)}, 32},
      // Pointers are 64-bit: a step carries into the high half.
      {"inc ptr 8", {Stack(16)}, {{16, 8, 0xFFFFFFFC}}, {{16, 8, 0x100000004}}, 20},
      // ptr diff: a 64-bit count, truncated toward zero.
      {"ptr diff", {Stack(32), Stack(16), Stack(24), Imm(4)}, {FramePtr(16, 112), FramePtr(24, 100)}, {{32, 8, 3}}, 56},
      {"ptr diff", {Stack(32), Stack(16), Stack(24), Imm(4)}, {FramePtr(16, 100), FramePtr(24, 112)}, {{32, 8, ULong(-3ll)}}, 56},
      {"ptr diff", {Stack(32), Stack(16), Stack(24), Imm(8)}, {FramePtr(16, 112), FramePtr(24, 100)}, {{32, 8, 1}}, 56},
      {"ptr diff", {Stack(32), Stack(16), Stack(24), Imm(1)}, {{16, 8, 0x100000000}, {24, 8, 0}}, {{32, 8, 0x100000000}}, 56},
  };
  for (const InstructionRow& r : rows) {
    // Several rows share a name, such as "ptr diff", so the trace narrows a failure to the
    // instruction but not always to one row.
    SCOPED_TRACE(r.name);
    // A new machine for each row, so that nothing one row writes can satisfy or spoil the next.
    SingleInstruction s(r);
    EXPECT_EQ(s.perform(), r.next);
    // Rows with an empty last list, such as the jumps, check the next position only.
    for (const FrameSlot& slot : r.after) EXPECT_EQ(s.get(slot), slot.value) << "at frame offset " << slot.offset;
  }
}

// These two instructions store a frame address outside the frame, where a row's slots cannot look,
// so the advance and the stored pointer are checked by hand.
TEST(NamedInstructionTest, AddressesIntoTheHeapAndTheResult) {
  InstructionRow setHeap{"set addr heap", {Imm(8), Stack(40)}, {}, {}, 32};
  SingleInstruction a(setHeap);
  // 16 bytes just hold the 8-byte pointer stored at offset 8. The environment's heap pointer is
  // set after the sizing, since it has to point at the storage that results.
  a.p.heap.setNum(16);
  a.p.environment.heap = a.p.heap.data();
  EXPECT_EQ(a.perform(), 32);
  Byte* stored;
  std::memcpy(&stored, a.p.heap.data() + 8, 8);
  EXPECT_EQ(stored, a.frame() + 40);

  InstructionRow setResult{"set addr result", {Stack(40)}, {}, {}, 20};
  SingleInstruction b(setResult);
  Byte* slot = nullptr;
  // The result place is a local pointer that starts null, so a store that never happened would
  // fail the comparison below.
  b.p.environment.result = reinterpret_cast<Byte*>(&slot);
  EXPECT_EQ(b.perform(), 20);
  EXPECT_EQ(slot, b.frame() + 40);
}

TEST(NamedInstructionTest, JumpsAreOffsetsFromTheCurrentCode) {
  // The same code copied elsewhere jumps within its new copy.
  InstructionRow jump{"goto", {Imm(24)}, {}, {}, 24};
  // The target 24 differs from the plain advance of 20 that a one-operand instruction has, so
  // falling through cannot pass for a jump.
  SingleInstruction s(jump);
  CodeFunc moved;
  moved.code = s.p.functions[0].code;
  // The environment has to name the copy as its current code before the call, since jump targets
  // count from there.
  s.p.environment.code = moved.codeStart();
  CodeInstruction& ins = *reinterpret_cast<CodeInstruction*>(moved.codeStart());
  // The instruction holds an index into the handler table. Calling the handler directly lets the
  // test pass the copy's instruction, and only the returned address is compared, so nothing needs
  // to stand at offset 24.
  EXPECT_EQ(ScriptHandlers[ins.handler](ins, s.p.environment), moved.codeStart() + 24);
}

TEST(NamedInstructionTest, PointerDifferenceOfZeroSizedElementsFaults) {
  // The pointers differ by 12 bytes, so a size of 0 would mean dividing 12 by 0. The 77 placed in
  // the result slot reveals a store made before the fault; the row's final 0 is not compared, as
  // no next position is returned.
  InstructionRow r{"ptr diff", {Stack(32), Stack(16), Stack(24), Imm(0)}, {FramePtr(16, 112), FramePtr(24, 100), {32, 8, 77}}, {}, 0};
  SingleInstruction s(r);
  EXPECT_THROW(s.perform(), ScriptFault);
  EXPECT_EQ(s.get({32, 8, 0}), 77u) << "nothing written";
}
