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
} // namespace

void CodeFunc::linkCalls(Memc<CompileMessage>& msgs, const CodeProgram& program) {
  static const Int calls[4] = {InstructionHandlerId(CallHandler(false, false)), InstructionHandlerId(CallHandler(false, true)),
                  InstructionHandlerId(CallHandler(true, false)), InstructionHandlerId(CallHandler(true, true))};
  EachInstruction(code, msgs, [&](const CodeInstruction& ins) {
    Bool call = false;
    for (Int id : calls) call |= id >= 0 && ins.handler == UInt(id);
    if (!call) return;
    const CodeOperand* callee = ins.operands ? ins.op() : null;
    if (!callee || callee->kind != OPERAND_IMMEDIATE || callee->offset < 0)
      msgs.New().error(u"Invalid func call 'func' pointer");
    else if (callee->offset >= program.functions.elms())
      msgs.New().error(u"Invalid func call 'func body'");
  });
}

void CodeFunc::relocate(Memc<CompileMessage>& msgs, const CodeProgram& program) {
  EachInstruction(code, msgs, [&](const CodeInstruction& ins) {
    for (Int i = 0; i < ins.operands; i++) {
      const CodeOperand& o = ins.op()[i];
      switch (o.kind) {
        case OPERAND_HEAP:
        case OPERAND_HEAP_REF:
          if (UInt(o.offset) > UInt(program.heap.elms())) msgs.New().error(u"Heap operand outside the heap");
          break;
        case OPERAND_ADDRESS:
        case OPERAND_ADDRESS_REF:
          if (UInt(o.offset) >= UInt(program.addresses.elms()))
            msgs.New().error(u"Engine address outside the program's table");
          break;
        default:
          if (UInt(o.kind) >= UInt(OPERAND_NUM)) msgs.New().error(u"Invalid operand kind");
          break;
      }
    }
  });
}
} // namespace MV
