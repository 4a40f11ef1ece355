// The machine that runs a compiled program: registers, a 1 MB stack and a
// call stack. A call saves the caller in a CallFrame and switches the
// registers to the callee; the end of the callee's code restores them, so
// script calls never recurse on the native stack.
//
// Index:
//   CodeEnvironment           the machine (code_environment.cpp: create,
//                             run, call; fault_guard.cpp: runGuarded;
//                             fast_machine.cpp: the run loop over the
//                             pre-decoded form, fast_code.h)
//   CodeOperand::address      operand addressing, inline below
//
// Failures never end the program: a run that cannot go on returns false,
// with the reason in `error` when there is a text for it (a stack that is
// too small); the compile-and-run command shows it in the build output.
#pragma once
#include <cassert>

#include "base/memc.h"
#include "base/mems.h"
#include "base/str.h"
#include "script/call_frame.h"
#include "script/code_func.h"
#include "script/code_instruction.h"
#include "script/fast_code.h"
#include "script/script_fault.h"
#include "script/script_memory.h"

namespace MV {
struct CodeProgram;

constexpr Int    SCRIPT_STACK_SIZE = 1048576;
constexpr UInt   SCRIPT_STACK_PATTERN = 0xBAADF00D; // fills a debug stack: uninitialised reads stand out
constexpr Int    SCRIPT_CALL_STACK_LISTED = 16;     // call-stack names listed in an overflow text
constexpr Int    SCRIPT_CALL_FRAMES_RESERVED = 1024; // call frames allocated with the machine

struct CodeEnvironment {
  Byte*     ip = null;     // the next instruction
  Byte*     end = null;    // just past the current function's last instruction
  Byte*     frame = null;  // the current function's stack frame
  Byte*     params = null; // its parameters, inside the caller's frame
  Byte*     object = null; // the object a method runs on
  Byte*     result = null; // where the current function's result goes
  Byte*     heap = null;   // the program's global heap
  Byte*     none = null;   // always null: the base of absolute addresses in decoded operands
  CodeFunc* func = null;   // the current function
  Bool      debug = false;
  Mems<Byte>      stack;
  // The call stack, allocated in advance: a call and its return are a few
  // stores, and the array only grows (out of line) past its last size.
  Mems<CallFrame> calls;
  Int             callDepth = 0;

  // Set by create from the program. Code refers to functions by index and
  // to engine objects through the address table, and jumps are offsets
  // from the start of the current code, so buffers may move until a run.
  Byte*      code = null;      // the start of the current function's code
  CodeFunc*  funcs = null;     // the program's functions
  Int        funcCount = 0;
  Int        heapSize = 0;     // bytes of the program's heap
  Ptr*       addresses = null; // the program's engine addresses
  Int        addressCount = 0;
  Str        error;            // why the last run failed, when there is a text for it
  ULong      executed = 0;     // instructions the last run performed (counted in MV_SCRIPT_COUNT builds only)
  // Runs go over the pre-decoded form (fast_code.h), brought up to date
  // with the canonical bytes at every top-level run (what changed is
  // decoded again); false runs the canonical instruction loop itself (both
  // give the same results).
  Bool           predecoded = true;
  Mems<FastCode> fast;             // per function of the program
  // What `fast` was decoded against, and whether its labels and call links
  // are filled in.
  Byte*          fastHeap = null;
  Int            fastHeapSize = -1;
  Mems<Ptr>      fastAddresses;
  Bool           fastLinked = false;
  FastOp*        lastOp = null;    // the decoded op running, for the fault guard

  CodeEnvironment() {}
  CodeEnvironment(const CodeEnvironment&) = delete;
  CodeEnvironment& operator=(const CodeEnvironment&) = delete;

