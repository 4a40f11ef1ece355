/*
 * Writes instructions at the end of a code buffer, a header and then its operands, and returns
 * their byte offset, which stays valid when the buffer moves. One path leaves the operands for the
 * caller to fill, the other copies finished ones.
 */
#include "script/code_instruction.h"

#include <cassert>
#include <cstring>

#include "script/bindings/bind_table.h"
#include "script/script_table.h"

namespace MV {
Int AddInstruction(Memc<Byte>& code, InstructionHandler handler, Int operands) {
  if (operands < 0) operands = 0;
  // An engine binding's wrapper advances by its own count and never reads
  // the stored one.
  assert((ExpectedOperands(handler) < 0 || ExpectedOperands(handler) == operands) &&
         "an engine binding's instruction has exactly the operands its wrapper reads");
  Int at = code.addNum(CodeInstruction::InstructionSize(operands));
  Byte* p = &code[at];
  // Zeroed operands read as OPERAND_STACK at offset 0.
  std::memset(p, 0, size_t(CodeInstruction::InstructionSize(operands)));
  CodeInstruction& ins = *reinterpret_cast<CodeInstruction*>(p);
  ins.handler = UInt(InstructionHandlerId(handler)); // -1 for a handler outside the table
  ins.operands = operands;
  return at;
}

Int AppendInstruction(Memc<Byte>& code, Int id, const CodeOperand* operands, Int count) {
  if (count < 0) count = 0;
  Int at = code.addNum(CodeInstruction::InstructionSize(count));
  CodeInstruction& ins = InstructionAt(code, at);
  ins.handler = UInt(id);
  ins.operands = count;
  // With no operands the pointer may be null, which memcpy must not be given.
  if (count) std::memcpy(static_cast<void*>(ins.op()), operands, sizeof(CodeOperand) * size_t(count));
  return at;
}
} // namespace MV
