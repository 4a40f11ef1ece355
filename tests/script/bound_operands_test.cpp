// Engine bindings on the machine's decoded form, which runs each wrapper on
// a copy of its instruction with the operands resolved when the function was
// decoded: every operand kind, as object, argument and reference result
// slot, must designate what it designates in the canonical loop.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "math/vec.h"
#include "script_asm.h"

using namespace MV;
using namespace ScriptAsmTest;

namespace {
// Each area the operands reach has the same layout: a Vec2 at 0, a Flt at 8,
// a pointer slot for reference results at 16, and at 24 a pointer to the
// area's own 24, which a reference operand with offset2 8 follows to the
// Vec2 at 32. The areas: the method's frame (function 1, after the
// caller's), the parameter area in the caller's frame, the method object in
// the caller's frame, the heap, and a block of engine memory.
constexpr Int CALLER_FRAME = 256, PARAMS_AT = 64, OBJECT_AT = 128, RESULT_AT = 192, METHOD_FRAME = 64;
constexpr Int AREA = 48, VEC = 0, FLT = 8, SLOT = 16, PTR = 24, TARGET = 32;

alignas(8) Byte EngineBlock[AREA];

enum PLACE : Int { P_VEC, P_FLT, P_SLOT };

// The operand of a kind that designates the place of its area.
CodeOperand At(Int kind, PLACE place) {
  Int field = place == P_VEC ? VEC : place == P_FLT ? FLT : SLOT;
  switch (kind) {
    case OPERAND_ADDRESS: return Operand(kind, Int(place)); // the engine addresses are indexed by place
    case OPERAND_ADDRESS_REF: return place == P_SLOT ? Operand(kind, 2) : Operand(kind, 3, TARGET - PTR);
    case OPERAND_RESULT: return Operand(kind, 1000); // its offset is not added
    case OPERAND_IMMEDIATE: {
      Flt f = 1.5f;
      Int bits;
      std::memcpy(&bits, &f, 4);
      return Operand(kind, bits, 0);
    }
    case OPERAND_STACK_REF:
    case OPERAND_PARAM_REF:
    case OPERAND_OBJECT_REF:
    case OPERAND_HEAP_REF: return place == P_SLOT ? Operand(kind, SLOT) : Operand(kind, PTR, TARGET - PTR);
    default: return Operand(kind, field);
  }
}

struct Machine {
  CodeProgram p;

  Byte* area(Int i) {
    Byte* s = p.environment.stack.data();
    Byte* areas[] = {s + CALLER_FRAME, s + PARAMS_AT, s + OBJECT_AT, p.heap.data(), EngineBlock};
    return areas[i];
  }
  // Every area as its layout says, the result place a Vec2 too.
  void fill() {
    std::memset(p.environment.stack.data(), 0, size_t(CALLER_FRAME + METHOD_FRAME));
    std::memset(EngineBlock, 0, sizeof(EngineBlock));
    std::memset(p.heap.data(), 0, size_t(p.heap.elms()));
    for (Int i = 0; i < 5; i++) {
      Byte* a = area(i);
      Vec2  v(2.0f + Flt(i), -3.0f - Flt(i)), t(5.0f + Flt(i), 7.0f);
      Flt   f = 0.5f + 0.25f * Flt(i);
      Byte* self = a + PTR;
      std::memcpy(a + VEC, &v, sizeof(v));
      std::memcpy(a + FLT, &f, sizeof(f));
      std::memcpy(a + PTR, &self, sizeof(self));
      std::memcpy(a + TARGET, &t, sizeof(t));
    }
    Vec2 r(11.0f, 13.0f);
    std::memcpy(p.environment.stack.data() + RESULT_AT, &r, sizeof(r));
  }
  // Everything the operands may have changed.
  std::vector<Byte> memory() {
    std::vector<Byte> m(p.environment.stack.data(), p.environment.stack.data() + CALLER_FRAME + METHOD_FRAME);
    m.insert(m.end(), p.heap.data(), p.heap.data() + p.heap.elms());
    m.insert(m.end(), EngineBlock, EngineBlock + AREA);
    return m;
  }
};

// Function 0 calls function 1 as a method (object and result in its frame,
// parameters at PARAMS_AT), whose code is `method`.
void MakeMethodProgram(CodeProgram& p, const Asm& method) {
  MakeProgram(p, 2, false);
  p.heap.setNum(AREA);
  for (Int i = 0; i < 4; i++) p.internAddress(EngineBlock + (i == 3 ? PTR : i * 8));
  Asm caller;
  caller.add("call method result", {Callee(1, PARAMS_AT), Stack(OBJECT_AT), Stack(RESULT_AT)});
  caller.into(p.functions[0], CALLER_FRAME);
  method.into(p.functions[1], METHOD_FRAME, "void Method()");
  p.environment.create(p);
}
} // namespace

