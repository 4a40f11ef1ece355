// The form the machine runs: a function's canonical instruction bytes
// decoded, when a run first reaches it, into an array of FastOps, one per
// instruction plus an end marker. The bytes stay the program's code (tools and tests read
// them, jumps and calls name them); the FastOps only point into them.
//
// A FastOp of the hottest primitive operators holds its operands resolved
// (the register they are relative to, and the final offset or absolute
// address), so the canonical handler template runs on them without
// looking at operand kinds; when every operand is a place of the frame
// that lies inside it, or an address that stays fixed through the run
// (constants, globals, engine objects), it runs on the run loop's own
// copy of the frame register and cannot fault, so it records no position
// for the fault guard; jumps hold their target FastOp; pairs that
// always come together in loops (a comparison and the conditional jump on
// it, a step and the jump back) run as one. An array element's address
// ("offset 4s"/"4u") goes into its reference slot of the frame, and the
// operators then reach the element through that slot (the _R kinds, which
// record themselves, as following a pointer may fault). An engine binding
// runs its canonical wrapper on a copy of its instruction whose operands
// were resolved at decoding (OPERAND_RESOLVED, code_operand.h): the wrapper
// addresses them without going through the canonical kinds, and a reference
// result's slot is one addition. Every other instruction calls its
// canonical handler, exactly as the canonical loop would.
//
// Index:
//   FastOperand, FastOp    a decoded instruction
//   FastCode               one function's decoded form
//   (fast_machine.cpp: FastAt and FastDirect, the addressing of resolved
//   operands)
#pragma once
#include "base/mems.h"
#include "script/code_instruction.h"