  // Prepares the machine for one program: its stack (a block of the size is
  // kept; filled with SCRIPT_STACK_PATTERN in a debug program), every
  // register zero, the program's heap, functions, addresses and debug flag.
  // The debug flag
  // decides the fill and how a stack overflow is told (an "Error" box, or
  // the call stack listed in `error`).
  void create(CodeProgram& program);
  // Runs func and every function it calls to completion: true when it
  // completed. Every run starts at the bottom of the stack with an empty
  // call stack. False for a frame larger than the stack, a call that finds
  // no room on the stack (see call) and any fault runGuarded catches.
  Bool run(CodeFunc& func);
  // The guarded instruction loop of every run: false when a ScriptFault,
  // any other exception or a processor fault (invalid memory access,
  // arithmetic trap) ended it; the registers then stay at the faulting
  // instruction. After a memory fault the engine's own state is undefined:
  // the fault may have struck with a lock held or a structure half written.
  Bool runGuarded();
  // Enters func from a call instruction whose handler has already set ip to
  // the return point: saves the caller, puts the parameter base at frame +
  // paramOffset and the callee's frame after the caller's. Returns the
  // callee's first instruction. When the callee's frame does not fit in the
  // rest of the stack, throws ScriptFault after setting `error` (and, in a
  // debug program, queuing an "Error" box with the text).
  Byte* call(CodeFunc& func, Int paramOffset, Ptr object, Ptr result);
  // The engine address at an index of the program's table (null outside it).
  Byte* engineAddress(Int index) const {
    assert(UInt(index) < UInt(addressCount) && "engine address outside the program's table");
    return UInt(index) < UInt(addressCount) ? static_cast<Byte*>(addresses[index]) : null;
  }
  // The function at an index of the program's list (ScriptFault outside it).
  CodeFunc& function(Int index) const;
  // Frees the stack and the call stack.
  void del();

