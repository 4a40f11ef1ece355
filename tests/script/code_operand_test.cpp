/*
 * Checks how a CodeOperand turns its kind and two offsets into a memory address at run time, and
 * how CodeProgram numbers the engine addresses that operands name by index. OperandMachine wires a
 * program's environment to small local buffers, so an expected address can be written as buffer
 * plus offset. The tests compare address and refAddress with those sums, then look at the byte
 * order of immediates, a moved heap and shared table entries. The last test, in debug builds,
 * expects a stop for ids outside their tables.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "script/code_program.h"
#include "script_asm.h"

using namespace MV;
using namespace ScriptAsmTest;

namespace {
struct OperandMachine {
  CodeProgram p;
  Byte        paramArea[64] = {}, objectArea[64] = {}, resultArea[16] = {};
  Byte        target[64] = {};  // what the stored pointers point into
  Int         engineGlobal = 0; // an engine object reached through the address table

  OperandMachine() {
    // Sized before create, because the environment keeps its own heap pointer, which a later
    // resize does not update.
    p.heap.setNum(64);
    p.internAddress(&objectArea); // index 0
    p.internAddress(&engineGlobal); // index 1
    p.environment.create(p);
    CodeEnvironment& e = p.environment;
    e.frame = e.stack.data() + 256;
    e.params = paramArea;
    e.object = objectArea;
    e.result = resultArea;
    // A pointer to target at offset 8 of each pointer-holding place.
    Byte* t = target;
    std::memcpy(e.frame + 8, &t, 8);
    std::memcpy(paramArea + 8, &t, 8);
    std::memcpy(objectArea + 8, &t, 8);
    std::memcpy(p.heap.data() + 8, &t, 8);
  }
};
} // namespace

TEST(CodeOperandTest, AddressAndPointerSlotOfEveryKind) {
  OperandMachine m;
  CodeEnvironment& e = m.p.environment;
  Byte* heap = m.p.heap.data();
  // The address table entry of OPERAND_ADDRESS_REF holds a pointer too.
  Byte* t = m.target;
  // Entry 0 of the address table is objectArea, so OPERAND_ADDRESS_REF with offset 0 finds its
  // pointer in these first 8 bytes.
  std::memcpy(m.objectArea + 0, &t, 8);
  // Kinds without REF must ignore offset2; the 99 would show in the address if one added it. A REF
  // kind reads the pointer at base plus offset, then adds offset2: the stack row finds target at
  // frame + 8 and gives target + 5.
  struct Row {
    Int   kind, offset, offset2;
    Byte* address;
    Byte* slot;
  } rows[] = {
      {OPERAND_STACK, 24, 99, e.frame + 24, nullptr},
      {OPERAND_STACK_REF, 8, 5, m.target + 5, e.frame + 8},
      {OPERAND_PARAM, 4, 99, m.paramArea + 4, nullptr},
      {OPERAND_PARAM_REF, 8, 12, m.target + 12, m.paramArea + 8},
      {OPERAND_OBJECT, 16, 99, m.objectArea + 16, nullptr},
      {OPERAND_OBJECT_REF, 8, 0, m.target, m.objectArea + 8},
      {OPERAND_RESULT, 40, 99, m.resultArea, nullptr},
      {OPERAND_HEAP, 32, 99, heap + 32, nullptr},
      {OPERAND_HEAP_REF, 8, 3, m.target + 3, heap + 8},
      {OPERAND_ADDRESS, 1, 99, reinterpret_cast<Byte*>(&m.engineGlobal), nullptr},
      {OPERAND_ADDRESS_REF, 0, 7, m.target + 7, m.objectArea},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    CodeOperand o = Operand(r.kind, r.offset, r.offset2);
    EXPECT_EQ(o.address(e), r.address);
    EXPECT_EQ(o.refAddress(e), r.slot);
  }
  // An immediate is stored in the operand itself, so its address is that of its own offset field
  // and it has no pointer slot.
  CodeOperand imm = Operand(OPERAND_IMMEDIATE, 1, 2);
  EXPECT_EQ(imm.address(e), &imm.offset);
  EXPECT_EQ(imm.refAddress(e), nullptr);
}

TEST(CodeOperandTest, ImmediateReadsAsOneLittleEndianValue) {
  OperandMachine m;
  CodeOperand o = ImmediateOperand(0x1122334455667788);
  EXPECT_EQ(o.offset, 0x55667788);
  EXPECT_EQ(o.offset2, 0x11223344);
  const Byte* v = static_cast<const Byte*>(o.address(m.p.environment));
  Long  l;
  Int   i;
  I16   s;
  std::memcpy(&l, v, 8);
  std::memcpy(&i, v, 4);
  std::memcpy(&s, v, 2);
  EXPECT_EQ(l, 0x1122334455667788);
  EXPECT_EQ(i, 0x55667788);
  EXPECT_EQ(s, 0x7788);
  EXPECT_EQ(v[0], 0x88);
}

TEST(CodeOperandTest, ResultIgnoresItsOffset) {
  OperandMachine m;
  EXPECT_EQ(Operand(OPERAND_RESULT, 0).address(m.p.environment), Operand(OPERAND_RESULT, 64).address(m.p.environment));
}

TEST(CodeOperandTest, HeapOperandsFollowTheHeapWhereverItIs) {
  // Heap operands are resolved at run time, so the heap may be laid out
  // (and moved) after the code is compiled.
  OperandMachine m;
  CodeOperand o = Operand(OPERAND_HEAP, 16);
  Byte* first = static_cast<Byte*>(o.address(m.p.environment));
  m.p.heap.setNum(128);
  // Without this the operand would still resolve against the block the heap had before it grew.
  m.p.environment.heap = m.p.heap.data();
  EXPECT_EQ(o.address(m.p.environment), m.p.heap.data() + 16);
  EXPECT_NE(o.address(m.p.environment), first);
}

TEST(CodeOperandTest, EngineAddressesAreInternedOnce) {
  CodeProgram p;
  Int a = 0, b = 0;
  EXPECT_EQ(p.internAddress(&a), 0);
  EXPECT_EQ(p.internAddress(&b), 1);
  EXPECT_EQ(p.internAddress(&a), 0);
  EXPECT_EQ(p.internAddress(reinterpret_cast<Byte*>(&b) + 0), 1);
  EXPECT_EQ(p.addresses.elms(), 2);
}

#ifndef NDEBUG
// The compiler never writes these; a debug build stops at them.
TEST(CodeOperandDeathTest, KindsAndHandlersOutsideTheirTablesStopADebugBuild) {
  // The machine interned two addresses, so index 2 is the first one outside the table.
  OperandMachine m;
  EXPECT_DEATH(Operand(OPERAND_NUM).address(m.p.environment), "operand kind outside");
  EXPECT_DEATH(Operand(-1).refAddress(m.p.environment), "operand kind outside");
  EXPECT_DEATH(Operand(OPERAND_ADDRESS, 2).address(m.p.environment), "engine address outside");
  CodeProgram p;
  MakeProgram(p, 1, false);
  Asm a;
  a.add("nop", {});
  // Patched before into hands the code to the function; the id is one past the last handler.
  InstructionAt(a.code, 0).handler = UInt(ScriptHandlerElms);
  a.into(p.functions[0], 8);
  p.environment.create(p);
  EXPECT_DEATH(p.environment.run(p.functions[0]), "handler id outside");
}
#endif