namespace MV {
struct CodeEnvironment;
struct CodeFunc;

constexpr Int FAST_OPERANDS = 4; // operands a decoded operator may have

// What a FastOp does; the machine's run loop has one label per kind.
enum FAST_KIND : Int {
  FAST_GENERIC,  // the canonical handler on the canonical instruction
  FAST_END,      // the function's code ran out
  FAST_GOTO,
  FAST_GOTO_END, // a jump to the end of the code: a return
  FAST_GOTO_IF,  // "goto cond 1": a bool in a resolved place
  FAST_GOTO_IFN, // "goto cond n 1"
  FAST_SET4,     // "set const 4"
  FAST_SET8,     // "set const 8"
  FAST_CALL,     // "call func", "call func result", "call method", "call method result"
  FAST_BIND,     // an engine binding's wrapper on its resolved copy (bound)
  // A loop's step, its jump back and the test at the top, as one: "++i"
  // before "i<n", "i<=n" or "i!=n"; "--i" before "i>n", "i>=n" or "i!=n".
  // The _D kinds address their operands directly (see FastDirect).
  FAST_LOOP_INC_LESS,
  FAST_LOOP_INC_LESS_EQUAL,
  FAST_LOOP_INC_NOT_EQUAL,
  FAST_LOOP_DEC_GREATER,
  FAST_LOOP_DEC_GREATER_EQUAL,
  FAST_LOOP_DEC_NOT_EQUAL,
  FAST_LOOP_INC_LESS_D,
  FAST_LOOP_INC_LESS_EQUAL_D,
  FAST_LOOP_INC_NOT_EQUAL_D,
  FAST_LOOP_DEC_GREATER_D,
  FAST_LOOP_DEC_GREATER_EQUAL_D,
  FAST_LOOP_DEC_NOT_EQUAL_D,
  // The assignment of an int, long or dbl and the jump to the end after
  // it: a function's return of its value.
  FAST_RETURN_INT,
  FAST_RETURN_LONG,
  FAST_RETURN_DBL,
  // "offset 4s" and "offset 4u": an element's address into a reference
  // slot of the frame (see FastMixed for the operands).
  FAST_OFFSET_I32,
  FAST_OFFSET_U32,
  // Per operator of fast_operators.inc; a comparison also with the
  // conditional jump on its result, a step with the jump after it; each
  // kind then again with direct addressing (_D), in the same order; a
  // directly addressed binary operator also with the assignment of its
  // result that follows it (_DA), and handing its result to the next
  // operator, which takes it as its left operand (_DC, then the next one's
  // _DL or _DLA entry); last, each with operands that are direct or reached
  // through a reference slot of the frame (_R: an array element, a
  // reference local).
#define MV_FAST_OPERATOR(name, ...) FAST_##name, FAST_##name##_D, FAST_##name##_R,
#define MV_FAST_ARITH(name, ...)                                                                                 \
  FAST_##name, FAST_##name##_D, FAST_##name##_DA, FAST_##name##_DC, FAST_##name##_DL, FAST_##name##_DLA, \
      FAST_##name##_R,
#define MV_FAST_COMPARE(name, ...) \
  FAST_##name, FAST_##name##_JUMP, FAST_##name##_D, FAST_##name##_JUMP_D, FAST_##name##_R,
#define MV_FAST_STEP(name, ...) FAST_##name, FAST_##name##_GOTO, FAST_##name##_D, FAST_##name##_GOTO_D, FAST_##name##_R,
#include "script/fast_operators.inc"
#undef MV_FAST_OPERATOR
#undef MV_FAST_ARITH
#undef MV_FAST_COMPARE
#undef MV_FAST_STEP
  FAST_KINDS,
};

// One decoded instruction. head and ops are a copy of the canonical
// instruction whose operands are re-encoded (see FastAt, FastDirect), so that handler
// templates read them as they read canonical ones.
struct FastOp {
  const void*        go = null;   // the run loop's label for kind
  const void*        goLeft = null; // _DC kinds: the label of the next op taking the handed result
  Int                kind = FAST_GENERIC;
  Int                flag = 0;     // FAST_CALL: 1 method, 2 result; comparisons fused with a jump: 1 jump when true
  CodeInstruction*   ins = null;   // the canonical instruction (code end for FAST_END)
  InstructionHandler handler = null;
  FastOp*            jump = null;  // the jump target of jumps and fused pairs; FAST_CALL: the callee's first op
  Int                callee = -1;  // FAST_CALL: the function's index
  Int                paramOffset = 0;
  Int                frameSize = 0; // FAST_CALL: the caller's frame size (the callee's frame follows it)
  Int                entry = -1;    // _DC kinds: the kind of goLeft
  CodeInstruction*   bound = null;  // FAST_BIND: the resolved copy of ins (in FastCode::resolved)
  Byte*              boundNext = null; // FAST_BIND: the copy's end, which its wrapper returns
  CodeInstruction    head{};
  CodeOperand        ops[4]; // FAST_OPERANDS; zeroed by decoding
};
static_assert(sizeof(FastOp::ops) == FAST_OPERANDS * sizeof(CodeOperand), "room for every decoded operand");

struct FastCode {
  Mems<FastOp> ops;   // one per instruction, then FAST_END
  Mems<Int>    index; // byte offset / 4 -> index in ops; -1 inside an instruction
  Byte*        code = null;
  Int          size = 0;
  Mems<Byte>   bytes;          // the canonical bytes decoded
  Mems<Byte>   resolved;       // the same with the operands of engine bindings resolved
  Int          frameSize = -1; // the function's frame size then

  // Decoded from the function as it stands: the same code buffer, bytes
  // and frame size.
  Bool current(const CodeFunc& func) const;

  // The op at a place a handler returned: the end (or past it) is FAST_END;
  // null for a place that starts no instruction.
  FastOp* at(const Byte* place) {
    IntPtr offset = place - code;
    if (offset >= size) return &ops[ops.elms() - 1];
    if (offset < 0 || (offset & 3)) return null;
    Int i = index[Int(offset >> 2)];
    return i >= 0 ? &ops[i] : null;
  }
};

// Brings env.fast up to date with the machine's program (its funcs): a
// decoded function that is not current is dropped, every one when the
// count, the heap or the address table changed. The run loop decodes a
// function when it first reaches it (an entry, a call, a return into it),
// and fills the labels and call links; a call whose callee was not decoded
// yet links it when it first runs. A FastCode with no ops is not decoded.
void DecodeProgram(CodeEnvironment& env);
} // namespace MV
