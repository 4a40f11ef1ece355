// The checks of a compiled function against the finished program: the
// callees of its calls, then the kinds and ranges of its operands.
#include "edit/code/compile_message.h"
#include "script/code_program.h"
#include "script/instruction_pickers.h"
#include "script/script_table.h"

namespace MV {
namespace {
// Calls back for each instruction of the code while the buffer holds it
// whole; false (with an error) for a buffer that does not.
template <typename F> Bool EachInstruction(const Mems<Byte>& code, Memc<CompileMessage>& msgs, F f) {
  Int at = 0;
  while (at < code.elms()) {
    if (code.elms() - at < Int(sizeof(CodeInstruction))) break;
    const CodeInstruction& ins = *reinterpret_cast<const CodeInstruction*>(code.data() + at);
    if (ins.operands < 0 || Long(ins.operands) * 12 + 8 > Long(code.elms() - at)) break;
    f(ins);
    at += ins.size();
  }
  if (at == code.elms()) return true;
  msgs.New().error(u"Invalid instruction");
  return false;
}

// A call's callee (operand 0) must be a function of the program.
void CheckCall(const CodeInstruction& ins, Memc<CompileMessage>& msgs, Int functionCount) {
  static const Int calls[4] = {InstructionHandlerId(CallHandler(false, false)), InstructionHandlerId(CallHandler(false, true)),
                  InstructionHandlerId(CallHandler(true, false)), InstructionHandlerId(CallHandler(true, true))};
  Bool call = false;
  for (Int id : calls) call |= id >= 0 && ins.handler == UInt(id);
  if (!call) return;
  const CodeOperand* callee = ins.operands ? ins.op() : null;
  if (!callee || callee->kind != OPERAND_IMMEDIATE || callee->offset < 0)
    msgs.New().error(u"Invalid func call 'func' pointer");
  else if (callee->offset >= functionCount)
    msgs.New().error(u"Invalid func call 'func body'");
}

static_assert(OPERAND_HEAP_REF == OPERAND_HEAP + 1 && OPERAND_ADDRESS_REF == OPERAND_ADDRESS + 1);

// Every operand of a known kind, heap operands in the heap, engine
// addresses in the table. A sound operand passes the three tests with one
// branch, which the code's many operands take the same way.
void CheckOperands(const CodeInstruction& ins, Memc<CompileMessage>& msgs, Int heapSize, Int addressCount) {
  for (Int i = 0; i < ins.operands; i++) {
    const CodeOperand& o = ins.op()[i];
    const UInt kind = UInt(o.kind), offset = UInt(o.offset);
    const Bool heap = kind - UInt(OPERAND_HEAP) < 2u, address = kind - UInt(OPERAND_ADDRESS) < 2u;
    if (!((heap & (offset > UInt(heapSize))) | (address & (offset >= UInt(addressCount))) | (kind >= UInt(OPERAND_NUM))))
      continue;
    if (heap) msgs.New().error(u"Heap operand outside the heap");
    else if (address) msgs.New().error(u"Engine address outside the program's table");
    else msgs.New().error(u"Invalid operand kind");
  }
}
} // namespace

void CodeFunc::linkCalls(Memc<CompileMessage>& msgs, const CodeProgram& program) {
  const Int functions = program.functions.elms();
  EachInstruction(code, msgs, [&](const CodeInstruction& ins) { CheckCall(ins, msgs, functions); });
}

void CodeFunc::relocate(Memc<CompileMessage>& msgs, const CodeProgram& program) {
  const Int heap = program.heap.elms(), addresses = program.addresses.elms();
  EachInstruction(code, msgs, [&](const CodeInstruction& ins) { CheckOperands(ins, msgs, heap, addresses); });
}

void CodeProgram::checkCode(Memc<CompileMessage>& msgs, Memc<CompileMessage>& operandMsgs) const {
  const Int count = functions.elms(), addressCount = addresses.elms();
  for (Int i = count - 1; i >= 0; i--)
    EachInstruction(functions[i].code, msgs, [&](const CodeInstruction& ins) {
      CheckCall(ins, msgs, count);
      CheckOperands(ins, operandMsgs, heapSize, addressCount);
    });
}
} // namespace MV
