/*
 * Resolves the operand kinds that OperandAddress does not handle inline.
 */
#include "script/operator_operands.h"

namespace MV {
Ptr OtherOperandAddress(const CodeOperand& o, const CodeEnvironment& env) { return o.address(env); }
} // namespace MV
