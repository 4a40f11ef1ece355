// Hand-assembled code for the machine's tests: instructions named by their
// binding-table texts (so every test also goes through FindScriptFunc),
// operands built by small helpers, jumps patched to byte offsets.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include <initializer_list>
#include <string>
#include <vector>

#include "script/code_program.h"
#include "script/script_table.h"
#include "testing/engine_text.h"

namespace ScriptAsmTest {
using namespace MV;

inline CodeOperand Stack(Int offset) { return Operand(OPERAND_STACK, offset); }
inline CodeOperand StackRef(Int offset, Int offset2 = 0) { return Operand(OPERAND_STACK_REF, offset, offset2); }
inline CodeOperand Param(Int offset) { return Operand(OPERAND_PARAM, offset); }
inline CodeOperand Result() { return Operand(OPERAND_RESULT); }
inline CodeOperand Heap(Int offset) { return Operand(OPERAND_HEAP, offset); }
inline CodeOperand Imm(Long value) { return ImmediateOperand(value); }
// The callee operand of a call: function index and parameter-area offset.
inline CodeOperand Callee(Int index, Int paramOffset) { return Operand(OPERAND_IMMEDIATE, index, paramOffset); }

struct Asm {
  Memc<Byte> code;

  // Appends an instruction; returns its offset.
  Int add(const std::string& name, std::initializer_list<CodeOperand> ops) {
    InstructionHandler h = FindScriptFunc(MVTest::P(name));
    EXPECT_NE(h, nullptr) << "no instruction \"" << name << "\"";
    Int at = AddInstruction(code, h, Int(ops.size()));
    Int i = 0;
    for (const CodeOperand& o : ops) InstructionAt(code, at).op()[i++] = o;
    return at;
  }
  Int here() const { return code.elms(); }
  // Points a jump's target (operand 0) at a byte offset.
  void target(Int jump, Int to) { InstructionAt(code, jump).op()[0].offset = to; }

  void into(CodeFunc& f, Int frameSize, CChar8* name = "f") const {
    f.frameSize = frameSize;
    f.code.setNum(code.elms());
    if (code.elms()) std::memcpy(f.code.data(), code.data(), size_t(code.elms()));
    f.name = name;
  }
};

// A program of n empty functions with the debug flag; code comes through Asm::into and
// the machine through CodeEnvironment::create.
inline void MakeProgram(CodeProgram& p, Int functions, Bool debug) {
  p.debug = debug;
  for (Int i = 0; i < functions; i++) p.functions.New();
}

// A value at a frame offset; a frame pointer is stored as frame + value.
struct FrameSlot {
  Int   offset, size;
  ULong value;
  Bool  framePointer = false;
};
inline FrameSlot FramePtr(Int offset, Long relative) { return FrameSlot{offset, 8, ULong(relative), true}; }

struct InstructionRow {
  std::string              name;
  std::vector<CodeOperand> ops;
  std::vector<FrameSlot>   before, after;
  Int                      next; // where the instruction leads, counted from its start
};

// One instruction alone at the start of a function, performed by its
// handler on a zeroed frame prepared as the row says.
struct SingleInstruction {
  CodeProgram p;

  explicit SingleInstruction(const InstructionRow& r) {
    MakeProgram(p, 1, false);
    Asm a;
    InstructionHandler h = FindScriptFunc(MVTest::P(r.name));
    EXPECT_NE(h, nullptr) << r.name;
    Int at = AddInstruction(a.code, h, Int(r.ops.size()));
    for (size_t i = 0; i < r.ops.size(); i++) InstructionAt(a.code, at).op()[i] = r.ops[i];
    a.into(p.functions[0], 256);
    p.environment.create(p);
    CodeEnvironment& e = p.environment;
    e.func = &p.functions[0];
    e.code = e.func->codeStart();
    e.end = e.func->codeEnd();
    e.frame = e.stack.data() + 64;
    std::memset(e.frame, 0, 256);
    for (const FrameSlot& s : r.before) put(s);
  }
  Byte* frame() { return p.environment.frame; }
  void  put(const FrameSlot& s) {
    ULong v = s.framePointer ? ULong(UIntPtr(frame())) + s.value : s.value;
    std::memcpy(frame() + s.offset, &v, size_t(s.size));
  }
  ULong get(const FrameSlot& s) {
    ULong v = 0;
    std::memcpy(&v, frame() + s.offset, size_t(s.size));
    return s.framePointer ? v - ULong(UIntPtr(frame())) : v;
  }
  // Runs the instruction; returns where it leads, from its start.
  Long perform() {
    CodeInstruction& ins = *reinterpret_cast<CodeInstruction*>(p.environment.code);
    Byte*            next = ScriptHandlers[ins.handler](ins, p.environment);
    return next - p.environment.code;
  }
};

} // namespace ScriptAsmTest