 private:
  void execute();          // fast_machine.cpp
  void executeCanonical(); // the canonical loop: one handler call per instruction
  void restoreCaller();
  [[gnu::noinline]] void growCalls();
  [[noreturn, gnu::cold]] void stackOverflow(const CodeFunc& callee, Long available);
};

// Byte arithmetic on addresses that may be null (an unset register).
inline Byte* AddressPlus(CPtr base, IntPtr offset) {
  return reinterpret_cast<Byte*>(UIntPtr(base) + UIntPtr(offset));
}

// --- calls ------------------------------------------------------------------------
// Inline: a script call is a few register moves and one CallFrame.
inline Byte* CodeEnvironment::call(CodeFunc& callee, Int paramOffset, Ptr obj, Ptr res) {
  if (callDepth == calls.elms()) [[unlikely]] growCalls();
  CallFrame& c = calls.data()[callDepth++];
  c.func = func;
  c.ip = ip;
  c.params = params;
  c.object = object;
  c.result = result;
  c.back = null;
  Byte* calleeFrame = AddressPlus(frame, func->frameSize);
  Long  available = Long(UIntPtr(stack.data()) + UIntPtr(stack.elms()) - UIntPtr(calleeFrame));
  // Every activation counts at least 8 bytes, also one with an empty frame:
  // a chain of empty frames ends like any overflow instead of growing the
  // call stack without bound.
  if (callee.frameSize > available || Long(callDepth) * 8 > stack.elms()) stackOverflow(callee, available);
  params = AddressPlus(frame, paramOffset);
  frame = calleeFrame;
  func = &callee;
  code = callee.codeStart();
  ip = code;
  end = callee.codeEnd();
  object = static_cast<Byte*>(obj);
  result = static_cast<Byte*>(res);
  return ip;
}

inline void CodeEnvironment::restoreCaller() {
  const CallFrame& c = calls.data()[--callDepth];
  func = c.func;
  ip = c.ip;
  code = func->codeStart();
  end = func->codeEnd();
  frame -= func->frameSize;
  params = c.params;
  object = c.object;
  result = c.result;
}

inline CodeFunc& CodeEnvironment::function(Int index) const {
  if (UInt(index) >= UInt(funcCount)) [[unlikely]]
    ThrowScriptFault("call of a function outside the program");
  return funcs[index];
}

// --- operand addressing ------------------------------------------------------

// Inline and without calls, so that handlers stay leaf functions; the kinds
// of locals, parameters and constants, which take most uses, come first.
__attribute__((always_inline)) inline Ptr CodeOperand::address(const CodeEnvironment& env) const {
  if (kind == OPERAND_STACK) return AddressPlus(env.frame, offset);
  if (kind == OPERAND_PARAM) return AddressPlus(env.params, offset);
  if (kind == OPERAND_IMMEDIATE) return const_cast<Int*>(&offset);
  switch (kind) {
    case OPERAND_OBJECT: return AddressPlus(env.object, offset);
    case OPERAND_RESULT: return env.result;
    case OPERAND_HEAP: return AddressPlus(env.heap, offset);
    case OPERAND_ADDRESS: return env.engineAddress(offset);
    case OPERAND_STACK_REF:
    case OPERAND_PARAM_REF:
    case OPERAND_OBJECT_REF:
    case OPERAND_HEAP_REF:
    case OPERAND_ADDRESS_REF: return AddressPlus(ScriptRead<Byte*>(refAddress(env)), offset2);
    default: assert(!"operand kind outside 0..11"); return null;
  }
}

inline Ptr CodeOperand::refAddress(const CodeEnvironment& env) const { return canonicalRefAddress(env); }

__attribute__((always_inline)) inline Ptr CodeOperand::canonicalRefAddress(const CodeEnvironment& env) const {
  switch (kind) {
    case OPERAND_STACK_REF: return AddressPlus(env.frame, offset);
    case OPERAND_PARAM_REF: return AddressPlus(env.params, offset);
    case OPERAND_OBJECT_REF: return AddressPlus(env.object, offset);
    case OPERAND_HEAP_REF: return AddressPlus(env.heap, offset);
    case OPERAND_ADDRESS_REF: return env.engineAddress(offset);
    default: assert(UInt(kind) < UInt(OPERAND_NUM) && "operand kind outside 0..11"); return null;
  }
}

// --- binding operand addressing ------------------------------------------------
// Only engine bindings are handed resolved copies (see OPERAND_RESOLVED), so
// only they test for that form: the operators and named instructions keep
// the canonical addressing above, with no test more per operand.

// A resolved operand's register.
__attribute__((always_inline)) inline Byte* ResolvedBase(Int kind, const CodeEnvironment& env) {
  assert(ResolvedKind(kind) && "operand kind outside 0..11");
  return ScriptRead<Byte*>(reinterpret_cast<const Byte*>(&env) + (kind & OPERAND_RESOLVED_REGISTER));
}

// Locals first (decoding leaves them canonical), then the resolved form;
// the reference kinds' slots inline, as in bindingRefAddress.
__attribute__((always_inline)) inline Ptr CodeOperand::bindingAddress(const CodeEnvironment& env) const {
  if (kind == OPERAND_STACK) return AddressPlus(env.frame, offset);
  if (kind < 0) {
    Byte* base = ResolvedBase(kind, env);
    if (!(kind & OPERAND_RESOLVED_REF)) return AddressPlus(base, IntPtr(ScriptRead<Long>(&offset)));
    return AddressPlus(ScriptRead<Byte*>(AddressPlus(base, offset)), offset2);
  }
  switch (kind) {
    case OPERAND_STACK_REF:
    case OPERAND_PARAM_REF:
    case OPERAND_OBJECT_REF:
    case OPERAND_HEAP_REF:
    case OPERAND_ADDRESS_REF: return AddressPlus(ScriptRead<Byte*>(canonicalRefAddress(env)), offset2);
    default: return address(env);
  }
}

// The canonical switch inline too: a call left in a wrapper (the compiler
// kept the switch out of line) makes it save and restore registers on
// every path, also on the one that never takes the call. A resolved
// reference result's slot is one addition.
__attribute__((always_inline)) inline Ptr CodeOperand::bindingRefAddress(const CodeEnvironment& env) const {
  if (kind < 0) {
    Byte* base = ResolvedBase(kind, env);
    return (kind & OPERAND_RESOLVED_REF) ? AddressPlus(base, offset) : null;
  }
  return canonicalRefAddress(env);
}
} // namespace MV
