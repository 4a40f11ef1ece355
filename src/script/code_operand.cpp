/*
 * Turns an operand into a native address: a machine register plus offset, or an entry of the
 * engine address table. Reference kinds take a second step through the pointer stored at that
 * place.
 */
#include <cassert>

#include "script/code_environment.h"

namespace MV {
namespace {
// The engine address at an index of the program's table.
Byte* EngineAddress(const CodeEnvironment& env, Int index) {
  assert(UInt(index) < UInt(env.addressCount) && "engine address outside the program's table");
  // The unsigned compare also rejects negative indexes: -1 becomes 4294967295. It still guards
  // when the assert is compiled out.
  if (UInt(index) >= UInt(env.addressCount)) return null;
  return static_cast<Byte*>(env.addresses[index]);
}
} // namespace

Ptr CodeOperand::refAddress(const CodeEnvironment& env) const {
  switch (kind) {
    case OPERAND_STACK_REF: return AddressPlus(env.frame, offset);
    case OPERAND_PARAM_REF: return AddressPlus(env.params, offset);
    case OPERAND_OBJECT_REF: return AddressPlus(env.object, offset);
    case OPERAND_HEAP_REF: return AddressPlus(env.heap, offset);
    case OPERAND_ADDRESS_REF: return EngineAddress(env, offset);
    default: assert(UInt(kind) < UInt(OPERAND_NUM) && "operand kind outside 0..11"); return null;
  }
}

Ptr CodeOperand::addressOther(const CodeEnvironment& env) const {
  switch (kind) {
    case OPERAND_STACK: return AddressPlus(env.frame, offset);
    case OPERAND_PARAM: return AddressPlus(env.params, offset);
    case OPERAND_OBJECT: return AddressPlus(env.object, offset);
    case OPERAND_RESULT: return env.result;
    case OPERAND_HEAP: return AddressPlus(env.heap, offset);
    case OPERAND_ADDRESS: return EngineAddress(env, offset);
    // The address lies inside the instruction itself, so an 8-byte read continues into offset2.
    case OPERAND_IMMEDIATE: return const_cast<Int*>(&offset);
    case OPERAND_STACK_REF:
    case OPERAND_PARAM_REF:
    case OPERAND_OBJECT_REF:
    case OPERAND_HEAP_REF:
    // With frame 1000, offset 16 and offset2 8, a slot at 1016 holding 5000 gives 5008. The stored
    // pointer is not tested for null.
    case OPERAND_ADDRESS_REF: return AddressPlus(ScriptRead<Byte*>(refAddress(env)), offset2);
    default: assert(!"operand kind outside 0..11"); return null;
  }
}
} // namespace MV
