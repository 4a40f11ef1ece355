// Handler template of "&&" and "||": the left value decides alone when it
// can, and then the right operand's address is never computed (a stale or
// null reference there is not followed); the result's address comes last,
// after both reads.
#pragma once
#include "script/operator_operands.h"

namespace MV {
template <Bool And, typename L, typename R> struct LogicOperator {
  static constexpr OPERATOR_COMPUTE compute = COMPUTE_NONE;
  static Byte* run(CodeInstruction& ins, CodeEnvironment& env) {
    const CodeOperand* o = ins.op();
    Bool value = IsTrue(ScriptRead<L>(OperandAddress(o[1], env)));
    if (value == And) value = IsTrue(ScriptRead<R>(OperandAddress(o[2], env)));
    ScriptWrite<Byte>(OperandAddress(o[0], env), Byte(value));
    return NextInstruction<3>(ins);
  }
};
} // namespace MV