// A Vec2 scaled in place (a reference result, the object, a Flt argument)
// and its length taken (a primitive result), with the object in every kind
// of place, the argument and the result slot cycling through theirs: the
// decoded form leaves every byte as the canonical loop does, and each
// reference slot holds the object's address.
TEST(BoundOperandsTest, EveryOperandKindDesignatesWhatItDoesInTheCanonicalLoop) {
  const Int objects[] = {OPERAND_STACK,  OPERAND_STACK_REF,  OPERAND_PARAM, OPERAND_PARAM_REF,
                         OPERAND_OBJECT, OPERAND_OBJECT_REF, OPERAND_RESULT, OPERAND_HEAP,
                         OPERAND_HEAP_REF, OPERAND_ADDRESS,  OPERAND_ADDRESS_REF};
  const Int factors[] = {OPERAND_STACK,  OPERAND_PARAM,     OPERAND_OBJECT, OPERAND_HEAP,
                         OPERAND_ADDRESS, OPERAND_IMMEDIATE, OPERAND_STACK_REF, OPERAND_PARAM_REF,
                         OPERAND_OBJECT_REF, OPERAND_HEAP_REF, OPERAND_ADDRESS_REF};
  const Int slots[] = {OPERAND_STACK_REF, OPERAND_PARAM_REF, OPERAND_OBJECT_REF, OPERAND_HEAP_REF,
                       OPERAND_ADDRESS_REF};
  for (Int o = 0; o < Int(sizeof(objects) / sizeof(objects[0])); o++)
    for (Int shift = 0; shift < 3; shift++) {
      Int factor = factors[(o + shift * 4) % 11], slot = slots[(o + shift) % 5], object = objects[o];
      SCOPED_TRACE("object kind " + std::to_string(object) + ", factor kind " + std::to_string(factor) +
                   ", slot kind " + std::to_string(slot));
      Asm method;
      method.add("MV.Vec2& MV.Vec2.operator*=(Flt)", {At(slot, P_SLOT), At(object, P_VEC), At(factor, P_FLT)});
      method.add("Flt MV.Vec2.length()const", {Stack(40), At(object, P_VEC)});
      // The object again, reached through the slot the first call filled.
      Flt   one = 1.0f;
      Int   oneBits;
      std::memcpy(&oneBits, &one, 4);
      method.add("MV.Vec2& MV.Vec2.operator+=(Flt)", {StackRef(SLOT), At(slot, P_SLOT), Imm(oneBits)});
      Machine m;
      MakeMethodProgram(m.p, method);
      std::vector<Byte> got[2];
      for (Bool predecoded : {false, true}) {
        m.fill();
        m.p.environment.predecoded = predecoded;
        ASSERT_TRUE(m.p.environment.run(m.p.functions[0]));
        got[predecoded] = m.memory();
      }
      EXPECT_EQ(got[true], got[false]) << "decoded against canonical";
      EXPECT_NE(got[false], (m.fill(), m.memory())) << "the calls changed nothing";
    }
}
