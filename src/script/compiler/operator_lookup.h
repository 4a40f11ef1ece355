// The handler of a primitive operator by its operator code and the basic
// types of its signature ("int operator+(int,uint)"): FindScriptFunc of the
// signature text, kept after the first lookup, since typing asks for the
// same few signatures over and over.
#pragma once
#include "base/bstr.h"
#include "script/code_instruction.h"

namespace MV {
// right VAR_NONE for a unary operator; null for a code that is no primitive
// operator's (OPERATOR_CODE) and for a signature the table lacks.
InstructionHandler PrimitiveOperatorHandler(Byte code, Int result, Int left, Int right);
} // namespace MV
