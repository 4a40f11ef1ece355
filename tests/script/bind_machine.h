// Engine bindings performed one instruction at a time: a machine with a
// zeroed frame, objects and values placed in it at byte offsets, and the
// handler called as the run loop calls it. Handlers come from the binding
// table by their text, or are wrappers instantiated by a test itself.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "script/bindings/bind_frame.h"
#include "script/bindings/bind_table.h"
#include "script/code_program.h"
#include "script/script_table.h"
#include "testing/engine_text.h"

namespace BindMachineTest {
using namespace MV;

inline CodeOperand BStack(Int offset) { return Operand(OPERAND_STACK, offset); }
inline CodeOperand BStackRef(Int offset, Int offset2 = 0) { return Operand(OPERAND_STACK_REF, offset, offset2); }
inline CodeOperand BResult() { return Operand(OPERAND_RESULT); }

inline InstructionHandler Bound(const std::string& text) {
  InstructionHandler h = FindScriptFunc(MVTest::P(text));
  EXPECT_NE(h, nullptr) << "not bound: " << text;
  return h;
}

struct BindMachine {
  static constexpr Int FRAME = 512;
  CodeProgram p;
  Memc<Byte>  code;

  BindMachine() {
    p.functions.New().frameSize = FRAME;
    p.environment.stack.swap(SpareStack()); // create keeps it: no new 1 MB block per machine
    p.environment.create(p);
    CodeEnvironment& e = p.environment;
    e.func = &p.functions[0];
    e.frame = e.stack.data() + 64;
    std::memset(e.frame, 0, FRAME);
  }
  ~BindMachine() {
    if (!SpareStack().elms()) SpareStack().swap(p.environment.stack);
  }
  BindMachine(const BindMachine&) = delete;
  BindMachine& operator=(const BindMachine&) = delete;
  CodeEnvironment& env() { return p.environment; }
  Byte*            frame() { return p.environment.frame; }
  Byte*            at(Int offset) { return frame() + offset; }

  template <typename T> void put(Int offset, T value) { std::memcpy(at(offset), &value, sizeof(T)); }
  template <typename T> T get(Int offset) {
    T v;
    std::memcpy(&v, at(offset), sizeof(T));
    return v;
  }
  void fill(Int offset, Int size, Byte value) { std::memset(at(offset), value, size_t(size)); }
  // An object built in the frame; the test destroys it (or a binding does).
  template <typename T, typename... A> T& make(Int offset, A&&... args) {
    return *::new (at(offset)) T(std::forward<A>(args)...);
  }
  template <typename T> T& obj(Int offset) { return *reinterpret_cast<T*>(at(offset)); }

  // Performs one instruction of the handler with these operands (the count
  // goes through AddInstruction, which checks it against the wrapper's);
  // returns how far it leads from its start.
  Long perform(InstructionHandler handler, const CodeOperand* ops, Int count) {
    code.clear();
    Int at = AddInstruction(code, handler, count);
    for (Int i = 0; i < count; i++) InstructionAt(code, at).op()[i] = ops[i];
    CodeInstruction& ins = InstructionAt(code, at);
    return handler(ins, p.environment) - reinterpret_cast<Byte*>(&ins);
  }
  Long perform(InstructionHandler handler, std::initializer_list<CodeOperand> ops) {
    return perform(handler, ops.begin(), Int(ops.size()));
  }
  Long perform(const std::string& text, std::initializer_list<CodeOperand> ops) { return perform(Bound(text), ops); }
  // Operands gathered at run time (long neighbour lists).
  Long perform(const std::string& text, const std::vector<CodeOperand>& ops) {
    return perform(Bound(text), ops.data(), Int(ops.size()));
  }

 private:
  // The last machine's stack, for the next one: a mapping made and unmapped
  // for every machine costs the sanitized tests seconds of system time.
  static Mems<Byte>& SpareStack() {
    static thread_local Mems<Byte> spare;
    return spare;
  }
};
} // namespace BindMachineTest
