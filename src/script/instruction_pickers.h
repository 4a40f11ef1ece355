// The compiler's choice among the variants of a named instruction, by the
// size, signedness or type of what it works on. Null where no variant fits.
#pragma once
#include "base/str.h"
#include "script/code_instruction.h"

namespace MV {
struct QualifiedType;

InstructionHandler NopHandler();
InstructionHandler GotoHandler();
// "call func", "call func result", "call method", "call method result".
InstructionHandler CallHandler(Bool method, Bool result);
InstructionHandler IndirectionHandler();
InstructionHandler AddressOfHandler();
InstructionHandler PtrDiffHandler();
InstructionHandler SetAddrHeapHandler();
InstructionHandler SetAddrStackHandler();
InstructionHandler SetAddrResultHandler();

// By the index type's size (references not counted as pointers) and the
// signedness of its basic type: 1, 2, 4 and 8 bytes, "s" or "u".
InstructionHandler OffsetHandler(const QualifiedType& index);
InstructionHandler AddPtrHandler(const QualifiedType& index);
InstructionHandler PtrAddHandler(const QualifiedType& index);

// By the condition's type: a pointer by the pointer size; a value by its
// basic type (1, 2, 4, 8 bytes, flt, dbl). GotoCondHandler jumps on true,
// GotoCondNHandler on false.
InstructionHandler GotoCondHandler(const QualifiedType& condition);
InstructionHandler GotoCondNHandler(const QualifiedType& condition);

// "set const N" or, with heap, "set const heap N", for N 1, 2, 4, 8.
InstructionHandler SetConstHandler(Int size, Bool heap);

// The names through which the compiler finds the pointer steps: "inc ptr
// 2|4|8" or "dec ptr 2|4|8" by element size, else "inc ptr n"/"dec ptr n"
// (which take the size as an immediate second operand).
Str PtrStepName(Bool increment, Int elmSize);
} // namespace MV
