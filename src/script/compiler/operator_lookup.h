// The handler of a primitive operator by its operator text and the basic
// types of its signature ("int operator+(int,uint)"): FindScriptFunc of the
// signature text, kept after the first lookup, since typing asks for the
// same few signatures over and over.
#pragma once
#include "base/bstr.h"
#include "script/code_instruction.h"

namespace MV {
// right VAR_NONE for a unary operator; null when the table has no such text.
InstructionHandler PrimitiveOperatorHandler(const BStr& op, Int result, Int left, Int right);
} // namespace MV
