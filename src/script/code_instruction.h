// The unit of a code buffer: an 8-byte header (the handler's id and the
// operand count) followed by the operands, 12 bytes each, so that an
// instruction takes 8 + 12 * operands bytes (20, 32, 44, 56 for 1..4).
//
// The id indexes ScriptHandlers, the dense array of distinct handlers built
// with the binding table; the code holds no machine addresses of handlers.
#pragma once
#include "base/memc.h"
#include "script/code_operand.h"

namespace MV {
struct CodeInstruction;
struct CodeEnvironment;

// Performs one instruction and returns the address of the next one to run:
// the instruction's end, a jump target in the same buffer, or the first
// instruction of a called function (through CodeEnvironment::call).
typedef Byte* (*InstructionHandler)(CodeInstruction& ins, CodeEnvironment& env);

struct CodeInstruction {
  UInt handler;  // index into ScriptHandlers
  Int  operands; // count of the operands that follow

  CodeOperand*       op() { return reinterpret_cast<CodeOperand*>(this + 1); }
  const CodeOperand* op() const { return reinterpret_cast<const CodeOperand*>(this + 1); }
  Int                size() const { return InstructionSize(operands); }

  static constexpr Int InstructionSize(Int operands) { return 8 + 12 * operands; }
};
static_assert(sizeof(CodeInstruction) == 8, "the instruction header is 8 bytes");

// The address right after an instruction of n operands.
template <Int N> inline Byte* NextInstruction(CodeInstruction& ins) {
  return reinterpret_cast<Byte*>(&ins) + CodeInstruction::InstructionSize(N);
}

// Appends an instruction for the handler with room for its operands (left
// zero) and returns its offset in the buffer. A handler outside the table
// gets an id no machine runs (debug builds stop there).
Int AddInstruction(Memc<Byte>& code, InstructionHandler handler, Int operands);
// Appends an instruction of the handler with the given ScriptHandlers id
// (as InstructionHandlerId gives it) and its operands, and returns its offset.
Int AppendInstruction(Memc<Byte>& code, Int id, const CodeOperand* operands, Int count);
// The instruction at a byte offset of a buffer (valid until it grows).
inline CodeInstruction& InstructionAt(Memc<Byte>& code, Int offset) {
  return *reinterpret_cast<CodeInstruction*>(&code[offset]);
}
} // namespace MV
